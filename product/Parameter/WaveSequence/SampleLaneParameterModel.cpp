/*
 * Builds the sample lane's part of the parameter tree: the list of all steps, one step model
 * beneath it, and a switch for the pitch lane's role.
 */
#include "product/Parameter/WaveSequence/SampleLaneParameterModel.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
SampleLaneParameterModel::SampleLaneParameterModel (ParameterModelSection* parentSection)
    : LaneParameterModel (parentSection, "Sample Lane", "Object|Sequence Control")
{
    addSubsection (&stepList, "Object|Step List");
    // Nested under the path of the step list added just before, at element 0.
    addSubsection (&step, "Object|Step List|0");

    // Index 0 reads "Only Affects Pitch"; any other index reads "Affects Sample Map".
    pitchLaneSelectsSample.setItemTextFunction ([] (Common::ParameterConnection*, int index, bool)
                                                { return juce::String (index == 0 ? "Only Affects Pitch" : "Affects Sample Map"); });
    addConnection (makeConnectionEntry (this, &pitchLaneSelectsSample, "Use Pitch Lane For Sample Select",
                                        "Object|Use Pitch Lane For Sample Select"));
}

juce::StringArray SampleLaneParameterModel::getSelectionFilters()
{
    return { "Sample Lane" };
}

juce::String SampleLaneParameterModel::getDisplayTypeName()
{
    return "Sample Lane";
}
} // namespace Corvane::Sonavex::WaveSequenceModels
