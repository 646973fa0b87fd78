/*
 * Builds the connection rows of an effect LFO from constant tables and passes them to the
 * section's connection table during construction. The two flags choose which optional rows follow
 * the common ones, and they are read only there.
 */
#include "common/Parameter/EffectAlgorithms/EffectLfoParameterModel.h"

#include "common/Parameter/EffectAlgorithms/EffectValueTexts.h"
#include "common/Parameter/TempoValueTexts.h"

#include <vector>

namespace Corvane::Common
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

// A row that names no kind, such as "Tempo Sync", keeps the default of ConnectionRow. Its list is
// fixed at compile time by the template argument, so index 1 reads "System".
constexpr ConnectionRow always[] {
    { .name = "Frequency", .path = "Frequency", .kind = modulatable },
    { .name = "Tempo Sync", .path = "Tempo Sync", .itemText = effectValueText<EffectValueList::tempoSync> },
    { .name = "BPM", .path = "BPM", .kind = modulatable },
    { .name = "Base Note", .path = "Base Note", .kind = modulatable, .itemText = noteValueText },
    { .name = "Times", .path = "Times", .kind = modulatable },
};

constexpr ConnectionRow waveform[] {
    { .name = "Waveform", .path = "Waveform" },
    { .name = "Shape", .path = "Shape", .kind = modulatable },
};

constexpr ConnectionRow phase[] {
    { .name = "Phase L", .path = "Phase L", .kind = modulatable },
    { .name = "Phase R", .path = "Phase R", .kind = modulatable },
};

std::vector<ConnectionRow> rowsOf (bool withWaveform, bool withPhase)
{
    // The order is common rows, waveform, phase: with phase alone there are 7 rows and "Phase L"
    // is at index 5, with both flags 9 rows and index 7.
    std::vector<ConnectionRow> rows (std::begin (always), std::end (always));

    if (withWaveform)
        rows.insert (rows.end(), std::begin (waveform), std::end (waveform));

    if (withPhase)
        rows.insert (rows.end(), std::begin (phase), std::end (phase));

    return rows;
}
} // namespace

EffectLfoParameterModel::EffectLfoParameterModel (ParameterModelSection* parentSection, bool withWaveform, bool withPhase)
    : ParameterModelSection (parentSection, "LFO"), table (*this, rowsOf (withWaveform, withPhase))
{
    setHelpSectionName ("EffectLFO");
}
} // namespace Corvane::Common
