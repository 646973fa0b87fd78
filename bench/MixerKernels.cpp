// Microseconds per 64-frame block of the audio kernels, against the 1,333.33 µs period at 48 kHz.
#include "Catalogue/Mixer/EffectTypeList.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/BypassEffectAudioRateParams.h"
#include "Mixer/BypassEffectDsp.h"
#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/EffectBase.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/MainOutputBase.h"
#include "Mixer/MixerCore.h"
#include "Mixer/ThreeBandEQCoefficients.h"
#include "BenchProduct.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace Corvane;

namespace
{
// The bypass DSP with the largest delay need a slot allows, so the slot clears all of it.
class FullDelayAlgorithm : public EffectAlgorithmBase
{
public:
    // Times the audio path at several levels: a full mixer cycle, the EQ alone, one effect slot
    // while running and while clearing its delay memory, and the main output. The same repeatable
    // noise block feeds them all. enable fills a slot's request and activates the slot, but the
    // slot reaches its running state only by processing blocks, so the benchmarks of running
    // effects warm up before their timed loop. The algorithm class here serves the delay-clearing
    // benchmark, which registers it on first use.
    FullDelayAlgorithm() : EffectAlgorithmBase (EffectTypeList::makeIdentifier (63)) {}
    std::unique_ptr<EffectBase> createEffect (const EffectSlotConfiguration&, DynamicInsertEffect*) const override { return nullptr; }
    // Builds the object in storage the caller supplies, so the caller keeps the memory and must
    // not delete the returned pointer.
    EffectDspBase* constructDsp (void* storage) const override { return new (storage) BypassEffectDsp(); }
    EffectBaseAudioRateParams* constructAudioRateParams (void* storage) const override { return new (storage) BypassEffectAudioRateParams(); }
    std::int32_t getAlgorithmType() const override { return 63; }
    const char* getName() const override { return "Reverb"; }
    std::int32_t getAudioRateParamsSize() const override { return 24; }
    std::int32_t getFixedMixerCost() const override { return 0; }
    std::int32_t getDelayMemoryWords() const override { return EffectSlotManager::delayWordsPerSlot; }
};

// A linear congruential generator with a fixed seed, so each call returns the same block. Unsigned
// arithmetic wraps at 32 bits; reading the result as signed and scaling gives values from -0.5 to
// 0.5. The first step gives 1,103,947,680, which becomes about 0.257.
AudioBlock noise()
{
    AudioBlock block;
    std::uint32_t r = 1;
    for (auto& sample : block.samples)
    {
        r = 196314165u * r + 907633515u;
        sample = static_cast<float> (static_cast<std::int32_t> (r)) / 2147483648.0f * 0.5f;
    }
    return block;
}

void enable (EffectSlotManager& pool, int slot, std::int32_t algorithm)
{
    auto& request = pool.getRequest (slot);
    request.chainByte = 0;
    request.holdParametersOf (EffectAlgorithmManager::getInstance().getAlgorithm (algorithm));
    pool.getSlot (slot).activateSlot (request);
    request.enabled = true;
    // Counted up last, when the other fields of the request are in place.
    ++request.changeCount;
}

// Sets the process-wide synth limits for the lifetime of the object. The destructor puts back a
// default configuration, not the one that was set before.
struct Limits
{
    Limits()
    {
        SynthLimits::Configuration limits;
        limits.nominalMaxInstrumentTracks = 16;
        limits.nominalMaxAuxTracks = 2;
        limits.maxNumInsertEffectsPerRack = 4;
        limits.maxNumPerformanceEffects = 68;
        SynthLimits::setConfiguration (limits);
    }
    ~Limits() { SynthLimits::setConfiguration ({}); }
};

// 36 channels, 18 in each sounding slot's chain, each with its EQ on, four bypass inserts "On"
// (144 inserts over the pool's 136 slots: the last eight reuse slots), a main route to a bus and
// four sends to the other buses and an output.
void MixerCycle (benchmark::State& state)
{
    // Must come before the pool, whose size is read from these limits; being declared first, it is
    // also destroyed last.
    Limits limits;
    auto pool = std::make_unique<EffectSlotManager> (SynthLimits::getMaxNumPerformanceEffects());
    auto table = std::make_unique<MixerSlotTable>();
    auto mixer = std::make_unique<MixerCore> (*table, *pool);
    ThreeBandEQCoefficients coefficients;
    // The same settings as in EQKernel, so that time can be compared with the EQ's share of this
    // cycle.
    const auto eq = coefficients.compute (true, 0.9f, 30.0, 1000.0, -40.0, 20.0);
    const auto signal = noise();

    for (int channel = 0; channel < 36; ++channel)
    {
        auto& request = table->requests[channel];
        const int slot = channel / 18;
        // Links the channels into two lists ended by -1: 0 to 17 and 18 to 35. The heads set below
        // are 0 and 18.
        request.next = static_cast<std::int16_t> (channel % 18 == 17 ? -1 : channel + 1);
        request.chain.eq = eq;
        // With 136 slots, channel 34 wraps to slots 0 to 3 and channel 35 to 4 to 7, which
        // channels 0 and 1 also use. The indices stay below 136, so they fit the byte.
        for (int k = 0; k < 4; ++k)
            request.chain.insertSlots[k] = static_cast<std::uint8_t> ((channel * 4 + k) % pool->numSlots);
        request.mainRoute = { { 3, 0, 0 }, { 0.9f, 0.1f, 0.1f, 0.9f } };
        // Sends 0 to 2 get {3, 1}, {3, 2} and {3, 3}, beside the main route's {3, 0}; send 3 gets
        // {4, 0}, the output.
        for (int send = 0; send < 4; ++send)
            request.sends[send] = { { static_cast<std::uint8_t> (send < 3 ? 3 : 4), static_cast<std::uint8_t> (send < 3 ? send + 1 : 0), 0 },
                                    { 0.5f, 0.0f, 0.0f, 0.5f } };
        request.finalGain = 1.0f;
        table->heads[slot] = static_cast<std::int16_t> (slot * 18);
        mixer->startChannel (channel);
    }
    for (int slot = 0; slot < pool->numSlots; ++slot)
        enable (*pool, slot, 0);
    // Runs without input to carry the slots through their start-up before timing. The slotsOn
    // counter shows 1 if slot 0 was on at the end.
    for (int warm = 0; warm < 80; ++warm)
    {
        mixer->startCycle();
        mixer->processChannelList (0);
        mixer->processChannelList (1);
    }

    for (auto _ : state)
    {
        mixer->startCycle();
        // Input goes in after startCycle and before the lists are processed, spread over three
        // threads' buses. These 36 additions are part of the measured time.
        for (int channel = 0; channel < 36; ++channel)
            mixer->getThreadBus (channel % 3, channel).accumulate (signal);
        mixer->processChannelList (0);
        mixer->processChannelList (1);
        benchmark::DoNotOptimize (mixer->getCurrentHalf().regions[1].buses[0].block.samples[0]);
    }
    state.counters["slotsOn"] = pool->getSlot (0).getState() == EffectSlotContext::On;
}
BENCHMARK (MixerCycle)->Unit (benchmark::kMicrosecond);

void EQKernel (benchmark::State& state)
{
    ThreeBandEQCoefficients coefficients;
    const auto parameters = coefficients.compute (true, 0.9f, 30.0, 1000.0, -40.0, 20.0);
    ThreeBandEQKernel eq;
    // The kernel keeps its state from block to block, so it is reset once and then runs on as it
    // would in a continuous signal.
    eq.reset (parameters);
    const auto input = noise();
    AudioBlock output;
    for (auto _ : state)
    {
        eq.process (parameters, input, output);
        benchmark::DoNotOptimize (output.samples[0]);
    }
}
BENCHMARK (EQKernel)->Unit (benchmark::kMicrosecond);

void ProcessSlotOn (benchmark::State& state)
{
    auto pool = std::make_unique<EffectSlotManager> (1);
    auto table = std::make_unique<MixerSlotTable>();
    auto mixer = std::make_unique<MixerCore> (*table, *pool);
    enable (*pool, 0, 0);
    const auto input = noise();
    AudioBlock output;
    auto& slot = pool->getSlot (0);
    // Start-up blocks are worked off here so that the timed loop sees only the On state.
    while (slot.getState() != EffectSlotContext::On)
        slot.processSlot (*mixer, pool->getRequest (0), input, output);
    for (auto _ : state)
    {
        slot.processSlot (*mixer, pool->getRequest (0), input, output);
        benchmark::DoNotOptimize (output.samples[0]);
    }
}
BENCHMARK (ProcessSlotOn)->Unit (benchmark::kMicrosecond);

// Clearing the full 278,528 words, 2,048 a block; every 137th block restarts the clearing.
void ProcessSlotClearDelay (benchmark::State& state)
{
    auto& registry = EffectAlgorithmManager::getInstance();
    // The benchmark library may call this function several times while it settles the iteration
    // count, and the registry outlives each call, so the algorithm is added only while the
    // registry holds a single one. The request for algorithm 1 below depends on it.
    if (registry.getNumAlgorithms() == 1)
        registry.registerAlgorithm (std::make_unique<FullDelayAlgorithm>(), true);
    auto pool = std::make_unique<EffectSlotManager> (1);
    auto table = std::make_unique<MixerSlotTable>();
    auto mixer = std::make_unique<MixerCore> (*table, *pool);
    const auto input = noise();
    AudioBlock output;
    auto& slot = pool->getSlot (0);
    enable (*pool, 0, 1);
    for (auto _ : state)
    {
        // 278,528 / 2,048 = 136 blocks of clearing. Once the slot has moved past that state it is
        // reset and activated again, inside the measured time, so the average stays that of
        // clearing and not of the running effect.
        if (slot.getState() != EffectSlotContext::Off && slot.getState() != EffectSlotContext::ClearDelay)
            slot.resetSlot(), slot.activateSlot (pool->getRequest (0));
        slot.processSlot (*mixer, pool->getRequest (0), input, output);
        benchmark::DoNotOptimize (output.samples[0]);
    }
}
BENCHMARK (ProcessSlotClearDelay)->Unit (benchmark::kMicrosecond);

// Renders nothing, so the time measured is that of the surrounding output stage.
class UnityProcessor : public MainOutputProcessor
{
public:
    void initialise (float*) override {}
    void render (ProductContext&, float*, AudioBlock&) override {}
};

class BenchMainOutput : public MainOutputBase
{
public:
    using MainOutputBase::MainOutputBase;
    std::unique_ptr<float[]> createParameterBlock() override { return std::make_unique<float[]> (2); }
    std::unique_ptr<MainOutputProcessor> createProcessor() override
    {
        auto processor = std::make_unique<UnityProcessor>();
        // Both switches are on so that the gain and master volume work is included although render
        // is empty.
        processor->gainEnabled = processor->masterVolumeEnabled = true;
        return processor;
    }
    void initialiseParameters (float* block) override { block[0] = block[1] = 1.0f; }
    // Moves the first parameter from its initial 1.0 to 0.8, so an update brings a real change of
    // value.
    void updateParameters (float* block) override { block[0] = 0.8f; }
};

void MainOutput (benchmark::State& state)
{
    // Declared before the output that is constructed with it, so it is destroyed after it.
    BenchProduct product;
    BenchMainOutput output (product);
    output.initialise();
    MixerBuffer buffer;
    buffer.accumulate (noise());
    for (auto _ : state)
    {
        output.process (buffer);
        benchmark::DoNotOptimize (buffer.block.samples[0]);
    }
}
BENCHMARK (MainOutput)->Unit (benchmark::kMicrosecond);
} // namespace
