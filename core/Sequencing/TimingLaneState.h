#pragma once

#include <cstdint>

namespace Corvane
{
/** The running state of a timing lane in a generator block. Lengths are ticks in time mode and
    MIDI clocks in tempo mode, as doubles so that fractions carry over and boundaries never drift. */
struct TimingLaneState
{
    std::int32_t cachedDuration = 9;   ///< stored duration of the step whose timing was set last
    std::int32_t cachedMultiplier = 0; ///< its stored multiplier
    float gateLength = 0.0f;           ///< gated part of the current step
    float gateProgress = 0.0f;         ///< 0 .. 1 over the gated part
    float stepProgress = 0.0f;         ///< 1 - remaining / total
    float releaseLevel = 1.0f;         ///< 0.67 when the gate ends early, then falling
    std::int32_t referenceClock = 0;   ///< whole clocks of the sync position at the sequence start
    float referenceFraction = 0.0f;    ///< its fraction
    double stepStartClock = 0.0;       ///< sync position when the step began
    double syncWait = 0.0;             ///< clocks to wait before the first step sounds
    double remaining = 0.0;            ///< what is left of the current step
    double total = 0.0;                ///< the current step's whole length
    float remainingGate = 0.0f;        ///< what is left of the gated part
    std::uint8_t crossfadeActive = 0;  ///< a crossfade runs
    std::uint8_t prepared = 0;         ///< the timing sequence has been prepared for the block
    std::int32_t carriedCrossfade = 0; ///< ticks of the crossfade running at the step start
    std::int32_t nextCrossfade = 0;    ///< ticks planned for the crossfade at the step end
    double startClocksPerTick = 0.0;   ///< clocks per tick when the step began
    std::int32_t crossfadeRemaining = 0; ///< ticks left of the running crossfade
    float fadeOutGain = 0.0f;          ///< gain of the outgoing step
    float fadeInGain = 0.0f;           ///< gain of the incoming step
    float runningFadeOutShape = 0.0f;  ///< shape of the running fade-out, -1 .. 1
    float runningFadeInShape = 0.0f;   ///< shape of the running fade-in, -1 .. 1
    float stepFadeOutShape = 0.0f;     ///< the current step's fade-out shape, -1 .. 1
    float stepFadeInShape = 0.0f;      ///< the current step's fade-in shape, -1 .. 1
    float swingOffset = 0.0f;          ///< clocks that swing adds to the current step
    float pendingSwing = 0.0f;         ///< clocks to add to the next step
    double masterRemaining = 0.0;      ///< the master loop countdown
    double masterTotal = 0.0;          ///< the master loop's length
    std::int32_t reportedStep = 0;     ///< the sounding step, after random mapping
};
} // namespace Corvane
