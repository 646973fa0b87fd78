/*
 * Sends MIDI clock bytes at scheduled times from its own thread. scheduleClock() pushes a time
 * into a ring and sets an event; run() pops the times in order, sleeps until each is due and
 * sends.
 */
#include "MIDI/MidiClockBroadcaster.h"

#include "MIDI/MidiOutputDevice.h"
#include "Thread/TimeCounters.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

namespace Corvane
{
namespace
{
// Long waits are cut into slices so that a stop request is seen soon.
constexpr std::uint64_t longestSleepMicroseconds = 100000;
}

MidiClockBroadcaster::MidiClockBroadcaster (MidiOutputDevice& clockOutput)
    : Thread ("MidiClockBroadcaster"), output (clockOutput)
{
    startThread (6);
}

MidiClockBroadcaster::~MidiClockBroadcaster()
{
    signalThreadShouldExit();
    // Wakes a thread blocked in wait(); the exit flag is already set by then, so the loop ends.
    clockScheduled.set();
    stopThread (5000);
}

void MidiClockBroadcaster::scheduleClock (std::uint64_t microseconds)
{
    // Keeps the ring in time order: 900 after 1000 is stored as 1000.
    microseconds = std::max (microseconds, lastScheduledTime);
    lastScheduledTime = microseconds;
    sendTimes.push (microseconds);
    clockScheduled.set();
}

void MidiClockBroadcaster::run()
{
    const std::uint8_t clock = 0xF8;
    const MidiMessage clockMessage (&clock, 1);
    try
    {
        while (! threadShouldExit())
        {
            std::uint64_t sendTime = 0;
            if (! sendTimes.pop (sendTime))
            {
                // The event stays set if a clock was pushed after the failed pop, so that clock is
                // not missed.
                clockScheduled.wait();
                continue;
            }
            for (auto now = getMicrosecondCounter(); now < sendTime && ! threadShouldExit(); now = getMicrosecondCounter())
                std::this_thread::sleep_for (std::chrono::microseconds (std::min (sendTime - now, longestSleepMicroseconds)));
            // A stop request can end the wait early, and the clock must not go out before its
            // time.
            if (! threadShouldExit())
                output.sendMessage (clockMessage);
        }
    }
    catch (const std::exception&)
    {
    }
}

} // namespace Corvane
