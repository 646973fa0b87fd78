// Voice allocation on a full pool of 96 voices: a note-on that has to steal, until its voices
// have started, and the pool's capacity check of such a note alone. Every note has four unison
// voices (one voice vector), so each new note steals a whole cluster. Allocations are counted.

#include "AllocationCounter.h"
#include "TestTimbre.h"

#include "Voice/VoiceStartInfo.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace Corvane;
using CorvaneTest::TestTimbre;

namespace
{
MidiMessage noteOnMessage (int note)
{
    const std::uint8_t bytes[] { 0x90, static_cast<std::uint8_t> (note), 100 };
    return MidiMessage (bytes, 3);
}

/** A timbre whose 24 released four-voice notes fill the pool. */
void fillPool (TestTimbre& timbre)
{
    timbre.assign().getNumUnisonVoices().setValue (Value::makeInt (4), ChangeType::direct);
    for (int i = 0; i < 24; ++i)
    {
        timbre.noteOn (36 + i);
        timbre.settle();
        timbre.noteOff (36 + i);
    }
}

// A note-on on the full pool: it steals the least audible cluster, waits one period for it to
// end, then its four voices are placed and started.
void noteOnWithStealingUntilStarted (benchmark::State& state)
{
    TestTimbre timbre (1, 96);
    fillPool (timbre);
    int note = 0;
    auto play = [&] {
        const auto key = 36 + (note++ % 48);
        timbre.noteOn (key);
        timbre.settle();
        timbre.noteOff (key);
    };
    for (int i = 0; i < 200; ++i)
        play();

    std::int64_t allocations = 0, notes = 0;
    const auto stolenBefore = timbre.pool.getVoicesStolen();
    for (auto _ : state)
    {
        CorvaneTest::AllocationCounter counter;
        play();
        allocations += counter.getCount();
        ++notes;
    }
    state.counters["allocations"] = static_cast<double> (allocations);
    state.counters["voicesInUse"] = timbre.voicesInUse();
    state.counters["stolenPerNote"] = static_cast<double> (timbre.pool.getVoicesStolen() - stolenBefore) / static_cast<double> (std::max<std::int64_t> (notes, 1));
}
BENCHMARK (noteOnWithStealingUntilStarted)->Unit (benchmark::kMicrosecond);

// The capacity check alone of a note on the full pool (it steals a cluster); the rest of the
// note's handling runs untimed, as a timbre would do it.
void checkCapacityOnAFullPool (benchmark::State& state)
{
    TestTimbre timbre (1, 96);
    fillPool (timbre);
    auto& pool = timbre.pool;
    NoteEvent event;
    std::vector<Voice*> placed (128);
    int note = 0;
    std::int64_t allocations = 0;

    auto cycle = [&] (bool timed) -> double {
        const auto message = noteOnMessage (36 + (note++ % 48));
        event = NoteEvent();
        event.message = message;
        timbre.program.prepareNoteOn (message, event, timbre.records);

        CorvaneTest::AllocationCounter counter;
        const auto start = std::chrono::steady_clock::now();
        pool.checkCapacity (event, timbre.allocator.get(), message, false);
        const auto end = std::chrono::steady_clock::now();
        if (timed)
            allocations += counter.getCount();

        // Untimed: the stolen cluster ends, the voices go into a cluster of their own and start.
        timbre.stamp.fetch_add (1);
        pool.completeEndings();
        auto* cluster = pool.takeCluster();
        cluster->begin (nullptr, message, false, event.signature);
        for (std::int32_t r = 0; r < event.requestCount; ++r)
        {
            auto& request = event.requests[static_cast<std::size_t> (r)];
            pool.placeVoices (request, placed.data());
            std::int32_t i = 0;
            for (auto* record = request.first; record != nullptr; record = record->nextInRequest, ++i)
                if (auto* voice = placed[static_cast<std::size_t> (i)])
                {
                    voice->prepare (*record, false);
                    cluster->addVoice (*voice);
                    pool.queueStart (*voice);
                }
        }
        while (! pool.getStartRing().empty())
            pool.startPendingVoices();
        return std::chrono::duration<double> (end - start).count();
    };

    for (int i = 0; i < 200; ++i)
        cycle (false);
    for (auto _ : state)
        state.SetIterationTime (cycle (true));
    state.counters["allocations"] = static_cast<double> (allocations);
}
BENCHMARK (checkCapacityOnAFullPool)->UseManualTime()->Unit (benchmark::kMicrosecond);
} // namespace
