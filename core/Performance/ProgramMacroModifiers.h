#pragma once

#include "Bank/ProgramMacroModifiers.pb.h"
#include "Modulation/ModulationSourceData.h"
#include "Parameter/IntParameter.h"
#include "Performance/AssignableMacroParameterModulationList.h"
#include "Performance/MacroModulationSource.h"
#include "Storage/StorableServerObject.h"

#include <array>

namespace Corvane
{
/** A fixed program macro: a signed percentage that is also a modulation source of the program. */
class MacroParameterModulationSource : public IntParameter, public MacroModulationSource
{
public:
    /** A macro whose source reads its own value. */
    MacroParameterModulationSource() : MacroModulationSource (static_cast<IntParameter&> (*this)) {}
    /** The parameter's name. */
    std::string getMacroName() const override { return IntParameter::getName(); }
};

/** A program's "Macro Modifiers": the fixed macros of the groups the product switches on
    (envelope, filter, pitch LFO; sources 268..276) and the list "Assignable" of up to 32 macros
    (sources 277 + position). The macro "Filter EG Intensity" (274) has no stored source number, so
    it is not offered as a source: a routing from it would be lost on saving. */
class ProgramMacroModifiers : public StorableServerObject<ZubiProtocolMessage::ProgramMacroModifiers, ServerObject, 0>
{
public:
    /** The list of assignable macros. */
    using AssignableList = AssignableMacroParameterModulationList<ProgramAssignableMacroParameterModulation, 32, 277>;
    /** The fixed macros, in the order of their source ids 268..276. */
    enum Macro : std::int32_t
    {
        attack, decay, sustain, release, filterCutoff, filterResonance, filterEgIntensity, pitchLfoIntensity, pitchLfoFrequency, numFixedMacros
    };
    /** The first source id of the fixed macros. */
    static constexpr std::int32_t firstFixedSourceId = 268;

    /** The macros of the product's groups, each at 0, then "Assignable". */
    ProgramMacroModifiers();
    /** Removes the assignable macros, then the children. */
    ~ProgramMacroModifiers() override;

    /** "ProgramMacroModifiers". */
    const char* getTypeName() const override { return "ProgramMacroModifiers"; }

    /** The source of an internal id, or null (ids of groups switched off, 274, assignable ids below
        the product's first assignable source, and every id without a product). */
    ModulationSource* findMacroSource (std::int32_t id) const;
    /** Latches every macro's value for the voice lanes: the fixed macros of the product's groups,
        then, unless the list is being edited, the assignable ones from the first assignable source. */
    void updateMacroSources (const SoundingVoiceVector* voices);

    /** The fixed macros of the product's groups and one entry per assignable macro. */
    void writeToMessage (ZubiProtocolMessage::ProgramMacroModifiers& message) override;
    /** The same groups and the assignable list, without undo. */
    void readFromMessage (const ZubiProtocolMessage::ProgramMacroModifiers& message) override;

    /** The record of the macro values that modulators read through their data: "Pitch LFO
        Frequency" now and at the previous tick, and the envelope offsets "Attack", "Decay",
        "Sustain" and "Release", each now [0] and at the previous tick [1]; refreshed by
        `updateMacroSources`, 0 for a group the product switches off. */
    const MacroModifierValues& getValues() const noexcept { return values; }

    /** A fixed macro. */
    MacroParameterModulationSource& getMacro (Macro macro) noexcept { return macros[static_cast<std::size_t> (macro)]; }
    /** "Assignable". */
    AssignableList& getAssignable() noexcept { return assignable; }
    /** Whether a fixed macro is a child (its group is switched on). */
    bool hasMacro (Macro macro) const;

private:
    std::array<MacroParameterModulationSource, numFixedMacros> macros;
    MacroModifierValues values;
    AssignableList assignable { "Assignable" };
};
} // namespace Corvane
