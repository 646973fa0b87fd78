#pragma once

#include "Parameter/ParameterControlTaper.h"

#include <vector>

namespace Corvane
{
/** A taper made of break points joined by straight lines. A break point may have a detent: a flat
    zone centred on it in which the control stays at the point's value. The values of the points
    are expected to ascend with their positions. Derived tapers only fill points in their constructor. */
class PiecewiseLinearParameterControlTaper : public ParameterControlTaper
{
public:
    /** One point of the taper. */
    struct BreakPoint
    {
        float controlPosition = 0; ///< position 0..1 of the point
        Value value;               ///< the value at the point (an int for every taper of the system)
        float detent = 0;          ///< width of the flat zone centred on the point; 0 for none
    };

    /** An empty taper. */
    PiecewiseLinearParameterControlTaper() = default;

    /** Inserts a point before the first existing point whose position is at or above its own. */
    void addBreakPoint (const BreakPoint& point);

    /** Inserts a point. */
    void addBreakPoint (float controlPosition, const Value& value, float detent = 0.0f);

    /** Adds points at 0.5 - width/2 with the negated int value and at 0.5 + width/2 with the value. */
    void addSymmetricBreakPoints (float width, const Value& value, float detent);

    /** The points in ascending order of position. */
    const std::vector<BreakPoint>& getBreakPoints() const noexcept { return breakPoints; }

    /** Writes the points and the quantization steps. */
    void toMessage (ZubiProtocolMessage::ControlTaper& message) const override;

    /** Replaces points and quantization by the message's (steps of 0 or less are dropped). */
    void fromMessage (const ZubiProtocolMessage::ControlTaper& message) override;

    /** The interpolated value for a position; fewer than two points give int 0. */
    Value getValueForPosition (float position, float scale, Segment* segment) const override;

    /** The position of a value; 0 for a taper without points. */
    float getPositionForValue (const Value& value) const override;

private:
    std::vector<BreakPoint> breakPoints;
};
} // namespace Corvane
