#pragma once

#include "Parameter/Descriptors/FourLaneApproximations.h"

namespace Corvane
{
class SoundingVoiceVector;

/** The voice volume that an instrument track's vector-envelope volume control gives: with a
    product that has the vector envelope, its performance's envelope on "Volume Control" and the
    track's "Vector EG Volume Control Output" not "Off", the selected corner volume (X+, X-, Y+,
    Y-) of each lane as the vector envelope last wrote it to the voices; otherwise 1 in every lane. */
class VoiceGainOfInstrumentTrack
{
public:
    /** The four lanes' factors for the voices of `voices` (null: 1 each). Engine side. */
    static Float4 getGains (const SoundingVoiceVector* voices);
};
} // namespace Corvane
