/*
 * Sets up pan, random pan and the pan LFO's intensity from constant tables, with the LFO's source
 * id supplied at construction.
 */
#include "common/Parameter/Patch/OutputParameterModel.h"

#include <array>

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

// "Pan LFO" takes modulation child 0 of "Pan", so modulationChildOffset is 1 and the user's first
// modulation is child 1, the second child 2. Offset and path have to change together.
const std::array<ConnectionRow, 3> rows { {
    { .name = "Pan", .path = "Pan", .kind = modulatable, .modulationChildOffset = 1 },
    { .name = "Random Pan", .path = "Random Pan", .kind = modulatable },
    { .name = "Pan LFO", .path = "Pan|0|Intensity", .kind = modulatable },
} };

const std::array<IntensityRow, 1> intensities { {
    { .modulated = "Pan", .intensity = "Pan LFO", .sourceIndex = 0 },
} };

using K = HostParameterKind;

// "Pan LFO" reaches 200 either way, the full distance between the pan limits of -100 and 100.
const std::array<HostParameterRow, 3> hostParameters { {
    { "Pan", K::integer, -100.0f, 100.0f, 0.0f },
    { "Random Pan", K::boolean, 0.0f, 1.0f, 0.0f },
    { "Pan LFO", K::integer, -200.0f, 200.0f, 0.0f },
} };
} // namespace

OutputParameterModel::OutputParameterModel (ParameterModelSection* parent, int panLfoSourceId)
    : ParameterModelSection (parent, "Output"), sourceIds { panLfoSourceId }, table (*this, rows, intensities, sourceIds)
{
}

void OutputParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostParameters);
}
} // namespace Corvane::Common
