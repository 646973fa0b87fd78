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
