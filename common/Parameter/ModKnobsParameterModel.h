#pragma once

#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

#include <array>

namespace Corvane::Common
{
/** The section of eight assignable mod knobs: each knob's value, polarity and name. The owner
    fills the set of modulation sources the knobs accept; empty, they accept none. */
class ModKnobsParameterModel : public ParameterModelSection
{
public:
    /** One knob's connections. */
    struct Knob
    {
        ModulatableParameterConnection value;
        ParameterConnection polarity { false, true };
        NonNumericParameterConnection name;
    };

    /** The section "Mod Knobs" below parent; knob k binds to the object named firstKnobIndex + k - 1. */
    ModKnobsParameterModel (ParameterModelSection* parent, int firstKnobIndex);

    /** The owner's set, for every knob connection. */
    const juce::SparseSet<int>* getAllowedModulationSources (ParameterConnection& connection) override;
    /** The subsections' host parameters, then each knob's value and polarity; the prefix loses
        its first "Mod Knobs ". */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The sources the knobs accept; the owner fills it. */
    juce::SparseSet<int> modulationSources;

    /** The knob of an index 0 to 7. */
    Knob& getKnob (int index) { return knobs[(size_t) index]; }

private:
    std::array<Knob, 8> knobs;
};
} // namespace Corvane::Common
