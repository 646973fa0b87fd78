/*
 * Checks the clock follower by feeding it MIDI clock bytes with made-up timestamps, so no test
 * here waits on real time. A small driver keeps the simulated time and the time of the next clock,
 * queues the bytes that fall due within a tick, then has the follower process that tick and fill
 * in a position. The rate that the tests read is in clocks per tick; times 1875 (750 ticks a
 * second, 60 seconds, 24 clocks a beat) it gives BPM.
 */
#include "MIDI/MidiClockSync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using Corvane::MidiClockSync;

namespace
{
constexpr double tickMicroseconds = 1000000.0 / 750.0;

/** Drives a follower tick by tick, queueing clocks at their times before the tick that covers them. */
class ClockDriver
{
public:
    ClockDriver()
    {
        MidiClockSync::Position position;
        follower.processTick (position); // the follower queues nothing before its first tick
        time = tickMicroseconds;
    }

    /** Runs ticks while clocks come every `interval` microseconds; `afterTick` sees each tick. */
    void runClocks (double interval, int clocks, const std::function<void (const MidiClockSync::Position&)>& afterTick = {})
    {
        int sent = 0;
        while (sent < clocks)
        {
            // Time moves first, so a clock due within this tick is already queued when the tick
            // runs. With the first clock at 10000, six ticks pass empty and the seventh, ending
            // near 10667, carries it.
            time += tickMicroseconds;
            while (sent < clocks && nextClock <= time)
            {
                follower.queueEvent (static_cast<std::uint64_t> (nextClock), 0xF8);
                // `nextClock` outlives the call, so a second run continues the same pulse without
                // a gap.
                nextClock += interval;
                ++sent;
                ++clocksSent;
            }
            tick (afterTick);
        }
    }

    void runQuietTicks (int ticks, const std::function<void (const MidiClockSync::Position&)>& afterTick = {})
    {
        for (int i = 0; i < ticks; ++i)
        {
            time += tickMicroseconds;
            tick (afterTick);
        }
    }

    // Leaves `time` as it is; a caller that queues by `time` afterwards has to advance it itself.
    MidiClockSync::Position tick (const std::function<void (const MidiClockSync::Position&)>& afterTick = {})
    {
        MidiClockSync::Position position;
        follower.processTick (position);
        if (afterTick)
            afterTick (position);
        return position;
    }

    MidiClockSync follower;
    double time = 0.0;
    double nextClock = 10000.0;
    int clocksSent = 0;
};
} // namespace

TEST (MidiClockSync, EstimatesASteadyTempoAndKeepsShowingIt)
{
    ClockDriver driver;
    driver.runClocks (20833.0, 200);
    EXPECT_EQ (driver.follower.getState(), 1);
    EXPECT_NEAR (driver.follower.getRate(), 0.064, 0.0001);
    // 20833 microseconds is 120.002 BPM, yet the shown value must be exactly 120.
    EXPECT_EQ (driver.follower.getShownTempo(), 120.0);
}

TEST (MidiClockSync, AChangeOfTempoShowsAtTheHundredthClock)
{
    ClockDriver driver;
    driver.runClocks (15625.0, 99);
    EXPECT_EQ (driver.follower.getShownTempo(), 120.0);
    EXPECT_NEAR (driver.follower.getRate() * 1875.0, 160.0, 0.01);
    driver.runClocks (15625.0, 1);
    EXPECT_NEAR (driver.follower.getShownTempo(), 160.0, 0.01);
}

TEST (MidiClockSync, TempoIsCappedAt500Bpm)
{
    ClockDriver driver;
    // 4000 microseconds would be 625 BPM, a rate of 0.333; the cap holds it at 0.267.
    driver.runClocks (4000.0, 50);
    EXPECT_DOUBLE_EQ (driver.follower.getRate(), 500.0 / 1875.0);
}

TEST (MidiClockSync, OutputRunsForwardBetweenClocksAndStopsAtTheNextWhenTheClockStalls)
{
    ClockDriver driver;
    double lastFraction = 0.0;
    int clocks = 0;
    driver.runClocks (20833.0, 100, [&] (const MidiClockSync::Position& position) {
        if (driver.clocksSent > 3)
        {
            // The fraction drops back when a clock is counted, so `clocks` is added before
            // comparing: 0.96 followed by 0.02 with one clock reads as 1.02, still forward.
            EXPECT_GE (position.fraction + position.clocks, lastFraction - 1e-9) << "at clock " << driver.clocksSent;
            EXPECT_LE (position.fraction - lastFraction, 500.0 / 1875.0 + 1e-9);
        }
        lastFraction = position.fraction;
        clocks += position.clocks;
    });
    EXPECT_EQ (clocks, 99) << "every clock after the first is counted";

    // Silence: the output rises to the next clock and stays there, then the follower goes idle.
    int ticks = 0;
    double held = 0.0;
    while (driver.follower.getState() != 0 && ticks < 1000)
    {
        const auto fraction = driver.tick().fraction;
        // The tick that goes idle is counted in `ticks`, hence the + 1 below, but its fraction is
        // not kept.
        if (driver.follower.getState() != 0)
            held = fraction;
        ++ticks;
    }
    EXPECT_DOUBLE_EQ (held, 1.0);
    EXPECT_EQ (ticks, MidiClockSync::timeoutTicks + 1);
}

TEST (MidiClockSync, ATransportByteMakesTheNextClockResynchronise)
{
    ClockDriver driver;
    driver.runClocks (20833.0, 50);
    driver.runQuietTicks (7);
    // Eight ticks at 0.064 bring the fraction to about 0.5, so the zero expected below is a real
    // jump.
    ASSERT_GT (driver.tick().fraction, 0.3);

    driver.follower.queueEvent (static_cast<std::uint64_t> (driver.time), 0xFC);
    driver.follower.queueEvent (static_cast<std::uint64_t> (driver.time + 100), 0xF8);
    const auto position = driver.tick();
    EXPECT_EQ (driver.follower.getState(), 1);
    EXPECT_EQ (position.fraction, 0.0);
}

TEST (MidiClockSync, TheRingHoldsEightEvents)
{
    ClockDriver driver;
    for (int i = 0; i < 10; ++i)
        driver.follower.queueEvent (static_cast<std::uint64_t> (1000 + i * 20833), 0xF8);
    // One tick takes in the whole queue although the timestamps span far more than a tick.
    driver.tick();
    EXPECT_EQ (driver.follower.getClockCount(), 8);
}

TEST (MidiClockSync, JitterWidensTheWindow)
{
    ClockDriver steady;
    steady.runClocks (20833.0, 60);
    EXPECT_EQ (steady.follower.getJitterWindow(), 1.0);

    ClockDriver jittered;
    int n = 0;
    for (int i = 0; i < 60; ++i)
    {
        // Clocks alternate between 3000 late and on time, giving gaps of 17833 and 23833 that
        // still average 20833, so the rate should barely move.
        jittered.nextClock += (n++ % 2 == 0 ? 3000.0 : -3000.0);
        jittered.runClocks (20833.0, 1);
    }
    EXPECT_GT (jittered.follower.getJitterWindow(), 1.0);
    EXPECT_NEAR (jittered.follower.getRate(), 0.064, 0.002);
}
