/*
 * Turns a key or velocity into a gain from a zone's limits, fade widths, fade starts and curves,
 * and keeps those values consistent. With dependent fade starts, adjustLinkedValue limits a new
 * fade width, and linkedValueChanged then shrinks fades that no longer fit and derives the starts.
 * With independent starts both steps leave the fades alone, and getFadeGain takes a separate path.
 * Code that writes several fade values in a row holds a ScopedLinkSuspension, so that no
 * half-written state is refitted.
 */
#include "Parameter/SlopedDiscreteRange.h"

#include "Parameter/Descriptors/ParameterDescriptorCurveType.h"

#include "Parameter/DiscreteRange.pb.h"
#include "Parameter/ParameterDescriptor.h"
#include "Parameter/SlopedDiscreteRange.pb.h"

#include <cmath>

namespace Corvane
{
namespace
{
// Callers pass the fade width plus 1 as length and count positions from 1, so a width of 0 cannot
// divide by zero and the quietest step is still above 0. Width 3 gives 1/4, 2/4, 3/4 and 1. The
// exponential curve follows a quarter sine, which lifts the middle: 0.5 becomes about 0.71.
float fadeRatio (std::int32_t position, std::int32_t length, std::int32_t curve)
{
    const auto ratio = static_cast<float> (position) / static_cast<float> (length);
    return curve == SlopedDiscreteRange::curveExponential ? std::sin (ratio * 1.5707964f) : ratio;
}

void readIntField (ParameterBase& parameter, bool present, const ZubiProtocolMessage::IntParameter& field)
{
    // An absent field is read as a default message instead of being skipped, so nothing from the
    // previous sound stays behind.
    parameter.readFromIntParameterMessage (present ? field : ZubiProtocolMessage::IntParameter::default_instance());
}
} // namespace

SlopedDiscreteRange::SlopedDiscreteRange (const char* name) : DiscreteRange (name) {}

ParameterDescriptorCurveType& SlopedDiscreteRange::getCurveTypeDescriptor()
{
    // Built on first use, so it is ready whichever static object asks for it first.
    static ParameterDescriptorCurveType descriptor { "SlopedDiscreteRange Curve Type" };
    return descriptor;
}

SlopedDiscreteRange::~SlopedDiscreteRange()
{
    // The fade children are members of this class and are destroyed before the base destructor
    // runs, so the base must not still list them.
    removeChildrenInternal (0, getNumChildren(), false);
}

void SlopedDiscreteRange::initialise (const char* minName, const char* maxName, ParameterDescriptor* rangeDescriptor,
                                      const char* minSlopeName, const char* maxSlopeName,
                                      const char* minSlopeStartName, const char* maxSlopeStartName,
                                      const char* minCurveName, const char* maxCurveName,
                                      ParameterDescriptor* slopeDescriptor, bool independent,
                                      ParameterDescriptor* slopeStartDescriptor)
{
    DiscreteRange::initialise (minName, maxName, rangeDescriptor);
    independentFadeStarts = independent;

    const auto zero = Value::makeInt (0);
    auto* curveDescriptor = &getCurveTypeDescriptor();
    addParameter (minSlope, minSlopeName, slopeDescriptor, zero, 1);
    addParameter (maxSlope, maxSlopeName, slopeDescriptor, zero, 1);
    addParameter (minSlopeStart, minSlopeStartName, slopeStartDescriptor, zero, 1);
    addParameter (maxSlopeStart, maxSlopeStartName, slopeStartDescriptor, zero, 1);
    addParameter (minCurveType, minCurveName, curveDescriptor, zero, 1);
    addParameter (maxCurveType, maxCurveName, curveDescriptor, zero, 1);

    if (! independentFadeStarts)
    {
        // Dependent starts are results that linkedValueChanged overwrites, not inputs.
        minSlopeStart.setEnabled (false);
        maxSlopeStart.setEnabled (false);
    }
}

void SlopedDiscreteRange::zeroFadeChildren()
{
    // The casts give the list one element type, since the children are of two different classes.
    for (ParameterBase* p : { static_cast<ParameterBase*> (&minSlope), static_cast<ParameterBase*> (&maxSlope),
                              static_cast<ParameterBase*> (&minSlopeStart), static_cast<ParameterBase*> (&maxSlopeStart),
                              static_cast<ParameterBase*> (&minCurveType), static_cast<ParameterBase*> (&maxCurveType) })
        p->setValue (Value::makeInt (0), ChangeType::direct);
}

void SlopedDiscreteRange::resetRange()
{
    DiscreteRange::resetRange();
    const ScopedLinkSuspension suspension (*this);
    zeroFadeChildren();
}

void SlopedDiscreteRange::readFromRangeMessage (const ZubiProtocolMessage::DiscreteRange& message)
{
    DiscreteRange::readFromRangeMessage (message);
    const ScopedLinkSuspension suspension (*this);
    // A plain range message carries no fades, so those of the earlier zone must not survive.
    zeroFadeChildren();
}

void SlopedDiscreteRange::readFromMessage (const ZubiProtocolMessage::SlopedDiscreteRange& message)
{
    // This has to come first: it also zeroes the fade children and would wipe fades that were read
    // before it.
    readFromRangeMessage (message.has_range() ? message.range() : ZubiProtocolMessage::DiscreteRange::default_instance());

    const ScopedLinkSuspension suspension (*this);
    readIntField (minSlope, message.has_min_slope(), message.min_slope());
    readIntField (maxSlope, message.has_max_slope(), message.max_slope());
    readIntField (minSlopeStart, message.has_min_slope_start(), message.min_slope_start());
    readIntField (maxSlopeStart, message.has_max_slope_start(), message.max_slope_start());
    readIntField (minCurveType, message.has_min_curve_type(), message.min_curve_type());
    readIntField (maxCurveType, message.has_max_curve_type(), message.max_curve_type());
}

void SlopedDiscreteRange::writeToMessage (ZubiProtocolMessage::SlopedDiscreteRange& message) const
{
    // The mutable calls create each field even for a value of 0, so a reader finds all of them
    // present.
    DiscreteRange::writeToMessage (*message.mutable_range());
    minSlope.writeToIntParameterMessage (*message.mutable_min_slope());
    maxSlope.writeToIntParameterMessage (*message.mutable_max_slope());
    minSlopeStart.writeToIntParameterMessage (*message.mutable_min_slope_start());
    maxSlopeStart.writeToIntParameterMessage (*message.mutable_max_slope_start());
    minCurveType.writeToIntParameterMessage (*message.mutable_min_curve_type());
    maxCurveType.writeToIntParameterMessage (*message.mutable_max_curve_type());
}

float SlopedDiscreteRange::getFadeGain (std::int32_t x) const
{
    const auto low = min.getStoredInt();
    const auto high = max.getStoredInt();

    // Both limits belong to the zone. If low is above high, no x passes.
    if (x < low || x > high)
        return 0.0f;

    const auto a = minSlope.getStoredInt();
    const auto b = maxSlope.getStoredInt();

    if (! independentFadeStarts)
    {
        // For a zone 40 to 60 with both widths 4, x = 40 gives 1/5 and x = 44 gives 1; at the top,
        // 56 gives 1 and 60 gives 1/5. A width of 0 gives full gain right at the limit.
        if (x <= low + a)
            return fadeRatio (x - low + 1, a + 1, minCurveType.getStoredInt());

        if (x < high - b)
            return 1.0f;

        return fadeRatio (high - x + 1, b + 1, maxCurveType.getStoredInt());
    }

    const auto s = minSlopeStart.getStoredInt();
    const auto t = maxSlopeStart.getStoredInt();

    // The top fade begins at t with full gain and falls above it: t = 50 and b = 4 give 1 at 50,
    // 3/5 at 52, 1/5 at 54 and 0 from 55. It is tested first, so it alone decides where both fades
    // overlap.
    if (b != 0 && x >= t)
        return x > t + b ? 0.0f : fadeRatio (b + 1 + t - x, b + 1, maxCurveType.getStoredInt());

    if (a == 0 || x > s)
        return 1.0f;

    // The bottom fade ends at s with full gain: s = 30 and a = 4 give 0 at 25, 1/5 at 26 and 1 at
    // 30.
    if (x < s - a)
        return 0.0f;

    return fadeRatio (a - s + 1 + x, a + 1, minCurveType.getStoredInt());
}

bool SlopedDiscreteRange::coversFullRangeWithoutFades() const
{
    return min.getStoredInt() == min.getParameterDescriptor()->getMinInt()
        && max.getStoredInt() == max.getParameterDescriptor()->getMaxInt()
        && minSlope.getStoredInt() == 0 && maxSlope.getStoredInt() == 0
        && minSlopeStart.getStoredInt() == 0 && maxSlopeStart.getStoredInt() == 0
        && minCurveType.getStoredInt() == 0 && maxCurveType.getStoredInt() == 0;
}

void SlopedDiscreteRange::copyValuesFrom (const SlopedDiscreteRange& other)
{
    // With active links, copying min could shrink this range's old fades before the new ones
    // arrive. The independentFadeStarts setting is not copied.
    const ScopedLinkSuspension suspension (*this);
    min.setValue (other.min.getValue(), ChangeType::direct);
    max.setValue (other.max.getValue(), ChangeType::direct);
    minSlope.setValue (other.minSlope.getValue(), ChangeType::direct);
    maxSlope.setValue (other.maxSlope.getValue(), ChangeType::direct);
    minSlopeStart.setValue (other.minSlopeStart.getValue(), ChangeType::direct);
    maxSlopeStart.setValue (other.maxSlopeStart.getValue(), ChangeType::direct);
    minCurveType.setValue (other.minCurveType.getValue(), ChangeType::direct);
    maxCurveType.setValue (other.maxCurveType.getValue(), ChangeType::direct);
}

void SlopedDiscreteRange::adjustLinkedValue (Object* child, Value& newValue)
{
    if (child == &minSlope || child == &maxSlope)
    {
        if (! independentFadeStarts)
        {
            // One fade may fill the whole zone: in 40 to 60 a width of 25 becomes 20, and
            // linkedValueChanged then reduces the other fade to 0.
            const auto width = max.getStoredInt() - min.getStoredInt();
            const auto v = newValue.isInt() ? newValue.toInt() : 0;

            if (v > width)
                newValue = Value::makeInt (width);
        }
        return;
    }

    DiscreteRange::adjustLinkedValue (child, newValue);
}

void SlopedDiscreteRange::fitMaxSlope()
{
    const auto width = max.getStoredInt() - min.getStoredInt();

    // The bottom fade keeps its width and the top one gets the rest: zone width 20 with fades 15
    // and 10 leaves 5 for the top. The lower bound of 0 matters when the bottom fade alone exceeds
    // the zone.
    if (width < minSlope.getStoredInt() + maxSlope.getStoredInt())
        maxSlope.setValue (Value::makeInt (std::max (0, width - minSlope.getStoredInt())), ChangeType::direct);
}

void SlopedDiscreteRange::fitMinSlope()
{
    const auto width = max.getStoredInt() - min.getStoredInt();

    if (width < minSlope.getStoredInt() + maxSlope.getStoredInt())
        minSlope.setValue (Value::makeInt (std::max (0, width - maxSlope.getStoredInt())), ChangeType::direct);
}

void SlopedDiscreteRange::linkedValueChanged (Object* child)
{
    if (independentFadeStarts)
        return;

    // The fade that was just changed keeps its value and the opposite one gives way.
    if (child == &minSlope)
        fitMaxSlope();
    else if (child == &maxSlope)
        fitMinSlope();
    else if (child == &min)
    {
        // The fade at the limit that did not move gives way first. With fades 8 and 8, raising min
        // until the width is 5 sets the top fade to 0, then the bottom one to 5.
        fitMaxSlope();
        fitMinSlope();
    }
    else if (child == &max)
    {
        // Mirrored order: when max moves, the bottom fade shrinks first.
        fitMinSlope();
        fitMaxSlope();
    }

    // Runs after the fitting, because it needs the final widths. A start is the place where full
    // gain is reached: zone 40 to 60 with widths 4 and 6 gives 44 and 54.
    minSlopeStart.setValue (Value::makeInt (min.getStoredInt() + minSlope.getStoredInt()), ChangeType::direct);
    maxSlopeStart.setValue (Value::makeInt (max.getStoredInt() - maxSlope.getStoredInt()), ChangeType::direct);
}
} // namespace Corvane
