#pragma once

#include "Parameter/Descriptors/FourLaneApproximations.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** The amplifier state of the four lanes of a voice vector, one per voice. */
struct VoiceAmpState
{
    const Float4* baseGains = nullptr;       ///< the voice model's per-lane base gains (null: 1 each)
    std::int32_t releaseDelayTicks = 0;      ///< ticks a lane stays audible after its level reached 0
    float releaseRate = 1.0f;                ///< fraction of the release distance covered per tick
    Float4 releaseFloor { 1.0f, 1.0f, 1.0f, 1.0f }; ///< the level the release falls to
    Float4 level {};                         ///< the lane's level, 1 at note start
    Float4 levelDecrement {};                ///< how much the level falls per tick
    std::array<std::int32_t, 4> laneSilentFromTick {}; ///< the period from which a silent lane may go
    Float4 velocityGain {};                  ///< the note's velocity gain
    Float4 velocityIntensity {};             ///< the lane's "Velocity Intensity", -1..1
    Float4 output {};                        ///< the lane's output of a blended start
    Float4 tickOutput {};                    ///< the gain without the level, at most 1
};
} // namespace Corvane
