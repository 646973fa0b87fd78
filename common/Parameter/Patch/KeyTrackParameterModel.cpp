/*
 * Sets up the connections and host parameters of a key track from two constant tables that all
 * instances share. The rows run from the low to the high end of the keyboard, a slope before,
 * between and after the three keys. The source id is just stored for callers and plays no part in
 * the table.
 */
#include "common/Parameter/Patch/KeyTrackParameterModel.h"

#include <array>

namespace Corvane::Common
{
namespace
{
const std::array<ConnectionRow, 7> rows { {
    { .name = "Low Slope", .path = "Low Slope", .defaultValue = floatDefault (-1.0f) },
    { .name = "Low Key", .path = "Low Key" },
    { .name = "Low-Mid Slope", .path = "Low-Mid Slope", .defaultValue = floatDefault (-1.0f) },
    { .name = "Mid Key", .path = "Mid Key" },
    { .name = "Mid-High Slope", .path = "Mid-High Slope", .defaultValue = floatDefault (1.0f) },
    { .name = "High Key", .path = "High Key" },
    { .name = "High Slope", .path = "High Slope", .defaultValue = floatDefault (1.0f) },
} };

using K = HostParameterKind;

// The last number is the host parameter's default. It is separate from defaultValue in the
// connection rows, so changing one leaves the other as it was.
const std::array<HostParameterRow, 7> hostParameters { {
    { "Low Slope", K::real, -12.01f, 12.01f, 0.0f },
    { "Low Key", K::integer, 0.0f, 127.0f, 36.0f },
    { "Low-Mid Slope", K::real, -12.01f, 12.01f, 0.0f },
    { "Mid Key", K::integer, 0.0f, 127.0f, 36.0f },
    { "Mid-High Slope", K::real, -12.01f, 12.01f, 0.0f },
    { "High Key", K::integer, 0.0f, 127.0f, 36.0f },
    { "High Slope", K::real, -12.01f, 12.01f, 0.0f },
} };
} // namespace

KeyTrackParameterModel::KeyTrackParameterModel (ParameterModelSection* parent, const juce::String& sectionName, int sourceId)
    : ParameterModelSection (parent, sectionName, "Key Track"), modulationSourceId (sourceId), table (*this, rows)
{
}

void KeyTrackParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostParameters);
}
} // namespace Corvane::Common
