/*
 * Describes the pitch section in static tables: bend range, transposition, tuning and portamento,
 * with fixed tune modulations by an LFO and an envelope. The constructor passes the connection
 * rows, intensity links and two source ids to the ConnectionTable, and createHostParameters passes
 * the host rows to it later. Names join the tables, so they have to be spelled alike in each.
 */
#include "common/Parameter/Patch/PitchParameterModel.h"

#include <array>

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

const juce::StringArray portamentoTypeNames { "Constant Rate", "Constant Time" };

using K = HostParameterKind;

// All 13 connections have a host parameter here, so a new connection row that the host should see
// needs a row in this table too. "Pitch Bend Down" is signed: its default is -2, not 2.
const std::array<HostParameterRow, 13> hostParameters { {
    { "Pitch Bend Up", K::integer, -60.0f, 60.0f, 2.0f },
    { "Pitch Bend Down", K::integer, -60.0f, 60.0f, -2.0f },
    { "Octave", K::integer, -2.0f, 2.0f, 0.0f },
    { "Transpose", K::integer, -12.0f, 12.0f, 0.0f },
    { "Tune", K::real, -12.0f, 12.0f, 0.0f },
    { "Slope", K::real, -1.0f, 2.0f, 1.0f },
    { "Portamento", K::boolean, 0.0f, 1.0f, 0.0f },
    { "Portamento Fingered", K::boolean, 0.0f, 1.0f, 0.0f },
    { "Portamento Type", K::choice, 0.0f, 1.0f, 0.0f, &portamentoTypeNames },
    { "Portamento Time", K::real, 0.0f, 50.0f, 0.0f },
    { "Tune LFO", K::real, -144.0f, 144.0f, 0.0f },
    { "Tune Envelope", K::real, -144.0f, 144.0f, 0.0f },
    { "Tune Vel->Env", K::real, -144.0f, 144.0f, 0.0f },
} };

// Source 0 is the pitch LFO, source 1 the pitch envelope.
const std::array<IntensityRow, 2> intensities { {
    { .modulated = "Tune", .intensity = "Tune LFO", .sourceIndex = 0 },
    { .modulated = "Tune", .intensity = "Tune Envelope", .sourceIndex = 1 },
} };

// The rows are built on the first call and then shared by all pitch sections. The function static
// also holds the address of the portamento type values, which are themselves a function static and
// so are created in time.
const std::array<ConnectionRow, 13>& getRows()
{
    static const std::array<ConnectionRow, 13> rows { {
        { .name = "Pitch Bend Up", .path = "Pitch Bend Range Up", .defaultValue = intDefault (2) },
        { .name = "Pitch Bend Down", .path = "Pitch Bend Range Down", .defaultValue = intDefault (-2) },
        { .name = "Octave", .path = "Octave", .kind = modulatable },
        { .name = "Transpose", .path = "Transpose", .kind = modulatable },
        { .name = "Tune", .path = "Tune", .kind = modulatable },
        { .name = "Slope", .path = "Slope", .kind = modulatable, .defaultValue = floatDefault (1.0f) },
        { .name = "Portamento", .path = "Portamento", .kind = modulatable },
        { .name = "Portamento Fingered", .path = "Portamento Fingered", .kind = modulatable },
        { .name = "Portamento Type", .path = "Portamento Type", .indexMap = &PitchParameterModel::getPortamentoTypeValues() },
        { .name = "Portamento Time", .path = "Portamento Time", .kind = modulatable, .defaultValue = floatDefault (0.5f) },
        { .name = "Tune LFO", .path = "Tune LFO Modulation|Intensity", .kind = modulatable },
        { .name = "Tune Envelope", .path = "Tune EG Modulation|Intensity", .kind = modulatable },
        { .name = "Tune Vel->Env", .path = "Tune EG Modulation|Intensity Modulations|0|Intensity" },
    } };
    return rows;
}
} // namespace

// Maps an item's index to its stored value. Here both are equal, so index 1 stands for value 1,
// "Constant Time" in portamentoTypeNames; a new type needs an entry in both lists.
const juce::Array<int>& PitchParameterModel::getPortamentoTypeValues()
{
    static const juce::Array<int> values { 0, 1 };
    return values;
}

// The ids have to be listed as LFO, then envelope, because the intensity rows select them by
// position.
PitchParameterModel::PitchParameterModel (ParameterModelSection* parent, int lfoSourceId, int envelopeSourceId)
    : ParameterModelSection (parent, "Pitch", "Pitch"), sourceIds { lfoSourceId, envelopeSourceId },
      table (*this, getRows(), intensities, sourceIds)
{
}

void PitchParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    // The base class goes first, so the host parameters of subsections are created ahead of this
    // section's own; swapping the calls would change that order.
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostParameters);
}
} // namespace Corvane::Common
