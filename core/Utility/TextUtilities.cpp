/*
 * Formats bytes as hex, extracts and trims text fields, and checks, repairs and clips UTF-8. The
 * UTF-8 functions build on each other: utf8Lead gives the rule for a first byte,
 * utf8SequenceLength applies it to one sequence, and isValidUtf8 and clipUtf8 step through a text
 * with it. makeValidUtf8 is clipUtf8 without a limit.
 */
#include "Utility/TextUtilities.h"

#include <algorithm>
#include <cstring>

namespace Corvane
{
void hexDump (const std::uint8_t* bytes, std::size_t count, std::string& text)
{
    static constexpr char digits[] = "0123456789abcdef";
    text.clear();
    if (bytes == nullptr || count == 0)
        return;
    // Three bytes need 8 characters. The return above for a count of 0 also keeps this subtraction
    // from wrapping.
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
    // A used last character means the field is full, so an earlier NUL does not end the text:
    // width 4 with "ab", NUL, "c" gives all four characters.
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
//==============================================================================
Utf8Lead utf8Lead (unsigned char lead) noexcept
{
    if (lead < 0x80)
        return { 1 };
    if (lead >= 0xc2 && lead <= 0xdf)
        return { 2 };
    // No overlong forms, no surrogates.
    if (lead >= 0xe0 && lead <= 0xef)
        return { 3, static_cast<unsigned char> (lead == 0xe0 ? 0xa0 : 0x80), static_cast<unsigned char> (lead == 0xed ? 0x9f : 0xbf) };
    if (lead >= 0xf0 && lead <= 0xf4)
        return { 4, static_cast<unsigned char> (lead == 0xf0 ? 0x90 : 0x80), static_cast<unsigned char> (lead == 0xf4 ? 0x8f : 0xbf) };
    // Left are 0x80 to 0xc1 and 0xf5 to 0xff: continuation bytes, leads of overlong two-byte
    // forms, and leads beyond U+10FFFF.
    return {};
}

std::size_t utf8SequenceLength (std::string_view text) noexcept
{
    if (text.empty())
        return 0;
    const auto byte = [&text] (std::size_t i) { return static_cast<unsigned char> (text[i]); };
    const auto lead = utf8Lead (byte (0));
    if (lead.length <= 1)
        return lead.length;
    // The size test must stay first, since it guards the reads of the second byte. ED A0 80, a
    // surrogate, fails here because 0xa0 is above the limit 0x9f.
    if (text.size() < lead.length || byte (1) < lead.low || byte (1) > lead.high)
        return 0;
    for (std::size_t i = 2; i < lead.length; ++i)
        if ((byte (i) & 0xc0) != 0x80)
            return 0;
    return lead.length;
}

bool isValidUtf8 (std::string_view text) noexcept
{
    while (! text.empty())
    {
        const auto length = utf8SequenceLength (text);
        if (length == 0)
            return false;
        text.remove_prefix (length);
    }
    return true;
}

std::string makeValidUtf8 (std::string_view text)
{
    return clipUtf8 (text, std::string_view::npos);
}

std::string clipUtf8 (std::string_view text, std::size_t maximumBytes)
{
    static constexpr std::string_view replacement = "\xEF\xBF\xBD";
    std::string result;
    result.reserve (std::min (text.size(), maximumBytes));
    while (! text.empty())
    {
        const auto length = utf8SequenceLength (text);
        const auto piece = length == 0 ? replacement : text.substr (0, length);
        // Stops at the first piece that does not fit, even if a later one would: "a", FF, "b" with
        // a limit of 3 gives "a", as the replacement takes 3 bytes.
        if (result.size() + piece.size() > maximumBytes)
            break;
        result += piece;
        // A bad lead drops one byte only, so E2 82 41 becomes two replacements and then "A".
        text.remove_prefix (length == 0 ? 1 : length);
    }
    return result;
}
} // namespace Corvane
