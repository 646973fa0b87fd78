/*
 * Shows a slope as text, replacing the numbers at both ends of the range with infinity signs and
 * leaving the values between them to the base class.
 */
#include "Catalogue/Modulation/KeyTrackSlopeParameterDescriptor.h"

namespace Corvane
{

KeyTrackSlopeParameterDescriptor::KeyTrackSlopeParameterDescriptor (const char* descriptorName, float minimum, float maximum,
                                                                    bool modulatable, bool engineSynchronised)
    : ScaledValueParameterDescriptor<100> (descriptorName, minimum, maximum, modulatable, engineSynchronised)
{
}

std::string KeyTrackSlopeParameterDescriptor::convertValueToText (const Value& value) const
{
    // A value that is not an int counts as 0, which reads as an ordinary slope when the range
    // spans zero.
    const auto v = value.isInt() ? value.getInt() : 0;
    if (v <= getMinInt())
        return "-Inf";
    if (v >= getMaxInt())
        return "+Inf";
    return ScaledValueParameterDescriptor<100>::convertValueToText (value);
}

} // namespace Corvane
