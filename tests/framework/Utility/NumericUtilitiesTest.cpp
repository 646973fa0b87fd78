/*
 * Checks the fixed-point pitch conversions, a small matrix product and the saturating
 * float-to-integer casts against exact numbers. The pitch tests look at the tables first and then
 * at the functions that clamp, look up and interpolate.
 */
#include "Utility/NumericUtilities.h"
#include "Utility/SaturatingCast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;

TEST (NumericUtilities, MatrixProduct)
{
    const Matrix2x2 a { 1.0f, 2.0f, 3.0f, 4.0f };
    const Matrix2x2 b { 5.0f, 6.0f, 7.0f, 8.0f };
    // Elements are stored row by row: the first is 1*5 + 2*7 = 19, the second 1*6 + 2*8 = 22.
    // Swapping the operands gives another result, which pins the order.
    EXPECT_EQ (multiplyMatrix2x2 (a, b), (Matrix2x2 { 19.0f, 22.0f, 43.0f, 50.0f }));
    EXPECT_EQ (multiplyMatrix2x2 (b, a), (Matrix2x2 { 23.0f, 34.0f, 31.0f, 46.0f }));
}

TEST (NumericUtilities, PitchTableCheckValues)
{
    // The tables start at semitone -128, so semitone s is at index s + 128. A ratio of 1.0 is
    // 16777216 (2 to the 24th), and 12 semitones double it.
    const auto ratio = [] (int s) { return pitchRatioTable()[static_cast<std::size_t> (s + 128)]; };
    const auto increment = [] (int s) { return pitchIncrementTable()[static_cast<std::size_t> (s + 128)]; };
    const auto& fraction = pitchFractionTable();

    EXPECT_EQ (ratio (0), 16777216);
    EXPECT_EQ (ratio (1), 17774841);
    EXPECT_EQ (ratio (-128), 10321);
    EXPECT_EQ (ratio (69), 902905650);
    EXPECT_EQ (ratio (12), 33554432);
    EXPECT_EQ (increment (0), 39370533u);
    EXPECT_EQ (increment (-128), 24220u);
    EXPECT_EQ (increment (69), 2118818593u);
    EXPECT_EQ (fraction[0], 0);
    EXPECT_EQ (fraction[1], 236);
    EXPECT_EQ (fraction[128], 30725);
    EXPECT_EQ (fraction[256], 62351);

    for (std::size_t i = 1; i < pitchRatioTable().size(); ++i)
        ASSERT_LT (pitchRatioTable()[i - 1], pitchRatioTable()[i]);
}

TEST (NumericUtilities, PitchToRatio)
{
    EXPECT_EQ (pitchToRatio (0), 16777216u);
    EXPECT_EQ (pitchToRatio (0x10000), 17774841u);
    EXPECT_EQ (pitchToRatio (0x80000), static_cast<std::uint32_t> (std::floor (16777216.0 * std::pow (2.0, 8.0 / 12.0))));
    // Half a semitone uses fraction entry 128: 16777216 * 30725 >> 20 adds 491600. The product
    // needs 64 bits.
    EXPECT_EQ (pitchToRatio (0x8000), 16777216u + static_cast<std::uint32_t> ((16777216ull * 30725u) >> 20));
    // The upper 16 bits count semitones, so this is -144, held at -128; below, 70 is held at 69.
    EXPECT_EQ (pitchToRatio (-0x900000), pitchToRatio (-0x800000));
    EXPECT_EQ (pitchToRatio (0x460000), pitchToRatio (0x450000));
    EXPECT_EQ (pitchToRatio (std::numeric_limits<std::int32_t>::min()), 10321u);
    EXPECT_EQ (pitchToRatio (-0x10000), static_cast<std::uint32_t> (std::floor (16777216.0 * std::pow (2.0, -1.0 / 12.0))));

    // The fraction interpolates between the 256ths; the result grows with the pitch.
    std::uint32_t previous = 0;
    for (std::int32_t p = -0x20000; p <= 0x20000; p += 0x40)
    {
        const auto r = pitchToRatio (p);
        ASSERT_GE (r, previous) << p;
        previous = r;
        const double exact = 16777216.0 * std::pow (2.0, p / 65536.0 / 12.0);
        // One step is 1/1024 semitone, four to a fraction entry. Neighbouring entries differ by
        // about 2.3e-4, so a lookup without interpolation would miss this tolerance.
        ASSERT_NEAR (r, exact, exact * 2e-5) << p;
    }
}

TEST (NumericUtilities, PitchToPhaseIncrement)
{
    EXPECT_EQ (pitchToPhaseIncrement (0), 39370533);
    EXPECT_EQ (pitchToPhaseIncrement (0x450000), 2118818593);
    EXPECT_EQ (pitchToPhaseIncrement (0x7FFFFFFF), 2118818593);
    EXPECT_EQ (pitchToPhaseIncrement (-0x800000), 24220);
    // Just below the top. Semitone 68 alone gives about 1999898000, so the bound is passed only if
    // the fraction is applied.
    EXPECT_GT (pitchToPhaseIncrement (0x44FFFF), 2000000000);
}

TEST (SaturatingCast, NanAndOutOfRangeValues)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves round away from zero. The last value is the largest float below 2 to the 31st and
    // must come through unsaturated. A plain C++ cast of NaN or an out-of-range value would be
    // undefined.
    const struct
    {
        float in;
        std::int32_t truncated;
        std::int32_t rounded;
    } cases[] = {
        { nan, 0, 0 },
        { inf, INT32_MAX, INT32_MAX },
        { -inf, INT32_MIN, INT32_MIN },
        { 3e9f, INT32_MAX, INT32_MAX },
        { -3e9f, INT32_MIN, INT32_MIN },
        { 2.5f, 2, 3 },
        { -2.5f, -2, -3 },
        { -0.4f, 0, 0 },
        { 2147483520.0f, 2147483520, 2147483520 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (truncateToInt32 (c.in), c.truncated) << c.in;
        EXPECT_EQ (roundToInt32 (c.in), c.rounded) << c.in;
    }
    EXPECT_EQ (truncateToInt64 (9.3e18f), INT64_MAX);
    EXPECT_EQ (truncateToInt64 (-9.3e18), INT64_MIN);
    EXPECT_EQ (truncateToInt64 (nan), 0);
    EXPECT_EQ (truncateToInt64 (-3e9f), -3000000000LL);
}
