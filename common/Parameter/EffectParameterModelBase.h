#pragma once

#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Corvane::Common
{
class EffectAlgorithmParameterModelBase;

/** One effect slot of the instrument (a program's insert effect or the performance's reverb):
    its kind, enable switch, type and name, the modulation sources its levels accept, and what the
    librarian's selectors need to load stored effects into it. In typed mode it also files, as its
    child "Object", a model written for the algorithm the slot runs. */
class EffectParameterModelBase : public ParameterModelSection
{
public:
    /** The slot kinds. */
    enum Kind : std::int32_t
    {
        preEffect = 0,
        modulationEffect = 1,
        delayEffect = 2,
        reverbEffect = 3
    };

    /** The number of algorithm-model classes a slot can hold. */
    static constexpr int numAlgorithmModels = 34;

    /** The slot named slotName of a kind below parent, in typed mode, with an empty type list. */
    EffectParameterModelBase (ParameterModelSection* parent, const char* slotName, std::int32_t kind);
    /** Releases the held algorithm models from the last to the first. */
    ~EffectParameterModelBase() override;

    /** 12: stored effects. */
    int getDatabaseDataType() override;
    /** A copy of the type list. */
    juce::StringArray getSelectionFilters() override;
    /** "Effect". */
    juce::String getDisplayTypeName() override;
    /** True. */
    bool supportsSaving() override;
    /** The "Name" connection. */
    ParameterConnection* getSelectionConnection() override;

    /** The current type's name and category for the type selector; false here. */
    virtual bool getTypeAndCategory (juce::String& typeName, juce::String& category);

    /** Loads the help of "Effect" and of every algorithm, without descending into subsections. */
    void registerHelpSections() override;
    /** The base pass; in typed mode files the current type's algorithm model as "Object" and
        binds it; notifies last. */
    void bindObjects (ObjectReference<Object> root, const std::vector<ObjectReference<Object>>& objects, size_t& index,
                      bool notify) override;

    /** The held model of a type name (built on first request), or null for a name no model serves. */
    EffectAlgorithmParameterModelBase* algorithmModelFor (const juce::String& typeName);

    /** The slot's kind. */
    std::int32_t getKind() const noexcept { return kind; }
    /** The effect types the slot offers. */
    const juce::StringArray& getTypeNames() const noexcept { return typeNames; }
    /** The modulation sources the slot's levels and its algorithms' connections accept. */
    const juce::SparseSet<int>& getAllowedSources() const noexcept { return allowedSources; }
    /** Whether the slot binds algorithm models rather than its internal list. */
    bool isTypedMode() const noexcept { return typedMode; }
    /** The algorithm model in use in typed mode, or null. */
    EffectAlgorithmParameterModelBase* getCurrentAlgorithm() const noexcept { return currentAlgorithm; }
    /** The "Type" connection. */
    ParameterConnection& getTypeConnection() noexcept { return type; }

    /** The names of a kind's entries of the effect-type table, without their " (All)" endings. */
    static juce::StringArray typeNamesOfKind (std::int32_t kind);

protected:
    std::int32_t kind;
    ParameterConnection enable { false, true };
    ParameterConnection type { false, true };
    NonNumericParameterConnection effectName;
    juce::StringArray typeNames;
    bool typedMode = true;
    EffectAlgorithmParameterModelBase* currentAlgorithm = nullptr; ///< one of algorithmModels, not owned
    std::array<std::unique_ptr<EffectAlgorithmParameterModelBase>, numAlgorithmModels> algorithmModels;
    juce::SparseSet<int> allowedSources;
};
} // namespace Corvane::Common
