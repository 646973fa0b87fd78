// One sub-rate tick of an arpeggiator holding all 128 keys: the slot writes its settings, turns
// the tempo into engine ticks and advances the engine, which re-applies the settings, releases
// and strikes its notes. And one sub-rate tick of 48 wave-sequence notes with six lanes each,
// taken from the state pool and joined by their two voices; at 750 ticks a second its share of
// one core is the counter "core fraction" (0.1 is 10 %).

#include "Engine/WaveSequencerStatePool.h"
#include "MIDI/MidiMessage.h"
#include "MIDI/MidiSyncManager.h"
#include "Performance/ProgramPatchBase.h"
#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"
#include "Sequencing/VeskWaveSequencer.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "Voice/VoiceStartInfo.h"
#include "Voice/WaveSequenceVoiceServices.h"
#include "Sequencing/Arpeggiator/ArpeggiatorOwner.h"
#include "Sequencing/Arpeggiator/ArpeggiatorSlot.h"
#include "Sequencing/Arpeggiator/Arpeggiator.h"
#include "Sequencing/DynamicArpeggiator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Corvane;

namespace
{
struct CountingArpeggiator : DynamicArpeggiator
{
    // 0x90 is the status byte of a note-on on the first MIDI channel. Note-offs and other channels
    // add nothing, so notes counts strikes only.
    void sendMidiMessage (const MidiMessage& message) override { notes += message.getByte (0) == 0x90 ? 1 : 0; }
    std::int64_t notes = 0;
};

struct CountingOwner : ArpeggiatorOwner
{
    void noteOn (std::int32_t, std::int32_t) override { ++notes; }
    void noteOff (std::int32_t, std::int32_t) override {}
    double getSyncOffset() const override { return 0.0; }
    std::int32_t getSubRateTick() const override { return 0; }
    // Reports that there is no phase to follow and leaves the output value untouched.
    bool findSyncPhase (std::int32_t, std::int32_t, double&) const override { return false; }
    std::int64_t notes = 0;
};
} // namespace

// The whole slot tick, at a fast tempo and the shortest steps so that most ticks strike a note.
static void arpeggiatorTickWith128Keys (benchmark::State& state)
{
    CountingArpeggiator arpeggiator;
    arpeggiator.getTypeParameter().setValue (Value::makeInt (DynamicArpeggiator::standard), ChangeType::direct);
    // The slot is fetched after the type is set and kept by reference, so the type should not
    // change again during the run.
    auto& slot = *arpeggiator.getSlot();
    slot.getMode().setValue (Value::makeInt (static_cast<std::int32_t> (state.range (0))), ChangeType::direct);
    slot.getOctave().setValue (Value::makeInt (3), ChangeType::direct);
    slot.getResolution().setValue (Value::makeInt (0), ChangeType::direct);
    slot.getEnable().setValue (Value::makeInt (1), ChangeType::direct);
    // The product comes before the halving: 1,374,389,535 / 2 = 687,194,767, rounded down. That is
    // 2.5 times the constant, which therefore corresponds to 120 BPM.
    slot.setFallbackClockIncrement (274877907LL * 5 / 2); // 300 BPM
    slot.activate();
    // No note-off follows, so all 128 keys are still held in the timed loop.
    for (std::uint8_t key = 0; key < 128; ++key)
    {
        const std::uint8_t bytes[3] = { 0x90, key, 100 };
        slot.handleMidiMessage (MidiMessage (bytes, 3));
    }

    for (auto _ : state)
        slot.process();

    // An average over the timed ticks. The total would also take in a note struck during set-up,
    // which weighs little over many iterations.
    state.counters["notes per tick"] = benchmark::Counter (static_cast<double> (arpeggiator.notes) / static_cast<double> (state.iterations()));
}
BENCHMARK (arpeggiatorTickWith128Keys)->Arg (0)->Arg (3)->Arg (4)->ArgName ("mode");

// The engine's advance alone, one step per call.
static void engineStepWith128Keys (benchmark::State& state)
{
    CountingOwner owner;
    Arpeggiator engine (nullptr);
    engine.setOwner (&owner);
    // Held by reference, so the writes here and in the timed loop go straight to the engine's
    // pending settings.
    auto& settings = engine.getPendingSettings();
    settings.mode = 4;
    settings.octaves = 3;
    settings.velocityBottom = 0;
    settings.changed = 1;
    // An advance of zero ticks with changed set lets the engine take the settings before it is
    // started and given keys.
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
        // Set again on each pass, so that re-applying the settings is part of every measured step
        // and not just the first.
        settings.changed = 1;
        benchmark::DoNotOptimize (engine.advance (120));
    }
    state.counters["notes per step"] = benchmark::Counter (static_cast<double> (owner.notes) / static_cast<double> (state.iterations()));
}
BENCHMARK (engineStepWith128Keys);

namespace
{
// Each note has two voices, so 48 notes make 96 voices, or 24 vectors of four lanes. The sizes
// below halve this number, so it must be even.
constexpr std::int32_t numNotes = 48;

/** A patch whose voices offer every wave-sequence block and a note record per voice. */
class WavePatch : public ProgramPatchBase, public WaveSequenceVoiceServices
{
public:
    WavePatch() : ProgramPatchBase ("Patch"), records (static_cast<std::size_t> (numNotes * 2)) {}
    WaveSequenceVoiceServices* getWaveSequenceServices() override { return this; }
    // All voices share one output, pitch and flag block. Writes for one note may land on those of
    // another, which does not matter because the benchmark never reads them back.
    OutputBlock* getOutputBlock (const Voice&) override { return &output; }
    std::array<float, 4>* getPitchBlock (const Voice&) override { return &pitch; }
    std::array<std::uint32_t, 4>* getSampleStartFlags (const Voice&) override { return &flags; }
    bool hasSampleOscillator (const Voice&) override { return true; }
    void startSample (const Voice&, const SamplePlayRecord&) override { ++starts; }
    WaveSequencerSubRateParams::VoiceLink* getNoteRecord (const Voice& voice) override
    {
        // The voice index is used unchecked and must stay below numNotes * 2, which is 96.
        return &records[static_cast<std::size_t> (voice.getIndex())];
    }

    OutputBlock output;
    std::array<float, 4> pitch {};
    std::array<std::uint32_t, 4> flags {};
    std::vector<WaveSequencerSubRateParams::VoiceLink> records;
    long starts = 0;
};

void setInt (Object& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }
} // namespace

// Every lane of the sequencer has 16 steps; timing steps last 20 ticks with crossfades, so a
// note changes step about 37 times a second.
static void waveSequenceTickWith48Notes (benchmark::State& state)
{
    MidiSyncManager sync;
    WaveSequencerStatePool pool (sync, [] { return 0; });
    VeskWaveSequencer sequencer ("Wave Sequence", 0);

    auto& timing = sequencer.getTimingLane();
    setInt (timing.getModeParameter(), TimingLane::time);
    setInt (timing.getCrossfadeTypeParameter(), 1);
    timing.getStepList().setNumChildren (16);
    for (std::int32_t i = 0; i < 16; ++i)
        setInt (timing.getStepList().getStep (i)->getDurationTime(), 20);
    auto& lanes = sequencer.getValueLanes();
    // Index -1 stands for the timing lane, so one loop gives it and the value lanes the same
    // range. The timing lane already has its steps, so only the value lanes are resized here.
    for (std::int32_t i = -1; i < lanes.getNumChildren(); ++i)
    {
        auto& control = i < 0 ? timing.getSequenceControl() : lanes.getLane (i)->getTypedObject()->getSequenceControl();
        if (i >= 0)
            lanes.getLane (i)->getTypedObject()->getStepGroup()->setNumChildren (16);
        // Steps count from 0, so 15 is the last of 16.
        setInt (control.getEndStepParameter(), 15);
        setInt (control.getLoopEndStepParameter(), 15);
        setInt (control.getLoopRepeatCountParameter(), 101);
    }

    WavePatch patch;
    std::vector<std::unique_ptr<SoundingVoiceVector>> vectors;
    // Sized once and never grown, because every voice keeps a pointer into it: 24 vectors × 4
    // lanes = 96 records.
    std::vector<VoiceStartInfo> startRecords (static_cast<std::size_t> (numNotes / 2 * 4));
    for (std::int32_t v = 0; v < numNotes / 2; ++v)
    {
        vectors.push_back (std::make_unique<SoundingVoiceVector> (v));
        for (std::int32_t lane = 0; lane < 4; ++lane)
        {
            auto& record = startRecords[static_cast<std::size_t> (4 * v + lane)];
            record.patch = &patch;
            vectors.back()->getVoice (lane).startInfo = &record;
        }
    }

    for (std::int32_t n = 0; n < numNotes; ++n)
    {
        auto& block = sequencer.takeNoteBlock (pool, 0);
        // Two notes share a vector: note 4 takes lanes 0 and 1 of vector 2, and note 5 takes lanes
        // 2 and 3.
        auto& vector = *vectors[static_cast<std::size_t> (n / 2)];
        auto& first = vector.getVoice ((n % 2) * 2);
        auto& second = vector.getVoice ((n % 2) * 2 + 1);
        // Both voices are linked to the one block before either joins, because joinVoice is given
        // the voice and the pool but not the block.
        patch.records[static_cast<std::size_t> (first.getIndex())].block = &block;
        patch.records[static_cast<std::size_t> (second.getIndex())].block = &block;
        sequencer.joinVoice (first, &pool);
        sequencer.joinVoice (second, &pool);
    }

    // One call covers the whole pool, so an iteration is the tick of all 48 notes together.
    for (auto _ : state)
        WaveSequencerBase::tickRunning (pool, 0);

    // As an inverted rate this comes out as time × 750 / iterations, the part of a second that 750
    // ticks take. At 100 µs a tick it is 0.0001 × 750 = 0.075.
    state.counters["core fraction"] = benchmark::Counter (static_cast<double> (state.iterations()) / 750.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["samples started per tick"] = benchmark::Counter (static_cast<double> (patch.starts) / static_cast<double> (state.iterations()));
}
BENCHMARK (waveSequenceTickWith48Notes);
