#pragma once

#include <cstdint>

namespace Corvane
{
class MultiSampleBase;

/** What a wave-sequence step changes of the sample a lane starts: its multisample, pitch
    offsets, velocity, start offset, pitch tracking, channel and level. */
struct PcmOscInitOverrides
{
    /** Whether the played key changes the pitch. */
    enum FixedPitchSelect : std::int32_t
    {
        asKeyZone = 0,
        off = 1,
        on = 2,
        onToo = 3
    };

    /** The step's multisample. */
    MultiSampleBase* multiSample = nullptr;
    /** Octaves added to the key. */
    std::int32_t octaves = 0;
    /** Semitones added to the key. */
    std::int32_t semitones = 0;
    /** Cents added to the key. */
    std::int32_t cents = 0;
    /** The step's velocity. */
    std::int32_t velocity = 127;
    /** Start offset kind 0..8. */
    std::int32_t startOffset = 0;
    /** Whether the key zone's fixed pitch holds. */
    FixedPitchSelect fixedPitch = asKeyZone;
    /** 0 both channels, 1 left, 2 right. */
    std::int32_t channel = 0;
    /** The step plays backwards. */
    bool reverse = false;
    /** The step's level. */
    float level = 1.0f;
};
} // namespace Corvane
