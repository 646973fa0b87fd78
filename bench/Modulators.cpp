/*
 * Measures one update of a performance's modulator list with 32 holders, first for number
 * generators with and without routings, then for a type chosen by the argument with every holder
 * in use. Both benchmarks set the holder types and the routings first, then activate the list on a
 * channel with a cost ledger and a tick counter. Each timed pass advances the counter and updates
 * the list, and the list is deactivated at the end while the channel and the ledger still exist.
 */
#include "BenchPerformanceChannel.h"
#include "BenchProduct.h"
#include "NoCostPeers.h"

#include "Engine/SystemCost.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/Modulation.h"
#include "Performance/Performance.h"

#include <benchmark/benchmark.h>

using namespace Corvane;

namespace
{
// One sub-rate tick of a performance's 32 number generators; with the argument 1 every holder
// has a routing on it, so every holder computes.
void updateSubRate (benchmark::State& state)
{
    BenchProduct product;
    Performance performance ("Performance", product);
    auto& list = performance.getModulators();
    list.createChildren (0, 32, ChangeType::direct);
    for (std::int32_t i = 0; i < 32; ++i)
        list.getHolder (i)->getTypeParameter().setValue (Value::makeInt (DynamicModulator::numberGeneratorType), ChangeType::direct);
    // With the argument 0 no routing is made, so comparing the two runs shows what the routed
    // holders add to the bare walk over the list.
    if (state.range (0) != 0)
    {
        auto& tempo = performance.getTempo();
        tempo.createChildren (0, 31, ChangeType::direct);
        for (std::int32_t i = 0; i < 31; ++i)
            tempo.getRouting (i)->getSourceParameter().setValue (Value::makeInt (311 + 4 * i), ChangeType::direct);
    }

    CorvaneTest::NoCostPeers peers;
    SystemCost ledger (400000000, 2, peers);
    std::atomic<std::int32_t> ticks { 0 };
    BenchPerformanceChannel channel (performance);
    // When the ledger refuses, SkipWithError keeps the timed loop from making a pass, but the
    // function still runs on to the deactivation.
    if (! list.activate (channel, ledger, ticks))
        state.SkipWithError ("the ledger refused the holders");

    for (auto _ : state)
    {
        ++ticks;
        list.updateSubRate();
    }
    list.deactivate();
}

// One sub-rate tick of a performance's 32 holders of one type (the argument), every one in use by
// a routing so that every one computes: 31 on "Tempo", one on "Hold". The target for 32 LFOs is
// under 20 µs.
void updateSubRateOf32Active (benchmark::State& state)
{
    BenchProduct product;
    Performance performance ("Performance", product);
    auto& list = performance.getModulators();
    list.createChildren (0, 32, ChangeType::direct);
    for (std::int32_t i = 0; i < 32; ++i)
        list.getHolder (i)->getTypeParameter().setValue (Value::makeInt (static_cast<std::int32_t> (state.range (0))), ChangeType::direct);
    auto& tempo = performance.getTempo();
    tempo.createChildren (0, 31, ChangeType::direct);
    // Source numbers go up by 4 from one holder to the next: i = 0 gives 311 and i = 30 gives 431.
    // The last holder, 311 + 4 * 31 = 435, is left for "Hold" below.
    for (std::int32_t i = 0; i < 31; ++i)
        tempo.getRouting (i)->getSourceParameter().setValue (Value::makeInt (311 + 4 * i), ChangeType::direct);
    auto& hold = performance.getHold();
    hold.createChildren (0, 1, ChangeType::direct);
    hold.getRouting (0)->getSourceParameter().setValue (Value::makeInt (311 + 4 * 31), ChangeType::direct);

    CorvaneTest::NoCostPeers peers;
    SystemCost ledger (400000000, 2, peers);
    std::atomic<std::int32_t> ticks { 0 };
    BenchPerformanceChannel channel (performance);
    if (! list.activate (channel, ledger, ticks))
        state.SkipWithError ("the ledger refused the holders");
    // This guards the meaning of the result: a holder without a selector isn't in use, and a time
    // that included it would look better than 32 computing holders deserve. The check comes after
    // the activation, so it sees the state that the loop will measure.
    for (std::int32_t i = 0; i < 32; ++i)
        if (list.getHolder (i)->getSelectors().empty())
            state.SkipWithError ("a holder is not in use");

    for (auto _ : state)
    {
        ++ticks;
        list.updateSubRate();
    }
    list.deactivate();
}
} // namespace

// The argument switches the routings off (0) or on (1).
BENCHMARK (updateSubRate)->Arg (0)->Arg (1);
// The holder type is passed as the argument, so another type can be measured by adding an Arg.
// Microseconds match the unit of the target above.
BENCHMARK (updateSubRateOf32Active)->Arg (DynamicModulator::lfoType)->Unit (benchmark::kMicrosecond);
