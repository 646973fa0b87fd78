#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Corvane::DescriptorText
{

/** The decimal integer of the whole text by the value-parsing rule (leading white space and
    thousands separators allowed), or nothing when it does not parse. */
std::optional<std::int32_t> parseDecimalInt (const std::string& text);

/** The text without white space at both ends, upper-cased. */
std::string trimmedUpper (const std::string& text);

} // namespace Corvane::DescriptorText
