// Voice modulators: one sub-rate tick of 32 voice modulators (LFOs, envelopes and analog ADSRs)
// over 24 voice vectors of four lanes each, against the 1,333.33 µs tick; the target is under
// 5 % of it (67 µs). Also each kind alone.

#include "Modulation/AnalogADSR/AnalogAdsr.h"
#include "Modulation/EG/AdsrEG.h"
#include "Modulation/EG/GeneralEG.h"
#include "Modulation/LFO/LFO.h"
#include "Voice/SoundingVoiceVector.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Corvane;

namespace
{
struct HeldNotes : SoundingVoiceVector
{
    explicit HeldNotes (std::int32_t index) : SoundingVoiceVector (index) {}
    IntLanes getNoteNumbers() const override { return { 48, 55, 60, 64 }; }
    FloatLanes getFloatNoteNumbers() const override { return { 48.0f, 55.0f, 60.0f, 64.0f }; }
    std::uint64_t getTempoClockAdvance (std::int32_t) const override { return 274877907u; }
};

std::unique_ptr<ModulatorBase> makeModulator (int i, int kind)
{
    switch (kind)
    {
        case 0:
        {
            auto lfo = std::make_unique<LFO> (nullptr, 1, true);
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
            adsr->getAttackTimeParameter().setValue (Value::makeInt (200 + 37 * i), ChangeType::direct);
            adsr->getSustainLevelParameter().setValue (Value::makeInt (60), ChangeType::direct);
            return adsr;
        }
    }
}

void tickOf32VoiceModulatorsOver24Vectors (benchmark::State& state)
{
    constexpr int numModulators = 32;
    constexpr int numVectors = 24;
    constexpr ModulatorBase::Mask allLanes { -1, -1, -1, -1 };

    std::vector<std::unique_ptr<ModulatorBase>> modulators;
    for (int m = 0; m < numModulators; ++m)
        modulators.push_back (makeModulator (m, state.range (0) < 0 ? m % 4 : static_cast<int> (state.range (0))));
    std::vector<std::unique_ptr<HeldNotes>> vectors;
    std::vector<std::vector<ModulatorBaseSubRateParams*>> blocks (numVectors);
    for (int v = 0; v < numVectors; ++v)
    {
        vectors.push_back (std::make_unique<HeldNotes> (v));
        auto& voices = *vectors.back();
        for (int m = 0; m < numModulators; ++m)
        {
            auto& record = voices.getModulatorRecord (m);
            record.block = modulators[static_cast<std::size_t> (m)]->createSubRateParams (record.storage);
            for (std::int32_t lane = 0; lane < 4; ++lane)
            {
                voices.getVoice (lane).hash = static_cast<std::uint8_t> (17 * v + lane);
                modulators[static_cast<std::size_t> (m)]->prepareVoice (voices.getVoice (lane), *record.block, m);
                modulators[static_cast<std::size_t> (m)]->startLane (voices, *record.block, lane);
            }
            blocks[static_cast<std::size_t> (v)].push_back (record.block);
        }
    }

    for (auto _ : state)
        for (int v = 0; v < numVectors; ++v)
            for (int m = 0; m < numModulators; ++m)
                modulators[static_cast<std::size_t> (m)]->process (*vectors[static_cast<std::size_t> (v)],
                                                                   *blocks[static_cast<std::size_t> (v)][static_cast<std::size_t> (m)], allLanes);
}
} // namespace

// Argument -1: a mix of LFOs, general envelopes, ADSRs and analog ADSRs; 0 .. 3: 32 of one kind.
BENCHMARK (tickOf32VoiceModulatorsOver24Vectors)->Arg (-1)->Arg (0)->Arg (1)->Arg (2)->Arg (3)->Unit (benchmark::kMicrosecond);
