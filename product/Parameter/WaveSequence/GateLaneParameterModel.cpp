/*
 * Files two views of the gate lane's steps, the list with all steps and a section for a single
 * step, below the lane's object.
 */
#include "product/Parameter/WaveSequence/GateLaneParameterModel.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
GateLaneParameterModel::GateLaneParameterModel (ParameterModelSection* parentSection)
    : LaneParameterModel (parentSection, "Gate Lane", "Object|Sequence Control")
{
    addSubsection (&stepList, "Object|Step List");
    // Points at entry 0 of the list filed above.
    addSubsection (&step, "Object|Step List|0");
}

juce::StringArray GateLaneParameterModel::getSelectionFilters()
{
    return { "Gate Lane" };
}

juce::String GateLaneParameterModel::getDisplayTypeName()
{
    return "Gate Lane";
}
} // namespace Corvane::Sonavex::WaveSequenceModels
