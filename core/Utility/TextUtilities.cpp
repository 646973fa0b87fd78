#include "Utility/TextUtilities.h"

#include <cstring>

namespace Corvane
{
void hexDump (const std::uint8_t* bytes, std::size_t count, std::string& text)
{
    static constexpr char digits[] = "0123456789abcdef";
    text.clear();
    if (bytes == nullptr || count == 0)
        return;
    text.reserve (count * 3 - 1);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (i > 0)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
}

std::string fixedFieldText (const char* characters, std::size_t width)
{
    if (characters == nullptr || width == 0)
        return {};
    if (characters[width - 1] != '\0')
        return std::string (characters, width);
    return std::string (characters, ::strnlen (characters, width));
}

std::string trimWhiteSpace (const std::string& text)
{
    static constexpr const char* whiteSpace = " \t\n\v\f\r";
    const auto first = text.find_first_not_of (whiteSpace);

    if (first == std::string::npos)
        return {};

    const auto last = text.find_last_not_of (whiteSpace);
    return text.substr (first, last - first + 1);
}
} // namespace Corvane
