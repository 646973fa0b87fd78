#pragma once

#include "Modulation/ModulatorWithTriggerBaseSubRateParams.h"

namespace Corvane
{
/** The per-lane state of a multi-stage envelope: the stage, the current segment (length, counter,
    1.31 fixed-point phase, start level, delta, curve) and the level it moves to. Output 0 carries
    the envelope value and, for one step after a zero-length segment, its jump as companion. */
class EGSubRateParams : public ModulatorWithTriggerBaseSubRateParams
{
public:
    /** Stages of a lane. */
    enum Stage : std::int32_t
    {
        idle = 0,
        attack = 1,
        decay = 2,
        slope = 3,
        sustain = 4,
        release = 5,
        done = 6
    };

    /** Copies every row of one lane after the base part; `zeroLength` as a mask. */
    void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept override;

    /** The level the current stage moves to. */
    FloatLanes targetLevel {};
    /** The stage time last evaluated. */
    IntLanes stageTicks {};
    /** Steps of the current segment. */
    IntLanes stageLength {};
    /** Steps done in the current segment. */
    IntLanes stageCounter {};
    /** 0x80000000 / max (stageLength, 1). */
    std::array<std::uint32_t, 4> phaseIncrement {};
    /** 0 at the segment's start, 0x80000000 at its end. */
    std::array<std::uint32_t, 4> phase {};
    /** The value at the segment's start. */
    FloatLanes startLevel {};
    /** targetLevel - startLevel. */
    FloatLanes levelDelta {};
    /** The segment's curve, 0..10. */
    IntLanes curve {};
    /** The stage. */
    IntLanes stage {};
    /** All ones for one step after a zero-length segment was set up. */
    IntLanes zeroLength {};
};
} // namespace Corvane
