/*
 * Describes the timing lane's parameters as static tables and hands them to the shared lane and
 * table code. The constructor binds the paths to named connections and hangs the step list and the
 * single step model below the lane. createHostParameters later works from a second set of tables
 * that refer to those connections by name, so it relies on the constructor's bindings.
 */
#include "common/Parameter/Sequencer/TimingLaneParameterModel.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/TempoValueTexts.h"

#include "Database/SoundDatabase.pb.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

constexpr ConnectionRow rows[] {
    { .name = "Mode", .path = "Mode" },
    { .name = "Speed (Time)", .path = "Speed", .kind = modulatable },
    { .name = "Speed (Tempo)", .path = "Speed Ratio", .kind = modulatable },
    { .name = "Swing", .path = "Swing", .kind = modulatable },
    { .name = "Swing Resolution", .path = "Swing Resolution", .kind = modulatable, .itemText = swingResolutionText },
    { .name = "Xfade Type", .path = "XFade Type" },
};

const juce::StringArray modeNames { "Time", "Tempo" };
const juce::StringArray speedRatioNames { "1/4", "1/3", "1/2", "2/3", "3/4", "Normal", "4/3", "3/2", "2x", "3x", "4x" };
const juce::StringArray crossfadeTypeNames { "Off", "Time", "Tempo" };

const HostParameterRow hostRows[] {
    { .connection = "Speed (Time)", .kind = HostParameterKind::integer, .low = 0, .high = 100 },
    { .connection = "Mode", .kind = HostParameterKind::choice, .items = &modeNames },
    { .connection = "Speed (Tempo)", .kind = HostParameterKind::choice, .defaultValue = 5, .items = &speedRatioNames },
    { .connection = "Swing", .kind = HostParameterKind::real, .low = -300, .high = 300 },
    { .connection = "Swing Resolution", .kind = HostParameterKind::choice, .defaultValue = 5, .items = &swingResolutionNames },
};

const HostParameterRow crossfadeTypeRow[] {
    { .connection = "Xfade Type", .kind = HostParameterKind::choice, .items = &crossfadeTypeNames },
};
} // namespace

TimingLaneParameterModel::TimingLaneParameterModel (ParameterModelSection* parentSection)
    : LaneParameterModel (parentSection, "Timing Lane", "Sequence Control"), table (*this, rows)
{
    addSubsection (&stepList, "Step List");
    // The single step model sits at step 0, a path inside the step list's own, so both models
    // reach that step's data.
    addSubsection (&step, "Step List|0");
}

int TimingLaneParameterModel::getDatabaseDataType()
{
    return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE;
}

juce::String TimingLaneParameterModel::getDisplayTypeName()
{
    return "Timing Lane";
}

void TimingLaneParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    LaneParameterModel::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostRows);

    // A table of its own lets this one parameter be left out without touching hostRows.
    if (crossfadeTypeHostParameter)
        table.createHostParameters (processor, prefix, crossfadeTypeRow);
}
} // namespace Corvane::Common::SequencerModels
