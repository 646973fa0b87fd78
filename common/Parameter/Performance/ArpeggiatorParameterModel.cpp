/*
 * Describes an arpeggiator's nine settings in two tables and hands both to one ConnectionTable.
 * The constructor gives it the connection rows, which pair each setting's name with its path and
 * text or default. When host parameters are created, the second table supplies kind, range and
 * default under the same nine names, so a renamed setting has to change in both.
 */
#include "common/Parameter/Performance/ArpeggiatorParameterModel.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/TempoValueTexts.h"

#include <array>

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

const std::array<ConnectionRow, 9> rows { {
    { .name = "Enable", .path = "Enable" },
    { .name = "Mode", .path = "Mode" },
    { .name = "Octave", .path = "Octave", .defaultValue = intDefault (0) },
    { .name = "Latch", .path = "Latch", .kind = modulatable },
    { .name = "Resolution", .path = "Resolution", .kind = modulatable, .itemText = swingResolutionText },
    { .name = "Gate", .path = "Gate", .kind = modulatable, .defaultValue = floatDefault (80.0f) },
    { .name = "Sync Notes", .path = "Sync Notes", .kind = modulatable },
    { .name = "Swing", .path = "Swing", .kind = modulatable },
    { .name = "Sort", .path = "Sort", .kind = modulatable },
} };

using K = HostParameterKind;

// The host's choice is an index into this list, so 0 is Up and 4 is Random; reordering the names
// changes what an index means.
const juce::StringArray modeNames { "Up", "Down", "Alt1", "Alt2", "Random" };

// Choice rows leave their range at 0 and point to a list of names; the fifth field is then the
// default index, so Resolution's 3 picks the fourth name.
const std::array<HostParameterRow, 9> hostParameters { {
    { "Enable", K::boolean, 0.0f, 1.0f, 0.0f },
    { "Mode", K::choice, 0.0f, 0.0f, 0.0f, &modeNames },
    { "Octave", K::integer, 1.0f, 4.0f, 1.0f },
    { "Latch", K::boolean, 0.0f, 1.0f, 0.0f },
    { "Resolution", K::choice, 0.0f, 0.0f, 3.0f, &swingResolutionNames },
    { "Gate", K::integer, 0.0f, 100.0f, 80.0f },
    { "Sync Notes", K::boolean, 0.0f, 1.0f, 0.0f },
    { "Swing", K::integer, -100.0f, 100.0f, 0.0f },
    { "Sort", K::boolean, 0.0f, 1.0f, 0.0f },
} };
} // namespace

ArpeggiatorParameterModel::ArpeggiatorParameterModel (ParameterModelSection* parent)
    : ParameterModelSection (parent, "Arpeg", "Arpeggiator"), table (*this, rows)
{
}

void ArpeggiatorParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostParameters);
}
} // namespace Corvane::Common
