/*
 * Times three pieces of the modulation path: reading an integer parameter's modulated values with
 * a varying number of routings, turning a modulation source id into its type and output index and
 * back, and a four-lane base-2 exponential. The first benchmark does all its building before the
 * loop: a channel whose controllers hold values, a voice vector that hands that channel out, and a
 * parameter with its routings, so the loop only reads. The other two keep their inputs changing or
 * opaque so that the work is done on each pass.
 */
#include "Modulation/Modulation.h"
#include "Modulation/ModulationSourceIds.h"
#include "Object/ProductContext.h"
#include "Parameter/Descriptors/FourLaneApproximations.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Performance/ChannelValues.h"
#include "Voice/SoundingVoiceVector.h"

#include <benchmark/benchmark.h>

using namespace Corvane;

namespace
{
// Channel values with every controller received, read through a voice vector.
struct BenchChannel : ChannelValues
{
    explicit BenchChannel (ProductContext& context) : ChannelValues (&context, 0)
    {
        // Each controller's value is its own index, so controller 5 holds 5.
        for (std::size_t controller = 0; controller < controllers.size(); ++controller)
            controllers[controller] = { static_cast<std::uint8_t> (controller), 1 };
    }
    Performance* getPerformance() const override { return nullptr; }
};

struct BenchVoices : SoundingVoiceVector
{
    explicit BenchVoices (const ChannelValues& channelValues) : channel (channelValues) {}
    const ChannelValues* getChannelValues() const override { return &channel; }
    Performance* getPerformance() const override { return nullptr; }
    // Held by reference, so the channel must outlive the voice vector; the benchmark declares it
    // first for that reason.
    const ChannelValues& channel;
};

IntegerParameterDescriptor& descriptor()
{
    // Static, so the descriptor outlives each parameter that is given its address, and the four
    // argument runs share one.
    static IntegerParameterDescriptor d ("Bench Level", -1000, 1000, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, true, true);
    return d;
}

// A parameter with 0, 1, 8 or 31 routings from unipolar controllers 1 upwards.
void modulatedIntValues (benchmark::State& state)
{
    Modulation::install();
    ProductContext product;
    BenchChannel channel (product);
    BenchVoices voices (channel);

    IntParameter parameter;
    parameter.initialise ("Level", &descriptor(), Value::makeInt (250), 1);
    const auto routings = static_cast<std::int32_t> (state.range (0));
    parameter.createChildren (0, routings, ChangeType::direct);
    for (std::int32_t i = 0; i < routings; ++i)
    {
        parameter.getRouting (i)->getSourceParameter().setValue (Value::makeInt (5 + i), ChangeType::direct);
        parameter.getRouting (i)->getIntensityParameter().setValue (Value::makeInt (20), ChangeType::direct);
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (parameter.getModulatedIntValues (&voices));
}

void idToTypeAndBack (benchmark::State& state)
{
    std::int32_t id = 0;
    for (auto _ : state)
    {
        // The ids run 1, 2, up to 900, then 0 and round again, so no single id is timed alone.
        id = id == 900 ? 0 : id + 1;
        benchmark::DoNotOptimize (modulationSourceIdForType (modulationSourceTypeForId (id), modulationSourceOutputIndex (id)));
    }
}

void exponential4 (benchmark::State& state)
{
    Float4 x { -3.1f, 0.25f, 1.5f, 7.0f };
    for (auto _ : state)
    {
        // Marks x as possibly changed, which keeps the exponential from being computed once and
        // moved out of the loop.
        benchmark::DoNotOptimize (x);
        benchmark::DoNotOptimize (fastExp2x4 (x));
    }
}
} // namespace

BENCHMARK (modulatedIntValues)->Arg (0)->Arg (1)->Arg (8)->Arg (31);
BENCHMARK (idToTypeAndBack);
BENCHMARK (exponential4);
