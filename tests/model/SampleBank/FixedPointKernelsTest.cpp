#include "SampleBank/FixedPointKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Corvane;
using K = FixedPointKernels;

TEST (FixedPointKernels, SaturatingShiftAndSaturation)
{
    struct Case
    {
        std::int64_t x;
        std::int32_t code, expected;
    };
    const Case cases[] = {
        { -32769, 47, -1 },
        { std::int64_t (1) << 46, 47, 2147483647 },
        { -(std::int64_t (1) << 46), 47, -2147483647 },
        { (std::int64_t (1) << 46) - 1, 47, 2147483647 },
        { -65536, 47, -2 },
        { 0x1FFFFFFFFLL, 32, -1 }, // code 32 and below: truncation to 32 bits
        { 3, 33, 1 },
        { -3, 33, -1 },
        { std::int64_t (1) << 62, 63, 2147483647 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (K::shiftRightSat (c.x, c.code), c.expected) << c.x << " code " << c.code;
    EXPECT_EQ (K::saturate32 (std::int64_t (-1) << 40), -2147483647);
    EXPECT_EQ (K::saturate32 (-2147483647), -2147483647);
}

TEST (FixedPointKernels, ExtendedValueArithmetic)
{
    const auto a = ExtendedValue::product (0x40000000, 0x40000000, 62); // 0.5 x 0.5 in Q62
    EXPECT_EQ (a.toInt32(), 0x20000000);
    const auto b = ExtendedValue::make (-0x10000000, 31);
    EXPECT_EQ ((a + b).toInt32(), 0x10000000);
    EXPECT_EQ ((b - a).toInt32(), -0x30000000);
    EXPECT_EQ ((-a).abs().toInt32(), 0x20000000);
    EXPECT_EQ (ExtendedValue::product (0x7FFFFFFF, 0x7FFFFFFF, 62).shiftedLeft (4).toInt32(), 2147483647);
    EXPECT_EQ (ExtendedValue::product (-0x7FFFFFFF, 0x7FFFFFFF, 62).shiftedLeft (4).toInt32(), -2147483647);
    EXPECT_EQ (ExtendedValue::make (-7, 31).convert (1, 0), -6);
    EXPECT_EQ (ExtendedValue::make (7, 31).convert (2, 1), 5);
    EXPECT_EQ (ExtendedValue::make (7, 31).convert (3, 0), 0);
    EXPECT_EQ (ExtendedValue::make (-5, 0).toInt64Saturated(), -5);
    std::int32_t w[4];
    ExtendedValue::make (-2, 0).exportWords (w, w + 1, w + 2, w + 3);
    EXPECT_EQ (w[0], -2);
    EXPECT_EQ (w[3], -1);
}

TEST (FixedPointKernels, RampsTablesAndTapers)
{
    K::Ramp ramp { 10, 100, 0 };
    std::vector<std::int32_t> values (11);
    K::rampFill (ramp, values.data(), 11);
    EXPECT_EQ (values, (std::vector<std::int32_t> { 0, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100 }));
    K::Ramp down { -30, -50, 0 };
    EXPECT_EQ (K::rampStep (down), -30);
    EXPECT_EQ (K::rampStep (down), -50);
    EXPECT_EQ (K::rampStep (down), -50);

    std::int32_t row[32];
    for (int i = 0; i < 32; ++i)
        row[i] = i * 1000 + (i == 31 ? 5000 : 0);
    EXPECT_EQ (K::tableLookup (-1, row), 0);
    EXPECT_EQ (K::tableLookup (0x7C0000, row), row[31]);
    const auto justBelow = K::tableLookup (0x7C0000 - 1, row);
    EXPECT_GT (justBelow, row[30]);
    EXPECT_LT (justBelow, row[31]);
    EXPECT_EQ (K::tableLookup (0x20000 + (3 << 18), row), 3500);

    EXPECT_EQ (K::taper4 (0x7C0000), 0x7C0000);
    EXPECT_EQ (K::taper4 (0x3E0000), 0x7C0000 / 16);
    EXPECT_NEAR (K::inverseTaper4 (K::taper4 (0x3E0000)), 0x3E0000, 2);

    EXPECT_EQ (K::selectPolyphaseTable (8192, 1), 1);
    EXPECT_EQ (K::selectPolyphaseTable (7167, 1), 0);
    EXPECT_EQ (K::selectPolyphaseTable (30000, 1), 15);
    EXPECT_EQ (K::selectPolyphaseTable (30000, 0), 8);
    EXPECT_EQ (K::selectTranspositionTable (-1.0), 0);
    EXPECT_EQ (K::selectTranspositionTable (0.0), 1);
    EXPECT_EQ (K::selectTranspositionTable (203.0), 2);
    EXPECT_EQ (K::selectTranspositionTable (2000.0), 8);
    EXPECT_EQ (K::selectTranspositionTable (2401.0), 0);
    EXPECT_EQ (K::selectTranspositionTable (std::nan ("")), 0);
    EXPECT_EQ (K::alignToSample (3 * 8192 + 77), 3 * 8192);
}

TEST (FixedPointKernels, ResamplersAndFilters)
{
    const std::vector<std::int32_t> input { 0, 8192000, 16384000, 8192000, 0 };
    std::vector<std::int32_t> output (4);
    std::int32_t fraction = 4096;
    K::resampleFixed (input.data(), output.data(), 5, 4, 8192, fraction, 0, 0);
    EXPECT_EQ (output, (std::vector<std::int32_t> { 4096000, 12288000, 12288000, 4096000 }));
    EXPECT_EQ (fraction, 4096);

    // Quadratic interpolation at whole positions reproduces the input.
    fraction = 0;
    K::resampleFixed (input.data(), output.data(), 5, 4, 8192, fraction, 1, 0);
    EXPECT_EQ (output, (std::vector<std::int32_t> { 0, 8192000, 16384000, 8192000 }));

    std::int32_t coefficients[7] = { 0x40000000, 0x40000000, 0, 0, 0, 0, 0 };
    EXPECT_EQ (K::polyphaseTap7 (input.data(), 5, coefficients, 2), (16384000 + 8192000) / 2);
    EXPECT_EQ (K::polyphaseTap7 (input.data(), 5, coefficients, 0), 0);

    // A one-pole with b0 = 1/2 and feedback 1/2: the step response climbs toward full input.
    std::vector<std::int32_t> step (40, 0x40000000);
    std::vector<std::int32_t> w0 (40), w1 (40), w2 (40), w3 (40);
    K::TraceOutput trace { { w0.data(), w1.data(), w2.data(), w3.data() } };
    K::onePoleFilterBlock (step.data(), 40, 0x40000000, 0, 0x40000000, 0, 0, 7, &trace);
    EXPECT_EQ (step[0], 0x20000000);
    EXPECT_EQ (step[1], 0x30000000);
    EXPECT_GT (step[39], 0x3FFF0000);
    EXPECT_EQ (w0[1], 0x30000000);

    // A biquad that only passes x[n-2].
    std::vector<std::int32_t> impulse { 1000, 0, 0, 0 };
    const std::int32_t biquad[5] = { 0, 0, 0x7FFFFFFF, 0, 0 };
    const std::int32_t shifts[5] = { 0, 0, 0, 0, 0 };
    K::biquadFilterBlock (impulse.data(), 4, biquad, shifts);
    EXPECT_EQ (impulse, (std::vector<std::int32_t> { 0, 0, 999, 0 }));

    std::vector<std::int32_t> gained { 1 << 20, 1 << 20, 1 << 20 };
    K::applyGainRamp (gained.data(), 3, 0x2000, 0x8000, 0x4000);
    EXPECT_EQ (gained, (std::vector<std::int32_t> { 1 << 19, (1 << 19) + (1 << 18), 1 << 20 }));
}

namespace
{
std::int32_t scaled (std::int32_t x, int times)
{
    for (int i = 0; i < times; ++i)
        x = K::shiftRightSat (std::int64_t (x) * 0x7FFF0000, 63);
    return x;
}
} // namespace

TEST (FixedPointKernels, StateVariableStageIntegratesExactly)
{
    // A = 0.5, B = 0, C = 0.5: one step of 0.25 reaches 0.125 in every output.
    K::FilterStageParameters stage;
    stage.frequency = 0x40000000;
    stage.input = 0x40000000;
    struct Step
    {
        std::int32_t x;
        std::int32_t w, hp, bp, lp, s1, s2;
    };
    const Step steps[] = {
        { 0x20000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000 },
        { 0, 0, -0x10000000, 0, 0x10000000, 0, 0x10000000 },
    };
    for (const auto& step : steps)
    {
        std::int32_t outputs[4];
        for (std::int32_t output = 0; output < 4; ++output)
        {
            auto copy = stage;
            copy.output = output;
            outputs[output] = K::stateVariableCore (step.x, copy);
        }
        EXPECT_EQ (outputs[0], step.w);
        EXPECT_EQ (outputs[1], step.hp);
        EXPECT_EQ (outputs[2], step.bp);
        EXPECT_EQ (outputs[3], step.lp);
        K::Trace trace { 5, {} }; // tap 5: w
        K::stateVariableCore (step.x, stage, &trace);
        EXPECT_EQ (trace.value.toInt32(), step.w);
        EXPECT_EQ (stage.s1, step.s1);
        EXPECT_EQ (stage.s2, step.s2);
    }

    // Damping feeds back 2 B s1.
    K::FilterStageParameters damped;
    damped.damping = 0x40000000;
    damped.s1 = 0x10000000;
    EXPECT_EQ (K::stateVariableCore (0, damped), -0x10000000);

    // State mode 1 moves each state one unit toward zero.
    K::FilterStageParameters rounding;
    rounding.frequency = 0x40000000;
    rounding.input = 0x40000000;
    rounding.stateMode = 1;
    K::stateVariableCore (0x20000000, rounding);
    EXPECT_EQ (rounding.s1, 0x10000000 - 1);

    // A stage: input gain, core, both output gains; bypassed, only output gain 2.
    K::FilterStageParameters gains;
    gains.input = 0x40000000;
    gains.inputGain = 0x40000000;
    EXPECT_EQ (K::filterStage (0x40000000, gains), scaled (0x10000000, 2));
    EXPECT_EQ (K::filterStage (0x40000000, gains, nullptr, true), scaled (0x40000000, 1));
}

TEST (FixedPointKernels, DualFilterWiringAndSaturation)
{
    K::FilterStageParameters half; // passes C x = x / 2 at output 0
    half.input = 0x40000000;
    half.inputGain = 0x7FFF; // Q15 just below 1
    auto stage = [] (std::int32_t x, K::FilterStageParameters p) {
        p.inputGain = 0x7FFF0000;
        return K::filterStage (x, p);
    };
    const std::int32_t x = 0x40000000;
    struct Case
    {
        bool parallel, serial;
        std::int32_t expected;
    };
    const Case cases[] = {
        { false, false, stage (x, half) },
        { false, true, stage (stage (x, half), half) },
        { true, false, stage (x, half) + stage (x, half) },
        { true, true, stage (stage (x, half), half) + stage (x, half) },
    };
    for (const auto& c : cases)
    {
        auto first = half, second = half;
        std::int32_t samples[1] = { x };
        K::dualFilterBlock (samples, 1, first, second, c.parallel, c.serial);
        EXPECT_EQ (samples[0], c.expected) << c.parallel << c.serial;
    }

    // Two full-scale negative paths added never give the most negative int32.
    K::FilterStageParameters full;
    full.input = 0x7FFFFFFF;
    full.inputGain = 0x7FFF;
    auto first = full, second = full;
    std::int32_t samples[2] = { -2147483647, -2147483647 };
    K::dualFilterBlock (samples, 2, first, second, true, false);
    EXPECT_EQ (samples[0], -2147483647);
}

TEST (FixedPointKernels, FilterChainAndSoftClip)
{
    // Unity filters (0.5 shifted left once): the chain is three 0x7FFF0000 scalings.
    const std::int32_t pole[3] = { 0x40000000, 0, 0 }, poleShifts[2] = { 1, 0 };
    const std::int32_t biquad[5] = { 0x40000000, 0, 0, 0, 0 }, biquadShifts[5] = { 1, 0, 0, 0, 0 };
    std::vector<std::int32_t> samples { 0x40000000, -0x12345678, 0, 2147483647 };
    const auto input = samples;
    std::vector<std::int32_t> words[4];
    K::TraceOutput trace;
    for (int w = 0; w < 4; ++w)
    {
        words[w].resize (samples.size());
        trace.words[w] = words[w].data();
    }
    K::filterChainBlock (samples.data(), std::int32_t (samples.size()), pole, poleShifts, biquad, biquadShifts, pole, poleShifts, 19, &trace);
    for (std::size_t n = 0; n < samples.size(); ++n)
    {
        EXPECT_EQ (samples[n], scaled (input[n], 3)) << n;
        // Tap 19: the second filter's b0 x, exactly, in Q62.
        const std::int64_t expected = std::int64_t (0x40000000) * scaled (input[n], 1);
        EXPECT_EQ ((std::int64_t (std::uint32_t (words[1][n])) << 32) | std::uint32_t (words[0][n]), expected) << n;
    }

    // Soft clip: without drive, feedback or curve, only the two scalings; with a curve, a
    // limit above the threshold that is odd and never reaches the most negative int32.
    std::vector<std::int32_t> plain { 0x7FFFFFFF, -0x7FFFFFFF, 0x1000 };
    K::softClipBlock (plain.data(), 3, 0, 0, 0x10000000, 0, 0);
    EXPECT_EQ (plain, (std::vector<std::int32_t> { scaled (0x7FFFFFFF, 2), scaled (-0x7FFFFFFF, 2), scaled (0x1000, 2) }));

    std::vector<std::int32_t> loud { 0x60000000, -0x60000000, 0x08000000, -2147483647 };
    K::softClipBlock (loud.data(), 4, 0x7FFFFFFF, 0, 0x20000000, 0x7FFFFFFF, 4);
    EXPECT_LT (loud[0], scaled (0x7FFFFFFF, 2));
    EXPECT_EQ (loud[1], -loud[0]);
    EXPECT_GE (loud[3], -2147483647);
}

TEST (FixedPointKernels, VariableAndRampedResamplers)
{
    std::vector<std::int32_t> input (64);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = std::int32_t (std::sin (double (i) * 0.3) * 1.0e9);
    for (std::int32_t type : { 0, 1, 2 })
    {
        std::vector<std::int32_t> fixed (40), variable (40), ramped (40);
        std::int32_t fixedFraction = 100, variableFraction = 100, rampedFraction = 100;
        const std::vector<std::int32_t> steps (40, 9000);
        K::resampleFixed (input.data(), fixed.data(), 64, 40, 9000, fixedFraction, type, 0);
        K::resampleVariable (input.data(), variable.data(), 64, 40, steps.data(), variableFraction, type, 0);
        EXPECT_EQ (K::resampleRamped (input.data(), ramped.data(), 64, 40, { 0, 9000, 9000 }, rampedFraction, type, 0), 0);
        EXPECT_EQ (variable, fixed) << type;
        EXPECT_EQ (ramped, fixed) << type;
        EXPECT_EQ (variableFraction, fixedFraction) << type;
    }

    // A ramp of steps places output k where the filled steps lead.
    std::vector<std::int32_t> ramped (6), expected (6);
    std::int32_t fraction = 0;
    K::resampleRamped (input.data(), ramped.data(), 64, 6, { 4096, 16384, 8192 }, fraction, 0, 0);
    std::int64_t position = 0;
    const std::int32_t steps[6] = { 8192, 16384, 16384, 16384, 16384, 16384 }; // rampFill: 8192, then two steps
    for (int k = 0; k < 6; ++k)
    {
        const std::int32_t one = 1;
        std::int32_t at = std::int32_t (position & 0x1FFF);
        K::resampleFixed (input.data() + (position >> 13), &expected[std::size_t (k)], 64 - std::int32_t (position >> 13), one, 0, at, 0, 0);
        position += steps[k];
    }
    EXPECT_EQ (ramped, expected);

    // Past the input the polyphase converter gives 0.
    std::vector<std::int32_t> beyond (4, 7);
    std::int32_t far = 70 << 13;
    const std::int32_t same[4] = { 8192, 8192, 8192, 8192 };
    K::resampleVariable (input.data(), beyond.data(), 64, 4, same, far, 2, 0);
    EXPECT_EQ (beyond, std::vector<std::int32_t> (4, 0));
}
