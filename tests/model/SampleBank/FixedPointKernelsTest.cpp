/*
 * Pins the bit-exact results of fixed-point audio kernels: saturating shifts, wide intermediate
 * values, ramps and table lookups, resamplers, filters, soft clipping and trace capture. Gains and
 * coefficients are mostly Q31, where 0x40000000 is 0.5, and resampler positions are Q13, where
 * 8192 is one sample. Many kernels work in place and advance state or a position passed by
 * reference, so tests keep copies of the input and give each run fresh state. Larger kernels are
 * compared with a reference built from the smaller ones, so a failure in a small kernel usually
 * shows up in several tests.
 */
#include "SampleBank/FixedPointKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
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
    // A code above 32 shifts right by code - 32 and rounds toward zero: -32769 with code 47 is
    // about -1.00003 and gives -1, where an arithmetic shift would give -2. Results are limited
    // evenly to plus or minus 2147483647, so the most negative int32 does not come out of a
    // saturating shift.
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
    // 2^30 x 2^30 = 2^60, which in Q62 is 0.25. toInt32() gives Q31, hence 0x20000000.
    const auto a = ExtendedValue::product (0x40000000, 0x40000000, 62); // 0.5 x 0.5 in Q62
    EXPECT_EQ (a.toInt32(), 0x20000000);
    // -0.125 held with another exponent than a, so the sums below also check that operands are
    // aligned first: 0.25 - 0.125 = 0.125, and -0.125 - 0.25 = -0.375.
    const auto b = ExtendedValue::make (-0x10000000, 31);
    EXPECT_EQ ((a + b).toInt32(), 0x10000000);
    EXPECT_EQ ((b - a).toInt32(), -0x30000000);
    EXPECT_EQ ((-a).abs().toInt32(), 0x20000000);
    // Nearly 1 shifted left by 4 is nearly 16, far outside Q31, and must stop at the limit of its
    // own sign.
    EXPECT_EQ (ExtendedValue::product (0x7FFFFFFF, 0x7FFFFFFF, 62).shiftedLeft (4).toInt32(), 2147483647);
    EXPECT_EQ (ExtendedValue::product (-0x7FFFFFFF, 0x7FFFFFFF, 62).shiftedLeft (4).toInt32(), -2147483647);
    // The first argument clears that many low bits of the magnitude, so -7 becomes -6 and not -8.
    // Clearing two bits of 7 leaves 4, which the second argument of 1 turns into 5; clearing three
    // leaves 0.
    EXPECT_EQ (ExtendedValue::make (-7, 31).convert (1, 0), -6);
    EXPECT_EQ (ExtendedValue::make (7, 31).convert (2, 1), 5);
    EXPECT_EQ (ExtendedValue::make (7, 31).convert (3, 0), 0);
    EXPECT_EQ (ExtendedValue::make (-5, 0).toInt64Saturated(), -5);
    // Words go from lowest to highest, and a negative value fills the upper ones with its sign.
    std::int32_t w[4];
    ExtendedValue::make (-2, 0).exportWords (w, w + 1, w + 2, w + 3);
    EXPECT_EQ (w[0], -2);
    EXPECT_EQ (w[3], -1);
}

TEST (FixedPointKernels, RampsTablesAndTapers)
{
    // Fields are step, target and current value. The first filled value is the current one and the
    // second is already two steps on, so 0 is followed by 20, not 10. At the target the ramp
    // holds.
    K::Ramp ramp { 10, 100, 0 };
    std::vector<std::int32_t> values (11);
    K::rampFill (ramp, values.data(), 11);
    EXPECT_EQ (values, (std::vector<std::int32_t> { 0, 20, 30, 40, 50, 60, 70, 80, 90, 100, 100 }));
    // A falling ramp has a negative step. The second step would reach -60 and is held at the
    // target of -50.
    K::Ramp down { -30, -50, 0 };
    EXPECT_EQ (K::rampStep (down), -30);
    EXPECT_EQ (K::rampStep (down), -50);
    EXPECT_EQ (K::rampStep (down), -50);

    // The 32 entries lie 2^18 apart, so 0x7C0000 = 31 x 2^18 is the last one and inputs outside
    // the range take the end entries. The extra 5000 makes the last segment steeper than the rest,
    // so using a wrong neighbour there shows. The input 3.5 x 2^18 lies midway between 3000 and
    // 4000.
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
    // Half of full scale gives a sixteenth, the fourth power of the input. The inverse is only
    // close because of integer rounding, hence the tolerance of 2.
    EXPECT_EQ (K::taper4 (0x3E0000), 0x7C0000 / 16);
    EXPECT_NEAR (K::inverseTaper4 (K::taper4 (0x3E0000)), 0x3E0000, 2);

    EXPECT_EQ (K::selectPolyphaseTable (8192, 1), 1);
    EXPECT_EQ (K::selectPolyphaseTable (7167, 1), 0);
    EXPECT_EQ (K::selectPolyphaseTable (30000, 1), 15);
    EXPECT_EQ (K::selectPolyphaseTable (30000, 0), 8);
    // Input is in cents. Negative values, values just past 2400 and NaN all take table 0, so a bad
    // transposition still gives a valid index.
    EXPECT_EQ (K::selectTranspositionTable (-1.0), 0);
    EXPECT_EQ (K::selectTranspositionTable (0.0), 1);
    EXPECT_EQ (K::selectTranspositionTable (203.0), 2);
    EXPECT_EQ (K::selectTranspositionTable (2000.0), 8);
    EXPECT_EQ (K::selectTranspositionTable (2401.0), 0);
    EXPECT_EQ (K::selectTranspositionTable (std::nan ("")), 0);
    // Clears the 13 fraction bits, leaving the position of the whole sample.
    EXPECT_EQ (K::alignToSample (3 * 8192 + 77), 3 * 8192);
}

TEST (FixedPointKernels, ResamplersAndFilters)
{
    const std::vector<std::int32_t> input { 0, 8192000, 16384000, 8192000, 0 };
    std::vector<std::int32_t> output (4);
    // Half a sample in Q13, so linear interpolation returns the mean of neighbours: (0 + 8192000)
    // / 2 = 4096000. A step of exactly one sample leaves the fraction at 4096.
    std::int32_t fraction = 4096;
    K::resampleFixed (input.data(), output.data(), 5, 4, 8192, fraction, 0, 0);
    EXPECT_EQ (output, (std::vector<std::int32_t> { 4096000, 12288000, 12288000, 4096000 }));
    EXPECT_EQ (fraction, 4096);

    // Quadratic interpolation at whole positions reproduces the input.
    fraction = 0;
    K::resampleFixed (input.data(), output.data(), 5, 4, 8192, fraction, 1, 0);
    EXPECT_EQ (output, (std::vector<std::int32_t> { 0, 8192000, 16384000, 8192000 }));

    // Taps run backwards in time: at position 2 the two halves take samples 2 and 1. At position 0
    // the second tap falls before the input and counts as 0; had it read sample 1, the result
    // would be 4096000.
    std::int32_t coefficients[7] = { 0x40000000, 0x40000000, 0, 0, 0, 0, 0 };
    EXPECT_EQ (K::polyphaseTap7 (input.data(), 5, coefficients, 2), (16384000 + 8192000) / 2);
    EXPECT_EQ (K::polyphaseTap7 (input.data(), 5, coefficients, 0), 0);

    // A one-pole with b0 = 1/2 and feedback 1/2: the step response climbs toward full input.
    std::vector<std::int32_t> step (40, 0x40000000);
    std::vector<std::int32_t> w0 (40), w1 (40), w2 (40), w3 (40);
    K::TraceOutput trace { { w0.data(), w1.data(), w2.data(), w3.data() } };
    // The input is 0.5, so the first output is 0.25 and the second 0.25 + 0.25 / 2 = 0.375,
    // heading for 0.5. Trace tap 7 records the output, so w0 must match the filtered samples.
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
    // 999 and not 1000, because the largest Q31 coefficient is just below 1 and the product is cut
    // toward zero.
    EXPECT_EQ (impulse, (std::vector<std::int32_t> { 0, 0, 999, 0 }));

    std::vector<std::int32_t> gained { 1 << 20, 1 << 20, 1 << 20 };
    // Gains are Q15, with 0x8000 as 1. Here the first sample takes the current gain and each later
    // one is a single step on: 0.5, 0.75, 1.
    K::applyGainRamp (gained.data(), 3, 0x2000, 0x8000, 0x4000);
    EXPECT_EQ (gained, (std::vector<std::int32_t> { 1 << 19, (1 << 19) + (1 << 18), 1 << 20 }));
}

namespace
{
// Multiplies by 0x7FFF0000, just below 1 in Q31, and truncates after each pass. Expected values
// must repeat the pass as often as the kernel does, since one multiplication by the combined
// factor could round differently.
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
    // With this frequency each integrator adds its whole input. The first row stores 0.125 in both
    // states; in the second the input is 0, so the high-pass is -0.125, the band-pass 0.125 -
    // 0.125 = 0 and the low-pass stays at 0.125.
    const Step steps[] = {
        { 0x20000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000, 0x10000000 },
        { 0, 0, -0x10000000, 0, 0x10000000, 0, 0x10000000 },
    };
    for (const auto& step : steps)
    {
        std::int32_t outputs[4];
        for (std::int32_t output = 0; output < 4; ++output)
        {
            // The core advances the states, so each output is read from a copy. Only the traced
            // call below moves the real stage on to the next row.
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
    // 2 x 0.5 x 0.125 = 0.125 is subtracted from a zero input.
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
    // 0.5 times the input gain 0.5 times the coefficient 0.5 is 0.125, followed by two output
    // scalings. The bypassed call skips all of it but one scaling.
    EXPECT_EQ (K::filterStage (0x40000000, gains), scaled (0x10000000, 2));
    EXPECT_EQ (K::filterStage (0x40000000, gains, nullptr, true), scaled (0x40000000, 1));
}

TEST (FixedPointKernels, DualFilterWiringAndSaturation)
{
    K::FilterStageParameters half; // passes C x = x / 2 at output 0
    half.input = 0x40000000;
    half.inputGain = 0x7FFF; // Q15 just below 1
    // The block takes its input gain in Q15 and a single stage takes it in Q31, so 0x7FFF becomes
    // 0x7FFF0000. The parameters come by value, so each call starts from clear states.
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
    // Serial sends one stage's output through another, and parallel adds two paths. Both filters
    // are equal, so these sums pin how many stages a path has, not which filter comes first.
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
    // Each path gives nearly -1, and their sum of nearly -2 has to be limited to -2147483647.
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
        // The three filters are neutral, so what remains is one scaling for each. Any rounding
        // added inside a filter would show as a difference.
        EXPECT_EQ (samples[n], scaled (input[n], 3)) << n;
        // Tap 19: the second filter's b0 x, exactly, in Q62.
        const std::int64_t expected = std::int64_t (0x40000000) * scaled (input[n], 1);
        // The low word goes through uint32 first; a negative one would otherwise spread its sign
        // over the upper half.
        EXPECT_EQ ((std::int64_t (std::uint32_t (words[1][n])) << 32) | std::uint32_t (words[0][n]), expected) << n;
    }

    // Soft clip: without drive, feedback or curve, only the two scalings; with a curve, a
    // limit above the threshold that is odd and never reaches the most negative int32.
    std::vector<std::int32_t> plain { 0x7FFFFFFF, -0x7FFFFFFF, 0x1000 };
    K::softClipBlock (plain.data(), 3, 0, 0, 0x10000000, 0, 0);
    EXPECT_EQ (plain, (std::vector<std::int32_t> { scaled (0x7FFFFFFF, 2), scaled (-0x7FFFFFFF, 2), scaled (0x1000, 2) }));

    std::vector<std::int32_t> loud { 0x60000000, -0x60000000, 0x08000000, -2147483647 };
    K::softClipBlock (loud.data(), 4, 0x7FFFFFFF, 0, 0x20000000, 0x7FFFFFFF, 4);
    // The first two inputs are equal and opposite and lie above the threshold: the positive one
    // must be held down, and the negative one must mirror it exactly.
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
        // A step of 9000 is about 1.1 samples, so 40 outputs end near sample 44 of 64 and none of
        // them depends on what happens past the input.
        K::resampleFixed (input.data(), fixed.data(), 64, 40, 9000, fixedFraction, type, 0);
        K::resampleVariable (input.data(), variable.data(), 64, 40, steps.data(), variableFraction, type, 0);
        // A ramp with step 0 that is already on its target is a constant step, so the three
        // resamplers must agree in samples and in the fraction they leave.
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
    // The steps move the read position to samples 0, 1, 3, 5, 7 and 9. A step takes effect only
    // after its output has been made.
    const std::int32_t steps[6] = { 8192, 16384, 16384, 16384, 16384, 16384 }; // rampFill: 8192, then two steps
    for (int k = 0; k < 6; ++k)
    {
        const std::int32_t one = 1;
        // The resampler updates the fraction it is given, so it gets a local copy and position
        // stays the only record of where the next output lies.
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

TEST (FixedPointKernels, TraceHelpers)
{
    // Export: word 1 carries bit 0 of hi in its top bit; a clear selector writes nothing.
    struct Case
    {
        ExtendedValue value;
        std::int32_t words[4];
    };
    ExtendedValue bit63;
    // hi counts units of 2^63 and lo holds the 63 bits below, so this value is exactly 2^63 and
    // lands in the top bit of word 1.
    bit63.hi = 1;
    ExtendedValue low;
    low.lo = 0x123456789ABCDEFULL;
    const Case cases[] = {
        { bit63, { 0, std::int32_t (0x80000000u), 0, 0 } },
        { low, { std::int32_t (0x89ABCDEFu), 0x01234567, 0, 0 } },
        { ExtendedValue::make (-1, 62), { -1, -1, -1, -1 } },
        { ExtendedValue::make (-(std::int64_t (1) << 40), 0), { 0, -256, -1, -1 } },
    };
    for (const auto& c : cases)
    {
        std::int32_t w[4] = { 7, 7, 7, 7 };
        K::exportTrace (w[0], w[1], w[2], w[3], { 3, c.value });
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (w[i], c.words[i]) << "word " << i;
        // The words still hold the previous export, so an unwanted write would replace word 0 with
        // 5.
        K::exportTrace (w[0], w[1], w[2], w[3], { 0, ExtendedValue::make (5, 0) });
        EXPECT_EQ (w[0], c.words[0]);
    }

    // Tap-major: coefficient 4 t + p is tap t of phase p.
    std::int32_t coefficients[28];
    for (int i = 0; i < 28; ++i)
        coefficients[i] = i;
    // Phase 3, tap 2 is found at 4 x 2 + 3 = 11.
    K::PolyphaseTable rows {};
    K::loadPolyphaseTable (coefficients, rows);
    EXPECT_EQ (rows[0], (std::array<std::int32_t, 7> { 0, 4, 8, 12, 16, 20, 24 }));
    EXPECT_EQ (rows[3], (std::array<std::int32_t, 7> { 3, 7, 11, 15, 19, 23, 27 }));

    // Gain steps capture the Q31 value, product steps the exact one, each only at its step.
    K::Trace trace { 2, {} };
    K::captureStageTap (&trace, 0x1234, 1);
    EXPECT_TRUE (trace.value.isZero());
    K::captureStageTap (&trace, 0x1234, 2);
    EXPECT_EQ (trace.value.toInt32(), 0x1234);
    K::captureStageTap (&trace, ExtendedValue::product (0x40000000, 0x40000000, 62), 2);
    EXPECT_EQ (trace.value.exponent, 62);
    EXPECT_EQ (trace.value.toInt32(), 0x20000000);
    K::captureStageTap (nullptr, 1, 2); // no record: nothing to do
}

TEST (FixedPointKernels, CurvePairLookupStepsThenLooksUp)
{
    struct Case
    {
        std::int32_t type, tableType;
        bool tapered;
    };
    // Types 9 and 10 taper the first control; types outside 0..11 take type 0's tables.
    const Case cases[] = { { 0, 0, false }, { 8, 8, false }, { 9, 9, true }, { 10, 10, true }, { 11, 11, false }, { 12, 0, false },
                           { -1, 0, false } };
    for (const auto& c : cases)
    {
        // Each control is a ramp of step, target and current. Channel 0 moves to 0x133456 and
        // 0x298000. In channel 1 the second control would reach 0x7F0000 and stops at 0x7C0000.
        K::CurveControls channels[2] = { { { 0x10000, 0x7C0000, 0x123456 }, { -0x8000, 0, 0x2A0000 } },
                                         { { 0x20000, 0x7C0000, 0x3C0000 }, { 0x40000, 0x7C0000, 0x7B0000 } } };
        const std::int32_t types[2] = { c.type, 3 };
        std::int32_t outputs[2][3];
        K::curvePairLookup (channels, types, outputs);
        EXPECT_EQ (channels[0].first.current, 0x133456);
        EXPECT_EQ (channels[0].second.current, 0x298000);
        EXPECT_EQ (channels[1].second.current, 0x7C0000); // stepped onto the target
        const std::int32_t x = c.tapered ? K::taper4 (0x133456) : 0x133456;
        for (int k = 0; k < 3; ++k)
        {
            // The ramps move first and the lookup uses the new values. The second control picks
            // the row and the first the place along it; three tables per type give the three
            // outputs.
            EXPECT_EQ (outputs[0][k], K::tableLookup2D (x, 0x298000, K::getCurveTable (c.tableType, k).rows)) << c.type << " " << k;
            EXPECT_EQ (outputs[1][k], K::tableLookup (0x3E0000, K::getCurveTable (3, k).rows[31])) << k; // past the last row
        }
    }
    // Guards against the types sharing one table, which the comparisons above could not notice.
    EXPECT_NE (K::getCurveTable (1, 0).rows[5][5], K::getCurveTable (2, 0).rows[5][5]);
}

TEST (FixedPointKernels, ModulatedDualFilterFollowsItsControls)
{
    K::FilterStageParameters first;
    first.frequency = 0x08000000;
    first.damping = 0x10000000;
    first.input = 0x40000000;
    first.inputGain = 0x7FFF;
    first.output = 3;
    auto second = first;
    second.output = 2;
    // Rising and falling ramps are mixed, and type 9 below brings in the tapered first control.
    const K::CurveControls startControls[2] = { { { 0x20000, 0x7C0000, 0x100000 }, { 0x10000, 0x400000, 0 } },
                                                { { -0x30000, 0, 0x600000 }, { 0, 0, 0x200000 } } };
    const std::int32_t types[2] = { 2, 9 };
    std::vector<std::int32_t> input (24);
    for (std::size_t n = 0; n < input.size(); ++n)
        input[n] = std::int32_t (std::sin (double (n) * 0.7) * 1.5e9);
    const auto count = std::int32_t (input.size());

    for (bool serial : { false, true })
    {
        // Reference: one sample at a time through the plain dual filter, the coefficients taken
        // from the curve lookup after each sample.
        auto refFirst = first, refSecond = second;
        K::CurveControls refControls[2] = { startControls[0], startControls[1] };
        std::vector<std::int32_t> expected = input;
        std::vector<std::array<std::int32_t, 6>> expectedCoefficients (input.size());
        for (std::int32_t n = 0; n < count; ++n)
        {
            // Taken before the sample is filtered: sample n runs with the coefficients looked up
            // after sample n - 1, and sample 0 with the caller's own.
            expectedCoefficients[std::size_t (n)] = { refFirst.frequency, refFirst.damping, refFirst.input,
                                                      refSecond.frequency, refSecond.damping, refSecond.input };
            K::dualFilterBlock (&expected[std::size_t (n)], 1, refFirst, refSecond, true, serial);
            std::int32_t next[2][3];
            K::curvePairLookup (refControls, types, next);
            refFirst.frequency = next[0][0], refFirst.damping = next[0][1], refFirst.input = next[0][2];
            refSecond.frequency = next[1][0], refSecond.damping = next[1][1], refSecond.input = next[1][2];
        }

        auto stage1 = first, stage2 = second;
        K::CurveControls controls[2] = { startControls[0], startControls[1] };
        std::vector<std::int32_t> samples = input;
        std::vector<std::int32_t> columns[6];
        // -7 marks entries the block does not touch, which is how the unwritten first row is
        // recognised.
        for (auto& column : columns)
            column.assign (input.size(), -7);
        std::int32_t* const outputs[6] = { columns[0].data(), columns[1].data(), columns[2].data(),
                                           columns[3].data(), columns[4].data(), columns[5].data() };
        K::modulatedDualFilterBlock (samples.data(), count, stage1, stage2, true, serial, controls, types, outputs);

        EXPECT_EQ (samples, expected) << serial;
        for (int c = 0; c < 6; ++c)
        {
            EXPECT_EQ (columns[c][0], -7) << "the first sample's coefficients are not written";
            for (std::size_t n = 1; n < input.size(); ++n)
                EXPECT_EQ (columns[c][n], expectedCoefficients[n][std::size_t (c)]) << c << " at " << n;
        }
        EXPECT_EQ (stage1.s1, refFirst.s1);
        EXPECT_EQ (stage2.s2, refSecond.s2);
        // The lookup also runs after the last sample, so a following block can start with these
        // coefficients.
        EXPECT_EQ (stage2.input, refSecond.input); // left ready for the next sample
        EXPECT_EQ (stage1.inputGain, 0x7FFF);      // still the caller's Q15
    }
}

TEST (FixedPointKernels, ResampleByCentsMatchesThePolyphaseConverter)
{
    std::vector<std::int32_t> input (40);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = std::int32_t (std::cos (double (i) * 0.45) * 1.2e9);
    // Table 0 on both sides: the fixed resampler below names it by its index, this call by
    // reference.
    const auto& table = K::getPolyphaseTable (0);

    // Exact ratios: output j at (j + 1) x ratio + phase is the fixed-step polyphase converter's
    // output at the same Q13 position, past the end of the input too.
    struct Case
    {
        double cents, phase;
        std::int32_t outputs;
        double phaseOut;
    };
    // These cents give the ratios 1, 2, 1/2, 4 and 1/4, and the phases are binary fractions, so
    // Q13 holds each position exactly and equality can be demanded. Some runs go past the 40 input
    // samples to cover the zeros there.
    const Case cases[] = {
        { 0, 0, 30, 0 },
        { 0, 0.3125, 50, 0.125 }, // 0.3125 x 4 = 1.25: phase 1, fraction 2048
        { 1200, 0.25, 25, 0 },
        { -1200, 0.125, 60, 0.25 },
        { 2400, 0.0625, 12, 0.125 },
        { -2400, 0.75, 100, 0.0 },
    };
    for (const auto& c : cases)
    {
        const double ratio = std::exp2 (c.cents / 1200.0);
        std::vector<std::int32_t> expected (std::size_t (c.outputs), 0), actual (std::size_t (c.outputs), 99);
        // The first output lies one whole step after the phase, not at the phase itself.
        std::int32_t start = std::int32_t ((ratio + c.phase) * 8192);
        K::resampleFixed (input.data(), expected.data(), 40, c.outputs, std::int32_t (ratio * 8192), start, 2, 0);
        double phase = c.phase;
        EXPECT_EQ (K::resampleByCents (input.data(), actual.data(), 40, c.outputs, c.cents, phase, table), 0);
        EXPECT_EQ (actual, expected) << c.cents << " cents, phase " << c.phase;
        // The phase left behind comes from the position between two of the four table phases. At
        // -1200 cents, 60 outputs end at 60 x 0.5 + 0.125 = 30.125; 0.125 x 4 = 0.5 is the
        // fraction 4096, and 4096 / 16384 = 0.25.
        EXPECT_EQ (phase, c.phaseOut) << c.cents; // the last 13-bit fraction x 2^-14
    }

    // No input, a negative position or a position that is not a number: zeros, no reads.
    std::vector<std::int32_t> silent (4, 5);
    // With a ratio of 1 the four positions are -9 to -6, all before the input.
    double phase = -10.0;
    EXPECT_EQ (K::resampleByCents (input.data(), silent.data(), 40, 4, 0, phase, table), 0);
    EXPECT_EQ (silent, std::vector<std::int32_t> (4, 0));
    phase = 0;
    std::fill (silent.begin(), silent.end(), 5);
    // A null input is allowed together with a count of 0, since nothing is read then.
    K::resampleByCents (nullptr, silent.data(), 0, 4, 100, phase, table);
    EXPECT_EQ (silent, std::vector<std::int32_t> (4, 0));
    phase = 0;
    K::resampleByCents (input.data(), silent.data(), 40, 4, std::nan (""), phase, table);
    EXPECT_EQ (silent, std::vector<std::int32_t> (4, 0));
    EXPECT_EQ (phase, 0.0);
}

TEST (FixedPointKernels, CoefficientSetsAreDistinctStableAndPassDc)
{
    // Type 7 and every type outside 0..9 share the default set; the nine others are their own.
    for (std::int32_t type : { 7, 10, -1, 1000 })
        EXPECT_EQ (&K::selectCoefficientSet (type), &K::selectCoefficientSet (7)) << type;
    auto sameContent = [] (const K::FilterChainCoefficients& a, const K::FilterChainCoefficients& b)
    { return std::memcmp (&a, &b, sizeof a) == 0; };
    // Visits each pair once. Type 7 is included, so the default set must differ from the others
    // too.
    for (std::int32_t a = 0; a <= 9; ++a)
        for (std::int32_t b = a + 1; b <= 9; ++b)
            EXPECT_FALSE (sameContent (K::selectCoefficientSet (a), K::selectCoefficientSet (b))) << a << " and " << b;

    // Through the filter chain, a step settles at the three 0x7FFF0000 scalings of its level.
    for (std::int32_t type = 0; type <= 9; ++type)
    {
        const auto& set = K::selectCoefficientSet (type);
        // 400 samples give each set time to settle, so the last one shows the gain for a constant
        // input. The tolerance of 64 leaves room for rounding inside the recursive filters.
        std::vector<std::int32_t> step (400, 0x30000000);
        K::filterChainBlock (step.data(), 400, set.firstPole, set.firstShifts, set.biquad, set.biquadShifts, set.secondPole,
                             set.secondShifts);
        EXPECT_NEAR (step.back(), scaled (0x30000000, 3), 64) << type;
        for (auto y : step)
            ASSERT_LE (y, scaled (0x30000000, 3) + 64) << type; // low-passes: no overshoot
    }
}
