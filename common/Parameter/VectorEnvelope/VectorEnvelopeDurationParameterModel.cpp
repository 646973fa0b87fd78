/*
 * Groups the three connections of one envelope duration and registers them with the host. The
 * constructor names them from the label and binds them to paths relative to this section, so the
 * same class serves each duration of the envelope.
 */
#include "common/Parameter/VectorEnvelope/VectorEnvelopeDurationParameterModel.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/VectorEnvelope/VectorEnvelopeParameterModel.h"

namespace Corvane::Common::VectorEnvelopeModels
{
DurationParameterModel::DurationParameterModel (ParameterModelSection* parentSection, const juce::String& label)
    : ParameterModelSection (parentSection, {})
{
    // A multiplier of 1 leaves the note length as it is, and matches the host parameter's default
    // and its lower limit below.
    noteMultiplier.setDefaultValue (Value::makeInt (1));
    addConnections (makeConnectionEntry (this, &time, label + " Time", "Duration Time"),
                    makeConnectionEntry (this, &note, label + " Note", "Duration Note"),
                    makeConnectionEntry (this, &noteMultiplier, label + " Note Mult", "Duration Note Multiplier"));
}

DurationParameterModel::~DurationParameterModel() = default;

void DurationParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    // The base has already received the full prefix; only these three use the short one, so "Perf
    // Vector Env " becomes "Vector Env " for them.
    const auto shortPrefix = VectorEnvelopeParameterModel::withoutPerformanceWord (prefix);
    createHostParameterFloat (time, processor, shortPrefix, 0.0f, 60.0f, 0.0f);
    createHostParameterChoice (note, processor, shortPrefix, noteValueChoices, 0);
    createHostParameterInt (noteMultiplier, processor, shortPrefix, 1, 32, 1);
}
} // namespace Corvane::Common::VectorEnvelopeModels
