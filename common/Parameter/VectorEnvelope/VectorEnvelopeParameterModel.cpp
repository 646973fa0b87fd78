/*
 * Builds the vector envelope from a table of its own settings and five pairs of position and
 * duration sections. The constructor binds the table first, then places each pair at the same step
 * index in two different lanes. For host parameters the base is called with the full prefix, while
 * the envelope and its sections each shorten the prefix for their own parameters.
 */
#include "common/Parameter/VectorEnvelope/VectorEnvelopeParameterModel.h"

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

// The two speed rows reach into the timing lane's path, so the envelope offers them itself without
// a model for that lane.
constexpr ConnectionRow rows[] {
    { .name = "Tempo Sync", .path = "Time/Tempo Mode" },
    { .name = "Loop", .path = "Loop Type" },
    { .name = "Repeats", .path = "Loop Repeat Count", .kind = modulatable },
    { .name = "Speed (Time)", .path = "Timing Lane|Speed", .kind = modulatable },
    { .name = "Speed (Tempo)", .path = "Timing Lane|Speed Ratio", .kind = modulatable },
    { .name = "Vector Volume", .path = "Volume Control" },
    { .name = "Volume Mode", .path = "Volume Mode" },
};

const juce::StringArray speedRatioNames { "1/4", "1/3", "1/2", "2/3", "3/4", "Normal", "4/3", "3/2", "2x", "3x", "4x" };
const juce::StringArray volumeModeNames { "Loud", "Smooth" };

// Each .connection must match a .name in rows. Default 5 of the speed ratio picks "Normal", the
// sixth name.
const HostParameterRow hostRows[] {
    { .connection = "Tempo Sync", .kind = HostParameterKind::integer, .low = 0, .high = 100 },
    { .connection = "Loop", .kind = HostParameterKind::integer, .low = 0, .high = 100 },
    { .connection = "Repeats", .kind = HostParameterKind::integer, .low = 0, .high = 100 },
    { .connection = "Speed (Time)", .kind = HostParameterKind::integer, .low = 0, .high = 100, .defaultValue = 1 },
    { .connection = "Speed (Tempo)", .kind = HostParameterKind::choice, .defaultValue = 5, .items = &speedRatioNames },
    { .connection = "Vector Volume", .kind = HostParameterKind::integer, .low = 0, .high = 100 },
    { .connection = "Volume Mode", .kind = HostParameterKind::choice, .items = &volumeModeNames },
};
} // namespace

// The sections are built in place inside the arrays, with this envelope as their parent. The label
// order fixes the step order: the fifth entry of both arrays is the release.
VectorEnvelopeParameterModel::VectorEnvelopeParameterModel (ParameterModelSection* parentSection)
    : ParameterModelSection (parentSection, "Vector Env"),
      table (*this, rows),
      positions { { { this, "Position 0" }, { this, "Position 1" }, { this, "Position 2" }, { this, "Position 3" }, { this, "Release" } } },
      durations { { { this, "Dur 0-1" }, { this, "Dur 1-2" }, { this, "Dur 2-3" }, { this, "Dur 3-Loop" }, { this, "Dur Rel" } } }
{
    setTitle ("Vector Envelope");

    for (size_t i = 0; i < positions.size(); ++i)
    {
        // Index 2 gives "Value Lanes|0|Object|Step List|2" for "Position 2" and "Timing Lane|Step
        // List|2" for "Dur 2-3"; the release pair uses step 4. One index serves both arrays, so
        // they must stay equally long.
        addSubsection (&positions[i], "Value Lanes|0|Object|Step List|" + juce::String ((int) i));
        addSubsection (&durations[i], "Timing Lane|Step List|" + juce::String ((int) i));
    }
}

VectorEnvelopeParameterModel::~VectorEnvelopeParameterModel() = default;

juce::String VectorEnvelopeParameterModel::withoutPerformanceWord (const juce::String& prefix)
{
    // The 5 is the length of "Perf " with its space. Only the first match goes, wherever it
    // stands: "A Perf B Perf C" becomes "A B Perf C", and a prefix without the word comes back
    // unchanged.
    const auto at = prefix.indexOf ("Perf ");
    return at >= 0 ? prefix.replaceSection (at, 5, {}) : prefix;
}

void VectorEnvelopeParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, withoutPerformanceWord (prefix), hostRows);
}
} // namespace Corvane::Common
