#pragma once

#include "Parameter/Descriptors/FourLaneApproximations.h"
#include "Voice/PitchMod/VoiceScale.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** The pitch state of the four voices of a voice vector, one float per lane for each field, kept
    by the voice model's patch for each vector. */
struct VoicePitchState
{
    Float4 variation {};         ///< input of the variation factor, from the per-voice table
    Float4 pitch { 69.0f, 69.0f, 69.0f, 69.0f }; ///< computed pitch in semitones, read by the oscillator
    Float4 pitchSlope {};        ///< modulation depth handed on with the pitch
    Float4 keyPitch {};          ///< pitch of the played key, with slope and scale
    Float4 transposedKey {};     ///< the key the oscillator picks its key zone from
    Float4 keyChange {};         ///< key pitch difference since the last key change
    Float4 accumulatedChange {}; ///< key changes not yet consumed
    Float4 keyDistance {};       ///< key pitch of the other key minus that of the current key
    Float4 stepOffset {};        ///< offset added after the variation factor (wave-sequence steps)

    // What the voice model supplies per lane; zero or null leaves the pitch alone.
    std::array<const std::int16_t*, 4> spreadRows {}; ///< the lane's spread curve row, or null
    float spreadPosition = 0.0f;                      ///< spread position, 0..1
    std::int32_t spreadCents = 0;                     ///< spread amount in cents
    float ownerTune = 0.0f;                           ///< tune of the vector's owner, in semitones
    Float4 keyTuneWeights {};                         ///< per-voice weight of the sounding tune
    float soundingTune = 0.0f;                        ///< tune of the vector's sounding state, in semitones
    float pitchBend = 0.0f;                           ///< the vector's pitch bend, -1..1
    VoiceScale scale;                                 ///< where the keys take their scale offset from
};
} // namespace Corvane
