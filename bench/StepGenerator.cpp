// Step generator: the sub-rate cost of one generator block with six value lanes of 64 steps, a
// 64-step timing lane in tempo mode with swing and crossfades, randomization on every lane, and
// four voice lanes. Measured per tick on average and on ticks that change step (look-ahead and
// the refill of a 64-step random order); allocations on the engine side are counted.

#include "Sequencing/RandomStepOrderPool.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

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

struct Rig
{
    Rig()
    {
        sync.rate = 0.064;
        sync.delta = 274877907;
        generator.resetBlock (params, &pool);
        params.syncSources = { &sync, &sync };
        params.seed (12345);
        for (std::int32_t lane = 0; lane < 4; ++lane)
            generator.restartSequences (nullptr, params, lane);
    }

    void tick()
    {
        sync.position += sync.delta;
        generator.processSubRateTick (nullptr, params, { -1, -1, -1, -1 });
    }

    SixLaneGenerator generator;
    RandomStepOrderPool pool { RandomStepOrderPool::rowsForVoices (128) };
    RhythmicStepGeneratorSubRateParams params;
    MidiSyncManager::SyncPosition sync;
};

void averageTick (benchmark::State& state)
{
    Rig rig;
    const auto before = allocations.load();
    for (auto _ : state)
        rig.tick();
    state.counters["allocations"] = static_cast<double> (allocations.load() - before);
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
    }
    state.counters["allocations"] = static_cast<double> (allocations.load() - before);
}
} // namespace

BENCHMARK (averageTick);
BENCHMARK (stepChangeTick);
