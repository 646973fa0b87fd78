/*
 * Converts between integers counting fractions of a unit and their decimal text. The divisor fixes
 * both the scale and the number of decimals, so 1234 with divisor 100 reads "12.34" and parses
 * back to 1234.
 */
#include "Parameter/DecimalNumberParameterTextConverter.h"

#include "Utility/SaturatingCast.h"

#include <Poco/NumberParser.h>

#include <charconv>

namespace Corvane
{
namespace
{
std::int32_t decimalsForDivisor (std::int32_t divisor)
{
    if (divisor <= 10)
        return 1;
    std::int32_t digits = 1;
    // Counts the powers of ten below the divisor: 100 gives 2 and 250 gives 3. The 64-bit power
    // can pass the largest 32-bit divisor without overflowing.
    for (std::int64_t power = 10; power < divisor; power *= 10)
        ++digits;
    return digits;
}
} // namespace

DecimalNumberParameterTextConverter::DecimalNumberParameterTextConverter (std::int32_t divisorToUse, bool showPlusSign)
    : decimals (decimalsForDivisor (divisorToUse)), divisor (divisorToUse), showPlus (showPlusSign)
{
}

std::string DecimalNumberParameterTextConverter::valueToText (std::int32_t value) const
{
    std::string text = showPlus && value > 0 ? "+" : "";

    // Divisor 1 needs its own path, since its one decimal would show 5 as "5.0".
    if (divisor == 1)
        return text + std::to_string (value);

    const float number = static_cast<float> (value) / static_cast<float> (divisor);
    char buffer[80];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), number, std::chars_format::fixed, decimals);
    // A failed conversion leaves the digits empty, so unfinished buffer contents are not shown.
    std::string digits (buffer, result.ec == std::errc() ? result.ptr : buffer);

    // A value that rounds to zero is shown without a minus sign.
    if (! digits.empty() && digits.front() == '-' && digits.find_first_not_of ("-0.") == std::string::npos)
        digits.erase (digits.begin());

    return text + digits;
}

std::int32_t DecimalNumberParameterTextConverter::textToValue (const std::string& text) const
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
    // With divisor 10, "12.34" becomes 123.4 and then 123, so digits finer than one unit are lost.
    return roundToInt32 (static_cast<float> (parsed * divisor));
}
} // namespace Corvane
