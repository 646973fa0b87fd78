#pragma once

#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

#include <array>

namespace Corvane::Common
{
/** The MIDI CC assignments of the editor's controls: "Scale Select" and one group of
    numKnobs knobs for the performance's mod knobs; products add groups for their layers. */
template <int numKnobs>
class CcAssignParameterModel : public ParameterModelSection
{
public:
    /** The CC assignments of one group of mod knobs: "Knob 1" to "Knob n", bound to "0" to "n-1". */
    class ModKnobCcAssignParameterModel : public ParameterModelSection
    {
    public:
        /** The group prefix + " Mod Knobs CC Assign" below parent. */
        ModKnobCcAssignParameterModel (ParameterModelSection* parent, const juce::String& prefix)
            : ParameterModelSection (parent, prefix + " Mod Knobs CC Assign")
        {
            setTitle ("Mod Knobs CC Assign");

            for (int k = 0; k < numKnobs; ++k)
                addConnection (makeConnectionEntry (this, &knobs[(size_t) k], "Knob " + juce::String (k + 1), juce::String (k)));
        }

    private:
        /** A plain numeric connection. */
        struct Knob : ParameterConnection
        {
            Knob() : ParameterConnection (false, true) {}
        };

        std::array<Knob, (size_t) numKnobs> knobs;
    };

    /** The section "CC Assign" below parent. */
    explicit CcAssignParameterModel (ParameterModelSection* parent) : ParameterModelSection (parent, "CC Assign")
    {
        addConnection (makeConnectionEntry (this, &scaleSelect, "Scale Select", "Scale Select"));
        addSubsection (&performanceKnobs, "Performance Mod Knobs");
    }

private:
    ParameterConnection scaleSelect { false, true };
    ModKnobCcAssignParameterModel performanceKnobs { this, "Performance" };
};
} // namespace Corvane::Common
