#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Corvane
{
/** Cycle amounts handed between the cost trackers, the sound transitions and the ledger:
    [0] voices, [1] fixed synthesis, [2] fixed mixer. */
using CostVector = std::array<std::int32_t, 3>;

/** The engine's cost ledger, in time-stamp-counter cycles: limits derived from the cycles of
    one period, the fixed costs reserved and committed by patches, tracks, effects and
    modulators, the voice costs kept by the voice pool, and the per-period reaction to overruns.

    The figures are relaxed atomics: they are changed by the audio threads and by the threads
    that create and delete sounds, with the same arithmetic as plain integers. */
class SystemCost
{
public:
    /** What the ledger asks of the rest of the engine; every answer defaults to doing nothing. */
    class Peers
    {
    public:
        /** Nothing to release. */
        virtual ~Peers() = default;
        /** Lets held sounds go until the synthesis and mixer cycles are freed. */
        virtual void reclaimHeldCosts (std::int32_t /*synthesisCycles*/, std::int32_t /*mixerCycles*/) {}
        /** Steals voices worth the cycles to make room for a fixed cost. */
        virtual void stealForCycles (std::int32_t /*cycles*/) {}
        /** Steals the oldest sounding voices worth the cycles. */
        virtual void stealOldest (std::int32_t /*cycles*/) {}
        /** The cost of the voices waiting to start (the first few of them); 0 when none waits. */
        virtual std::int32_t pendingStartCost() { return 0; }
        /** The voices stolen since the last call. */
        virtual std::int32_t takeStolenVoiceCount() { return 0; }
        /** Marks the synthesis threads' patch assignment as out of date. */
        virtual void markTracksNeedRebalancing() {}
        /** Raises the pending average total processor usage (cycles) to at least the value. */
        virtual void raiseAverageTotalCpuUsage (std::int32_t /*cycles*/) {}
        /** Adds stolen voices to the pending stealing count. */
        virtual void addStolenVoices (std::int32_t /*count*/) {}
    };

    /** A mean of the first four values, then (value + 3 x average) / 4 in unsigned arithmetic. */
    class RunningAverage
    {
    public:
        /** Feeds one value. */
        void add (std::uint32_t value) noexcept;
        /** 0 with no values, the plain mean of up to four, then the running average. */
        std::uint32_t get() const noexcept;

    private:
        std::uint32_t count = 0, sum = 0, average = 0;
    };

    /** A ledger with the limits for the cycles per period and processor type; nothing held. */
    SystemCost (std::int64_t cyclesPerPeriod, std::int32_t processorType, Peers& peers);

    /** A ledger with the limits of the global processor description. */
    explicit SystemCost (Peers& peers);

    /** Nothing to release. */
    virtual ~SystemCost() = default;

    SystemCost (const SystemCost&) = delete;
    SystemCost& operator= (const SystemCost&) = delete;

    /** Sets the four limits from the cycles per period and processor type again. */
    void applyCpuLimits();

    /** Replaces a limit by a percentage of the cycles per period (debug settings). */
    void setFixedSynthesisLimitPercent (float percent) noexcept;
    /** Replaces the predictive synthesis limit by a percentage of the cycles per period. */
    void setSynthesisLimitPercent (float percent) noexcept;
    /** Replaces the reactive limit by a percentage of the cycles per period. */
    void setReactiveLimitPercent (float percent) noexcept;
    /** Turns shedding voices on measured overload on or off. */
    void setReactiveStealingEnabled (bool enabled) noexcept { reactiveStealingEnabled.store (enabled); }
    /** Turns reclaiming held sounds for fixed costs on or off; off, reservations always succeed. */
    void setFixedCostStealingEnabled (bool enabled) noexcept { fixedCostStealingEnabled.store (enabled); }

    /** Reserves fixed synthesis cycles, reclaiming held sounds first when over the limit;
        false only when the excess remains and `force` is not set. */
    bool reserveFixedSynthesisCost (std::int32_t cycles, bool force, bool& limitExceeded);
    /** Reserves fixed mixer cycles as above; no voices are shed for mixer cost. */
    bool reserveFixedMixerCost (std::int32_t cycles, bool force, bool& limitExceeded);

    /** Moves reserved synthesis cycles to committed. */
    void commitFixedSynthesisCost (std::int32_t cycles) noexcept;
    /** Gives back reserved synthesis cycles (also from the releasing figure). */
    void releaseReservedFixedSynthesisCost (std::int32_t cycles) noexcept;
    /** Gives back committed synthesis cycles (also from the releasing figure). */
    void releaseCommittedFixedSynthesisCost (std::int32_t cycles) noexcept;
    /** Moves reserved mixer cycles to committed. */
    void commitFixedMixerCost (std::int32_t cycles) noexcept;
    /** Gives back reserved mixer cycles (also from the releasing figure). */
    void releaseReservedFixedMixerCost (std::int32_t cycles) noexcept;
    /** Gives back committed mixer cycles (also from the releasing figure). */
    void releaseCommittedFixedMixerCost (std::int32_t cycles) noexcept;

    /** Counts the fixed costs of sounds being let go as releasing. */
    void addReleasingCosts (const CostVector& costs) noexcept;

    /** Sets the voice figures that the voice pool keeps. */
    void setVoiceCosts (std::int32_t running, std::int32_t starting, std::int32_t releasing) noexcept;

    /** The per-period update: feeds the averages and sheds voices on overload. */
    void update (float loadRatio, float headroom, std::uint32_t measuredCycles);

    /** The cycles of one period this ledger was made for. */
    std::int64_t getCyclesPerPeriod() const noexcept { return cyclesPerPeriod; }

    /** Limits and figures, for the budgets, meters and tests. */
    std::int32_t getFixedSynthesisLimit() const noexcept { return fixedSynthesisLimit.load (relaxed); }
    /** The fixed mixer limit. */
    std::int32_t getFixedMixerLimit() const noexcept { return fixedMixerLimit.load (relaxed); }
    /** The predictive limit of fixed synthesis and voices together. */
    std::int32_t getSynthesisLimit() const noexcept { return synthesisLimit.load (relaxed); }
    /** The reactive limit. */
    std::int32_t getReactiveLimit() const noexcept { return reactiveLimit.load (relaxed); }
    /** Committed fixed synthesis cycles. */
    std::int32_t getFixedSynthesisCommitted() const noexcept { return fixedSynthesisCommitted.load (relaxed); }
    /** Reserved fixed synthesis cycles. */
    std::int32_t getFixedSynthesisReserved() const noexcept { return fixedSynthesisReserved.load (relaxed); }
    /** Fixed synthesis cycles of sounds being let go. */
    std::int32_t getFixedSynthesisReleasing() const noexcept { return fixedSynthesisReleasing.load (relaxed); }
    /** Committed fixed mixer cycles. */
    std::int32_t getFixedMixerCommitted() const noexcept { return fixedMixerCommitted.load (relaxed); }
    /** Reserved fixed mixer cycles. */
    std::int32_t getFixedMixerReserved() const noexcept { return fixedMixerReserved.load (relaxed); }
    /** Fixed mixer cycles of sounds being let go. */
    std::int32_t getFixedMixerReleasing() const noexcept { return fixedMixerReleasing.load (relaxed); }
    /** The average of the cycles implied by the driver's load figure. */
    std::uint32_t getLoadCyclesAverage() const noexcept { return loadCycles.get(); }
    /** The average of the cycles the audio threads measured. */
    std::uint32_t getMeasuredCyclesAverage() const noexcept { return measuredCycles.get(); }
    /** The headroom of the last period, in periods. */
    float getHeadroom() const noexcept { return headroom.load (relaxed); }
    /** Periods left before shedding on a low headroom may happen again. */
    std::int32_t getShedHoldOff() const noexcept { return shedHoldOff; }
    /** Periods left before an emergency shedding may happen again. */
    std::int32_t getEmergencyHoldOff() const noexcept { return emergencyHoldOff; }
    /** True while the engine recovers from an overload: no deferred work is done. */
    bool isRecovering() const noexcept { return shedHoldOff > 0 || emergencyHoldOff > 0 || getHeadroom() < 2.8f; }
    /** The cycles of the placed voices and their vectors, as the voice pool last set them. */
    std::int32_t getVoicesRunning() const noexcept { return voicesRunning.load (relaxed); }
    /** The cycles reserved for voices about to be placed. */
    std::int32_t getVoicesStarting() const noexcept { return voicesStarting.load (relaxed); }
    /** The cycles of voices being stolen. */
    std::int32_t getVoicesReleasing() const noexcept { return voicesReleasing.load (relaxed); }

private:
    static constexpr auto relaxed = std::memory_order_relaxed;
    static void subtractNotBelowZero (std::atomic<std::int32_t>& figure, std::int32_t cycles) noexcept;
    bool reclaimExcess (std::atomic<std::int32_t>& reserved, std::atomic<std::int32_t>& releasing,
                        std::atomic<std::int32_t>& limit, std::atomic<std::int32_t>& committed,
                        std::int32_t cycles, bool force, bool forSynthesis);
    std::int32_t percentOfPeriod (float percent) const noexcept;

    Peers& peers;
    const std::int64_t cyclesPerPeriod;
    const std::int32_t processorType;

    std::atomic<std::int32_t> fixedSynthesisLimit { 0 }, fixedMixerLimit { 0 }, synthesisLimit { 0 }, reactiveLimit { 0 };
    std::atomic<std::int32_t> fixedSynthesisCommitted { 0 }, fixedSynthesisReserved { 0 }, fixedSynthesisReleasing { 0 };
    std::atomic<std::int32_t> fixedMixerCommitted { 0 }, fixedMixerReserved { 0 }, fixedMixerReleasing { 0 };
    std::atomic<std::int32_t> voicesRunning { 0 }, voicesStarting { 0 }, voicesReleasing { 0 };
    std::atomic<float> headroom { 0.0f };
    std::atomic<bool> reactiveStealingEnabled { true }, fixedCostStealingEnabled { true };

    // Only the period thread touches these.
    RunningAverage loadCycles, measuredCycles;
    std::int32_t reactiveHoldOff = 0, shedHoldOff = 0, emergencyHoldOff = 0, overloadRun = 0;
};
} // namespace Corvane
