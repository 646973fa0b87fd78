/*
 * Checks the pitch descriptor, whose values count hundredths of a semitone, and above all the knob
 * curve it gives its modulation intensity. That curve is a list of break points chosen by the
 * width of the intensity range: wide ranges get extra points so that small intervals stay easy to
 * set, and narrow ones stay linear. The constructor's last two arguments, the range limit and the
 * taper switch, change the outcome, so the tests vary them one at a time.
 */
#include "Parameter/Descriptors/PitchTuneParameterDescriptorTemplate.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
using PitchTune = PitchTuneParameterDescriptorTemplate<1>;

// Copies the curve into plain pairs that can be compared. The taper must not be null; the cast to
// a reference throws if it is another kind of taper, so a wrong class fails the test.
std::vector<std::pair<float, int>> pointsOf (const ParameterControlTaper* taper)
{
    std::vector<std::pair<float, int>> points;
    for (const auto& p : dynamic_cast<const PiecewiseLinearParameterControlTaper&> (*taper).getBreakPoints())
        points.emplace_back (p.controlPosition, p.value.getInt());
    return points;
}
} // namespace

TEST (PitchTuneDescriptor, TextsStepsAndModulationRange)
{
    PitchTune tune ("Pitch Mod Tune", -1200.0f, 1200.0f, -7200.0f, 7200.0f, true, 0.0f, 0);
    EXPECT_EQ (tune.convertValueToText (Value::makeInt (1200)), "+12.00");
    EXPECT_EQ (tune.getUnitText(), "semitones");
    // Text is in semitones, so 7 * 100 = 700.
    EXPECT_EQ (tune.convertTextToValue ("7"), Value::makeInt (700));
    EXPECT_EQ (tune.getStepSize(), 100);
    EXPECT_EQ (tune.getModulationMinInt(), -7200);
    EXPECT_EQ (tune.getModulationMaxInt(), 7200);
    EXPECT_TRUE (tune.isEngineSynchronised());
    // Storage keeps the hundredths: -350 is stored as -350.0 and not as -3.5.
    EXPECT_EQ (tune.convertValueToStorage (Value::makeInt (-350)), Value::makeFloat (-350.0f));
    // Relative steps move by whole semitones even on a range of 2401 values.
    EXPECT_EQ (tune.offsetValueBySteps (Value::makeInt (0), 1, true), Value::makeInt (100));

    PitchTune step ("Arp Step Pitch", -4800.0f, 4800.0f, -4800.0f, 4800.0f, false, 0.0f, 0);
    EXPECT_FALSE (step.canModulate());
}

TEST (PitchTuneDescriptor, IntensityTaperOfPitchModTune)
{
    PitchTune tune ("Pitch Mod Tune", -1200.0f, 1200.0f, -7200.0f, 7200.0f, true, 0.0f, 0);
    auto* intensity = tune.getIntensityDescriptor();
    ASSERT_NE (intensity, nullptr);
    // The width comes from the modulation range, 7200 - (-7200), and not from the narrower value
    // range.
    EXPECT_EQ (intensity->getMaxInt(), 14400);

    const auto* taper = intensity->getControlTaper();
    ASSERT_NE (taper, nullptr);
    // The middle 0.4 of the travel covers only 400 hundredths, two semitones to either side, while
    // the last tenth at each end covers 13200.
    const std::vector<std::pair<float, int>> expected { { 0.0f, -14400 }, { 0.1f, -1200 }, { 0.3f, -200 }, { 0.7f, 200 }, { 0.9f, 1200 }, { 1.0f, 14400 } };
    const auto points = pointsOf (taper);
    ASSERT_EQ (points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_NEAR (points[i].first, expected[i].first, 1e-6f);
        EXPECT_EQ (points[i].second, expected[i].second);
    }
    const auto& breakPoints = dynamic_cast<const PiecewiseLinearParameterControlTaper&> (*taper).getBreakPoints();
    // The octave points hold the knob within a small zone; the points at two semitones do not.
    EXPECT_FLOAT_EQ (breakPoints[1].detent, 0.02f);
    EXPECT_FLOAT_EQ (breakPoints[2].detent, 0.0f);

    // Halfway between the points at -200 and 200, so the centre of the knob is exactly no
    // modulation.
    EXPECT_EQ (intensity->getValueForControlPosition (0.5f, false), Value::makeInt (0));
    EXPECT_EQ (intensity->getValueForControlPosition (0.1f, false), Value::makeInt (-1200));
    EXPECT_EQ (taper->getQuantization().size(), 6u);
}

TEST (PitchTuneDescriptor, IntensityTaperShapesBySpan)
{
    // Span 1500: the octave points sit at 0.5 -/+ 0.8508 / 2.
    PitchTune mid ("Mid", -750.0f, 750.0f, -750.0f, 750.0f, true, 0.0f, 0);
    auto points = pointsOf (mid.getIntensityDescriptor()->getControlTaper());
    ASSERT_EQ (points.size(), 6u);
    EXPECT_NEAR (points[1].first, 0.0746f, 1e-4f);
    EXPECT_NEAR (points[4].first, 0.9254f, 1e-4f);

    // Span 400: only the outer pair, a linear knob.
    PitchTune narrow ("Narrow", -200.0f, 200.0f, -200.0f, 200.0f, true, 0.0f, 0);
    points = pointsOf (narrow.getIntensityDescriptor()->getControlTaper());
    ASSERT_EQ (points.size(), 2u);
    EXPECT_EQ (points[0].second, -400);
    EXPECT_EQ (points[1].second, 400);

    // Taper switch 1: no taper at all.
    PitchTune untapered ("Untapered", -1200.0f, 1200.0f, -7200.0f, 7200.0f, true, 0.0f, 1);
    EXPECT_EQ (untapered.getIntensityDescriptor()->getControlTaper(), nullptr);
    // Without a taper the position maps in a straight line: -14400 + 0.75 * 28800 = 7200.
    EXPECT_EQ (untapered.getIntensityDescriptor()->getValueForControlPosition (0.75f, false), Value::makeInt (7200));

    // A range limit narrows the intensity span.
    PitchTune limited ("Limited", -1200.0f, 1200.0f, -7200.0f, 7200.0f, true, 2400.4f, 0);
    // The limit replaces the 14400 the modulation range would give, and its fraction is dropped.
    EXPECT_EQ (limited.getIntensityDescriptor()->getMaxInt(), 2400);
}
