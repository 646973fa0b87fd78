/*
 * Measures how the cost of modulation processors grows with their number when each one runs for 24
 * voice vectors. The setup builds a performance with one number generator, routes it to the tempo
 * and activates the modulator list, then gives every processor the same source number and a chain
 * of five processes. Each processor and vector pair has a parameter block of its own. A timed pass
 * advances the tick counter, updates the list once and then processes every pair, so the
 * generator's update is part of the result.
 */
#include "BenchProduct.h"
#include "NoCostPeers.h"

#include "Engine/SystemCost.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/Modulation.h"
#include "Modulation/ModulationProcessor/DynamicModulationProcess.h"
#include "Modulation/ModulationProcessor/ModulationProcessSmooth.h"
#include "Modulation/ModulationProcessor/ModulationProcessor.h"
#include "Modulation/NumberGenerator/NumberGenerator.h"
#include "Performance/Performance.h"
#include "Voice/SoundingVoiceVector.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace Corvane;

namespace
{
// One sub-rate tick of N processors, each with the five-process chain gate, offset, shape,
// smooth, quantize on a number generator's output, over 24 voice vectors.
void processorsOverVoiceVectors (benchmark::State& state)
{
    BenchProduct product;
    Performance performance ("Performance", product);
    auto& list = performance.getModulators();
    list.createChildren (0, 1, ChangeType::direct);
    list.getHolder (0)->getTypeParameter().setValue (Value::makeInt (DynamicModulator::numberGeneratorType), ChangeType::direct);
    auto& tempo = performance.getTempo();
    tempo.createChildren (0, 1, ChangeType::direct);
    tempo.getRouting (0)->getSourceParameter().setValue (Value::makeInt (311), ChangeType::direct);
    CorvaneTest::NoCostPeers peers;
    SystemCost ledger (400000000, 2, peers);
    std::atomic<std::int32_t> ticks { 0 };
    std::vector<std::unique_ptr<SoundingVoiceVector>> vectors;
    for (std::int32_t i = 0; i < 24; ++i)
    {
        vectors.push_back (std::make_unique<SoundingVoiceVector> (i));
        vectors.back()->setPerformance (&performance);
    }
    // A refusal doesn't leave the function: the setup goes on, but after SkipWithError the timed
    // loop makes no passes.
    if (! list.activate (*vectors[0], ledger, ticks))
        state.SkipWithError ("the ledger refused the holder");

    const auto n = static_cast<std::int32_t> (state.range (0));
    std::vector<std::unique_ptr<ModulationProcessor>> processors;
    for (std::int32_t p = 0; p < n; ++p)
    {
        auto& processor = *processors.emplace_back (std::make_unique<ModulationProcessor> (&performance, 1));
        processor.getSource().setValue (Value::makeInt (311), ChangeType::direct);
        auto& chain = processor.getProcesses();
        chain.createChildren (0, 5, ChangeType::direct);
        const std::int32_t types[] { DynamicModulationProcess::gate, DynamicModulationProcess::offset, DynamicModulationProcess::shape,
                                     DynamicModulationProcess::smooth, DynamicModulationProcess::quantize };
        for (std::int32_t i = 0; i < 5; ++i)
            dynamic_cast<DynamicModulationProcess&> (*chain.getChild (i)).getTypeParameter().setValue (Value::makeInt (types[i]), ChangeType::direct);
        // Child 3 is the smooth process. Its type has to be set before this line, because the cast
        // to a reference throws if the typed object is of another class.
        dynamic_cast<ModulationProcessSmooth&> (*dynamic_cast<DynamicModulationProcess&> (*chain.getChild (3)).getTypedObject())
            .getAttack()
            .setValue (Value::makeInt (100), ChangeType::direct);
    }
    // The blocks lie processor by processor, 24 in a row for each. With 8 processors there are
    // 192, and block 50 belongs to processor 50 / 24 = 2 and vector 50 - 48 = 2. The storage gets
    // its full size at once because the blocks are created in place, and growing the vector later
    // would move them.
    std::vector<ModulatorBaseSubRateParams::Storage> storage (static_cast<std::size_t> (n) * vectors.size());
    std::vector<ModulatorBaseSubRateParams*> blocks;
    for (std::size_t i = 0; i < storage.size(); ++i)
        blocks.push_back (processors[i / vectors.size()]->createSubRateParams (&storage[i]));

    // All bits are set in each of the four entries, so no voice is masked out.
    constexpr ModulatorBase::Mask all { -1, -1, -1, -1 };
    for (auto _ : state)
    {
        ++ticks;
        list.updateSubRate();
        for (std::size_t p = 0; p < processors.size(); ++p)
            for (std::size_t v = 0; v < vectors.size(); ++v)
                processors[p]->process (*vectors[v], *blocks[p * vectors.size() + v], all);
        // Using an output of the last block keeps the compiler from treating the results as
        // unused.
        benchmark::DoNotOptimize (blocks.back()->outputs[0].value);
    }
    // The ledger, the tick counter and the vectors are destroyed before the performance that holds
    // the list, so the list is deactivated while they still exist.
    list.deactivate();
}
} // namespace

// The arguments give 24, 192 and 768 process calls in a pass.
BENCHMARK (processorsOverVoiceVectors)->Arg (1)->Arg (8)->Arg (32);
