/*
 * Converts between int quanta and the unit they count, for display and for storage. Both
 * directions share one scale: values are divided by it on the way out, then multiplied and rounded
 * on the way in. The text converter fixes its number of decimals once, when it is made.
 */
#include "Catalogue/Sequencing/QuantizedValueParameterDescriptorSupport.h"

#include "Utility/SaturatingCast.h"

#include <Poco/NumberParser.h>

#include <charconv>
#include <cmath>

namespace Corvane
{

std::int32_t QuantizedValueParameterDescriptorSupport::decimalDigitsFor (double step) noexcept
{
    step = std::abs (step);
    double limit = 1.0;
    // The limit is built from inexact factors of 0.1, so the small tolerance keeps a step such as
    // 0.01 from slipping on to 3 digits.
    for (std::int32_t digits = 0; digits < 9; ++digits, limit *= 0.1)
        if (step >= limit * (1.0 - 1e-12))
            return digits;
    return 9;
}

QuantizedValueParameterDescriptorSupport::DefaultParameterTextConverter::DefaultParameterTextConverter (float scaleToUse, bool plus)
    : scale (scaleToUse), showPlus (plus), decimals (decimalDigitsFor (1.0 / scaleToUse))
{
    // At 750 the step 0.00133 gives 3 digits, but 1000 is not 1, 2 or 5 times 750, so a fourth is
    // added and one quantum reads 0.0013. At 50 the power 100 is twice the scale, and 2 digits
    // show 0.02 exactly.
    const auto power = std::pow (10.0f, static_cast<float> (decimals));
    if (power != scale && power != 2.0f * scale && power != 5.0f * scale)
        ++decimals;
}

std::string QuantizedValueParameterDescriptorSupport::DefaultParameterTextConverter::valueToText (std::int32_t value) const
{
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), static_cast<float> (value) / scale,
                                       std::chars_format::fixed, decimals);
    const std::string digits (buffer, result.ec == std::errc() ? result.ptr : buffer);
    return showPlus && value > 0 ? "+" + digits : digits;
}

std::int32_t QuantizedValueParameterDescriptorSupport::DefaultParameterTextConverter::textToValue (const std::string& text) const
{
    double parsed = 0;
    try
    {
        if (! Poco::NumberParser::tryParseFloat (text, parsed, '.', ','))
            return 0;
    }
    catch (...)
    {
        return 0;
    }
    return roundToInt32 (static_cast<float> (parsed * scale));
}

Value QuantizedValueParameterDescriptorSupport::StorageConverter::toStorage (const ParameterDescriptor&, const Value& value) const
{
    return Value::makeFloat (static_cast<float> (value.getInt()) / scale);
}

Value QuantizedValueParameterDescriptorSupport::StorageConverter::fromStorage (const ParameterDescriptor&, const Value& stored) const
{
    // Rounding absorbs the error of the stored quotient: one quantum at 750 is kept as about
    // 0.0013333, and truncating the product could turn it into 0.
    return Value::makeInt (stored.isFloat() ? roundToInt32 (stored.getFloat() * scale) : 0);
}

QuantizedValueParameterDescriptorSupport::QuantizedValueParameterDescriptorSupport (float scale, bool showPlus)
    : quantizedTextConverter (scale, showPlus), quantizedStorageConverter (scale), quantum (scale)
{
}

} // namespace Corvane
