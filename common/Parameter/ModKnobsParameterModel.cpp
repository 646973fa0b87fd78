/*
 * Sets up eight knobs, each with a value, a polarity and a name bound below one numbered object.
 * Values and polarities also become host parameters, while names stay internal to the instrument.
 */
#include "common/Parameter/ModKnobsParameterModel.h"

namespace Corvane::Common
{
ModKnobsParameterModel::ModKnobsParameterModel (ParameterModelSection* parent, int firstKnobIndex)
    : ParameterModelSection (parent, "Mod Knobs")
{
    // The map is passed by address, so it is static and outlives the knobs.
    static const juce::Array<int> polarityValues { 0, 1 };

    for (int k = 1; k <= (int) knobs.size(); ++k)
    {
        auto& knob = knobs[(size_t) k - 1];
        // With a firstKnobIndex of 8, knob 1 binds to "8|Value" and knob 8 to "15|Value", while
        // their names still count from 1.
        const juce::String object (firstKnobIndex + k - 1);
        const auto knobName = "Mod Knob " + juce::String (k);
        knob.polarity.setIndexMap (&polarityValues);
        addConnections (makeConnectionEntry (this, &knob.value, knobName, object + "|Value"),
                        makeConnectionEntry (this, &knob.polarity, knobName + " Polarity", object + "|Type"),
                        makeConnectionEntry (this, &knob.name, knobName + " Name", object + "|Name"));
    }
}

const juce::SparseSet<int>* ModKnobsParameterModel::getAllowedModulationSources (ParameterConnection&)
{
    // The result is never null, because canModulateFrom takes null as permission for every source.
    return &modulationSources;
}

void ModKnobsParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    static const juce::StringArray polarityNames { "-/+", "+" };

    ParameterModelSection::createHostParameters (processor, prefix);
    // A prefix "A: Mod Knobs " becomes "A: ".
    const auto knobsPrefix = prefix.replaceFirstOccurrenceOf ("Mod Knobs ", {});

    for (auto& knob : knobs)
    {
        createHostParameterFloat (knob.value, processor, knobsPrefix, -100.0f, 100.0f, 0.0f);
        createHostParameterChoice (knob.polarity, processor, knobsPrefix, polarityNames, 0);
    }
}
} // namespace Corvane::Common
