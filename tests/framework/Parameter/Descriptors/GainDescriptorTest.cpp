/*
 * Checks how gain parameters turn whole-number values into text, storage floats, knob positions
 * and linear gain, and how closely the four-lane math approximations follow the standard
 * functions. The gain values count tenths of a decibel, so -60 is -6.0 dB, and on the
 * minus-infinity descriptor the bottom value -850 means silence. The descriptors are built
 * directly on the stack with no parameter tree, and the tests share no state, so their order does
 * not matter.
 */
#include "Parameter/Descriptors/FourLaneApproximations.h"
#include "Parameter/Descriptors/GainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/PeakLevelMeterParameterDescriptor.h"
#include "Parameter/Descriptors/VolumeParameterDescriptor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;

TEST (GainDescriptor, TextsWithMinusInfinity)
{
    MinusInfinityGainDecibelParameterDescriptor d ("Volume", 6.0f, true);
    // Only the bottom value itself reads "-Inf"; one step above it, -849 is an ordinary -84.9.
    // Positive values carry a plus sign, zero carries none.
    const struct { int value; const char* text; } shows[] = { { -850, "-Inf" }, { -849, "-84.9" }, { 60, "+6.0" }, { -60, "-6.0" }, { 0, "0.0" } };
    for (const auto& s : shows)
        EXPECT_EQ (d.convertValueToText (Value::makeInt (s.value)), s.text);

    // Reading trims blanks, ignores case and rounds to the nearest tenth: 3.05 dB is 30.5 steps
    // and becomes 31. Text that is no number gives 0, which is 0.0 dB and not silence, while -200
    // dB is clipped to the bottom.
    const struct { const char* text; int value; } reads[] = { { " -inf ", -850 }, { "-6", -60 }, { "3.05", 31 }, { "-INF", -850 }, { "junk", 0 }, { "-200", -850 } };
    for (const auto& r : reads)
        EXPECT_EQ (d.convertTextToValue (r.text), Value::makeInt (r.value)) << r.text;

    EXPECT_EQ (d.getUnitText(), "dB");
    EXPECT_EQ (d.getStepSize(), 10);
    EXPECT_EQ (d.getMinInt(), -850);
    EXPECT_EQ (d.getMaxInt(), 60);
    // The modulation range reaches below the value range, down to -1000, the same number that
    // stands for silence in storage.
    EXPECT_EQ (d.getModulationMinInt(), -1000);
    EXPECT_EQ (d.getModulationMaxInt(), 60);
}

TEST (GainDescriptor, StoredFormUsesMinusThousandForMinusInfinity)
{
    MinusInfinityGainDecibelParameterDescriptor d ("Volume", 6.0f, true);
    EXPECT_EQ (d.convertValueToStorage (Value::makeInt (-850)), Value::makeFloat (-1000.0f));
    EXPECT_EQ (d.convertValueToStorage (Value::makeInt (-60)), Value::makeFloat (-6.0f));
    EXPECT_EQ (d.convertValueFromStorage (Value::makeFloat (-1000.0f)), Value::makeInt (-850));
    // Storage holds decibels as a float, so an integer is the wrong kind and reads as 0, not as 3
    // dB.
    EXPECT_EQ (d.convertValueFromStorage (Value::makeInt (3)), Value::makeInt (0));

    auto* intensity = d.getIntensityDescriptor();
    ASSERT_NE (intensity, nullptr);
    // The span comes from the modulation range: 60 - (-1000) = 1060, in both directions. The
    // magnitude is the larger absolute bound, 1000, and the scale is its reciprocal.
    EXPECT_EQ (intensity->getMinInt(), -1060);
    EXPECT_EQ (intensity->getMaxInt(), 1060);
    EXPECT_EQ (intensity->getMagnitude(), 1000);
    EXPECT_DOUBLE_EQ (intensity->getScale(), 0.001);
    // Storage treats an intensity of -850 as silence just as it does for the gain, but the text
    // form does not: -900 shows as a plain "-90.0".
    EXPECT_EQ (intensity->convertValueToStorage (Value::makeInt (-850)), Value::makeFloat (-1000.0f));
    EXPECT_EQ (intensity->convertValueToStorage (Value::makeInt (-849)), Value::makeFloat (-84.9f));
    EXPECT_EQ (intensity->convertValueToText (Value::makeInt (-900)), "-90.0");
}

TEST (GainDescriptor, Tapers)
{
    MinusInfinityGainDecibelParameterDescriptor plusSix ("Volume", 6.0f, false);
    // A straight line from -850 to 60 would put -395 at the middle of the knob; the taper puts -60
    // there, leaving more travel for the loud end.
    const struct { float position; int value; } plusSixPoints[] = { { 0.5f, -60 }, { 0.07f, -545 }, { 0.85f, 29 }, { 0.0f, -850 }, { 1.0f, 60 }, { 0.71f, 0 } };
    for (const auto& p : plusSixPoints)
        EXPECT_EQ (plusSix.getValueForControlPosition (p.position, false), Value::makeInt (p.value)) << p.position;

    VolumeParameterDescriptor zero ("Volume Decibel");
    EXPECT_EQ (zero.getMaxInt(), 0);
    // With the top at 0 dB the curve is a different one: the middle gives -230, where the +6 dB
    // curve gives -60.
    EXPECT_EQ (zero.getValueForControlPosition (0.5f, false), Value::makeInt (-230));
    EXPECT_FALSE (zero.canModulate());
}

TEST (GainDescriptor, LinearAndModulatedGains)
{
    MinusInfinityGainDecibelParameterDescriptor d ("Volume", 6.0f, true);
    EXPECT_FLOAT_EQ (MinusInfinityGainDecibelParameterDescriptor::linearGain (0.0f), 1.0f);
    // The argument is in tenths of a decibel, so the gain is 10^(value / 200): -60 gives 10^-0.3.
    // The bottom value gives exactly 0, not the small remainder 10^-4.25.
    EXPECT_NEAR (MinusInfinityGainDecibelParameterDescriptor::linearGain (-60.0f), 0.501187f, 1e-6f);
    EXPECT_EQ (MinusInfinityGainDecibelParameterDescriptor::linearGain (-850.0f), 0.0f);

    // Modulation of a silent gain starts from -1000, not from -850: -1000 + 300 = -700, which is
    // 10^-3.5. A negative offset stays silent, and 0 + 500 stops at the upper modulation bound of
    // 60.
    EXPECT_NEAR (MinusInfinityGainDecibelParameterDescriptor::modulatedLinearGain (d, -850, 300.0f), std::pow (10.0f, -3.5f), 1e-8f);
    EXPECT_EQ (MinusInfinityGainDecibelParameterDescriptor::modulatedLinearGain (d, -850, -300.0f), 0.0f);
    EXPECT_NEAR (MinusInfinityGainDecibelParameterDescriptor::modulatedLinearGain (d, 0, 500.0f), std::pow (10.0f, 60.0f / 200.0f), 1e-5f);
}

TEST (GainDescriptor, PlainDecibelsAndMeter)
{
    GainDecibelParameterDescriptor trim ("Trim", -48.0f, 6.0f, true, true);
    EXPECT_EQ (trim.getMinInt(), -480);
    EXPECT_EQ (trim.convertValueToText (Value::makeInt (60)), "+6.0");
    EXPECT_EQ (trim.getUnitText(), "dB");
    EXPECT_EQ (trim.getStepSize(), 10);
    // Here the bottom is a normal level: -480 is stored as -48.0, without the special number for
    // silence.
    EXPECT_EQ (trim.convertValueToStorage (Value::makeInt (-480)), Value::makeFloat (-48.0f));

    PeakLevelMeterParameterDescriptor meter ("Peak Level Meter");
    EXPECT_EQ (meter.getMinInt(), -9600);
    EXPECT_EQ (meter.getMaxInt(), 1200);
    EXPECT_EQ (meter.getUnitText(), "dB");
}

TEST (FourLaneApproximations, ExponentialClampsAndWritesBack)
{
    // The input is taken by reference and clamped in place, so the fourth lane comes back as 128.
    // Its result is not compared.
    Float4 x { 0.0f, 1.0f, -0.5f, 200.0f };
    const auto r = fastExp2x4 (x);
    EXPECT_NEAR (r[0], 1.0f, 1e-6f);
    EXPECT_NEAR (r[1], 2.0f, 2e-6f);
    EXPECT_NEAR (r[2], 0.70710678f, 1e-5f);
    EXPECT_EQ (x[3], 128.0f);

    // The rational form is accurate to a few millionths.
    for (float v = -20.0f; v <= 20.0f; v += 0.37f)
    {
        Float4 lanes { v, v, v, v };
        // The quotient measures relative error; the results run from about 2^-20 to 2^20, so one
        // absolute tolerance could not fit both ends.
        EXPECT_NEAR (fastExp2x4 (lanes)[0] / std::exp2 (v), 1.0f, 1e-5f) << v;
    }
}

TEST (FourLaneApproximations, LogarithmsAndQuarterTurns)
{
    const Float4 x { 1.0f, 2.0f, 8.0f, 0.5f };
    const auto l2 = fastLog2x4 (x);
    const auto ln = fastLnx4 (x);
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_NEAR (l2[i], std::log2 (x[i]), 1e-4f);
        EXPECT_NEAR (ln[i], std::log (x[i]), 1e-4f);
    }
    // Zero is raised to the smallest normal float before the logarithm, which gives about -87.3
    // instead of minus infinity.
    EXPECT_NEAR (fastLnx4 ({ 0.0f, -1.0f, 3.0f, 10.0f })[0], std::log (1.17549435e-38f), 1e-3f);

    // Angles count quarter turns: 1 is 90 degrees, and 0.5 is 45 degrees, or 0.25 pi in the
    // reference value.
    const auto s = fastSinQuarterTurns4 ({ 1.0f, 2.0f, -1.0f, 0.5f });
    EXPECT_NEAR (s[0], 1.0f, 1e-4f);
    EXPECT_NEAR (s[1], 0.0f, 1e-4f);
    EXPECT_NEAR (s[2], -1.0f, 1e-4f);
    EXPECT_NEAR (s[3], std::sin (0.25f * 3.14159265f), 2e-4f);

    const auto c = fastCosQuarterTurns4 ({ 0.0f, 1.0f, 2.0f, -0.5f });
    EXPECT_NEAR (c[0], 1.0f, 1e-4f);
    EXPECT_NEAR (c[1], 0.0f, 1e-4f);
    EXPECT_NEAR (c[2], -1.0f, 1e-4f);
    EXPECT_NEAR (c[3], std::cos (0.25f * 3.14159265f), 2e-4f);
}
