#pragma once

#include "common/Parameter/EffectParameterModelBase.h"
#include "common/Parameter/ModulatableParameterConnection.h"

#include <memory>
#include <vector>

namespace Corvane::Common
{
/** An effect slot as the editor edits it: enable, type and name, the levels and wet/dry, three
    "Edit" knobs on macro knobs, and every editable parameter of whatever algorithm the slot runs,
    through its internal list. */
class EffectParameterModel : public EffectParameterModelBase
{
public:
    /** One connection for each editable parameter of the slot's effect object, re-assigned at
        every binding in the order of a walk of the object; the rest are "Reserved n" and unbound. */
    class InternalParameters : public ParameterModelSection
    {
    public:
        /** The number of connections. */
        static constexpr int numConnections = 100;

        /** The list "Internal" of the slot, every connection "Reserved n" and unbound. */
        explicit InternalParameters (EffectParameterModel& slot);
        /** Destroys the connections from the last to the first. */
        ~InternalParameters() override;

        /** The first connection with exactly this name: nested names keep their "|". */
        ParameterConnection* getConnection (const juce::String& name) override;
        /** The base pass, then, with an effect object, the re-assignment of every connection. */
        void bindObjects (ObjectReference<Object> root, const std::vector<ObjectReference<Object>>& objects, size_t& index,
                          bool notify) override;

        /** The connection of an index 0 to 99. */
        ParameterConnection& getConnectionAt (int index) { return *parameters[(size_t) index]; }
        /** How many connections the last assignment bound. */
        int getNumAssigned() const noexcept { return numAssigned; }

    private:
        /** What one assignment walk has handed out and what it had to leave. */
        struct Walk;

        void walk (Object& object, const juce::String& prefix, Walk& state);
        void assign (ParameterConnection& connection, Object& child, const juce::String& childName, const juce::String& prefix);
        void reset (int index);

        EffectParameterModel& slot;
        std::vector<std::unique_ptr<ParameterConnection>> parameters;
        int numAssigned = 0;
    };

    /** The slot slotName of a kind below parent, whose "Edit" knobs are the macros firstMacroIndex
        to firstMacroIndex + 2 at macroPath (relative to the slot's object), with the modulation
        sources macroSourceBase + firstMacroIndex onwards. */
    EffectParameterModel (ParameterModelSection* parent, const char* slotName, const juce::String& macroPath, std::int32_t kind,
                          int firstMacroIndex, int macroSourceBase);
    /** Destroys the list and the connections in reverse order. */
    ~EffectParameterModel() override;

    /** Loads the stored effect; when the slot is bound the three "Edit" knobs go to index 0. */
    bool selectDatabaseId (std::int64_t rowId) override;
    /** The type's name and its category by the slot's kind; true. */
    bool getTypeAndCategory (juce::String& typeName, juce::String& category) override;
    /** The host parameters of the levels, the "Edit" knobs and wet/dry, named without "Prog ". */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The internal list. */
    InternalParameters& getInternalParameters() noexcept { return internal; }

    /** The category of a type name in a slot of a kind: "Reverb", "Delay", a family or empty (always
        for "Off"). */
    static juce::String categoryOf (std::int32_t kind, const juce::String& typeName);

private:
    ModulatableParameterConnection wetDry;
    ModulatableParameterConnection inputTrim;
    ModulatableParameterConnection outputLevel;
    ModulatableParameterConnection gainAdjust;
    ModulatableParameterConnection volume;
    ModulatableParameterConnection edit1;
    ModulatableParameterConnection edit2;
    ModulatableParameterConnection edit3;
    InternalParameters internal { *this };
};
} // namespace Corvane::Common
