// One channel message and one sub-rate period step of a channel-values object.

#include "Performance/ChannelValuesBase.h"
#include "Performance/ChannelValuesPrototype.h"

#include <benchmark/benchmark.h>

using namespace Corvane;

static void messageAndPeriod (benchmark::State& state)
{
    ChannelValuesBase channel;
    channel.assign (*ChannelValuesPrototype::getInstance());
    std::int32_t tick = 0;
    std::uint8_t value = 0;

    for (auto _ : state)
    {
        // 0xB0 with controller 1 is a modulation wheel change on the first MIDI channel.
        channel.processMidiBytes (tick, 0xB0, 1, value);
        channel.updateSmoothedValues();
        benchmark::DoNotOptimize (channel.smoothedControllers.states[0]);
        // Stays within the 7-bit data range: 125 + 5 = 130 wraps to 2, so two successive messages
        // never carry the same value.
        value = static_cast<std::uint8_t> ((value + 5) & 0x7F);
        ++tick;
    }
}
BENCHMARK (messageAndPeriod);
