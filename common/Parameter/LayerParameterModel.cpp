/*
 * Describes one layer's settings as a table of names and paths and offers four of them to the
 * host. The constructor binds the table and adds the arpeggiator as a subsection. Host parameters
 * are created later in a separate call, from a second table that refers to the same setting names.
 */
#include "common/Parameter/LayerParameterModel.h"

#include <array>

namespace Corvane::Common
{
namespace
{
// Only the volume row asks for a modulatable connection and brings its own default. A connection
// without a default is reset to the middle of its range instead.
const std::array<ConnectionRow, 16> rows { {
    { .name = "Enable", .path = "Enable" },
    { .name = "Layer Volume", .path = "Output|Volume", .kind = ConnectionKind::modulatable, .defaultValue = floatDefault (0.0f),
      .unipolarDisplay = true },
    { .name = "Octave", .path = "Octave Shift" },
    { .name = "Tune", .path = "Tune" },
    { .name = "Use Global MIDI Channel", .path = "Use Global MIDI Channel" },
    { .name = "MIDI Channel", .path = "MIDI Input Channel", .indexMap = &LayerParameterModel::midiChannelValues() },
    { .name = "Receive Damper", .path = "Enable Damper" },
    { .name = "Receive Other CCs", .path = "Enable Other Controllers" },
    { .name = "Top Key", .path = "Key Zone|Top Key" },
    { .name = "Bottom Key", .path = "Key Zone|Bottom Key" },
    { .name = "Top Key Fade Range", .path = "Key Zone|Top Fade Range" },
    { .name = "Bottom Key Fade Range", .path = "Key Zone|Bottom Fade Range" },
    { .name = "Top Velocity", .path = "Velocity Zone|Top Velocity" },
    { .name = "Bottom Velocity", .path = "Velocity Zone|Bottom Velocity" },
    { .name = "Top Velocity Fade Range", .path = "Velocity Zone|Top Fade Range" },
    { .name = "Bottom Velocity Fade Range", .path = "Velocity Zone|Bottom Fade Range" },
} };

using K = HostParameterKind;

// Each name here also appears in rows and has to stay equal to it. The volume, for example, runs
// from -85 to 6 and starts at 0.
const std::array<HostParameterRow, 4> hostParameters { {
    { "Enable", K::boolean, 0.0f, 1.0f, 1.0f },
    { "Layer Volume", K::real, -85.0f, 6.0f, 0.0f },
    { "Octave", K::integer, -3.0f, 3.0f, 0.0f },
    { "Tune", K::integer, -100.0f, 100.0f, 0.0f },
} };
} // namespace

const juce::Array<int>& LayerParameterModel::midiChannelValues()
{
    // Although item and raw value are equal, the map fixes the range to 0 to 15 and the position
    // to index / 15, so channel item 3 sits at 0.2.
    static const juce::Array<int> values { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    return values;
}

LayerParameterModel::LayerParameterModel (ParameterModelSection* parent, int index, const juce::String& name)
    : ParameterModelSection (parent, name, "Layer"), table (*this, rows), layerIndex (index)
{
    addSubsection (&arpeggiator, "Arpeggiator|Object");
    setTitle ("Layer"); // any layer pastes onto any other
}

bool LayerParameterModel::getLayerIndex (int& index)
{
    index = layerIndex;
    return true;
}

void LayerParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    // JUCE numbers parameters in the order they are added, so swapping these two calls would
    // renumber the host's parameters.
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostParameters);
}
} // namespace Corvane::Common
