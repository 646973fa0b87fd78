/*
 * Maps a control position to an integer value and back along straight lines between break points.
 * The points stay sorted by position because each one enters through `addBreakPoint`, and both
 * lookups rely on that order. Around a point, its detent forms a plateau on which the value does
 * not change, half of it on either side. Messages carry the points together with the quantization
 * steps.
 */
#include "Parameter/PiecewiseLinearParameterControlTaper.h"

#include "Parameter/ControlTaper.pb.h"
#include "Utility/SaturatingCast.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace
{
// Lets callers that do not want the segment pass null.
void setSegment (ParameterControlTaper::Segment* segment, const Value& low, float lowPosition, const Value& high, float highPosition)
{
    if (segment != nullptr)
        *segment = { low, lowPosition, high, highPosition };
}
} // namespace

void PiecewiseLinearParameterControlTaper::addBreakPoint (const BreakPoint& point)
{
    // Finds the first point not below the new position, so a point at an occupied position goes in
    // before those already there.
    const auto at = std::lower_bound (breakPoints.begin(), breakPoints.end(), point.controlPosition,
                                      [] (const BreakPoint& p, float position) { return p.controlPosition < position; });
    breakPoints.insert (at, point);
}

void PiecewiseLinearParameterControlTaper::addBreakPoint (float controlPosition, const Value& value, float detent)
{
    addBreakPoint (BreakPoint { controlPosition, value, detent });
}

void PiecewiseLinearParameterControlTaper::addSymmetricBreakPoints (float width, const Value& value, float detent)
{
    const std::int32_t v = value.getInt();
    // Negating the most negative int would overflow; it saturates instead.
    const std::int32_t negated = v == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -v;
    // The pair lies evenly around the centre 0.5: width 0.5 and value 64 give -64 at 0.25 and 64
    // at 0.75.
    addBreakPoint (0.5f - width * 0.5f, Value::makeInt (negated), detent);
    addBreakPoint (0.5f + width * 0.5f, value, detent);
}

void PiecewiseLinearParameterControlTaper::toMessage (ZubiProtocolMessage::ControlTaper& message) const
{
    auto* linear = message.mutable_piecewise_linear();
    for (const auto& point : breakPoints)
    {
        auto* p = linear->add_break_point();
        p->set_control_position (point.controlPosition);
        point.value.toMessage (*p->mutable_value());
        p->set_detent (point.detent);
    }
    for (auto step : quantization)
        message.add_quantization (step);
}

void PiecewiseLinearParameterControlTaper::fromMessage (const ZubiProtocolMessage::ControlTaper& message)
{
    // Cleared before the kind is checked, so a message with another taper type leaves this one
    // empty rather than with its old points.
    breakPoints.clear();
    quantization.clear();
    if (message.taper_type_case() != ZubiProtocolMessage::ControlTaper::kPiecewiseLinear)
        return;

    for (const auto& p : message.piecewise_linear().break_point())
    {
        BreakPoint point;
        point.controlPosition = p.control_position();
        if (p.has_value())
            point.value.assignFromMessage (p.value());
        point.detent = p.detent();
        // Inserting in order means the message's points may come in any order.
        addBreakPoint (point);
    }
    for (auto step : message.quantization())
        addQuantization (step);
}

Value PiecewiseLinearParameterControlTaper::getValueForPosition (float x, float scale, Segment* segment) const
{
    const auto n = breakPoints.size();
    // A line needs two points; with fewer the answer is 0, even if a single point holds another
    // value.
    if (n < 2)
    {
        setSegment (segment, Value::makeInt (0), 0.0f, Value::makeInt (0), 0.0f);
        return Value::makeInt (0);
    }

    std::size_t i = 0;
    // The comparison is negated so that a NaN position, which fails every test, runs to the end
    // and yields the last value.
    while (i < n && ! (x <= breakPoints[i].controlPosition))
        ++i;

    if (i == 0)
    {
        const auto& first = breakPoints.front().value;
        setSegment (segment, first, 0.0f, first, 0.0f);
        return first;
    }
    if (i == n)
    {
        const auto& last = breakPoints.back().value;
        setSegment (segment, last, 0.0f, last, 0.0f);
        return last;
    }

    const auto& a = breakPoints[i - 1];
    const auto& b = breakPoints[i];
    // Plateau edges facing each other: `f` ends the one of `a`, `g` starts the one of `b`. With
    // points at 0 and 1, detents of 0.2 and scale 1, they are 0.1 and 0.9.
    float f = a.controlPosition + scale * a.detent * 0.5f;
    float g = b.controlPosition - scale * b.detent * 0.5f;

    // Overlapping plateaus are cut where they meet halfway. Points at 0.4 and 0.5 with detents of
    // 0.3 give f = 0.55 and g = 0.35, so both become 0.45.
    if (f > g)
    {
        const float m = std::clamp ((f + g) * 0.5f, a.controlPosition, b.controlPosition);
        f = g = m;
    }

    const auto aInt = static_cast<float> (a.value.getInt());
    const auto bInt = static_cast<float> (b.value.getInt());

    // Exactly where two plateaus meet neither side wins, so the mean is used: values 0 and 10 give
    // 5.
    if (f == g && x == f)
    {
        const auto mean = Value::makeInt (roundToInt32 ((aInt + bInt) * 0.5f));
        setSegment (segment, mean, f, mean, f);
        return mean;
    }
    if (x <= f)
    {
        setSegment (segment, a.value, a.controlPosition, a.value, f);
        return a.value;
    }
    if (x >= g)
    {
        setSegment (segment, b.value, g, b.value, b.controlPosition);
        return b.value;
    }

    // Here `f` is below `g`, since equal edges have been caught by the returns above, so the
    // division is by a positive span. With edges 0.1 and 0.9 and values 0 and 100, position 0.5
    // gives 50.
    const float t = (x - f) / (g - f);
    setSegment (segment, a.value, f, b.value, g);
    return Value::makeInt (roundToInt32 (t * (bInt - aInt) + aInt));
}

float PiecewiseLinearParameterControlTaper::getPositionForValue (const Value& value) const
{
    const auto n = breakPoints.size();
    if (n == 0)
        return 0.0f;

    const std::int32_t v = value.getInt();
    std::size_t i = 0;
    // The search goes by value over points sorted by position, so it inverts the taper only where
    // values rise with position.
    while (i < n && v > breakPoints[i].value.getInt())
        ++i;

    if (i == 0)
        return breakPoints.front().controlPosition;
    if (i == n)
        return breakPoints.back().controlPosition;

    const auto& b = breakPoints[i];
    // An exact match answers the point itself, the middle of its detent, not the edge of the
    // plateau.
    if (v == b.value.getInt())
        return b.controlPosition;

    const auto& a = breakPoints[i - 1];
    // Plateau edges are taken at full detent width, as with scale 1 in `getValueForPosition`. For
    // values 0 and 100 at positions 0 and 1 with detents of 0.2, the value 25 gives 0.1 + 0.25 *
    // 0.8 = 0.3.
    const float f = a.controlPosition + a.detent * 0.5f;
    const float g = b.controlPosition - b.detent * 0.5f;
    const float fraction = (static_cast<float> (v) - static_cast<float> (a.value.getInt()))
                           / (static_cast<float> (b.value.getInt()) - static_cast<float> (a.value.getInt()));
    return f + fraction * (g - f);
}
} // namespace Corvane
