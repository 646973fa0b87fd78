/*
 * Turns integers into decimal text and back, limiting out-of-range input instead of wrapping it.
 * The template bodies live here, so the two instantiations at the end supply variants 0 and 1 to
 * code that sees just the declarations.
 */
#include "Parameter/IntegerNumberParameterTextConverter.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace Corvane
{
template <int ShowPlus>
std::string IntegerNumberParameterTextConverter<ShowPlus>::valueToText (std::int32_t value) const
{
    auto text = std::to_string (value);
    if (ShowPlus != 0 && value >= 1)
        text.insert (text.begin(), '+');
    return text;
}

template <int ShowPlus>
std::int32_t IntegerNumberParameterTextConverter<ShowPlus>::textToValue (const std::string& text) const
{
    // Parsing as long long leaves room to notice a 32-bit overflow: 3000000000 becomes 2147483647.
    // Even longer numbers saturate inside strtoll and then meet the same limits.
    const long long parsed = std::strtoll (text.c_str(), nullptr, 10);
    if (parsed > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (parsed < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t> (parsed);
}

template <int ShowPlus>
const IntegerNumberParameterTextConverter<ShowPlus>& IntegerNumberParameterTextConverter<ShowPlus>::getInstance()
{
    static const IntegerNumberParameterTextConverter instance;
    return instance;
}

template class IntegerNumberParameterTextConverter<0>;
template class IntegerNumberParameterTextConverter<1>;
} // namespace Corvane
