/*
 * Builds a shape lane from the base lane, a step list, a single step and one switch that is stored
 * outside the lane.
 */
#include "common/Parameter/Sequencer/ShapeLaneParameterModel.h"

namespace Corvane::Common::SequencerModels
{
// The switch's path leaves this lane with ".." and then picks entry 5, the sixth counted from
// zero, so it depends on the order of the lanes.
ShapeLaneParameterModel::ShapeLaneParameterModel (ParameterModelSection* parentSection)
    : LaneParameterModel (parentSection, "Shape Lane", "Object|Sequence Control")
{
    addSubsection (&stepList, "Object|Step List");
    addSubsection (&step, "Object|Step List|0");

    // The switch lives in the sequencer's sixth value lane, which has no model of its own.
    if (volumeSwitch)
        addConnection (makeConnectionEntry (this, &controlsVolume, "Controls Volume", "..|5|Object|Use Shape"));
}

juce::StringArray ShapeLaneParameterModel::getSelectionFilters()
{
    return { "Shape Lane" };
}

juce::String ShapeLaneParameterModel::getDisplayTypeName()
{
    return "Shape Lane";
}

void ShapeLaneParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    LaneParameterModel::createHostParameters (processor, prefix);

    // Tests the same flag as the constructor, so the host parameter goes with the connection added
    // there.
    if (volumeSwitch)
        createHostParameterBool (controlsVolume, processor, prefix, false);
}
} // namespace Corvane::Common::SequencerModels
