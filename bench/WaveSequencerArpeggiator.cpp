// One sub-rate tick of an arpeggiator holding all 128 keys: the slot writes its settings, turns
// the tempo into engine ticks and advances the engine, which re-applies the settings, releases
// and strikes its notes. The wave-sequencer half of this benchmark comes with the wave sequencer.

#include "MIDI/MidiMessage.h"
#include "Sequencing/Arpeggiator/ArpeggiatorOwner.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlot.h"
#include "Sequencing/Arpeggiator/Arpeggiator.h"
#include "Sequencing/DynamicArpeggiator.h"

#include <benchmark/benchmark.h>

using namespace Corvane;

namespace
{
struct CountingArpeggiator : DynamicArpeggiator
{
    void sendMidiMessage (const MidiMessage& message) override { notes += message.getByte (0) == 0x90 ? 1 : 0; }
    std::int64_t notes = 0;
};

struct CountingOwner : ArpeggiatorOwner
{
    void noteOn (std::int32_t, std::int32_t) override { ++notes; }
    void noteOff (std::int32_t, std::int32_t) override {}
    double getSyncOffset() const override { return 0.0; }
    std::int32_t getSubRateTick() const override { return 0; }
    bool findSyncPhase (std::int32_t, std::int32_t, double&) const override { return false; }
    std::int64_t notes = 0;
};
} // namespace

// The whole slot tick, at a fast tempo and the shortest steps so that most ticks strike a note.
static void arpeggiatorTickWith128Keys (benchmark::State& state)
{
    CountingArpeggiator arpeggiator;
    arpeggiator.getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
    auto& slot = *arpeggiator.getSlot();
    slot.getMode().setValue (Value::makeInt (static_cast<std::int32_t> (state.range (0))), ChangeType::direct);
    slot.getOctave().setValue (Value::makeInt (3), ChangeType::direct);
    slot.getResolution().setValue (Value::makeInt (0), ChangeType::direct);
    slot.getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    slot.setFallbackClockIncrement (274877907LL * 5 / 2); // 300 BPM
    slot.activate();
    for (std::uint8_t key = 0; key < 128; ++key)
    {
        const std::uint8_t bytes[3] = { 0x90, key, 100 };
        slot.handleMidiMessage (MidiMessage (bytes, 3));
    }

    for (auto _ : state)
        slot.process();

    state.counters["notes per tick"] = benchmark::Counter (static_cast<double> (arpeggiator.notes) / static_cast<double> (state.iterations()));
}
BENCHMARK (arpeggiatorTickWith128Keys)->Arg (0)->Arg (3)->Arg (4)->ArgName ("mode");

// The engine's advance alone, one step per call.
static void engineStepWith128Keys (benchmark::State& state)
{
    CountingOwner owner;
    Arpeggiator engine (nullptr);
    engine.setOwner (&owner);
    auto& settings = engine.getPendingSettings();
    settings.mode = 4;
    settings.octaves = 3;
    settings.velocityBottom = 0;
    settings.changed = 1;
    engine.advance (0);
    engine.start();
    for (int key = 0; key < 128; ++key)
    {
        bool restarted = false;
        double offset = 0.0;
        engine.noteOn (key, 100, restarted, 0, offset);
    }

    for (auto _ : state)
    {
        settings.changed = 1;
        benchmark::DoNotOptimize (engine.advance (120));
    }
    state.counters["notes per step"] = benchmark::Counter (static_cast<double> (owner.notes) / static_cast<double> (state.iterations()));
}
BENCHMARK (engineStepWith128Keys);
