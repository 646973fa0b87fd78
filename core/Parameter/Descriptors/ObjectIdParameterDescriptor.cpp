/*
 * Writes object ids as hexadecimal and reads them back by hand, digit by digit, treating the 64
 * bits as unsigned in both directions. A negative id therefore survives the round trip: -1 becomes
 * sixteen F digits and returns as -1.
 */
#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"

#include <cctype>
#include <cstdio>

namespace Corvane
{

ObjectIdParameterDescriptor::ObjectIdParameterDescriptor (const char* descriptorName)
    : ServerParameterDescriptor (descriptorName)
{
}

ParameterDescriptor::ParameterType ObjectIdParameterDescriptor::getType() const { return OBJECT_ALIAS; }

std::string ObjectIdParameterDescriptor::convertValueToText (const Value& value) const
{
    const auto id = value.getType() == Value::Type::Int64 ? value.toInt64() : 0;
    // Sixteen digits and the terminating zero fit.
    char buffer[20];
    std::snprintf (buffer, sizeof (buffer), "%llX", static_cast<unsigned long long> (id));
    return buffer;
}

Value ObjectIdParameterDescriptor::convertTextToValue (const std::string& text) const
{
    std::size_t i = 0;
    // The prefix counts only at the very start and with something after it; spaces and one "+" are
    // skipped after this test.
    if (text.size() >= 3 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        i = 2;
    while (i < text.size() && std::isspace (static_cast<unsigned char> (text[i])))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    if (i >= text.size())
        return Value::makeInt64 (0);

    std::uint64_t result = 0;
    for (; i < text.size(); ++i)
    {
        const auto c = static_cast<unsigned char> (text[i]);
        // A set bit in the top four would be lost by the next shift, so a seventeenth significant
        // digit gives 0, while leading zeros do no harm. Trailing spaces also give 0.
        if (! std::isxdigit (c) || (result >> 60) != 0)
            return Value::makeInt64 (0);
        const auto digit = std::isdigit (c) ? c - '0' : std::toupper (c) - 'A' + 10;
        result = (result << 4) | static_cast<std::uint64_t> (digit);
    }
    return Value::makeInt64 (static_cast<std::int64_t> (result));
}

std::int32_t ObjectIdParameterDescriptor::getMaxTextLength() const { return 16; }

} // namespace Corvane
