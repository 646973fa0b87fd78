// Hot paths of values and descriptors: copies and comparisons on every parameter change,
// text conversion for display, and position mapping for every control gesture.
#include "Parameter/DecimalNumberParameterTextConverter.h"
#include "Parameter/ParameterDescriptor.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"
#include "Parameter/Value.h"

#include <benchmark/benchmark.h>

using namespace Corvane;

namespace
{
// Supplies only what position mapping asks for: a range, a type and an optional taper. Both text
// conversions return empty results, so this descriptor is of no use for timing text.
class RangeDescriptor : public ParameterDescriptor
{
public:
    RangeDescriptor (std::int32_t minimum, std::int32_t maximum, const ParameterControlTaper* t = nullptr)
        : min (minimum), max (maximum), taper (t) {}
    std::int32_t getMinInt() const override { return min; }
    std::int32_t getMaxInt() const override { return max; }
    ParameterType getType() const override { return NUMERIC_INT; }
    const ParameterControlTaper* getControlTaper() const override { return taper; }
    Value convertTextToValue (const std::string&) const override { return {}; }
    std::string convertValueToText (const Value&) const override { return {}; }

private:
    std::int32_t min, max;
    // Not owned; the taper must live as long as the descriptor, and null means there is none.
    const ParameterControlTaper* taper;
};

// The copy dies at the end of each pass, so the figure covers destruction as well as copying.
void copyValue (benchmark::State& state, Value source)
{
    for (auto _ : state)
    {
        Value copy (source);
        benchmark::DoNotOptimize (copy);
    }
}

void compareValues (benchmark::State& state)
{
    // Two separately built values with equal text, so the comparison cannot end early at a
    // differing character.
    const Value a (std::string (40, 'x'));
    const Value b (std::string (40, 'x'));
    for (auto _ : state)
        benchmark::DoNotOptimize (a == b);
}

void floatToString (benchmark::State& state)
{
    const auto v = Value::makeFloat (-12.345f);
    for (auto _ : state)
        benchmark::DoNotOptimize (v.toString());
}

void decimalText (benchmark::State& state)
{
    const DecimalNumberParameterTextConverter converter (10, true);
    std::int32_t v = -850;
    for (auto _ : state)
    {
        // The text just produced is parsed again, so one pass times both directions.
        auto text = converter.valueToText (v);
        benchmark::DoNotOptimize (converter.textToValue (text));
        // Sweeps the 911 values from -850 to 60, then starts again, so that texts of different
        // lengths and both signs are covered.
        v = v >= 60 ? -850 : v + 1;
    }
}

void positionToValue (benchmark::State& state, bool withTaper)
{
    PiecewiseLinearParameterControlTaper taper;
    taper.addBreakPoint (0.0f, Value::makeInt (-850));
    // The middle point splits the travel unevenly: the lower half spans 790 units, from -850 to
    // -60, and the upper half only 120, from -60 to 60.
    taper.addBreakPoint (0.5f, Value::makeInt (-60), 0.02f);
    taper.addBreakPoint (1.0f, Value::makeInt (60));
    // Both variants share the same range and differ only in whether a taper is present. The taper
    // is a local declared before the descriptor, so the pointer stays valid.
    const RangeDescriptor d (-850, 60, withTaper ? &taper : nullptr);
    float p = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (d.getValueForControlPosition (p, true));
        // Tested with >= because the rounded sum of 0.001 steps need not land on 1.0 exactly.
        p = p >= 1.0f ? 0.0f : p + 0.001f;
    }
}
} // namespace

BENCHMARK_CAPTURE (copyValue, int, Value::makeInt (42));
BENCHMARK_CAPTURE (copyValue, inlineText55, Value (std::string (55, 'a')));
BENCHMARK_CAPTURE (copyValue, heapText56, Value (std::string (56, 'a')));
BENCHMARK (compareValues);
BENCHMARK (floatToString);
BENCHMARK (decimalText);
BENCHMARK_CAPTURE (positionToValue, linear, false);
BENCHMARK_CAPTURE (positionToValue, taper, true);
