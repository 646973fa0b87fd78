#pragma once

#include "Modulation/LFO/LfoSubRateParams.h"
#include "Modulation/LaneVectors.h"

namespace Corvane
{
/** The LFO's 19 waveforms ("Triangle" .. "Random6 (Continuous)"): each turns a block's phase
    into a value and its companion step for four lanes. The random waveforms also draw their
    levels and time factors, stepping the generators of the masked lanes only. */
class LfoWaveforms
{
public:
    /** Four int32 lanes. */
    using Mask = ModulatorBaseSubRateParams::IntLanes;
    /** Four float lanes, in registers. */
    using Lanes = LaneVectors::F4;

    /** The number of waveforms. */
    static constexpr std::int32_t count = 19;

    /** Waveform `waveform` (clamped to 0..18) of the block's phases: value and step. */
    static void compute (std::int32_t waveform, LfoSubRateParams& block, const Mask& mask, Lanes& value, Lanes& step);

    /** Whether a waveform is one of the random-time ones (14, 15, 17, 18). */
    static constexpr bool hasRandomTime (std::int32_t waveform) noexcept
    {
        return waveform == 14 || waveform == 15 || waveform == 17 || waveform == 18;
    }
    /** Whether a waveform ignores "Start Phase" (13 .. 18). */
    static constexpr bool isRandom (std::int32_t waveform) noexcept { return waveform >= 13 && waveform <= 18; }
};
} // namespace Corvane
