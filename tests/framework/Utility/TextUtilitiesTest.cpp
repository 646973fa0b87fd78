/*
 * Exercises the text helpers on small inputs with exact expected results: bytes to hex, text from
 * a fixed-size character field, trimming, and the checking, repairing and clipping of UTF-8. The
 * tests share no state and can run in any order. The UTF-8 test feeds one table of good and broken
 * sequences through both the check and the repair, so the two have to agree on what is well
 * formed.
 */
#include "Utility/TextUtilities.h"

#include <gtest/gtest.h>

using namespace Corvane;

TEST (TextUtilities, HexDump)
{
    const std::uint8_t bytes[] = { 0x0A, 0x1B, 0xFF };
    std::string text = "old";
    // The target string is replaced, not appended to: "old" is gone after the first call, and zero
    // bytes leave it empty.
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
    // The length is given because a string made from the bare literal would end at the inner NUL.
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

TEST (TextUtilities, Utf8SequencesAreWellFormedOrReplaced)
{
    struct Case
    {
        const char* what;
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        { "ASCII", "Pad 1", true },
        { "two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9", true },
        { "the last code point", "\xF4\x8F\xBF\xBF", true },
        { "a stray continuation byte", "\x80", false },
        { "an overlong slash", "\xC0\xAF", false },
        { "an overlong three-byte form", "\xE0\x80\xAF", false },
        { "a surrogate", "\xED\xA0\x80", false },
        { "above U+10FFFF", "\xF4\x90\x80\x80", false },
        { "cut short", "\xE2\x82", false },
        { "a lead byte followed by ASCII", "\xC3" "A", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (isValidUtf8 (c.text), c.valid) << c.what;
        const auto made = makeValidUtf8 (c.text);
        EXPECT_TRUE (isValidUtf8 (made)) << c.what;
        // Repair must leave well-formed text byte for byte as it was and must alter broken text.
        EXPECT_EQ (made == c.text, c.valid) << c.what;
    }
    // C3 announces a two-byte sequence that 'A' cannot complete, so C3 alone becomes U+FFFD (EF BF
    // BD) and 'A' survives. The literals are split because "\xC3A" would be read as one longer hex
    // escape.
    EXPECT_EQ (makeValidUtf8 ("a\xC3" "A"), "a\xEF\xBF\xBD" "A") << "the byte after a broken sequence is read again";
    // The limit counts bytes. The last character takes bytes 3 and 4, so a limit of 3 drops it
    // whole instead of cutting it.
    EXPECT_EQ (clipUtf8 ("ab\xC3\xA9", 3), "ab");
    EXPECT_EQ (clipUtf8 ("ab\xC3\xA9", 4), "ab\xC3\xA9");
    EXPECT_EQ (clipUtf8 ("", 0), "");
}
