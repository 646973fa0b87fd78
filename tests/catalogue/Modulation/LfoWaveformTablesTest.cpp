/*
 * Pins the shape of the LFO tables: 128 samples for one cycle, then two extra samples at 128 and
 * 129 whose content depends on the curve.
 */
#include "Catalogue/Modulation/LfoWaveformTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;
using T = LfoWaveformTables;

TEST (LfoWaveformTables, SineIsOneCycleMirroredFromItsFirstQuarter)
{
    const auto& s = T::sine();
    for (int k = 0; k < 128; ++k)
        EXPECT_NEAR (s[static_cast<std::size_t> (k)], std::sin (2.0 * 3.14159265358979323846 * k / 128.0), 1e-6) << k;
    EXPECT_EQ (s[32], 1.0f);
    EXPECT_EQ (s[96], -1.0f);
    // The extra samples repeat the start, so reading past 127 continues into the next cycle.
    EXPECT_EQ (s[128], s[0]);
    EXPECT_EQ (s[129], s[1]);
}

TEST (LfoWaveformTables, ExponentialCurvesShareOneParabola)
{
    const auto& up = T::exponentialSawUp();
    const auto& down = T::exponentialSawDown();
    const auto& tri = T::exponentialTriangle();
    EXPECT_EQ (up[0], -1.0f);
    EXPECT_EQ (up[127], 1.0f);
    // The curve is 2 * (k / 127)^2 - 1, so k = 64 gives about -0.492, well below the midpoint of a
    // straight ramp.
    EXPECT_NEAR (up[64], 2.0 * (64.0 / 127.0) * (64.0 / 127.0) - 1.0, 1e-4);
    // Unlike the sine, the saws hold their last value here; wrapping would jump from +1 to -1.
    EXPECT_EQ (up[128], 1.0f);
    EXPECT_EQ (up[129], 1.0f);

    for (std::size_t k = 0; k < 128; ++k)
        EXPECT_EQ (down[k], up[127 - k]);
    EXPECT_EQ (down[128], -1.0f);
    EXPECT_EQ (down[129], -1.0f);

    // Rising through the even samples to U[126] at mid-cycle, then falling from +1 to U[1].
    EXPECT_EQ (tri[0], up[0]);
    EXPECT_EQ (tri[63], up[126]);
    EXPECT_EQ (tri[64], up[127]);
    // The fall takes the odd samples in steps of two: 127 at k = 64 down to 1 at k = 127.
    EXPECT_EQ (tri[127], up[1]);
    EXPECT_EQ (tri[128], tri[0]);
    EXPECT_EQ (tri[129], tri[1]);
}

TEST (LfoWaveformTables, GuitarIsAUnipolarHump)
{
    const auto& g = T::guitar();
    EXPECT_EQ (g[0], 0.0f);
    EXPECT_EQ (g[127], 0.0f);
    EXPECT_FLOAT_EQ (g[85], 0.98845f);
    for (std::size_t k = 0; k < 128; ++k)
    {
        EXPECT_GE (g[k], 0.0f);
        EXPECT_LE (g[k], g[85]);
    }
    EXPECT_EQ (g[128], g[0]);
    EXPECT_EQ (g[129], g[1]);
}
