/*
 * Builds a step-sequencer lane from the base lane, a shape switch, a step list and a single step,
 * and keeps the identifier and the type filter it was given.
 */
#include "common/Parameter/Sequencer/StepSequencerLaneParameterModel.h"

namespace Corvane::Common::SequencerModels
{
StepSequencerLaneParameterModel::StepSequencerLaneParameterModel (ParameterModelSection* parentSection, int laneIdentifier,
                                                                  const juce::String& additional)
    : LaneParameterModel (parentSection, "Step Seq Lane", "Object|Sequence Control"), identifier (laneIdentifier), additionalType (additional)
{
    setHelpSectionName ("Step Seq Lane");
    addConnection (makeConnectionEntry (this, &useShape, "Use Shape", "Object|Use Shape"));
    addSubsection (&stepList, "Object|Step List");
    addSubsection (&step, "Object|Step List|0");
}

juce::StringArray StepSequencerLaneParameterModel::getSelectionFilters()
{
    return { additionalType };
}

juce::String StepSequencerLaneParameterModel::getDisplayTypeName()
{
    return "Seq Lane";
}

void StepSequencerLaneParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    // Calls the section's version directly and so bypasses LaneParameterModel's, unlike the pitch
    // and shape lanes. Calling the lane's version instead would bring its host parameters into
    // this lane.
    ParameterModelSection::createHostParameters (processor, prefix);
    createHostParameterBool (useShape, processor, prefix, false);
}
} // namespace Corvane::Common::SequencerModels
