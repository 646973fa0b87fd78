// Step generator: the sub-rate cost of one wave-sequence block with six value lanes of 64 steps,
// a 64-step timing lane in tempo mode with swing and crossfades, randomization on every lane, and
// four voice lanes. The lanes write to real voices: the Sample lane starts samples on a voice
// pair, pitch, volume and step sequence follow the shape at every tick. Measured per tick on
// average and on ticks that change step (look-ahead, the refill of a 64-step random order and
// every lane's new step); allocations on the engine side are counted.

#include "Performance/ProgramPatchBase.h"
#include "Sequencing/PitchLane.h"
#include "Sequencing/RandomStepOrderPool.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Sequencing/StepSeqLane.h"
#include "Sequencing/VolumeLane.h"
#include "Sequencing/WaveSequencerSubRateParams.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "Voice/VoiceStartInfo.h"
#include "Voice/WaveSequenceVoiceServices.h"

#include "Database/SoundDatabase.pb.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<long> allocations { 0 };

// Out of line, so the compiler never pairs an inlined allocation with the free below.
[[gnu::noinline]] void release (void* memory) noexcept { std::free (memory); }
} // namespace

void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t> (alignment);
    if (void* p = std::aligned_alloc (align, (size + align - 1) / align * align))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }

using namespace Corvane;
namespace T = RhythmicStepGeneratorLaneType;

namespace
{
class SixLaneGenerator : public RhythmicStepGenerator
{
public:
    SixLaneGenerator() : RhythmicStepGenerator ("Wave Sequence", 1, nullptr, false)
    {
        auto& lanes = getValueLanes();
        for (auto type : { T::sample, T::pitch, T::stepSeq, T::volume, T::gate, T::shape })
            lanes.setMaxLanesOfType (type, 1);
        lanes.setPriorities (priorityTableA);
        for (auto type : { T::sample, T::pitch, T::shape, T::gate, T::stepSeq, T::volume })
            addLaneOfType (type);

        configure (getTimingLane().getSequenceControl(), getTimingLane().getStepList());
        for (std::int32_t i = 0; i < lanes.getNumChildren(); ++i)
        {
            auto* lane = lanes.getLane (i)->getTypedObject();
            lane->getStepGroup()->setNumChildren (64);
            configure (lane->getSequenceControl(), *lane->getStepGroup());
        }

        set (dynamic_cast<PitchLane&> (*findLaneOfType (T::pitch)).getUseShape(), 1);
        set (dynamic_cast<PitchLane&> (*findLaneOfType (T::pitch)).getUseScale(), 1);
        set (dynamic_cast<VolumeLane&> (*findLaneOfType (T::volume)).getUseShape(), 1);
        set (dynamic_cast<StepSeqLane&> (*findLaneOfType (T::stepSeq)).getUseShape(), 1);

        auto& timing = getTimingLane();
        set (timing.getSwingParameter(), 50);
        set (timing.getSwingResolutionParameter(), 3);
        set (timing.getCrossfadeTypeParameter(), 1);
        for (std::int32_t i = 0; i < 64; ++i)
            set (timing.getStepList().getStep (i)->getDurationNote(), 6);
    }

    const char* getModulatorTypeName() const override { return "Wave Sequence"; }
    std::int32_t getDatabaseDataType() const override { return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_WAVE_SEQUENCER; }
    std::int32_t getGeneratorKind() const override { return 0; }

private:
    static void set (Object& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

    static void configure (SequenceControl& control, Object& steps)
    {
        steps.setNumChildren (64);
        set (control.getEndStepParameter(), 63);
        set (control.getLoopEndStepParameter(), 63);
        set (control.getLoopRepeatCountParameter(), 101);
        set (control.getRandomizationParameter(), 1);
    }
};

/** A patch whose voices take every block and start samples without recording them. */
class Patch : public ProgramPatchBase, public WaveSequenceVoiceServices
{
public:
    Patch() : ProgramPatchBase ("Patch") {}
    WaveSequenceVoiceServices* getWaveSequenceServices() override { return this; }
    OutputBlock* getOutputBlock (const Voice&) override { return &output; }
    std::array<float, 4>* getPitchBlock (const Voice&) override { return &pitch; }
    std::array<std::uint32_t, 4>* getSampleStartFlags (const Voice&) override { return &flags; }
    bool hasSampleOscillator (const Voice&) override { return true; }
    void setSamplePitchOffset (const Voice& voice, std::int32_t offset) override { offsets[static_cast<std::size_t> (voice.getLane())] = offset; }
    void startSample (const Voice&, const SamplePlayRecord&) override { ++starts; }

    OutputBlock output;
    std::array<float, 4> pitch {};
    std::array<std::uint32_t, 4> flags {};
    std::array<std::int32_t, 4> offsets {};
    long starts = 0;
};

struct Rig
{
    Rig()
    {
        sync.rate = 0.064;
        sync.delta = 274877907;
        for (std::int32_t lane = 0; lane < 4; ++lane)
        {
            records[static_cast<std::size_t> (lane)].patch = &patch;
            voices.getVoice (lane).startInfo = &records[static_cast<std::size_t> (lane)];
            voices.laneBlock.note[static_cast<std::size_t> (lane)] = 60;
        }
        generator.resetBlock (params, &pool);
        params.syncSources = { &sync, &sync };
        params.seed (12345);
        params.voicePair.voices = { &voices.getVoice (0), &voices.getVoice (1) };
        params.voicePair.joined = 2;
        for (std::int32_t lane = 0; lane < 4; ++lane)
            generator.restartSequences (&voices, params, lane);
    }

    void tick()
    {
        sync.position += sync.delta;
        generator.processSubRateTick (&voices, params, { -1, -1, -1, -1 });
    }

    SixLaneGenerator generator;
    Patch patch;
    SoundingVoiceVector voices;
    std::array<VoiceStartInfo, 4> records {};
    RandomStepOrderPool pool { RandomStepOrderPool::rowsForVoices (128) };
    WaveSequencerSubRateParams params;
    MidiSyncManager::SyncPosition sync;
};

void averageTick (benchmark::State& state)
{
    Rig rig;
    const auto before = allocations.load();
    for (auto _ : state)
        rig.tick();
    state.counters["allocations"] = static_cast<double> (allocations.load() - before);
    state.counters["samples started"] = static_cast<double> (rig.patch.starts);
}

void stepChangeTick (benchmark::State& state)
{
    Rig rig;
    const auto before = allocations.load();
    for (auto _ : state)
    {
        // Every tick ends the current step: advance, look-ahead, swing, crossfade and lanes.
        rig.params.timing.remaining = 1e-9;
        rig.tick();
        // The generator's step-change hook swaps a wave sequence's voices.
        rig.params.voicePair.active ^= 1;
    }
    state.counters["allocations"] = static_cast<double> (allocations.load() - before);
    state.counters["samples started"] = static_cast<double> (rig.patch.starts);
}
} // namespace

BENCHMARK (averageTick);
BENCHMARK (stepChangeTick);
