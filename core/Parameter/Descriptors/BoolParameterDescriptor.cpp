/*
 * Words an integer switch; the null converters given to the base select its defaults, so "Off" and
 * "On" come from the override here.
 */
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

namespace Corvane
{

BoolParameterDescriptor::BoolParameterDescriptor (const char* descriptorName, ParameterType type, bool modulatable)
    : BasicParameterDescriptor (descriptorName, 0, 1, nullptr, type, nullptr, modulatable, false)
{
}

std::string BoolParameterDescriptor::convertValueToText (const Value& value) const
{
    if (! value.isInt() || value.getInt() == 0)
        return "Off";
    return value.getInt() == 1 ? "On" : "";
}

// Length of "Off", the longer of the two words.
std::int32_t BoolParameterDescriptor::getMaxTextLength() const { return 3; }

} // namespace Corvane
