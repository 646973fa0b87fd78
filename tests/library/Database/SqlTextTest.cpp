/*
 * Checks the helpers that turn values into SQL text and back: quoted literals, cleaned names,
 * numbers, ORDER BY and LIMIT clauses, semicolon-terminated lists and Base64 UUIDs. Most checks
 * compare plain strings, because the exact characters matter once the text is part of a statement
 * or a stored column. The last test runs its literals through a real SQLite session, since only
 * the engine can show how it reads a NUL inside one. Several helpers append to their argument, so
 * a string used twice collects both results.
 */
#include "Database/SQLiteSession.h"
#include "Database/SqlText.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;

namespace
{
// Takes at most 16 values, as the array has no room for more; with fewer, the remaining bytes stay
// zero.
Uuid uuidOf (std::initializer_list<int> values)
{
    Uuid::Bytes bytes {};
    std::size_t i = 0;
    for (int v : values)
        bytes[i++] = static_cast<std::uint8_t> (v);
    return Uuid (bytes);
}

const Uuid uuidA = uuidOf ({ 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef });
// The leading bytes ff fe fd encode as "//79", so this value takes the round trip through the "/"
// of the Base64 alphabet.
const Uuid uuidB = uuidOf ({ 0xff, 0xfe, 0xfd, 0xfc, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xfb });
} // namespace

TEST (SqlText, NamesNumbersAndClauses)
{
    EXPECT_EQ (quoteSqlString ("it's"), "'it''s'");
    // Double quotes, spaces, tabs and line breaks are removed, not escaped.
    EXPECT_EQ (sanitizeSqlName ("my \"table\"\tname\r\n's"), "mytablename's") << "a single quote stays";

    std::string number;
    // 4294967296 is 2^32, one more than 32 bits can hold, so a narrowing conversion would show.
    // The minimum further down has no positive counterpart in 64 bits, so it cannot be formatted
    // by negating it first.
    appendInt64ToString (number, 4294967296LL);
    number += ' ';
    appendInt64ToString (number, -1);
    number += ' ';
    appendInt64ToString (number, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ (number, "4294967296 -1 -9223372036854775808");

    struct Case
    {
        std::vector<std::string> columns;
        std::vector<bool> ascending;
        std::string expected;
    };
    // Each column has its own direction, matched by position. Without columns the clause is left
    // out entirely, even though a direction is given.
    const Case cases[] = {
        { {}, { true }, "" },
        { { "Name" }, { true }, " ORDER BY Name ASC" },
        { { "Name", "ID" }, { false, false }, " ORDER BY Name DESC,ID DESC" },
        { { "Name", "ID" }, { false, true }, " ORDER BY Name DESC,ID ASC" },
    };
    for (const auto& c : cases)
    {
        std::string text;
        appendOrderBy (text, c.columns, c.ascending);
        EXPECT_EQ (text, c.expected);
    }
    std::string oneDirection;
    // The form with a single bool applies that direction to each of the columns.
    appendOrderBy (oneDirection, { "Collection", "IndexInCollection" }, false);
    EXPECT_EQ (oneDirection, " ORDER BY Collection DESC,IndexInCollection DESC");

    std::string limits;
    // Zero for both adds nothing at all, not a "LIMIT 0" that would return no rows.
    appendLimitOffset (limits, 0, 0);
    EXPECT_EQ (limits, "");
    appendLimitOffset (limits, 10, 20);
    EXPECT_EQ (limits, " LIMIT 10 OFFSET 20");

    // The quote is doubled as in any literal, while the semicolon is kept, so a list element can
    // be searched together with its terminator.
    EXPECT_EQ (makeLikeContains ("AdditionalType", "Lane's;"), "AdditionalType LIKE '%Lane''s;%'");
}

TEST (SqlText, TextListsEndEveryElementWithASemicolon)
{
    google::protobuf::RepeatedPtrField<std::string> genres;
    EXPECT_EQ (joinTexts (genres), "");
    *genres.Add() = "Pop";
    *genres.Add() = "Rock";
    EXPECT_EQ (joinTexts (genres), "Pop;Rock;");
    *genres.Add() = "A;B";
    // The semicolon ends an element, so one inside an item is dropped; kept, "A;B" would read back
    // as two items.
    EXPECT_EQ (joinTexts (genres), "Pop;Rock;AB;") << "an item keeps its place as one item";

    struct Case
    {
        std::string text;
        std::vector<std::string> elements;
    };
    // An element exists only where a semicolon closes it. So ";" yields one empty element and ""
    // yields none, and the gap in "a;;b;" is kept as an empty element.
    const Case cases[] = {
        { "Pop;Rock;", { "Pop", "Rock" } },
        { "a;;b;", { "a", "", "b" } },
        { "Pop;Rock", { "Pop" } }, // text after the last ";" is no element
        { "A;B;", { "A", "B" } },
        { "", {} },
        { ";", { "" } },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> list;
        splitTextList (c.text, list);
        EXPECT_EQ (list, c.elements) << c.text;
    }

    google::protobuf::RepeatedPtrField<std::string> appended;
    *appended.Add() = "kept";
    splitTextList ("x;", appended);
    ASSERT_EQ (appended.size(), 2) << "splitting appends";
    EXPECT_EQ (appended[1], "x");
}

TEST (SqlText, UuidsAreTwentyFourBase64Characters)
{
    // 16 bytes are 128 bits, which take 22 characters of six bits, and "==" fills the text up to
    // 24.
    EXPECT_EQ (uuidToBase64 (Uuid()), "AAAAAAAAAAAAAAAAAAAAAA==");
    EXPECT_EQ (uuidToBase64 (uuidA), "EjRWeJq83vABI0VniavN7w==");
    // 12 bytes are 96 bits, exactly 16 characters without padding, which is why the result can
    // serve as a prefix. A byte count not divisible by 3 would end in the middle of a character.
    EXPECT_EQ (uuidPrefixToBase64 (uuidA, 12), "EjRWeJq83vABI0Vn");
    EXPECT_EQ (uuidToBase64 (uuidA).rfind (uuidPrefixToBase64 (uuidA, 12), 0), 0u) << "the prefix form starts the full one";

    for (const auto& uuid : { uuidA, uuidB, uuidOf ({ 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff }) })
        EXPECT_EQ (base64ToUuid (uuidToBase64 (uuid)), uuid);

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
        // Whether the output must be all zero afterwards. It is false for the two texts with a bad
        // character, where only the rejection and the null UUID are checked.
        bool zeroBytes;
    };
    const Case cases[] = {
        { "empty text is the null UUID", "", true, true },
        { "23 characters", "EjRWeJq83vABI0VniavN7w=", false, true },
        { "25 characters", "EjRWeJq83vABI0VniavN7w===", false, true },
        { "'-' in the first 20", "EjRWeJq83vABI0Vn-avN7w==", false, false },
        { "'_' in the first 20", "_jRWeJq83vABI0VniavN7w==", false, false },
        { "'=' in the first 20 decodes as zero bits", "====================AA==", true, true },
    };
    for (const auto& c : cases)
    {
        Uuid::Bytes bytes;
        // Filled with a value other than zero, so that zeros found afterwards must have been
        // written by the call.
        bytes.fill (7);
        EXPECT_EQ (base64ToUuidBytes (c.text, bytes), c.accepted) << c.what;
        if (c.zeroBytes)
        {
            EXPECT_EQ (Uuid (bytes), Uuid()) << c.what;
        }
        if (! c.accepted)
        {
            EXPECT_TRUE (base64ToUuid (c.text).isNull()) << c.what;
        }
    }
}

// A literal holding a NUL is the whole text in a statement: as long as the text, and unequal to
// the text up to its NUL.
TEST (SqlText, ALiteralHoldingANulKeepsTheWholeText)
{
    CorvaneTest::TemporaryFolder folder;
    auto session = SQLiteSession::getSession ((folder.path() / "nul.db").string());
    // The lengths are given explicitly, because a string built from a plain literal would stop at
    // the NUL. The last text has a quote on each side of its NUL, so both parts need escaping.
    for (const auto& text : { std::string ("a\0b", 3), std::string ("\0", 1), std::string ("it's\0'", 6) })
    {
        std::int64_t length = -1, equal = -1;
        // SQLite's length() counts a text only up to its first NUL; cast to a blob, it counts all
        // the bytes.
        ASSERT_TRUE (session->selectInt64 ("SELECT length(CAST(" + quoteSqlString (text) + " AS BLOB))", length)) << text;
        EXPECT_EQ (length, static_cast<std::int64_t> (text.size()));
        // Compares with the part before the NUL, for example "a" for the first text. A literal cut
        // short there would be equal and give 1.
        ASSERT_TRUE (session->selectInt64 ("SELECT " + quoteSqlString (text) + " = " + quoteSqlString (text.substr (0, text.find ('\0'))), equal));
        EXPECT_EQ (equal, 0);
    }
}
