#pragma once

#include "Mixer/ThreeBandEQ.h"

namespace Corvane
{
/** The "EQ" of an effect rack: a modulatable three-band EQ with "Mid Freq" as a child, shelves at
    80 Hz and 10 kHz, the mid band at 3200 Hz and ±18 dB per band. */
class EffectRackThreeBandEQ : public ThreeBandEQ
{
public:
    /** The EQ of a track's rack (`owner` is that track) or of an audio output channel's rack. */
    EffectRackThreeBandEQ (bool ownedByTrack, Track* owner) : ThreeBandEQ ("EQ", ownedByTrack, owner, true, true, 80.0, 3200, 10000.0, 18.0f) {}
};
} // namespace Corvane
