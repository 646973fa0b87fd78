/*
 * Maps a repeat count to text and back, with words for both ends of the range, so that "Off" and
 * "Inf" survive a round trip.
 */
#include "Catalogue/Modulation/LoopCountParameterDescriptor.h"

#include "Parameter/Descriptors/DescriptorText.h"

#include <algorithm>

namespace Corvane
{

LoopCountParameterDescriptor::LoopCountParameterDescriptor (const char* descriptorName, std::int32_t maximum, bool modulatable)
    : BasicParameterDescriptor (descriptorName, 0, maximum, nullptr, NUMERIC_INT, nullptr, modulatable, true)
{
}

std::string LoopCountParameterDescriptor::convertValueToText (const Value& value) const
{
    const auto v = value.isInt() ? value.getInt() : 0;
    // The maximum is tested before zero, so it wins if the two coincide.
    if (v >= getMaxInt())
        return "Inf";
    if (v == 0)
        return "Off";
    return std::to_string (v);
}

Value LoopCountParameterDescriptor::convertTextToValue (const std::string& text) const
{
    const auto upper = DescriptorText::trimmedUpper (text);
    if (upper == "OFF")
        return Value::makeInt (0);
    if (upper == "INF")
        return Value::makeInt (getMaxInt());
    const auto parsed = DescriptorText::parseDecimalInt (text);
    // Text that does not parse counts as 0, and with a maximum of 100, "250" becomes 100, which
    // then shows as "Inf".
    return Value::makeInt (std::clamp (parsed.value_or (0), getMinInt(), getMaxInt()));
}

bool LoopCountParameterDescriptor::isEngineSynchronised() const { return false; }

} // namespace Corvane
