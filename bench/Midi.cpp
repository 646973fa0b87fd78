// Reading MIDI byte streams, and the per-tick work of the clock follower and the sync manager.

#include "Engine/SharedTimerThreadManager.h"
#include "MIDI/MidiClockSync.h"
#include "MIDI/MidiDeviceGroup.h"
#include "MIDI/MidiMessage.h"
#include "MIDI/MidiSyncManager.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Corvane;

namespace
{
// Parses a fixed MIDI byte stream message by message, then drives the clock follower and the sync
// manager with simulated time. Both tick benchmarks advance 1,333.33 µs per iteration and deliver
// the clocks due by then before processing the tick, so the input does not depend on how fast the
// machine runs. Clocks are 20,833 µs apart, which at 24 per quarter note is 120 BPM.
constexpr double tickMicroseconds = 1000000.0 / 750.0;

/** A typical stream: notes with running status, controllers, clocks and a short System Exclusive. */
std::vector<std::uint8_t> makeStream()
{
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < 256; ++i)
    {
        // Twelve bytes holding five messages: a note-on, a second one without its status byte
        // whose velocity 0 means note-off, a controller, a clock and a centred pitch bend. The
        // mask keeps note numbers below 0x80; at i = 128 an unmasked value would read as a status
        // byte.
        const std::uint8_t bytes[] = { 0x90, static_cast<std::uint8_t> (i & 0x7F), 100, static_cast<std::uint8_t> ((i + 7) & 0x7F), 0,
                                       0xB0, 7, 90, 0xF8, 0xE0, 0, 64 };
        stream.insert (stream.end(), std::begin (bytes), std::end (bytes));
        if (i % 32 == 0)
            stream.insert (stream.end(), { 0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7 });
    }
    return stream;
}
} // namespace

static void MidiStreamParsing (benchmark::State& state)
{
    const auto stream = makeStream();
    std::int64_t messages = 0;
    for (auto _ : state)
    {
        std::int32_t position = 0;
        std::uint8_t lastStatus = 0;
        const auto size = static_cast<std::int32_t> (stream.size());
        while (position < size)
        {
            std::int32_t consumed = 0;
            const MidiMessage message (stream.data() + position, size - position, consumed, lastStatus);
            benchmark::DoNotOptimize (message.getRawData());
            // Without progress the position would stay put and the loop would not end.
            if (consumed <= 0)
                break;
            position += consumed;
            // Clock and System Exclusive bytes are 0xF0 or above and leave the remembered status
            // alone; only channel messages can be continued by running status.
            if (message.getByte (0) < 0xF0)
                lastStatus = message.getByte (0);
            ++messages;
        }
    }
    state.SetItemsProcessed (messages);
}
BENCHMARK (MidiStreamParsing);

static void MidiClockFollowerTick (benchmark::State& state)
{
    MidiClockSync follower;
    MidiClockSync::Position position;
    follower.processTick (position);
    double time = 0.0;
    double nextClock = 0.0;
    for (auto _ : state)
    {
        time += tickMicroseconds;
        // The first clock is due at 0 and is queued on the first tick; the next, at 20,833 µs,
        // waits for tick 16 (21,333 µs), since tick 15 ends at 20,000.
        while (nextClock <= time)
        {
            follower.queueEvent (static_cast<std::uint64_t> (nextClock), 0xF8);
            nextClock += 20833.0;
        }
        MidiClockSync::Position record;
        follower.processTick (record);
        benchmark::DoNotOptimize (record);
    }
}
BENCHMARK (MidiClockFollowerTick);

static void MidiSyncManagerTick (benchmark::State& state)
{
    SharedTimerThreadManager timers;
    MidiDeviceGroup group (timers, "External MIDI");
    MidiInputDevice input (timers, nullptr, "Clock In", MidiInputDevice::hasClockFollower);
    group.addInputDevice (&input);
    MidiSyncManager manager;
    manager.start (group);
    manager.setClockSource (state.range (0) != 0 ? MidiClockSource::automatic : MidiClockSource::internal);
    manager.selectPerformanceSlot (0, 120.0f);

    double time = 0.0;
    double nextClock = 0.0;
    const std::uint8_t clock = 0xF8;
    const MidiMessage clockMessage (&clock, 1);
    for (auto _ : state)
    {
        time += tickMicroseconds;
        // Argument 0 measures the internal source with no incoming clocks; argument 1 measures the
        // automatic source with clocks fed straight into the input's handler.
        while (state.range (0) != 0 && nextClock <= time)
        {
            input.handleIncomingMidiMessage (&input, clockMessage, static_cast<std::uint64_t> (nextClock));
            nextClock += 20833.0;
        }
        manager.processTick();
        benchmark::DoNotOptimize (manager.getMasterPosition());
    }
    // Detached while both objects exist: locals are destroyed in reverse order, so the input goes
    // before the group.
    input.removeListener (&group.getReceiveListener());
}
BENCHMARK (MidiSyncManagerTick)->Arg (0)->Arg (1);
