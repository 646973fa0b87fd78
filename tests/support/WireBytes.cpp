/*
 * Converts between raw bytes and spaced lower-case hex text, so that text from toHex turns back
 * into the same bytes through fromHex.
 */
#include "WireBytes.h"

#include <cctype>
#include <stdexcept>

namespace CorvaneTest
{
std::string toHex (const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so a byte such as 0xf0 gives index 15 for its high half, not a negative one.
    for (unsigned char c : bytes)
    {
        if (! out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string wireHex (const google::protobuf::MessageLite& message)
{
    return toHex (message.SerializeAsString());
}

std::string fromHex (const std::string& hex)
{
    std::string out;
    // High half waiting for its partner, or -1 for none; it outlives blanks, so "0 8" also yields
    // byte 0x08.
    int pending = -1;
    for (char c : hex)
    {
        if (std::isspace (static_cast<unsigned char> (c)))
            continue;
        const int nibble = std::isdigit (static_cast<unsigned char> (c)) ? c - '0'
                                                                         : std::tolower (static_cast<unsigned char> (c)) - 'a' + 10;
        if (nibble < 0 || nibble > 15)
            throw std::invalid_argument ("not a hex digit in: " + hex);
        if (pending < 0)
            pending = nibble;
        else
        {
            out += static_cast<char> ((pending << 4) | nibble);
            pending = -1;
        }
    }
    // A half left over, as in "08 0", throws instead of being dropped.
    if (pending >= 0)
        throw std::invalid_argument ("odd number of hex digits in: " + hex);
    return out;
}
} // namespace CorvaneTest
