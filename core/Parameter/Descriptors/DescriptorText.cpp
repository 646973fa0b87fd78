/*
 * Thin wrappers over Poco's number parser and string functions, holding no state.
 */
#include "Parameter/Descriptors/DescriptorText.h"

#include <Poco/NumberParser.h>
#include <Poco/String.h>

namespace Corvane::DescriptorText
{

std::optional<std::int32_t> parseDecimalInt (const std::string& text)
{
    // The comma is the thousands separator, so "1,200" reads as 1200.
    int result = 0;
    if (Poco::NumberParser::tryParse (text, result, ','))
        return result;
    return std::nullopt;
}

std::string trimmedUpper (const std::string& text)
{
    return Poco::toUpper (Poco::trim (text));
}

} // namespace Corvane::DescriptorText
