/*
 * Formats and parses multiplier texts, choosing the decimals from the size of one int step at the
 * current value.
 */
#include "Catalogue/Modulation/ExponentialModulationIntensityParameterDescriptor.h"

#include <Poco/Exception.h>
#include <Poco/NumberParser.h>

#include <charconv>

namespace Corvane::ExponentialIntensityText
{

std::int32_t decimalDigitsFor (double step) noexcept
{
    step = std::abs (step);
    double limit = 1.0;
    // The small tolerance absorbs the rounding error that repeated multiplication by 0.1 leaves in
    // limit.
    for (std::int32_t digits = 0; digits < 9; ++digits, limit *= 0.1)
        if (step >= limit * (1.0 - 1e-12))
            return digits;
    return 9;
}

std::string multiplierText (std::int32_t value, double multiplier, double stepFactor)
{
    // For multiplier 1 and stepFactor 0.000693, the step needs 4 digits, so 5 are shown:
    // "x1.00000".
    const auto decimals = std::max (1, decimalDigitsFor (multiplier * stepFactor) + 1);
    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), multiplier, std::chars_format::fixed, decimals);
    std::string text = "x" + std::string (buffer, result.ec == std::errc() ? result.ptr : buffer);
    if (value == 0)
        text += " (Off)";
    return text;
}

double parseMultiplier (const std::string& text)
{
    auto number = text;
    if (! number.empty() && number.front() == 'x')
        number.erase (number.begin());
    // A SyntaxException passes through to convertTextToValue, which turns it into an empty value.
    return Poco::NumberParser::parseFloat (number, '.', ',');
}

} // namespace Corvane::ExponentialIntensityText
