#pragma once

#include "Modulation/ModulatorWithTriggerBaseSubRateParams.h"

namespace Corvane
{
/** The per-lane state of an LFO: the phase (31 bits, one cycle = 2^31), the tempo-sync residue,
    the random levels and time factor, delay and fade, and the voice spread. */
class LfoSubRateParams : public ModulatorWithTriggerBaseSubRateParams
{
public:
    /** Copies every row of one lane after the base part; `wrapped` as a mask. */
    void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept override;

    /** The voice's spread of the rate, about -1..1; 0 in common scope. */
    FloatLanes speedVariation {};
    /** The voice's spread of the delay. */
    FloatLanes delayVariation {};
    /** The voice's spread of the fade. */
    FloatLanes fadeVariation {};
    /** 0 .. 2^31 - 1. */
    std::array<std::uint32_t, 4> phase {};
    /** The phase at the start of the current evaluation. */
    std::array<std::uint32_t, 4> previousPhase {};
    /** Carried remainder of tempo sync, in MIDI clocks. */
    std::array<double, 4> syncResidue {};
    /** Start level of the continuous random waveforms. */
    FloatLanes fromLevel {};
    /** Held level (sample and hold) or target level (continuous). */
    FloatLanes level {};
    /** Cycle-rate factor of the random-time waveforms, 8192 = x1. */
    IntLanes timeFactor {};
    /** All ones where the phase completed a cycle in this evaluation. */
    IntLanes wrapped {};
    /** Evaluations left before the lane moves. */
    IntLanes delayCounter {};
    /** 0..1, multiplies the output. */
    FloatLanes fadeLevel {};
    /** Added to `fadeLevel` per active evaluation. */
    FloatLanes fadeIncrement {};
    /** Whether "Sync Notes" was on when the lane was last triggered. */
    std::array<std::uint8_t, 4> syncNotes {};
};
} // namespace Corvane
