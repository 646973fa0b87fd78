#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of a patch's pitch: octave, transpose, tune with the intensities of its fixed
    modulations by the pitch LFO and pitch envelope (and the velocity amount on the envelope's),
    key-track slope, portamento and the pitch-bend ranges. "Tune Vel->Env" binds only when the
    envelope's intensity has a first modulation at the time of a binding. */
class PitchParameterModel : public ParameterModelSection
{
public:
    /** The section "Pitch" below parent, for the pitch LFO's and pitch envelope's source ids. */
    PitchParameterModel (ParameterModelSection* parent, int lfoSourceId, int envelopeSourceId);

    /** The subsections' host parameters, then the pitch section's. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The raw values the "Portamento Type" items stand for: the first two types only. */
    static const juce::Array<int>& getPortamentoTypeValues();

private:
    int sourceIds[2];
    ConnectionTable table;
};
} // namespace Corvane::Common
