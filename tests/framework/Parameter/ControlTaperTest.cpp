#include "Parameter/ControlTaper.pb.h"
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
PiecewiseLinearParameterControlTaper makeTaper (std::initializer_list<std::tuple<float, int, float>> points)
{
    PiecewiseLinearParameterControlTaper taper;
    for (auto [position, value, detent] : points)
        taper.addBreakPoint (position, Value::makeInt (value), detent);
    return taper;
}

std::int32_t valueAt (const ParameterControlTaper& taper, float x)
{
    return taper.getValueForPosition (x, 1.0f, nullptr).getInt();
}
} // namespace

TEST (PiecewiseLinearControlTaper, InterpolatesBetweenPointsRoundingHalvesAway)
{
    const auto taper = makeTaper ({ { 0.0f, 0, 0.0f }, { 1.0f, 100, 0.0f } });
    EXPECT_EQ (valueAt (taper, 0.25f), 25);
    EXPECT_EQ (valueAt (taper, 0.125f), 13);
    EXPECT_EQ (valueAt (taper, 0.0f), 0);
    EXPECT_EQ (valueAt (taper, 1.0f), 100);
    EXPECT_FLOAT_EQ (taper.getPositionForValue (Value::makeInt (50)), 0.5f);
    EXPECT_FLOAT_EQ (taper.getPositionForValue (Value::makeInt (-5)), 0.0f);
    EXPECT_FLOAT_EQ (taper.getPositionForValue (Value::makeInt (500)), 1.0f);

    ParameterControlTaper::Segment segment;
    taper.getValueForPosition (0.3f, 1.0f, &segment);
    EXPECT_EQ (segment.lowValue, Value::makeInt (0));
    EXPECT_EQ (segment.highValue, Value::makeInt (100));
    EXPECT_FLOAT_EQ (segment.lowPosition, 0.0f);
    EXPECT_FLOAT_EQ (segment.highPosition, 1.0f);
}

TEST (PiecewiseLinearControlTaper, DetentsHoldThePointValue)
{
    const auto taper = makeTaper ({ { 0.3f, -200, 0.1f }, { 0.7f, 200, 0.1f } });
    for (float x : { 0.0f, 0.1f, 0.3f, 0.34f, 0.35f })
        EXPECT_EQ (valueAt (taper, x), -200) << x;
    EXPECT_EQ (valueAt (taper, 0.5f), 0);
    for (float x : { 0.65f, 0.7f, 0.9f, 1.0f })
        EXPECT_EQ (valueAt (taper, x), 200) << x;
    EXPECT_FLOAT_EQ (taper.getPositionForValue (Value::makeInt (0)), 0.5f);
    EXPECT_FLOAT_EQ (taper.getPositionForValue (Value::makeInt (200)), 0.7f);

    // Inside a detent the segment is flat, which keeps the descriptor from snapping there.
    ParameterControlTaper::Segment segment;
    taper.getValueForPosition (0.32f, 1.0f, &segment);
    EXPECT_EQ (segment.lowValue, segment.highValue);
}

TEST (PiecewiseLinearControlTaper, OverlappingDetentsMeetInTheMiddle)
{
    const auto wide = makeTaper ({ { 0.0f, 0, 1.2f }, { 1.0f, 101, 1.2f } });
    EXPECT_EQ (valueAt (wide, 0.49f), 0);
    EXPECT_EQ (valueAt (wide, 0.5f), 51); // round (50.5) away from zero
    EXPECT_EQ (valueAt (wide, 0.51f), 101);

    const auto narrow = makeTaper ({ { 0.0f, 0, 0.6f }, { 1.0f, 100, 0.6f } });
    EXPECT_EQ (valueAt (narrow, 0.3f), 0);
    EXPECT_EQ (valueAt (narrow, 0.5f), 50);
    EXPECT_EQ (valueAt (narrow, 0.7f), 100);
}

TEST (PiecewiseLinearControlTaper, DegenerateTapers)
{
    const auto single = makeTaper ({ { 0.5f, 70, 0.0f } });
    for (float x : { 0.0f, 0.5f, 1.0f })
        EXPECT_EQ (valueAt (single, x), 0);

    const PiecewiseLinearParameterControlTaper empty;
    EXPECT_EQ (valueAt (empty, 0.5f), 0);
    EXPECT_FLOAT_EQ (empty.getPositionForValue (Value::makeInt (3)), 0.0f);

    // A float value is returned as it is at the ends and counts as 0 in between.
    PiecewiseLinearParameterControlTaper mixed;
    mixed.addBreakPoint (0.0f, Value::makeFloat (-10.0f), 0.2f);
    mixed.addBreakPoint (1.0f, Value::makeInt (100), 0.0f);
    EXPECT_EQ (mixed.getValueForPosition (0.05f, 1.0f, nullptr), Value::makeFloat (-10.0f));
    EXPECT_EQ (valueAt (mixed, 0.55f), 50);
}

TEST (PiecewiseLinearControlTaper, PointsKeepAscendingPositionsAndSymmetricPairs)
{
    PiecewiseLinearParameterControlTaper taper;
    taper.addBreakPoint (1.0f, Value::makeInt (10));
    taper.addBreakPoint (0.0f, Value::makeInt (-10));
    taper.addBreakPoint (0.5f, Value::makeInt (1));
    taper.addBreakPoint (0.5f, Value::makeInt (2)); // goes before the equal position
    taper.addSymmetricBreakPoints (0.2f, Value::makeInt (5), 0.05f);

    const auto& points = taper.getBreakPoints();
    ASSERT_EQ (points.size(), 6u);
    const float positions[] = { 0.0f, 0.4f, 0.5f, 0.5f, 0.6f, 1.0f };
    const int values[] = { -10, -5, 2, 1, 5, 10 };
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_FLOAT_EQ (points[i].controlPosition, positions[i]) << i;
        EXPECT_EQ (points[i].value.getInt(), values[i]) << i;
    }
    EXPECT_FLOAT_EQ (points[1].detent, 0.05f);
}

TEST (PiecewiseLinearControlTaper, QuantizationLookup)
{
    PiecewiseLinearParameterControlTaper taper;
    EXPECT_EQ (taper.lookupAtOrAbove (7), 1);
    for (int step : { 10, 1, 100, 10, 0, -5 })
        taper.addQuantization (step);
    EXPECT_EQ (taper.getQuantization().size(), 3u);
    EXPECT_EQ (taper.lookupAtOrAbove (0), 1);
    EXPECT_EQ (taper.lookupAtOrAbove (2), 10);
    EXPECT_EQ (taper.lookupAtOrAbove (10), 10);
    EXPECT_EQ (taper.lookupAtOrAbove (101), 100);
}

TEST (PiecewiseLinearControlTaper, MessageRoundTrip)
{
    auto taper = makeTaper ({ { 0.0f, -850, 0.0f }, { 0.5f, -60, 0.02f }, { 1.0f, 60, 0.0f } });
    taper.addQuantization (10);
    taper.addQuantization (1);

    ZubiProtocolMessage::ControlTaper message;
    taper.toMessage (message);
    ASSERT_EQ (message.taper_type_case(), ZubiProtocolMessage::ControlTaper::kPiecewiseLinear);
    ASSERT_EQ (message.piecewise_linear().break_point_size(), 3);
    EXPECT_EQ (message.piecewise_linear().break_point (1).value().int_value(), -60);
    ASSERT_EQ (message.quantization_size(), 2);
    EXPECT_EQ (message.quantization (0), 1);

    auto rebuilt = ParameterControlTaper::createFromMessage (message);
    ASSERT_NE (rebuilt, nullptr);
    for (float x : { 0.0f, 0.2f, 0.49f, 0.5f, 0.51f, 0.75f, 1.0f })
        EXPECT_EQ (rebuilt->getValueForPosition (x, 1.0f, nullptr), taper.getValueForPosition (x, 1.0f, nullptr)) << x;
    EXPECT_EQ (rebuilt->getQuantization(), taper.getQuantization());
}

TEST (PiecewiseLinearControlTaper, ReadingCleansTheMessage)
{
    ZubiProtocolMessage::ControlTaper message;
    auto* linear = message.mutable_piecewise_linear();
    auto* late = linear->add_break_point();
    late->set_control_position (1.0f);
    late->mutable_value()->set_int_value (100);
    auto* early = linear->add_break_point(); // out of order and without a value
    early->set_control_position (0.0f);
    for (int q : { 10, 1, 10, -5, 0 })
        message.add_quantization (q);

    PiecewiseLinearParameterControlTaper taper;
    taper.addBreakPoint (0.3f, Value::makeInt (3));
    taper.fromMessage (message);

    ASSERT_EQ (taper.getBreakPoints().size(), 2u);
    EXPECT_TRUE (taper.getBreakPoints()[0].value.isNull());
    EXPECT_EQ (taper.getBreakPoints()[1].value, Value::makeInt (100));
    EXPECT_EQ (taper.getQuantization(), (ParameterControlTaper::Quantization { 1, 10 }));

    ZubiProtocolMessage::ControlTaper noTaper;
    noTaper.add_quantization (5);
    EXPECT_EQ (ParameterControlTaper::createFromMessage (noTaper), nullptr);
}
