/*
 * Turns a wet percentage into text and back, and gives the base descriptor that converter together
 * with a float storage converter of scale 1. Text written here reads back as the same value,
 * because parsing stops at the colon: "30:70" gives 30. The converter holds no state, so one
 * shared instance is enough.
 */
#include "Catalogue/Mixer/WetDryPercentParameterDescriptor.h"

#include "Parameter/Descriptors/DescriptorText.h"
#include "Parameter/ScaledFloatParameterStorageConverter.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace Corvane
{
std::string WetDryPercentParameterDescriptor::WetDryPercentParameterTextConverter::valueToText (std::int32_t value) const
{
    if (value == 0)
        return "Dry";
    if (value == 100)
        return "Wet";
    if (value == -100)
        return "-Wet";
    // Widening to 64 bits first keeps llabs defined for the lowest int32. A value of -30 gives
    // "-30:70".
    const auto wet = static_cast<std::int64_t> (value);
    return std::to_string (wet) + ":" + std::to_string (100 - std::llabs (wet));
}

std::int32_t WetDryPercentParameterDescriptor::WetDryPercentParameterTextConverter::textToValue (const std::string& text) const
{
    const auto upper = DescriptorText::trimmedUpper (text);
    if (upper == "DRY")
        return 0;
    if (upper == "WET")
        return 100;
    if (upper == "-WET")
        return -100;

    std::size_t at = 0;
    const bool negative = at < upper.size() && upper[at] == '-';
    if (at < upper.size() && (upper[at] == '-' || upper[at] == '+'))
        ++at;
    // Without a digit after the optional sign there is no number, so "abc", "-" and an empty text
    // give 50, not 0.
    if (at >= upper.size() || ! std::isdigit (static_cast<unsigned char> (upper[at])))
        return 50;

    // The cap at each digit stops long texts from overflowing. It lies one above the int32 maximum
    // so that a negative number can still reach the int32 minimum.
    std::int64_t magnitude = 0;
    for (; at < upper.size() && std::isdigit (static_cast<unsigned char> (upper[at])); ++at)
        magnitude = std::min<std::int64_t> (magnitude * 10 + (upper[at] - '0'), std::int64_t { std::numeric_limits<std::int32_t>::max() } + 1);
    const auto result = negative ? -magnitude : magnitude;
    // This clamp enforces only the int32 range; the descriptor's own minimum and maximum are not
    // applied here.
    return static_cast<std::int32_t> (std::clamp<std::int64_t> (result, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

const WetDryPercentParameterDescriptor::WetDryPercentParameterTextConverter&
WetDryPercentParameterDescriptor::WetDryPercentParameterTextConverter::getInstance()
{
    static const WetDryPercentParameterTextConverter instance;
    return instance;
}

WetDryPercentParameterDescriptor::WetDryPercentParameterDescriptor (const char* descriptorName, std::int32_t minimum, std::int32_t maximum)
    : BasicParameterDescriptor (descriptorName, minimum, maximum, &WetDryPercentParameterTextConverter::getInstance(), NUMERIC_INT,
                                &ScaledFloatParameterStorageConverter<1>::getInstance(), true, true)
{
}

std::int32_t WetDryPercentParameterDescriptor::getStepSize() const { return 10; }
} // namespace Corvane
