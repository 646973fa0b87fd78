#include "Utility/TextUtilities.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST (TextUtilities, HexDump)
{
    const std::uint8_t bytes[] = { 0x0A, 0x1B, 0xFF };
    std::string text = "old";
    hexDump (bytes, 3, text);
    EXPECT_EQ (text, "0a 1b ff");
    hexDump (bytes, 1, text);
    EXPECT_EQ (text, "0a");
    hexDump (bytes, 0, text);
    EXPECT_EQ (text, "");
}

TEST (TextUtilities, FixedFieldText)
{
    const char padded[4] = { 'a', 'b', '\0', '\0' };
    const char full[4] = { 'a', 'b', 'c', 'd' };
    const char innerNul[4] = { 'a', '\0', 'c', 'd' }; // last is not NUL: all four characters
    const char empty[4] = { '\0', 'x', 'y', '\0' };
    EXPECT_EQ (fixedFieldText (padded, 4), "ab");
    EXPECT_EQ (fixedFieldText (full, 4), "abcd");
    EXPECT_EQ (fixedFieldText (innerNul, 4), std::string ("a\0cd", 4));
    EXPECT_EQ (fixedFieldText (empty, 4), "");
    EXPECT_EQ (fixedFieldText (full, 0), "");
}

TEST (TextUtilities, TrimWhiteSpace)
{
    EXPECT_EQ (trimWhiteSpace (" \t12 dB\r\n"), "12 dB");
    EXPECT_EQ (trimWhiteSpace ("12"), "12");
    EXPECT_EQ (trimWhiteSpace (" \v\f "), "");
    EXPECT_EQ (trimWhiteSpace (""), "");
    EXPECT_EQ (trimWhiteSpace ("a\xc2\xa0"), "a\xc2\xa0"); // only ASCII white space is removed
}
