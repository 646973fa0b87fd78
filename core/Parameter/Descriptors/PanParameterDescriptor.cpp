/*
 * Shows a pan position as a side and a distance, with negative values on the left, and reads the
 * same form or a signed number back. Text that cannot be read lands on the centre.
 */
#include "Parameter/Descriptors/PanParameterDescriptor.h"

#include "Parameter/Descriptors/DescriptorText.h"
#include "Parameter/ScaledFloatParameterStorageConverter.h"

namespace Corvane
{

// The converter base is listed first in the class, so it already exists when its address goes to
// the second base.
PanParameterDescriptor::PanParameterDescriptor (const char* descriptorName, bool modulatable)
    : DecimalNumberParameterTextConverter (1, true),
      BasicParameterDescriptor (descriptorName, -100, 100, static_cast<const DecimalNumberParameterTextConverter*> (this),
                                NUMERIC_INT, &ScaledFloatParameterStorageConverter<1>::getInstance(), modulatable, true)
{
}

std::string PanParameterDescriptor::convertValueToText (const Value& value) const
{
    // Widened so that negating the smallest int32 cannot overflow.
    const auto v = static_cast<std::int64_t> (value.getInt());
    if (v < 0)
        return "L" + std::to_string (-v);
    if (v > 0)
        return "R" + std::to_string (v);
    return "C0";
}

Value PanParameterDescriptor::convertTextToValue (const std::string& text) const
{
    const auto upper = DescriptorText::trimmedUpper (text);
    // Tested whole because the centre carries a letter that the number parser would meet first.
    if (upper == "C0")
        return Value::makeInt (0);
    if (! upper.empty() && upper[0] == 'L')
    {
        const auto v = DescriptorText::parseDecimalInt (upper.substr (1)).value_or (0);
        // "L64" gives -64. The smallest int32 has no positive counterpart, so it becomes the
        // largest one instead of overflowing.
        return Value::makeInt (v == INT32_MIN ? INT32_MAX : -v);
    }
    if (! upper.empty() && upper[0] == 'R')
        return Value::makeInt (DescriptorText::parseDecimalInt (upper.substr (1)).value_or (0));
    return Value::makeInt (DescriptorText::parseDecimalInt (upper).value_or (0));
}

// Fits "L100" and "R100", the longest texts in the range.
std::int32_t PanParameterDescriptor::getMaxTextLength() const { return 4; }
std::int32_t PanParameterDescriptor::getStepSize() const { return 10; }

} // namespace Corvane
