/*
 * Builds pieces of SQL text and converts UUIDs and text lists to and from their stored forms. The
 * append functions extend a caller's string, so a statement grows from left to right in call
 * order. Both LIKE builders pass their finished pattern through quoteSqlString, while column names
 * go in exactly as given. The encoding and decoding of UUIDs share one alphabet, from which the
 * digit table is computed at compile time. No function keeps state between calls.
 */
#include "Database/SqlText.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace Corvane
{
namespace
{
constexpr std::string_view base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view sqlNameTrimSet = "\"\t\n\r ";
constexpr std::uint8_t invalidDigit = 0xff;
constexpr std::size_t uuidTextLength = 24;

// Inverts the alphabet: 'A' maps to 0, 'a' to 26, '0' to 52 and '/' to 63. Characters outside it
// keep the invalid mark, which cannot collide with a digit because digits end at 63.
constexpr std::array<std::uint8_t, 256> makeDigitTable()
{
    std::array<std::uint8_t, 256> table {};
    for (auto& entry : table)
        entry = invalidDigit;
    for (std::size_t i = 0; i < base64Alphabet.size(); ++i)
        table[static_cast<std::uint8_t> (base64Alphabet[i])] = static_cast<std::uint8_t> (i);
    table[static_cast<std::uint8_t> ('=')] = 0;
    return table;
}

constexpr auto digitTable = makeDigitTable();

// The cast to unsigned matters: where char is signed, a byte above 127 would otherwise become a
// negative index.
std::uint8_t digitOf (char c) { return digitTable[static_cast<std::uint8_t> (c)]; }

void appendDirection (std::string& text, const std::string& column, bool ascending)
{
    text += column;
    text += ascending ? " ASC" : " DESC";
}

// Encodes the first `count` bytes, which must not exceed the size of the array. Whole groups of
// three bytes give four characters; one or two left over are filled up with "=".
std::string base64Of (const Uuid::Bytes& bytes, std::size_t count)
{
    std::string text;
    // Rounds up to whole groups: 16 bytes give (16 + 2) / 3 * 4 = 24 characters.
    text.reserve ((count + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= count; i += 3)
    {
        const std::uint32_t group = (std::uint32_t (bytes[i]) << 16) | (std::uint32_t (bytes[i + 1]) << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6)
            text += base64Alphabet[(group >> shift) & 0x3f];
    }
    const auto rest = count - i;
    if (rest == 0)
        return text;

    // Missing bytes count as zero bits. A single last byte of 0xff makes the group 0xff0000, whose
    // top digits are 63 and 48, so the text ends in "/w==".
    const std::uint32_t group = (std::uint32_t (bytes[i]) << 16) | (rest == 2 ? std::uint32_t (bytes[i + 1]) << 8 : 0u);
    text += base64Alphabet[(group >> 18) & 0x3f];
    text += base64Alphabet[(group >> 12) & 0x3f];
    text += rest == 2 ? base64Alphabet[(group >> 6) & 0x3f] : '=';
    text += '=';
    return text;
}
} // namespace

// For example, it's becomes 'it''s', and a, NUL, b becomes ('a'||char(0)||'b'). The parentheses
// keep the concatenation one operand wherever the caller places it.
std::string quoteSqlString (std::string_view text)
{
    // A NUL would end the statement's text where it stands: it goes in as char(0) between the
    // literals of the text around it, so that the statement compares the whole text.
    const bool holdsNul = text.find ('\0') != std::string_view::npos;
    std::string literal;
    literal.reserve (text.size() + 2);
    literal += holdsNul ? "('" : "'";
    for (const char c : text)
    {
        if (c == '\0')
        {
            literal += "'||char(0)||'";
            continue;
        }
        literal += c;
        if (c == '\'')
            literal += '\'';
    }
    literal += holdsNul ? "')" : "'";
    return literal;
}

// Drops the characters wherever they stand, not just at the ends, so two names that differ only in
// spaces give the same result.
std::string sanitizeSqlName (std::string_view name)
{
    std::string clean;
    clean.reserve (name.size());
    for (const char c : name)
        if (sqlNameTrimSet.find (c) == std::string_view::npos)
            clean += c;
    return clean;
}

void appendInt64ToString (std::string& text, std::int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits.
    // No terminator is written, hence the append up to `end`.
    char digits[24];
    const auto end = std::to_chars (digits, digits + sizeof (digits), value).ptr;
    text.append (digits, end);
}

void appendOrderBy (std::string& text, const std::vector<std::string>& columns, bool ascending)
{
    appendOrderBy (text, columns, std::vector<bool> (columns.size(), ascending));
}

void appendOrderBy (std::string& text, const std::vector<std::string>& columns, const std::vector<bool>& ascending)
{
    // Columns a and b with the single flag true give " ORDER BY a ASC,b DESC". The bounds test
    // comes first so that a short flag list is never read past its end.
    for (std::size_t i = 0; i < columns.size(); ++i)
    {
        text += i == 0 ? " ORDER BY " : ",";
        appendDirection (text, columns[i], i < ascending.size() && ascending[i]);
    }
}

void appendLimitOffset (std::string& text, int limit, int offset)
{
    if (limit > 0)
    {
        text += " LIMIT ";
        appendInt64ToString (text, limit);
    }
    if (offset > 0)
    {
        text += " OFFSET ";
        appendInt64ToString (text, offset);
    }
}

void splitTextList (std::string_view text, std::vector<std::string>& list)
{
    // "a;;b;c" adds "a", an empty text and "b"; the "c" has no ";" behind it and is dropped.
    // Removing the prefix moves only this function's own view, not the caller's text.
    for (auto end = text.find (';'); end != std::string_view::npos; end = text.find (';'))
    {
        list.emplace_back (text.substr (0, end));
        text.remove_prefix (end + 1);
    }
}

void splitTextList (std::string_view text, google::protobuf::RepeatedPtrField<std::string>& list)
{
    for (auto end = text.find (';'); end != std::string_view::npos; end = text.find (';'))
    {
        list.Add()->assign (text.data(), end);
        text.remove_prefix (end + 1);
    }
}

std::string joinTexts (const google::protobuf::RepeatedPtrField<std::string>& list)
{
    std::string text;
    // Just a starting capacity; longer lists still grow the text.
    text.reserve (256);
    for (const auto& element : list)
    {
        // A ";" inside an item would end it early and give two items back.
        for (const char c : element)
            if (c != ';')
                text += c;
        text += ';';
    }
    return text;
}

// The column gets a ";" in front so that its first item is enclosed like the others. The item 50%
// gives the pattern %;50\%;%, which matches the column text "a;50%;" but not "a;150%;".
std::string listItemTest (std::string_view columnName, std::string_view item, bool exclude)
{
    // "\" escapes the wildcards, so that an item matches only itself.
    std::string pattern = "%;";
    for (const char c : item)
    {
        // Stored items lost theirs.
        if (c == ';')
            continue;
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += ";%";
    return "(';' || " + std::string (columnName) + ")" + (exclude ? " NOT LIKE " : " LIKE ") + quoteSqlString (pattern) + " ESCAPE '\\'";
}

// Unlike listItemTest, this escapes no wildcards and has no ESCAPE clause; quoting still doubles
// single quotes in the value.
std::string makeLikeContains (std::string_view columnName, std::string_view value)
{
    std::string pattern = "%";
    pattern += value;
    pattern += '%';
    return std::string (columnName) + " LIKE " + quoteSqlString (pattern);
}

std::string uuidToBase64 (const Uuid& uuid) { return base64Of (uuid.getBytes(), Uuid::size); }

// Only a count divisible by 3 gives a text without "=" at its end, as a prefix of the stored form
// needs: 12 bytes give 16 plain characters, while 13 would end in "==".
std::string uuidPrefixToBase64 (const Uuid& uuid, int byteCount)
{
    const auto count = static_cast<std::size_t> (std::clamp (byteCount, 0, static_cast<int> (Uuid::size)));
    return base64Of (uuid.getBytes(), count);
}

Uuid base64ToUuid (std::string_view text)
{
    Uuid::Bytes bytes {};
    // After a failed decode the array may be partly filled, so it is discarded here.
    return base64ToUuidBytes (text, bytes) ? Uuid (bytes) : Uuid();
}

bool base64ToUuidBytes (std::string_view text, Uuid::Bytes& bytes)
{
    bytes.fill (0);
    if (text.empty())
        return true;
    if (text.size() != uuidTextLength)
        return false;

    // Five groups of four characters give the first 15 bytes. Each group is written as soon as it
    // is decoded, so a bad character in a later group leaves the earlier bytes set.
    for (std::size_t group = 0; group < 5; ++group)
    {
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 4; ++k)
        {
            const auto digit = digitOf (text[group * 4 + k]);
            if (digit == invalidDigit)
                return false;
            bits = (bits << 6) | digit;
        }
        bytes[group * 3] = static_cast<std::uint8_t> (bits >> 16);
        bytes[group * 3 + 1] = static_cast<std::uint8_t> (bits >> 8);
        bytes[group * 3 + 2] = static_cast<std::uint8_t> (bits);
    }
    // The last byte spreads over two characters whose validity is not checked.
    bytes[15] = static_cast<std::uint8_t> (((digitOf (text[20]) & 0x3f) << 2) | ((digitOf (text[21]) & 0x3f) >> 4));
    return true;
}
} // namespace Corvane
