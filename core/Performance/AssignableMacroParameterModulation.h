#pragma once

#include "Bank/AssignableMacroModifier.pb.h"
#include "Parameter/IntParameter.h"
#include "Performance/MacroModulationSource.h"
#include "Storage/StorableServerObject.h"

#include <vector>

namespace Corvane
{
/** An assignable macro: a percentage the user turns, used by other parameters as a modulation
    source. Its type decides whether the value is bipolar or from zero and whether it is a
    continuous control or a two-position switch (threshold 50.0 %). It keeps the selectors that
    select it, so that they follow when it moves or goes. */
class AssignableMacroParameterModulation : public StorableServerObject<ZubiProtocolMessage::AssignableMacroModifier, ServerObject, 0>,
                                           public MacroModulationSource
{
public:
    /** The macro types, in the order of "Assignable Macro Type". */
    enum Type : std::int32_t
    {
        continuousMinusPlus = 0,
        continuousZeroPlus = 1,
        switchMinusPlus = 2,
        switchZeroPlus = 3
    };

    /** A macro "Value" 0, "Name" empty, "Type" 0; `contextProvider` (when given) answers its
        product context, else its parents do. */
    AssignableMacroParameterModulation (const char* name, ServerObject* contextProvider = nullptr);
    /** Sets every selector that selects it to Off. */
    ~AssignableMacroParameterModulation() override;

    /** "Assignable". */
    virtual const char* getNamePrefix() const { return "Assignable"; }
    /** Sets "Name" to the prefix and position + 1 (change type 2). */
    void setDefaultName (std::int32_t position);
    /** True when "Name" is the default name of that position. */
    bool hasDefaultName (std::int32_t position) const;
    /** The default name, "Value" 0 and "Type" 0 without routings (change type 2). */
    void resetToDefaults();

    /** Snaps and re-ranges "Value" by the type. */
    void childValueChanged (Object* child, std::int32_t changeType) override;
    /** The provider's product context, else the parents'. */
    ProductContext* getProduct() const override;

    /** Writes name, value and type. */
    void writeToMessage (ZubiProtocolMessage::AssignableMacroModifier& message) override;
    /** Reads name, then type, then value, so that a switch value is snapped. */
    void readFromMessage (const ZubiProtocolMessage::AssignableMacroModifier& message) override;

    /** Appends a selector that selects this macro. */
    void addSelector (ModulationSourceSelector& selector) override;
    /** Takes a selector out. */
    void removeSelector (ModulationSourceSelector& selector) override;
    /** Sets every selector of this macro to Off (change type 2), holding the tree lock. */
    void detachSelectors();
    /** Points every selector at first source id + position (refreshing those already there). */
    void moveSelectors (std::int32_t firstSourceId, std::int32_t position);
    /** The selectors that select this macro. */
    const std::vector<ModulationSourceSelector*>& getSelectors() const noexcept { return selectors; }

    /** The "Name" text. */
    std::string getMacroName() const override;
    /** The macro itself. */
    ServerObject* getSourceObject() const override { return const_cast<AssignableMacroParameterModulation*> (this); }
    /** "Value": -1000..1000 or 0..1000 tenths of a percent. */
    IntParameter& getValueParameter() noexcept { return valueParameter; }
    /** "Type". */
    IntParameter& getTypeParameter() noexcept { return typeParameter; }
    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }

private:
    void snapSwitchValue();

    ServerObject* contextProvider;
    IntParameter valueParameter;
    ParameterBaseWithValue<std::string> nameParameter;
    IntParameter typeParameter;
    std::vector<ModulationSourceSelector*> selectors;
};

/** A macro of a performance, named "Performance Assignable" and its number. */
class PerformanceAssignableMacroParameterModulation : public AssignableMacroParameterModulation
{
public:
    using AssignableMacroParameterModulation::AssignableMacroParameterModulation;

    /** "Performance Assignable". */
    const char* getNamePrefix() const override { return "Performance Assignable"; }
};

/** A macro of a program, named "Program Assignable" and its number. */
class ProgramAssignableMacroParameterModulation : public AssignableMacroParameterModulation
{
public:
    using AssignableMacroParameterModulation::AssignableMacroParameterModulation;

    /** "Program Assignable". */
    const char* getNamePrefix() const override { return "Program Assignable"; }
};
} // namespace Corvane
