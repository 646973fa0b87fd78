/*
 * Holds the amp section's fixed tables and passes them to a ConnectionTable together with the two
 * source ids given at construction. Connection, intensity and host parameter rows refer to one
 * another by name, so a connection that is renamed has to be renamed in each table that lists it.
 */
#include "common/Parameter/Patch/AmpParameterModel.h"

#include <array>

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

const std::array<ConnectionRow, 4> rows { {
    { .name = "Level", .path = "Level", .kind = modulatable, .defaultValue = floatDefault (100.0f) },
    { .name = "Velocity", .path = "Velocity Intensity", .kind = modulatable },
    { .name = "Key Track", .path = "Level Key Track Modulation|Intensity", .kind = modulatable },
    { .name = "LFO", .path = "Level LFO Modulation|Intensity", .kind = modulatable },
} };

// Source 0 is the amp LFO, source 1 the amp key track.
const std::array<IntensityRow, 2> intensities { {
    { .modulated = "Level", .intensity = "LFO", .sourceIndex = 0 },
    { .modulated = "Level", .intensity = "Key Track", .sourceIndex = 1 },
} };

using K = HostParameterKind;

const std::array<HostParameterRow, 4> hostParameters { {
    { "Level", K::integer, 0.0f, 100.0f, 100.0f },
    { "Velocity", K::integer, 0.0f, 100.0f, 50.0f },
    { "Key Track", K::integer, 0.0f, 100.0f, 0.0f },
    { "LFO", K::integer, 0.0f, 100.0f, 0.0f },
} };
} // namespace

// The order of sourceIds has to match sourceIndex in the intensity rows: with ids 7 and 9, "LFO"
// gets 7 and "Key Track" 9. The class declares sourceIds before table, so the ids are filled in
// when table receives them.
AmpParameterModel::AmpParameterModel (ParameterModelSection* parent, int lfoSourceId, int keyTrackSourceId)
    : ParameterModelSection (parent, "Amp"), sourceIds { lfoSourceId, keyTrackSourceId }, table (*this, rows, intensities, sourceIds)
{
}

void AmpParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostParameters);
}
} // namespace Corvane::Common
