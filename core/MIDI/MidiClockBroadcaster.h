#pragma once

#include "MIDI/SingleProducerRing.h"
#include "Thread/Thread.h"

#include <Poco/Event.h>

#include <cstdint>

namespace Corvane
{
class MidiOutputDevice;

/** Sends MIDI Timing Clock (F8) through an output (the "External MIDI" group) at the times the
    sync manager schedules, on its own thread "MidiClockBroadcaster". */
class MidiClockBroadcaster : public Thread
{
public:
    /** Starts the thread at priority 6; clocks go out through `output`. */
    explicit MidiClockBroadcaster (MidiOutputDevice& output);

    /** Stops the thread. */
    ~MidiClockBroadcaster() override;

    /** Schedules a clock at `microseconds` of the framework's counter, never before the clock
        scheduled last; dropped when 32 clocks already wait. Called from one thread only. */
    void scheduleClock (std::uint64_t microseconds);

    /** The thread body: waits for scheduled clocks and sends each at its time. */
    void run() override;

private:
    MidiOutputDevice& output;
    SingleProducerRing<std::uint64_t, 33> sendTimes;
    std::uint64_t lastScheduledTime = 0;
    Poco::Event clockScheduled { Poco::Event::EVENT_AUTORESET };
};

} // namespace Corvane
