/*
 * Converts 16-byte UUIDs from and to raw bytes, text and Poco's type. The bytes stay in the order
 * of the text's hex digits throughout, so no conversion swaps any. Input that is refused leaves a
 * null UUID or, in tryParse, an untouched result.
 */
#include "Utility/Uuid.h"

#include <Poco/UUID.h>

#include <cstring>

namespace Corvane
{
namespace
{
int hexDigitValue (char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

Uuid Uuid::fromBytes (const void* bytes, std::size_t length) noexcept
{
    Uuid result;
    if (bytes != nullptr && length == size)
        std::memcpy (result.data.data(), bytes, size);
    return result;
}

bool Uuid::tryParse (std::string_view text, Uuid& result) noexcept
{
    // This test also makes the separator reads below, up to position 23, stay inside the text.
    if (text.size() < 32)
        return false;

    // Separators count only when all four stand at their places; then the full length is needed.
    const bool hyphenated = text[8] == '-' && text[13] == '-' && text[18] == '-' && text[23] == '-';
    if (hyphenated && text.size() < 36)
        return false;

    static constexpr int groupLengths[] = { 8, 4, 4, 4, 12 };
    Bytes bytes {};
    std::size_t pos = 0;
    std::size_t nibble = 0;
    for (std::size_t group = 0; group < 5; ++group)
    {
        if (hyphenated && group > 0)
            ++pos;
        for (int i = 0; i < groupLengths[group]; ++i, ++nibble)
        {
            // With only some of the separators in place the text counts as plain digits, and the
            // first hyphen met fails here.
            const int v = hexDigitValue (text[pos++]);
            if (v < 0)
                return false;
            // The high digit comes first: "5a" makes the byte 0x05, then 0x5a.
            bytes[nibble / 2] = static_cast<std::uint8_t> ((bytes[nibble / 2] << 4) | v);
        }
    }
    result = Uuid (bytes);
    return true;
}

Uuid Uuid::parseOrNull (std::string_view text) noexcept
{
    Uuid result;
    // The answer can be ignored because tryParse writes its result only on success, so a failure
    // leaves the null UUID.
    tryParse (text, result);
    return result;
}

std::string Uuid::toString() const
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve (36);
    for (std::size_t i = 0; i < size; ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0f];
    }
    return text;
}

bool Uuid::isNull() const noexcept
{
    for (auto b : data)
        if (b != 0)
            return false;
    return true;
}

Poco::UUID Uuid::toPoco() const
{
    Poco::UUID uuid;
    // Poco's copyFrom and copyTo use 16 bytes in network order, the same layout as data.
    uuid.copyFrom (reinterpret_cast<const char*> (data.data()));
    return uuid;
}

Uuid Uuid::fromPoco (const Poco::UUID& uuid)
{
    Bytes bytes {};
    uuid.copyTo (reinterpret_cast<char*> (bytes.data()));
    return Uuid (bytes);
}
} // namespace Corvane
