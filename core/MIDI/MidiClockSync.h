#pragma once

#include "MIDI/SingleProducerRing.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Corvane
{

/** Follows an external MIDI clock of one input device: the device queues the time-stamped clock
    and transport bytes, and once per engine tick (1/750 s) `processTick` turns them into a smooth
    fractional clock position and an estimate of the tempo. Rates are in clocks per tick:
    tempo in BPM = rate x 1875, 120 BPM = 0.064. */
class MidiClockSync
{
public:
    /** A position in MIDI clocks: whole clocks advanced and the fraction of the next one. */
    struct Position
    {
        std::int32_t clocks = 0; ///< whole clocks
        double fraction = 0.0;   ///< fraction of a clock
    };

    /** A time-stamped clock or transport byte. */
    struct Event
    {
        std::uint64_t timeStamp = 0; ///< microseconds of the framework's counter
        std::uint8_t status = 0;     ///< F8, FA, FB or FC
    };

    /** An idle follower at 120 BPM. */
    MidiClockSync();

    /** True once `processTick` has run; before that the device queues nothing. */
    bool hasTicked() const noexcept { return ticked.load (std::memory_order_acquire); }

    /** Queues an event from the input thread; dropped when 8 are already waiting. */
    void queueEvent (std::uint64_t timeStamp, std::uint8_t status) noexcept { eventRing.push ({ timeStamp, status }); }

    /** One engine tick: adds the clocks received to the record's clocks and stores the new
        fraction in it. Allocates nothing and takes no lock. */
    void processTick (Position& position) noexcept;

    /** 0 idle, 1 following clocks, 2 a transport byte was the last event. */
    std::int32_t getState() const noexcept { return state; }
    /** Clocks recorded since the follower started afresh. */
    std::int32_t getClockCount() const noexcept { return clockCount; }
    /** The estimated rate in clocks per tick. */
    double getRate() const noexcept { return rate; }
    /** The tempo shown to the user, in BPM. */
    double getShownTempo() const noexcept { return shownTempo; }
    /** The jitter window in ticks. */
    double getJitterWindow() const noexcept { return jitterWindow; }
    /** The fraction of a clock delivered since the last received clock. */
    double getOutput() const noexcept { return output; }

    /** Ticks of silence after which the clock counts as stopped. */
    static constexpr std::int32_t timeoutTicks = 105;

private:
    template <std::int32_t Capacity>
    struct AveragingRing
    {
        std::array<double, Capacity> values {};
        std::int32_t first = 0;
        std::int32_t count = 0;
        double sum = 0.0;

        void push (double value) noexcept;
        double average() const noexcept { return count > 0 ? sum / count : 0.0; }
        void clear() noexcept { first = count = 0; sum = 0.0; }
    };

    void resetStatistics() noexcept;
    void recordClock (std::uint64_t timeStamp, std::int32_t stateBefore) noexcept;
    void fitTempo() noexcept;
    void updateTempoDisplay() noexcept;
    void updateJitter() noexcept;
    std::uint64_t intervalAt (std::int32_t index) const noexcept;

    std::atomic<bool> ticked { false };
    std::int32_t countdown = 0;
    std::int32_t state = 0;
    double rate = 0.064;
    bool overrun = false;
    double error = 0.0;
    double output = 0.0;
    double x1 = 0.0;
    double y2 = 0.0;
    double y1 = 0.0;
    bool filterReset = true;
    SingleProducerRing<Event, 9> eventRing;
    std::uint64_t lastClockTime = 0;
    std::int32_t clockCount = 0;
    std::int32_t intervalIndex = -1;
    std::array<std::uint64_t, 32> intervals {};
    std::array<double, 32> jitterValues {};
    double jitter = 0.0;
    std::int32_t oldestKept = 0;
    AveragingRing<24> shortTempos;
    AveragingRing<96> longTempos;
    std::int32_t trendDirection = 0;
    std::int32_t trendCount = 0;
    double shownTempo = 120.0;
    std::uint64_t predictedNextClock = 0;
    double jitterWindow = 1.0;
};

} // namespace Corvane
