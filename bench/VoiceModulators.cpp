// Voice modulators: one sub-rate tick of 32 voice modulators (LFOs, envelopes, analog ADSRs and
// five-process processors) over 24 voice vectors of four lanes each, against the 1,333.33 µs tick;
// the target is under 5 % of it (67 µs). Also each kind alone, and the mix with its blocks laid
// out at 1024 bytes apart, as they were before step generators got storage of their own.

#include "Modulation/AnalogADSR/AnalogAdsr.h"
#include "Modulation/EG/AdsrEG.h"
#include "Modulation/EG/GeneralEG.h"
#include "Modulation/LFO/LFO.h"
#include "Modulation/ModulationProcessor/DynamicModulationProcess.h"
#include "Modulation/ModulationProcessor/ModulationProcessSmooth.h"
#include "Modulation/ModulationProcessor/ModulationProcessor.h"
#include "Performance/Performance.h"
#include "Voice/SoundingVoiceVector.h"

#include "BenchProduct.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Corvane;

namespace
{
// Takes the place of real sounding voices: four lanes with fixed notes and velocities, so the
// modulators read the same values in every run and no voice allocation is needed.
struct HeldNotes : SoundingVoiceVector
{
    explicit HeldNotes (std::int32_t index) : SoundingVoiceVector (index) {}
    IntLanes getNoteNumbers() const override { return { 48, 55, 60, 64 }; }
    IntLanes getNoteOnVelocities() const override { return { 30, 64, 100, 127 }; }
    FloatLanes getFloatNoteNumbers() const override { return { 48.0f, 55.0f, 60.0f, 64.0f }; }
    std::uint64_t getTempoClockAdvance (std::int32_t) const override { return 274877907u; }
};

// The mix deals out kinds by m % numKinds, so this must match makeModulator: kinds 0 to 4, with 3
// taken by its default branch.
constexpr int numKinds = 5;

// The processor reads the voices' velocity through the gate, offset, shape, smooth and quantize
// processes.
std::unique_ptr<ModulatorBase> makeProcessor (Performance& performance)
{
    auto processor = std::make_unique<ModulationProcessor> (&performance, 1);
    processor->getSource().setValue (Value::makeInt (253), ChangeType::direct);
    auto& chain = processor->getProcesses();
    // The five slots must exist before their types are set, and the typed object of a slot is
    // fetched only after that.
    chain.createChildren (0, 5, ChangeType::direct);
    const std::int32_t types[] { DynamicModulationProcess::gate, DynamicModulationProcess::offset, DynamicModulationProcess::shape,
                                 DynamicModulationProcess::smooth, DynamicModulationProcess::quantize };
    for (std::int32_t i = 0; i < 5; ++i)
        dynamic_cast<DynamicModulationProcess&> (*chain.getChild (i)).getTypeParameter().setValue (Value::makeInt (types[i]), ChangeType::direct);
    // Slot 3 is the smooth process because types[3] says so. The casts are to references, so
    // reordering types without changing this index throws std::bad_cast.
    dynamic_cast<ModulationProcessSmooth&> (*dynamic_cast<DynamicModulationProcess&> (*chain.getChild (3)).getTypedObject())
        .getAttack()
        .setValue (Value::makeInt (100), ChangeType::direct);
    return processor;
}

std::unique_ptr<ModulatorBase> makeModulator (int i, int kind, Performance& performance)
{
    switch (kind)
    {
        case 4: return makeProcessor (performance);
        case 0:
        {
            auto lfo = std::make_unique<LFO> (nullptr, 1, true);
            // i is the place among all 32 modulators, not among the LFOs. In the mix the LFOs sit
            // at 0, 5, 10 and on to 30, so their waveforms are 0, 5, 10, 15, 1, 6 and 11 and only
            // the first is tempo-synced. With LFOs alone, places 0, 8, 16 and 24 are synced.
            lfo->getWaveformParameter().setValue (Value::makeInt (i % 19), ChangeType::direct);
            lfo->getShapeParameter().setValue (Value::makeInt (30), ChangeType::direct);
            lfo->getMidiSync().getTempoSyncParameter().setValue (Value::makeInt (i % 8 == 0 ? 1 : 0), ChangeType::direct);
            return lfo;
        }
        case 1: return std::make_unique<GeneralEG> (nullptr, 1, true, "EG", true, true);
        case 2: return std::make_unique<AdsrEG> (nullptr, 1, true, "ADSR", true);
        default:
        {
            auto adsr = std::make_unique<AnalogAdsr> (nullptr, true, "Analog ADSR", false);
            // Gives each place its own attack time: place 3 gets 311, place 31 gets 1,347.
            adsr->getAttackTimeParameter().setValue (Value::makeInt (200 + 37 * i), ChangeType::direct);
            adsr->getSustainLevelParameter().setValue (Value::makeInt (60), ChangeType::direct);
            return adsr;
        }
    }
}

// Argument -1: the mix of all five kinds; -2: the same mix with the blocks 1024 bytes apart;
// 0 .. 4: 32 of one kind.
void tickOf32VoiceModulatorsOver24Vectors (benchmark::State& state)
{
    constexpr int numModulators = 32;
    constexpr int numVectors = 24;
    constexpr ModulatorBase::Mask allLanes { -1, -1, -1, -1 };
    const bool mixed = state.range (0) < 0;
    const bool wideLayout = state.range (0) == -2;

    BenchProduct product;
    Performance performance ("Performance", product);
    std::vector<std::unique_ptr<ModulatorBase>> modulators;
    // 32 does not divide evenly by five, so the mix holds seven each of kinds 0 and 1 and six each
    // of the others.
    for (int m = 0; m < numModulators; ++m)
        modulators.push_back (makeModulator (m, mixed ? m % numKinds : static_cast<int> (state.range (0)), performance));
    std::vector<std::unique_ptr<HeldNotes>> vectors;
    // Owns the wide blocks, one array per vector. Growing the outer vector moves only the pointers
    // to the arrays, so block addresses taken earlier stay valid.
    std::vector<std::unique_ptr<ModulatorBaseSubRateParams::LargeStorage[]>> wideStorage;
    std::vector<std::vector<ModulatorBaseSubRateParams*>> blocks (numVectors);
    for (int v = 0; v < numVectors; ++v)
    {
        vectors.push_back (std::make_unique<HeldNotes> (v));
        if (wideLayout)
            wideStorage.push_back (std::make_unique<ModulatorBaseSubRateParams::LargeStorage[]> (numModulators));
        auto& voices = *vectors.back();
        for (int m = 0; m < numModulators; ++m)
        {
            auto& modulator = *modulators[static_cast<std::size_t> (m)];
            auto& record = voices.getModulatorRecord (m);
            // The modulator tells which of the record's two buffers its block needs; the wide
            // layout then overrides either choice.
            void* storage = modulator.needsLargeStorage() ? record.largeStorage : record.storage;
            if (wideLayout)
                storage = &wideStorage.back()[static_cast<std::size_t> (m)];
            record.block = modulator.createSubRateParams (storage);
            for (std::int32_t lane = 0; lane < 4; ++lane)
            {
                // The tag wraps at eight bits: vector 23, lane 3 gives 394, which is stored as
                // 138.
                voices.getVoice (lane).patchVoiceTag = static_cast<std::uint8_t> (17 * v + lane);
                modulator.prepareVoice (voices.getVoice (lane), *record.block, m);
                modulator.startLane (voices, *record.block, lane);
            }
            blocks[static_cast<std::size_t> (v)].push_back (record.block);
        }
    }

    // One pass is one tick: 24 × 32 = 768 process calls, each over four lanes. The modulators of
    // one vector all run before the next vector, so neighbouring blocks are visited one after
    // another and the distance between them can show in the time.
    for (auto _ : state)
        for (int v = 0; v < numVectors; ++v)
            for (int m = 0; m < numModulators; ++m)
                modulators[static_cast<std::size_t> (m)]->process (*vectors[static_cast<std::size_t> (v)],
                                                                   *blocks[static_cast<std::size_t> (v)][static_cast<std::size_t> (m)], allLanes);
}
} // namespace

BENCHMARK (tickOf32VoiceModulatorsOver24Vectors)->Arg (-1)->Arg (-2)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Arg (4)->Unit (benchmark::kMicrosecond);
