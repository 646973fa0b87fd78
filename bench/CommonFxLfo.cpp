/*
 * Times three modulation sources away from any audio engine: the rate calculation of effect LFOs,
 * a tick of a vector-envelope pool and a tick of a physics pad. Each benchmark sets up its objects
 * and parameter values first and then repeats only the per-tick call, handing a result to
 * DoNotOptimize so that the work is not dropped. The LFO and physics benchmarks use a real
 * performance with a voiceless channel, while the envelope pool asks a stub performance for its
 * state.
 */
#include "BenchPerformanceChannel.h"
#include "BenchProduct.h"

#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Modulation/CommonFxLfo/CommonFxLfo.h"
#include "Modulation/OrreryPhysics/OrreryPhysics.h"
#include "Modulation/VectorEGPool/VectorEGPerformance.h"
#include "Modulation/VectorEGPool/VectorEGPool.h"
#include "Performance/Performance.h"
#include "Voice/SoundingVoiceVector.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Corvane;

namespace
{
// The rate records of 32 common effect LFOs, half free-running and half locked to a tempo.
void commonFxLfoRates (benchmark::State& state)
{
    BenchProduct product;
    Performance performance ("Performance", product);
    BenchPerformanceChannel channel (performance);
    std::vector<std::unique_ptr<CommonFxLfo>> lfos;
    for (std::int32_t i = 0; i < 32; ++i)
    {
        auto& lfo = *lfos.emplace_back (std::make_unique<CommonFxLfo> (i & 1, &performance));
        // Odd indices get their own tempo, with values from 12001 to 12031, so no two of the 16
        // locked LFOs share one; even indices keep the defaults.
        if ((i & 1) != 0)
        {
            lfo.getTempoSync().setValue (Value::makeInt (CommonFxLfo::ownTempo), ChangeType::direct);
            lfo.getBpm().setValue (Value::makeInt (12000 + i), ChangeType::direct);
        }
    }
    // One record per LFO, sized before the loop so that no allocation is timed.
    std::vector<EffectLfoRate> rates (lfos.size());
    MidiSyncManager::SyncPosition clock;
    clock.delta = 274877907;
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < lfos.size(); ++i)
            lfos[i]->computeRate (channel, clock, rates[i]);
        benchmark::DoNotOptimize (rates.data());
    }
}

// Answers the pool's questions with constants: every key is down, the gate is open and no events
// are held back, so no answer changes from one tick to the next.
class BenchPerformance : public VectorEGPerformance
{
public:
    ClassicVectorEG& getVectorEG() override { return envelope; }
    const ModulationSourceData& getChannelData() const override { return channel; }
    std::int32_t getEngineSlot() const override { return 0; }
    std::int32_t getDamperValue() const override { return 0; }
    std::int32_t getSostenutoValue() const override { return 0; }
    bool isKeyDown (std::int32_t) const override { return true; }
    bool isGateOrDamperDown() const override { return true; }
    bool hasHeldBackEvents() const override { return false; }
    std::int32_t getTransitionState() const override { return 1; }

    ClassicVectorEG envelope;
    SoundingVoiceVector channel;
};

// One tick of a vector-envelope pool whose 96 note runs all play, one voice each.
void vectorEGPoolTick (benchmark::State& state)
{
    BenchPerformance performance;
    VectorEGPool pool (96, 96);
    std::vector<VectorEGVoice> voices (96);
    // Two rows a voice, sized once because the voices keep raw pointers into this vector; growing
    // it later would leave them dangling.
    std::vector<VectorEGVoice::Rows> rows (96 * 2);
    for (std::int32_t i = 0; i < 96; ++i)
    {
        // Notes run from 20 to 115, a different one for each of the 96 runs.
        pool.noteOn (performance, 20 + i, 100);
        auto& voice = voices[static_cast<std::size_t> (i)];
        voice.lane = i & 3;
        // Voice i writes to rows 2i and 2i + 1, so voice 95 ends at row 191, the last one, and no
        // two voices overlap.
        voice.outputs = &rows[static_cast<std::size_t> (2 * i)];
        voice.cornerVolumes = &rows[static_cast<std::size_t> (2 * i + 1)];
        // The run is chosen after its note has started and before the voice is attached, so this
        // order has to stay.
        pool.chooseRun (performance, false, voice);
        voice.state = 3;
        pool.attach (voice);
    }
    for (auto _ : state)
    {
        pool.tick (performance);
        benchmark::DoNotOptimize (rows.data());
    }
}

// One tick of the physics pad with gravity, friction and tilt: one frame a tick.
void physicsTick (benchmark::State& state)
{
    BenchProduct product;
    Performance performance ("Performance", product);
    BenchPerformanceChannel channel (performance);
    OrreryPhysics physics (true, &performance);
    physics.getInverseGravityStrength().setValue (Value::makeInt (-60), ChangeType::direct);
    physics.getFriction().setValue (Value::makeInt (20), ChangeType::direct);
    physics.getTiltX().setValue (Value::makeInt (10), ChangeType::direct);
    physics.getLaunchForce().setValue (Value::makeInt (80), ChangeType::direct);
    physics.getLaunchDirection().setValue (Value::makeInt (30), ChangeType::direct);
    // Handed to createSubRateParams for the block, so it is declared in this scope, where it
    // outlasts the timed loop.
    ModulatorBaseSubRateParams::Storage storage;
    auto& block = static_cast<OrreryPhysicsSubRateParams&> (*physics.createSubRateParams (&storage));
    physics.onLaneTriggered (channel, block, 0);
    // All bits set selects a lane and zero leaves it out: only lane 0, the one triggered above, is
    // processed, and its output is the one read below.
    constexpr ModulatorBase::Mask laneZero { -1, 0, 0, 0 };
    for (auto _ : state)
    {
        physics.process (channel, block, laneZero);
        benchmark::DoNotOptimize (block.outputs[0].value);
    }
}
} // namespace

BENCHMARK (commonFxLfoRates);
BENCHMARK (vectorEGPoolTick);
BENCHMARK (physicsTick);
