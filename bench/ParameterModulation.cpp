#include "Parameter/Descriptors/FourLaneApproximations.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ModulationBase.h"

#include <benchmark/benchmark.h>

using namespace Corvane;

namespace
{
class ConstantRouting : public ModulationBase
{
public:
    using ModulationBase::ModulationBase;
    Float4 getSourceOutput (const SoundingVoiceVector*) const override { return { 0.1f, -0.2f, 0.3f, -0.4f }; }
};

class BenchParameter : public IntParameter
{
public:
    ServerObject* createChild (std::int32_t index) override { return new ConstantRouting (getChildNameForIndex (index), *this); }
};

IntegerParameterDescriptor& descriptor()
{
    static IntegerParameterDescriptor d ("Bench Level", -1000, 1000, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, true, true);
    return d;
}

const SoundingVoiceVector* voices()
{
    static int placeholder = 0;
    return reinterpret_cast<const SoundingVoiceVector*> (&placeholder);
}

void modulatedIntValues (benchmark::State& state)
{
    BenchParameter parameter;
    parameter.initialise ("Level", &descriptor(), Value::makeInt (250), 1);
    const auto routings = static_cast<std::int32_t> (state.range (0));
    parameter.createChildren (0, routings, ChangeType::direct);
    for (std::int32_t i = 0; i < routings; ++i)
    {
        parameter.getRouting (i)->getSourceParameter().setValue (Value::makeInt (i + 1), ChangeType::direct);
        parameter.getRouting (i)->getIntensityParameter().setValue (Value::makeInt (20), ChangeType::direct);
    }

    for (auto _ : state)
        benchmark::DoNotOptimize (parameter.getModulatedIntValues (voices()));
}

void exponential4 (benchmark::State& state)
{
    Float4 x { -3.1f, 0.25f, 1.5f, 7.0f };
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (x);
        benchmark::DoNotOptimize (fastExp2x4 (x));
    }
}
} // namespace

BENCHMARK (modulatedIntValues)->Arg (0)->Arg (1)->Arg (8)->Arg (31);
BENCHMARK (exponential4);
