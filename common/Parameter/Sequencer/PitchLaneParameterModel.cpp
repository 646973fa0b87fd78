/*
 * Builds a pitch lane out of the base lane, a table of scale and shape connections, a step list
 * and one single step. The host rows pick their connections by the names in the first table, so
 * renaming a row there means renaming it here too.
 */
#include "common/Parameter/Sequencer/PitchLaneParameterModel.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
constexpr ConnectionRow rows[] {
    { .name = "Use Shape", .path = "Object|Use Shape" },
    { .name = "Use Scale", .path = "Object|Use Scale" },
    { .name = "Scale Base Key", .path = "Object|Base Key" },
    { .name = "Scale Type", .path = "Object|Scale Type" },
};

// The host row stores this array's address, so the array has to live as long as the rows are used.
// The position is the choice index: C is 0 and B is 11.
const juce::StringArray keyNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

const HostParameterRow hostRows[] {
    { .connection = "Use Shape", .kind = HostParameterKind::boolean },
    { .connection = "Use Scale", .kind = HostParameterKind::boolean },
    { .connection = "Scale Base Key", .kind = HostParameterKind::choice, .items = &keyNames },
    { .connection = "Scale Type", .kind = HostParameterKind::integer, .low = 0, .high = 25 },
};
} // namespace

PitchLaneParameterModel::PitchLaneParameterModel (ParameterModelSection* parentSection, const juce::String& additional)
    : LaneParameterModel (parentSection, "Pitch Lane", "Object|Sequence Control"), table (*this, rows), additionalType (additional)
{
    addSubsection (&stepList, "Object|Step List");
    // This path lies inside the list's own path, so the single step starts on the same stored
    // entry that the list covers as step 0.
    addSubsection (&step, "Object|Step List|0");
}

juce::StringArray PitchLaneParameterModel::getSelectionFilters()
{
    return { additionalType };
}

juce::String PitchLaneParameterModel::getDisplayTypeName()
{
    return "Pitch Lane";
}

void PitchLaneParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    LaneParameterModel::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostRows);
}
} // namespace Corvane::Common::SequencerModels
