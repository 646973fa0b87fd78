#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The LFO inside an effect algorithm's object, filed by its holder as the child "LFO": frequency,
    tempo sync, BPM, base note and times, with the waveform and shape and the left and right phase
    when the holder's algorithm has them. */
class EffectLfoParameterModel : public ParameterModelSection
{
public:
    /** The LFO of parent, with "Waveform" and "Shape" when withWaveform, "Phase L" and "Phase R"
        when withPhase. */
    EffectLfoParameterModel (ParameterModelSection* parent, bool withWaveform, bool withPhase);

private:
    ConnectionTable table;
};
} // namespace Corvane::Common
