#include "SampleBank/FixedPointKernels.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace Corvane
{
namespace
{
constexpr std::int32_t maxQ31 = 2147483647;
constexpr std::int64_t controlRange = 0x7C0000;

/** Writes the value captured at a selected tap into the trace arrays at index. */
void exportTraceAt (const FixedPointKernels::TraceOutput* trace, std::int32_t tap, const ExtendedValue& value, std::int32_t index) noexcept
{
    if (trace == nullptr)
        return;
    const auto& out = *trace;
    if (out.words[0] != nullptr && out.words[1] != nullptr && out.words[2] != nullptr && out.words[3] != nullptr)
        FixedPointKernels::exportTrace (out.words[0][index], out.words[1][index], out.words[2][index], out.words[3][index],
                                        { tap, value });
}

FixedPointKernels::PolyphaseTable makePolyphaseTable()
{
    // Windowed-sinc interpolators at quarter-sample offsets, centred on tap 3.
    FixedPointKernels::PolyphaseTable table {};
    constexpr double pi = 3.14159265358979323846;
    for (int phase = 0; phase < 4; ++phase)
    {
        double row[7];
        double sum = 0.0;
        for (int k = 0; k < 7; ++k)
        {
            const double t = double (k) - 3.0 + phase * 0.25;
            const double sinc = t == 0.0 ? 1.0 : std::sin (pi * t) / (pi * t);
            const double window = 0.5 + 0.5 * std::cos (pi * t / 4.0);
            row[k] = sinc * window;
            sum += row[k];
        }
        for (int k = 0; k < 7; ++k)
            table[std::size_t (phase)][std::size_t (k)] = std::int32_t (std::lround (row[k] / sum * 0x7FFF0000));
    }
    return table;
}
} // namespace

std::int32_t FixedPointKernels::shiftRightSat (std::int64_t x, std::int32_t code) noexcept
{
    if (code <= 32)
        return std::int32_t (x);
    const std::int32_t s = code - 32;
    const std::int64_t limit = code >= 64 ? INT64_MAX : (std::int64_t (1) << (code - 1)) - 1;
    if (x > limit)
        return maxQ31;
    if (x < -limit)
        return -maxQ31;
    return std::int32_t (x < 0 ? -((-x) >> s) : (x >> s));
}

std::int32_t FixedPointKernels::saturate32 (std::int64_t x) noexcept
{
    return x > maxQ31 ? maxQ31 : x < -maxQ31 ? -maxQ31 : std::int32_t (x);
}

std::int32_t FixedPointKernels::rampStep (Ramp& ramp) noexcept
{
    const std::int64_t next = std::int64_t (ramp.current) + ramp.increment;
    const std::int64_t beyond = next - ramp.target;
    const bool notPassed = (beyond > 0) != (ramp.increment > 0) || beyond == 0;
    ramp.current = notPassed && ramp.increment != 0 ? std::int32_t (next) : ramp.target;
    return ramp.current;
}

void FixedPointKernels::rampFill (Ramp& ramp, std::int32_t* values, std::int32_t count) noexcept
{
    for (std::int32_t k = 0; k < count; ++k)
    {
        values[k] = ramp.current;
        rampStep (ramp);
        if (k == 0)
            rampStep (ramp);
    }
}

void FixedPointKernels::applyGainRamp (std::int32_t* samples, std::int32_t count, std::int32_t increment, std::int32_t target,
                                       std::int32_t startGain) noexcept
{
    Ramp ramp { increment, target, startGain };
    for (std::int32_t n = 0; n < count; ++n)
    {
        samples[n] = shiftRightSat (std::int64_t (samples[n]) * (std::int64_t (ramp.current) * 65536), 63);
        rampStep (ramp);
    }
}

std::int32_t FixedPointKernels::tableLookup (std::int32_t x, const std::int32_t* row) noexcept
{
    if (x < 0)
        return row[0];
    if (x >= controlRange)
        return row[31];
    const std::int32_t i = x >> 18;
    const std::int64_t f = x & 0x3FFFF;
    return saturate32 (std::int64_t (row[i]) + shiftRightSat ((std::int64_t (row[i + 1]) - row[i]) * f, 50));
}

std::int32_t FixedPointKernels::tableLookup2D (std::int32_t x, std::int32_t y, const std::int32_t (*table)[32]) noexcept
{
    if (y < 0)
        return tableLookup (x, table[0]);
    if (y >= controlRange)
        return tableLookup (x, table[31]);
    const std::int32_t i = y >> 18;
    const std::int64_t f = y & 0x3FFFF;
    const std::int64_t a = tableLookup (x, table[i]);
    const std::int64_t b = tableLookup (x, table[i + 1]);
    return saturate32 (a + shiftRightSat ((b - a) * f, 50));
}

std::int32_t FixedPointKernels::taper4 (std::int32_t x) noexcept
{
    // Exact for every int32; only controls outside the range can leave int32.
    const __int128 square = std::int64_t (x) * x / controlRange;
    return saturate32 (std::int64_t (std::min<__int128> (square * square / controlRange, INT64_MAX)));
}

std::int32_t FixedPointKernels::inverseTaper4 (std::int32_t x) noexcept
{
    return std::int32_t (std::trunc (std::sqrt (std::sqrt (double (x) * 1.2305475050403225e-7)) * double (controlRange)));
}

std::int32_t FixedPointKernels::selectPolyphaseTable (std::int32_t step, std::int32_t tableType) noexcept
{
    std::int32_t index = step < 7168 ? 0 : ((step - 8192) >> 10) + 1;
    index = std::max (0, std::min (index, 15));
    return tableType == 0 ? std::min (index, 8) : index;
}

const FixedPointKernels::PolyphaseTable& FixedPointKernels::getPolyphaseTable (std::int32_t) noexcept
{
    static const PolyphaseTable table = makePolyphaseTable();
    return table;
}

std::int32_t FixedPointKernels::selectTranspositionTable (double cents) noexcept
{
    if (std::isnan (cents) || cents < 0.0 || cents > 2400.0)
        return 0;
    constexpr double bandStarts[8] = { 0, 203, 385, 550, 701, 840, 968, 1087 };
    std::int32_t table = 1;
    for (std::int32_t band = 1; band < 8; ++band)
        if (cents >= bandStarts[band])
            table = band + 1;
    return table;
}

std::int32_t FixedPointKernels::polyphaseTap7 (const std::int32_t* input, std::int32_t count, const std::int32_t* coefficients,
                                               std::int32_t index) noexcept
{
    std::int64_t sum = 0;
    for (std::int32_t k = 0; k < 7; ++k)
    {
        const std::int32_t at = index - k;
        if (at >= 0 && at < count)
            sum += shiftRightSat (std::int64_t (input[at]) * coefficients[k], 63);
    }
    return saturate32 (sum);
}

namespace
{
/** One output of the interpolating converters at position (Q13); lastWeight gets q of type 1. */
std::int32_t interpolateAt (const std::int32_t* input, std::int32_t inputCount, std::int64_t position, std::int32_t type,
                            const FixedPointKernels::PolyphaseTable& table, bool zeroBeyondInput, std::int32_t& lastWeight) noexcept
{
    using K = FixedPointKernels;
    auto at = [input, inputCount] (std::int64_t j) -> std::int64_t { return j >= 0 && j < inputCount ? input[j] : 0; };
    const std::int64_t i = position >> 13;
    const std::int64_t f = position & 0x1FFF;
    const std::int64_t y0 = at (i) + K::shiftRightSat ((at (i + 1) - at (i)) * f, 45);
    if (type == 0)
        return K::saturate32 (y0);
    if (type == 1)
    {
        const std::int64_t q = K::shiftRightSat (f * (f - 8192), 43);
        const std::int64_t d2 = K::shiftRightSat (at (i + 2) + at (i) - 2 * at (i + 1), 33);
        lastWeight = std::int32_t (q);
        return K::saturate32 (y0 + K::shiftRightSat (q * d2, 47));
    }
    if (zeroBeyondInput && i >= inputCount)
        return 0;
    const std::int32_t h = std::int32_t (f >> 11);
    const std::int64_t g = (4 * f) % 8192;
    const auto index = i > inputCount + 6 ? inputCount + 6 : std::int32_t (i);
    const std::int64_t ya = K::polyphaseTap7 (input, inputCount, table[std::size_t (h)].data(), index + 3);
    const std::int64_t yb = h < 3 ? K::polyphaseTap7 (input, inputCount, table[std::size_t (h + 1)].data(), index + 3)
                                  : K::polyphaseTap7 (input, inputCount, table[0].data(), index + 4);
    return K::saturate32 (ya + K::shiftRightSat ((yb - ya) * g, 45));
}

/** The Q31 product of a sample and a gain (code 63). */
std::int32_t scaleQ31 (std::int64_t x, std::int64_t gain) noexcept { return FixedPointKernels::shiftRightSat (x * gain, 63); }

constexpr std::int32_t unityGain = 0x7FFF0000;

/** A gain step of a filter stage: the exact product at tap, the result at tap + 1. */
std::int32_t stageGain (std::int32_t x, std::int32_t gain, FixedPointKernels::Trace* trace, std::int32_t tap) noexcept
{
    const std::int64_t product = std::int64_t (x) * gain;
    const std::int32_t y = FixedPointKernels::shiftRightSat (product, 63);
    FixedPointKernels::captureStageTap (trace, ExtendedValue::make (product, 62), tap);
    FixedPointKernels::captureStageTap (trace, y, tap + 1);
    return y;
}
} // namespace

void FixedPointKernels::resampleFixed (const std::int32_t* input, std::int32_t* output, std::int32_t inputCount,
                                       std::int32_t outputCount, std::int32_t step, std::int32_t& fraction, std::int32_t type,
                                       std::int32_t tableType) noexcept
{
    const auto& table = getPolyphaseTable (selectPolyphaseTable (step, tableType));
    std::int64_t position = fraction;
    std::int32_t lastWeight = 0;
    for (std::int32_t k = 0; k < outputCount; ++k, position += step)
        output[k] = interpolateAt (input, inputCount, position, type, table, false, lastWeight);
    fraction = type == 1 ? lastWeight : std::int32_t (position & 0x1FFF);
}

void FixedPointKernels::resampleVariable (const std::int32_t* input, std::int32_t* output, std::int32_t inputCount,
                                          std::int32_t outputCount, const std::int32_t* steps, std::int32_t& fraction,
                                          std::int32_t type, std::int32_t tableType) noexcept
{
    std::int64_t position = fraction;
    std::int32_t lastWeight = 0;
    for (std::int32_t k = 0; k < outputCount; ++k)
    {
        const auto& table = getPolyphaseTable (selectPolyphaseTable (steps[k], tableType));
        output[k] = interpolateAt (input, inputCount, position, type, table, true, lastWeight);
        position += steps[k];
    }
    fraction = type == 1 ? lastWeight : std::int32_t (position & 0x1FFF);
}

std::int32_t FixedPointKernels::resampleRamped (const std::int32_t* input, std::int32_t* output, std::int32_t inputCount,
                                                std::int32_t outputCount, Ramp stepRamp, std::int32_t& fraction, std::int32_t type,
                                                std::int32_t tableType) noexcept
{
    std::vector<std::int32_t> steps;
    try
    {
        steps.resize (std::size_t (std::max (0, outputCount)));
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    rampFill (stepRamp, steps.data(), outputCount);
    resampleVariable (input, output, inputCount, outputCount, steps.data(), fraction, type, tableType);
    return 0;
}

std::int32_t FixedPointKernels::stateVariableCore (std::int32_t x, FilterStageParameters& stage, Trace* trace) noexcept
{
    const auto inputTerm = ExtendedValue::product (stage.input, x, 62);
    const auto dampingTerm = ExtendedValue::product (stage.damping, stage.s1, 62).shiftedLeft (1);
    const auto w = inputTerm - dampingTerm;
    const auto s2 = ExtendedValue::make (stage.s2, 31);
    const auto highSum = w - s2;
    const std::int32_t highPass = highSum.toInt32();

    const auto firstStep = ExtendedValue::product (stage.frequency, highPass, 62).shiftedLeft (1);
    const auto firstSum = ExtendedValue::make (stage.s1, 31) + firstStep;
    const std::int32_t bandPass = firstSum.toInt32();
    const std::int32_t s1 = firstSum.convert (stage.stateMode, stage.stateShift);

    const auto secondStep = ExtendedValue::product (stage.frequency, bandPass, 62).shiftedLeft (1);
    const auto secondSum = s2 + secondStep;
    const std::int32_t lowPass = secondSum.toInt32();
    const std::int32_t s2Next = secondSum.convert (stage.stateMode, stage.stateShift);

    stage.s1 = s1;
    stage.s2 = s2Next;
    const std::int32_t outputs[4] = { w.toInt32(), highPass, bandPass, lowPass };
    const std::int32_t y = outputs[stage.output & 3];

    if (trace != nullptr && trace->tap >= 3 && trace->tap <= 14)
    {
        const ExtendedValue taps[12] = { inputTerm, dampingTerm, w, s2, highSum, firstStep, firstSum, ExtendedValue::make (s1, 31),
                                         secondStep, secondSum, ExtendedValue::make (s2Next, 31), ExtendedValue::make (y, 31) };
        trace->value = taps[trace->tap - 3];
    }
    return y;
}

std::int32_t FixedPointKernels::filterStage (std::int32_t x, FilterStageParameters& stage, Trace* trace, bool bypass) noexcept
{
    if (bypass)
        return stageGain (x, stage.outputGain2, trace, 19);
    const auto gained = stageGain (x, stage.inputGain, trace, 1);
    const auto filtered = stateVariableCore (gained, stage, trace);
    return stageGain (stageGain (filtered, stage.outputGain1, trace, 15), stage.outputGain2, trace, 17);
}

namespace
{
using Stage = FixedPointKernels::FilterStageParameters;

/** A stage whose input gain arrives as Q15 in 16 bits, widened to Q31. */
Stage widenedInputGain (Stage stage) noexcept
{
    stage.inputGain = std::int32_t (std::uint32_t (std::uint16_t (stage.inputGain)) << 16);
    return stage;
}

/** One sample through two stages (taps 1..20 the first, 21..40 the second), traced at index n. */
std::int32_t dualFilterSample (std::int32_t x, Stage& stage1, Stage& stage2, bool parallel, bool serial, std::int32_t tap,
                               const FixedPointKernels::TraceOutput* trace, bool bypassFirst, bool bypassSecond, std::int32_t n) noexcept
{
    using K = FixedPointKernels;
    K::Trace trace1 { tap >= 1 && tap <= 20 ? tap : 0, {} };
    K::Trace trace2 { tap >= 21 && tap <= 40 ? tap - 20 : 0, {} };
    const std::int32_t y1 = K::filterStage (x, stage1, &trace1, bypassFirst);
    const std::int32_t y2 = K::filterStage (serial ? y1 : x, stage2, &trace2, bypassSecond);
    if (tap != 0)
        exportTraceAt (trace, tap, (trace1.tap != 0 ? trace1 : trace2).value, n);
    return K::saturate32 (std::int64_t (y2) + (parallel ? y1 : 0));
}

void keepStates (Stage& stage, const Stage& processed) noexcept
{
    stage.s1 = processed.s1;
    stage.s2 = processed.s2;
}
} // namespace

void FixedPointKernels::dualFilterBlock (std::int32_t* samples, std::int32_t count, FilterStageParameters& first,
                                         FilterStageParameters& second, bool parallel, bool serial, std::int32_t tap,
                                         const TraceOutput* trace, bool bypassFirst, bool bypassSecond) noexcept
{
    auto stage1 = widenedInputGain (first);
    auto stage2 = widenedInputGain (second);
    for (std::int32_t n = 0; n < count; ++n)
        samples[n] = dualFilterSample (samples[n], stage1, stage2, parallel, serial, tap, trace, bypassFirst, bypassSecond, n);
    keepStates (first, stage1);
    keepStates (second, stage2);
}

void FixedPointKernels::modulatedDualFilterBlock (std::int32_t* samples, std::int32_t count, FilterStageParameters& first,
                                                  FilterStageParameters& second, bool parallel, bool serial,
                                                  CurveControls (&controls)[2], const std::int32_t (&curveTypes)[2],
                                                  std::int32_t* const (&coefficients)[6], std::int32_t tap, const TraceOutput* trace,
                                                  bool bypassFirst, bool bypassSecond) noexcept
{
    auto stage1 = widenedInputGain (first);
    auto stage2 = widenedInputGain (second);
    Stage* stages[2] = { &stage1, &stage2 };
    for (std::int32_t n = 0; n < count; ++n)
    {
        if (n > 0)
            for (int s = 0; s < 2; ++s)
            {
                const std::int32_t used[3] = { stages[s]->frequency, stages[s]->damping, stages[s]->input };
                for (int c = 0; c < 3; ++c)
                    if (auto* out = coefficients[s * 3 + c])
                        out[n] = used[c];
            }

        samples[n] = dualFilterSample (samples[n], stage1, stage2, parallel, serial, tap, trace, bypassFirst, bypassSecond, n);

        std::int32_t next[2][3];
        curvePairLookup (controls, curveTypes, next);
        for (int s = 0; s < 2; ++s)
        {
            stages[s]->frequency = next[s][0];
            stages[s]->damping = next[s][1];
            stages[s]->input = next[s][2];
        }
    }
    FilterStageParameters* originals[2] = { &first, &second };
    for (int s = 0; s < 2; ++s)
    {
        keepStates (*originals[s], *stages[s]);
        originals[s]->frequency = stages[s]->frequency;
        originals[s]->damping = stages[s]->damping;
        originals[s]->input = stages[s]->input;
    }
}

namespace
{
using CurveTables = std::array<std::array<FixedPointKernels::CurveTable, 3>, FixedPointKernels::numCurveTypes>;

// Frequency rises with the square of the first control, damping falls with the second, and the
// input coefficient compensates; each curve type spans its own range.
std::unique_ptr<CurveTables> makeCurveTables()
{
    auto tables = std::make_unique<CurveTables>();
    for (std::int64_t type = 0; type < FixedPointKernels::numCurveTypes; ++type)
    {
        auto& [frequency, damping, input] = (*tables)[std::size_t (type)];
        const std::int64_t span = 0x10000000 + type * 0x01000000;
        for (std::int64_t y = 0; y < 32; ++y)
            for (std::int64_t x = 0; x < 32; ++x)
            {
                frequency.rows[y][x] = std::int32_t ((x + 1) * (x + 1) * span / 1024);
                damping.rows[y][x] = std::int32_t ((32 - y) * 0x00800000 + type * 0x00100000);
                input.rows[y][x] = std::int32_t (0x40000000 - y * 0x00400000 - x * type * 0x00010000);
            }
    }
    return tables;
}
} // namespace

const FixedPointKernels::CurveTable& FixedPointKernels::getCurveTable (std::int32_t curveType, std::int32_t coefficient) noexcept
{
    static const auto tables = makeCurveTables();
    const auto type = curveType >= 0 && curveType < numCurveTypes ? curveType : 0;
    return (*tables)[std::size_t (type)][std::size_t (std::clamp (coefficient, 0, 2))];
}

void FixedPointKernels::curvePairLookup (CurveControls (&channels)[2], const std::int32_t (&curveTypes)[2],
                                         std::int32_t (&outputs)[2][3]) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        rampStep (channels[c].first);
        rampStep (channels[c].second);
        const std::int32_t type = curveTypes[c] >= 0 && curveTypes[c] < numCurveTypes ? curveTypes[c] : 0;
        std::int32_t x = channels[c].first.current;
        if (type == 9 || type == 10)
            x = taper4 (std::int32_t (std::clamp<std::int64_t> (x, 0, controlRange)));
        const std::int32_t y = channels[c].second.current;
        for (int k = 0; k < 3; ++k)
            outputs[c][k] = tableLookup2D (x, y, getCurveTable (type, k).rows);
    }
}

std::int32_t FixedPointKernels::resampleByCents (const std::int32_t* input, std::int32_t* output, std::int32_t inputCount,
                                                 std::int32_t outputCount, double cents, double& phase, const PolyphaseTable& table) noexcept
{
    if (outputCount <= 0)
        return 0;
    // Phase buffer k holds the filters centred on input k; from inputCount + 3 on they see no input.
    const std::int64_t reach = std::int64_t (std::max (inputCount, 0)) + 4;
    std::vector<std::int32_t> buffers[4];
    try
    {
        for (auto& buffer : buffers)
            buffer.resize (std::size_t (reach));
    }
    catch (const std::bad_alloc&)
    {
        return -1;
    }
    for (std::size_t h = 0; h < 4; ++h)
        for (std::int64_t k = 0; k < reach; ++k)
            buffers[h][std::size_t (k)] = polyphaseTap7 (input, inputCount, table[h].data(), std::int32_t (k + 3));
    auto at = [&buffers, reach] (std::int32_t h, std::int64_t k) -> std::int64_t { return k < reach ? buffers[h][std::size_t (k)] : 0; };

    const double ratio = std::exp2 (cents / 1200.0);
    std::int64_t lastFraction = -1;
    for (std::int32_t j = 0; j < outputCount; ++j)
    {
        const double x = double (j + 1) * ratio + phase;
        if (! std::isfinite (x) || x < 0.0)
        {
            output[j] = 0;
            continue;
        }
        const double whole = std::trunc (x);
        const double f = (x - whole) * 4.0;
        const std::int32_t h = std::min (std::int32_t (f), 3);
        lastFraction = std::int64_t ((f - h) * 8192.0);
        if (whole >= double (reach))
        {
            output[j] = 0;
            continue;
        }
        const auto k = std::int64_t (whole);
        const std::int64_t a = at (h, k);
        const std::int64_t b = h < 3 ? at (h + 1, k) : at (0, k + 1);
        output[j] = saturate32 (a + shiftRightSat ((b - a) * lastFraction, 45));
    }
    if (lastFraction >= 0)
        phase = std::ldexp (double (lastFraction), -14);
    return 0;
}

namespace
{
using Chain = FixedPointKernels::FilterChainCoefficients;

/** A one-pole low-pass y = (1 - a) x + a y[n-1] with unity DC gain; a = 0 passes x (0.5 shifted once). */
constexpr void setPole (std::int32_t (&pole)[3], std::int32_t (&shifts)[2], std::int64_t a)
{
    const bool unity = a == 0;
    pole[0] = unity ? 0x40000000 : std::int32_t ((std::int64_t (1) << 31) - a);
    pole[1] = 0;
    pole[2] = std::int32_t (a);
    shifts[0] = unity ? 1 : 0;
    shifts[1] = 0;
}

enum class BiquadKind
{
    unity,
    threeTapAverage,
    twoPoleLowPass
};

constexpr Chain makeChain (std::int64_t firstPole, BiquadKind biquad, std::int64_t secondPole)
{
    Chain chain {};
    setPole (chain.firstPole, chain.firstShifts, firstPole);
    setPole (chain.secondPole, chain.secondShifts, secondPole);
    switch (biquad)
    {
        case BiquadKind::unity:
            chain.biquad[0] = 0x40000000;
            chain.biquadShifts[0] = 1;
            break;
        case BiquadKind::threeTapAverage: // x/4 + x1/2 + x2/4
            chain.biquad[0] = 0x20000000;
            chain.biquad[1] = 0x40000000;
            chain.biquad[2] = 0x20000000;
            break;
        case BiquadKind::twoPoleLowPass: // poles at 0.75 and 0.5: x/8 + 1.25 y1 - 0.375 y2
            chain.biquad[0] = 0x10000000;
            chain.biquad[3] = 0x50000000;
            chain.biquadShifts[3] = 1;
            chain.biquad[4] = -0x30000000;
            break;
    }
    return chain;
}

constexpr std::int64_t quarter = 0x20000000, half = 0x40000000, threeQuarters = 0x60000000, sevenEighths = 0x70000000;

// Types 0..6, 8 and 9, then the default set of type 7 and every other type.
constexpr Chain coefficientSets[10] = {
    makeChain (half, BiquadKind::threeTapAverage, 0),
    makeChain (threeQuarters, BiquadKind::threeTapAverage, half),
    makeChain (sevenEighths, BiquadKind::unity, 0),
    makeChain (0, BiquadKind::threeTapAverage, threeQuarters),
    makeChain (quarter, BiquadKind::twoPoleLowPass, 0),
    makeChain (0, BiquadKind::twoPoleLowPass, half),
    makeChain (half, BiquadKind::twoPoleLowPass, sevenEighths),
    makeChain (threeQuarters, BiquadKind::unity, quarter),
    makeChain (sevenEighths, BiquadKind::threeTapAverage, sevenEighths),
    makeChain (0, BiquadKind::unity, 0),
};
} // namespace

const FixedPointKernels::FilterChainCoefficients& FixedPointKernels::selectCoefficientSet (std::int32_t type) noexcept
{
    if (type >= 0 && type <= 6)
        return coefficientSets[type];
    if (type == 8 || type == 9)
        return coefficientSets[type - 1];
    return coefficientSets[9];
}

void FixedPointKernels::exportTrace (std::int32_t& w0, std::int32_t& w1, std::int32_t& w2, std::int32_t& w3, const Trace& trace) noexcept
{
    if (trace.tap != 0)
        trace.value.exportWords (&w0, &w1, &w2, &w3);
}

void FixedPointKernels::loadPolyphaseTable (const std::int32_t* coefficients, PolyphaseTable& rows) noexcept
{
    for (std::size_t tap = 0; tap < 7; ++tap)
        for (std::size_t phase = 0; phase < 4; ++phase)
            rows[phase][tap] = coefficients[tap * 4 + phase];
}

void FixedPointKernels::captureStageTap (Trace* trace, std::int32_t value, std::int32_t step) noexcept
{
    if (trace != nullptr && trace->tap == step)
        trace->value = ExtendedValue::make (value, 31);
}

void FixedPointKernels::captureStageTap (Trace* trace, const ExtendedValue& value, std::int32_t step) noexcept
{
    if (trace != nullptr && trace->tap == step)
        trace->value = value;
}

void FixedPointKernels::filterChainBlock (std::int32_t* samples, std::int32_t count, const std::int32_t* firstPole,
                                          const std::int32_t* firstShifts, const std::int32_t* biquad, const std::int32_t* biquadShifts,
                                          const std::int32_t* secondPole, const std::int32_t* secondShifts, std::int32_t tap,
                                          const TraceOutput* trace) noexcept
{
    for (std::int32_t n = 0; n < count; ++n)
        samples[n] = scaleQ31 (samples[n], unityGain);
    onePoleFilterBlock (samples, count, firstPole[0], firstPole[1], firstPole[2], firstShifts[0], firstShifts[1], tap >= 1 && tap <= 7 ? tap : 0,
                        trace);
    biquadFilterBlock (samples, count, biquad, biquadShifts, tap >= 8 && tap <= 18 ? tap : 0, trace);
    onePoleFilterBlock (samples, count, secondPole[0], secondPole[1], secondPole[2], secondShifts[0], secondShifts[1],
                        tap >= 19 && tap <= 25 ? tap - 18 : 0, trace);
    for (std::int32_t n = 0; n < count; ++n)
        samples[n] = scaleQ31 (scaleQ31 (samples[n], unityGain), unityGain);
}

void FixedPointKernels::softClipBlock (std::int32_t* samples, std::int32_t count, std::int32_t drive, std::int32_t feedback,
                                       std::int32_t threshold, std::int32_t curve, std::int32_t shift, std::int32_t tap,
                                       const TraceOutput* trace) noexcept
{
    constexpr std::int64_t below62 = (std::int64_t (1) << 62) - 1;
    std::int32_t previous = 0;
    for (std::int32_t n = 0; n < count; ++n)
    {
        const std::int32_t x = samples[n];
        const auto sum = ExtendedValue::product (drive, x, 62).shiftedLeft (std::clamp (shift, 0, 63)) + ExtendedValue::make (x, 31)
                         + ExtendedValue::product (feedback, previous, 62);
        const std::int64_t d = std::clamp (sum.toInt64Saturated(), -below62, below62);
        const std::int64_t excess = shiftRightSat ((d < 0 ? -d : d) - (std::int64_t (threshold) << 31), 63);
        const std::int64_t clipped = std::max<std::int64_t> (excess, 0);
        const std::int64_t squared = (d < 0 ? -1 : 1) * clipped * clipped;
        const std::int64_t g = shiftRightSat (squared, 63);
        const std::int64_t bent = d - g * curve;
        previous = shiftRightSat (bent, 63);
        const std::int32_t y = scaleQ31 (scaleQ31 (previous, unityGain), unityGain);
        if (tap >= 1 && tap <= 8)
        {
            const ExtendedValue taps[8] = { ExtendedValue::make (d, 62),       ExtendedValue::make (excess, 31),
                                            ExtendedValue::make (squared, 62), ExtendedValue::make (g, 31),
                                            ExtendedValue::make (g * curve, 62), ExtendedValue::make (bent, 62),
                                            ExtendedValue::make (previous, 31), ExtendedValue::make (y, 31) };
            exportTraceAt (trace, tap, taps[tap - 1], n);
        }
        samples[n] = y;
    }
}

void FixedPointKernels::onePoleFilterBlock (std::int32_t* samples, std::int32_t count, std::int32_t b0, std::int32_t b1,
                                            std::int32_t a1, std::int32_t s0, std::int32_t s1, std::int32_t tap,
                                            const TraceOutput* trace) noexcept
{
    std::int32_t x1 = 0, y1 = 0;
    for (std::int32_t n = 0; n < count; ++n)
    {
        const std::int32_t x = samples[n];
        const ExtendedValue terms[3] = { ExtendedValue::product (b0, x, 62), ExtendedValue::product (b1, x1, 62),
                                         ExtendedValue::product (a1, y1, 62) };
        const ExtendedValue shifted0 = terms[0].shiftedLeft (s0);
        const ExtendedValue shifted1 = terms[1].shiftedLeft (s1);
        const ExtendedValue sum = shifted0 + shifted1 + terms[2];
        const std::int32_t y = sum.toInt32();
        if (tap != 0)
        {
            const ExtendedValue taps[7] = { terms[0], shifted0, terms[1], shifted1, terms[2], sum, ExtendedValue::make (y, 31) };
            exportTraceAt (trace, tap, tap >= 1 && tap <= 7 ? taps[tap - 1] : ExtendedValue(), n);
        }
        samples[n] = y;
        x1 = x;
        y1 = y;
    }
}

void FixedPointKernels::biquadFilterBlock (std::int32_t* samples, std::int32_t count, const std::int32_t* c, const std::int32_t* s,
                                           std::int32_t tap, const TraceOutput* trace) noexcept
{
    std::int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (std::int32_t n = 0; n < count; ++n)
    {
        const std::int32_t x = samples[n];
        const std::int32_t inputs[5] = { x, x1, x2, y1, y2 };
        ExtendedValue products[5], shifted[5];
        ExtendedValue sum = ExtendedValue::make (0, 62);
        for (int k = 0; k < 5; ++k)
        {
            products[k] = ExtendedValue::product (c[k], inputs[k], 62);
            shifted[k] = products[k].shiftedLeft (s[k]);
            sum = sum + shifted[k];
        }
        const std::int32_t y = sum.toInt32();
        if (tap >= 8 && tap <= 17)
        {
            // Chosen before indexing: GCC 12's bounds checking computes the index of `(c ? a : b)[i]`
            // in one branch only.
            const auto* const stage = (tap - 8) % 2 == 0 ? products : shifted;
            exportTraceAt (trace, tap, stage[(tap - 8) / 2], n);
        }
        else if (tap == 18)
            exportTraceAt (trace, tap, ExtendedValue::make (y, 31), n);
        samples[n] = y;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
    }
}
} // namespace Corvane
