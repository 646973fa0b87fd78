/*
 * Pins down a tagged value that holds null, a 32-bit or 64-bit integer, a float, text or a UUID:
 * how it stores text, converts, compares and travels in a protobuf message. The rules are mostly
 * written as tables of cases run in a loop. Equality goes by tag and bytes, and the message tests
 * build on it, since it tells -0.0 from 0.0 and an int from an equal int64. assignFromMessage
 * keeps the type found in the message, while fromMessage converts to a type the caller names.
 */
#include "Parameter/Value.h"
#include "Parameter/Value.pb.h"
#include "WireBytes.h"

#include <Poco/UUID.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Corvane::Uuid;
using Corvane::Value;
using Type = Corvane::Value::Type;

namespace
{
// The 16 bytes all differ, from 00 and 11 up to ff, so a swapped or lost byte shows in a
// comparison.
const Uuid sampleUuid = Uuid::parseOrNull ("00112233-4455-6677-8899-aabbccddeeff");

Value text (const char* t) { return Value (t); }
} // namespace

TEST (Value, TextIsInlineUpTo55BytesAndOnTheHeapFrom56)
{
    const std::string inlineText (55, 'a');
    const std::string heapText (56, 'b');

    Value shortValue (inlineText);
    Value longValue (heapText);
    EXPECT_EQ (shortValue.getType(), Type::ShortString);
    EXPECT_EQ (longValue.getType(), Type::LongString);

    // Copies choose the tag by their own length and own their buffer.
    Value shortCopy (shortValue);
    Value longCopy (longValue);
    EXPECT_EQ (shortCopy.getType(), Type::ShortString);
    EXPECT_EQ (longCopy.getType(), Type::LongString);
    EXPECT_EQ (longCopy, longValue);
    // The views must start at different addresses: if both values shared one buffer, freeing it
    // through one would leave the other dangling.
    EXPECT_NE (longCopy.getTextView().data(), longValue.getTextView().data());

    // Replacing heap text by a number frees it; replacing a number by heap text allocates.
    longCopy.setInt (3);
    EXPECT_EQ (longCopy, Value::makeInt (3));
    // The target held inline text and now needs a heap buffer of its own; the tag follows the new
    // content.
    shortCopy = longValue;
    EXPECT_EQ (shortCopy.getTextView(), heapText);

    Value moved (std::move (longValue));
    EXPECT_EQ (moved.getTextView(), heapText);
    // A move leaves the source null, so it no longer refers to the buffer that `moved` now holds.
    EXPECT_TRUE (longValue.isNull());

    // Assigning a value's own text back to it keeps the text.
    moved.setText (moved.getTextView());
    EXPECT_EQ (moved.getTextView(), heapText);
    // The view points into the value's own inline buffer, one byte in, so source and destination
    // overlap. setText has to cope with that instead of clearing the buffer first.
    shortValue.setText (shortValue.getTextView().substr (1));
    EXPECT_EQ (shortValue.getTextView(), std::string (54, 'a'));
}

TEST (Value, ConversionTable)
{
    struct Case
    {
        Value value;
        bool asBool;
        std::int32_t asInt;
        std::int64_t asInt64;
        float asFloat;
        std::string asString;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 4294967297 is 2^32 + 1: toInt keeps the low 32 bits, 1, and a float can only hold 2^32.
    // Integer text may have grouping commas and a leading space, but a trailing space, a fraction
    // or a value too large gives 0: "3000000000" fits only int64. Float text does allow the
    // trailing space. Text is true when it is not empty, so "0" is true while the int 0 is false.
    const Case cases[] = {
        { Value(), false, 0, 0, 0.0f, "<null>" },
        { Value::makeInt (-5), true, -5, -5, -5.0f, "-5" },
        { Value::makeInt (0), false, 0, 0, 0.0f, "0" },
        { Value::makeInt64 (4294967297LL), true, 1, 4294967297LL, 4294967296.0f, "4294967297" },
        { Value::makeInt64 (-1), true, -1, -1, -1.0f, "-1" },
        { Value::makeFloat (0.5f), true, 0, 0, 0.5f, "0.500000" },
        { Value::makeFloat (-2.7f), true, -2, -2, -2.7f, "-2.700000" },
        { Value::makeFloat (-0.0f), false, 0, 0, -0.0f, "-0.000000" },
        { text ("1,234"), true, 1234, 1234, 1234.0f, "1,234" },
        { text (" 42"), true, 42, 42, 42.0f, " 42" },
        { text ("42 "), true, 0, 0, 42.0f, "42 " },
        { text ("4.2"), true, 0, 0, 4.2f, "4.2" },
        { text ("1,234.5"), true, 0, 0, 1234.5f, "1,234.5" },
        { text ("0"), true, 0, 0, 0.0f, "0" },
        { text ("12a"), true, 0, 0, 0.0f, "12a" },
        { text (""), false, 0, 0, 0.0f, "" },
        { text ("3000000000"), true, 0, 3000000000LL, 3.0e9f, "3000000000" },
        { Value::makeUuid (sampleUuid), true, 0, 0, 0.0f, "00112233-4455-6677-8899-aabbccddeeff" },
        { Value::makeUuid (Uuid()), false, 0, 0, 0.0f, "00000000-0000-0000-0000-000000000000" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.asString);
        EXPECT_EQ (c.value.toBool(), c.asBool);
        EXPECT_EQ (c.value.toInt(), c.asInt);
        EXPECT_EQ (c.value.toInt64(), c.asInt64);
        // This macro treats 0.0 and -0.0 as equal; the sign of the negative zero row is checked by
        // its text.
        EXPECT_FLOAT_EQ (c.value.toFloat(), c.asFloat);
        EXPECT_EQ (c.value.toString(), c.asString);
    }

    // Checked outside the table because EXPECT_FLOAT_EQ never accepts NaN. In C++ a NaN converts
    // to true, so toBool needs to treat it specially.
    EXPECT_FALSE (Value::makeFloat (nan).toBool());
}

// Casting a float outside the integer's range is undefined in C++, so the limits must be tested
// before the cast. 3e9 shows both outcomes: it stops at INT32_MAX for toInt but fits int64
// exactly. NaN becomes 0.
TEST (Value, FloatToIntegerSaturatesInsteadOfOverflowing)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float input;
        std::int32_t asInt;
        std::int64_t asInt64;
    } cases[] = {
        { std::numeric_limits<float>::quiet_NaN(), 0, 0 },
        { inf, INT32_MAX, INT64_MAX },
        { -inf, INT32_MIN, INT64_MIN },
        { 3e9f, INT32_MAX, 3000000000LL },
        { -3e9f, INT32_MIN, -3000000000LL },
        { 1e30f, INT32_MAX, INT64_MAX },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.input);
        EXPECT_EQ (Value::makeFloat (c.input).toInt(), c.asInt);
        EXPECT_EQ (Value::makeFloat (c.input).toInt64(), c.asInt64);
    }
}

TEST (Value, FloatTextIsCutAt31Characters)
{
    // With six decimals this number takes 39 digits, a point and six more, 46 characters in all.
    // Cutting at 31 falls within the digits, so the point is gone and the text no longer shows the
    // magnitude.
    const auto big = Value::makeFloat (3.0e38f).toString();
    EXPECT_EQ (big.size(), 31u);
    EXPECT_EQ (big.find ('.'), std::string::npos);
}

// Two forms are accepted, 36 characters with hyphens at the four usual places or 32 hex digits
// without, in either case of letters. Whatever follows a complete id is ignored. Text that does
// not parse gives the null UUID, not an error.
TEST (Value, UuidFromTextFollowsTheParsingRules)
{
    const struct
    {
        const char* text;
        bool parses;
    } cases[] = {
        { "00112233-4455-6677-8899-aabbccddeeff", true },
        { "00112233-4455-6677-8899-AABBCCDDEEFF", true },
        { "00112233445566778899aabbccddeeff", true },
        { "00112233-4455-6677-8899-aabbccddeeff trailing", true },
        { "00112233445566778899aabbccddeeffXYZ", true },
        { "00112233-4455-6677-8899-aabbccddee", false }, // hyphenated but shorter than 36
        { "00112233445566778899aabbccddee", false },     // fewer than 32 characters
        { "0011223g445566778899aabbccddeeff", false },
        { "00112233-4455667788-99aabbccddeeff", false }, // hyphens not at all four places
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (text (c.text).toUuid(), c.parses ? sampleUuid : Uuid());
    }

    EXPECT_EQ (Value::makeUuid (sampleUuid).getUuid(), sampleUuid);
    EXPECT_EQ (text ("00112233-4455-6677-8899-aabbccddeeff").getUuid(), Uuid()); // getUuid does not parse
    EXPECT_EQ (sampleUuid.getBytes()[0], 0x00);
    EXPECT_EQ (sampleUuid.getBytes()[15], 0xff);
    EXPECT_EQ (Uuid::fromPoco (sampleUuid.toPoco()), sampleUuid);
    // Compares the texts as well, because a byte order mistake made in toPoco and undone in
    // fromPoco would pass the round trip above.
    EXPECT_EQ (sampleUuid.toPoco().toString(), sampleUuid.toString());
}

// Equality is not numeric: int 1 differs from int64 1, and 0.0 from -0.0, while a NaN equals a NaN
// with the same bits. Heap text is compared by content, so two separate buffers of 60 characters
// are equal.
TEST (Value, EqualityComparesTagAndPayloadBytes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        Value a;
        Value b;
        bool equal;
    } cases[] = {
        { Value(), Value(), true },
        { Value::makeInt (1), Value::makeInt64 (1), false },
        { Value::makeInt (1), Value::makeInt (1), true },
        { Value::makeFloat (0.0f), Value::makeFloat (-0.0f), false },
        { Value::makeFloat (nan), Value::makeFloat (nan), true },
        { Value::makeInt (0), Value(), false },
        { text ("abc"), text ("abc"), true },
        { text ("abc"), text ("abd"), false },
        { Value (std::string (60, 'x')), Value (std::string (60, 'x')), true },
        { Value::makeUuid (sampleUuid), Value::makeUuid (sampleUuid), true },
        { Value::makeUuid (sampleUuid), Value::makeUuid (Uuid()), false },
        { Value::makeUuid (sampleUuid), text ("00112233-4455-6677-8899-aabbccddeeff"), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.a.toString() + " vs " + c.b.toString());
        EXPECT_EQ (c.a == c.b, c.equal);
        // Checks operator!= separately, so that the two operators cannot drift apart.
        EXPECT_EQ (c.a != c.b, ! c.equal);
    }
}

//==============================================================================
TEST (ValueWireForm, EveryTagSurvivesARoundTrip)
{
    // Covers the integer minima, a negative zero and both text lengths around the inline limit.
    const Value values[] = {
        Value(),
        Value::makeInt (-1),
        Value::makeInt (INT32_MIN),
        Value::makeInt64 (INT64_MIN),
        Value::makeFloat (-0.0f),
        Value::makeFloat (1.5f),
        Value (std::string (55, 's')),
        Value (std::string (56, 'l')),
        Value::makeUuid (sampleUuid),
    };
    for (const auto& v : values)
    {
        SCOPED_TRACE (v.toString());
        ZubiProtocolMessage::Value message;
        v.toMessage (message);
        ZubiProtocolMessage::Value parsed;
        ASSERT_TRUE (parsed.ParseFromString (message.SerializeAsString()));
        // Starts with a value not in the table, so that reading null has to overwrite something; a
        // fresh Value would be null already.
        Value back = Value::makeInt (99);
        back.assignFromMessage (parsed);
        EXPECT_EQ (back.getType(), v.getType());
        EXPECT_EQ (back, v);
    }
}

TEST (ValueWireForm, GoldenBytes)
{
    // The first byte holds field number and wire type, so this fixes the field numbers 1 to 6.
    // Integers are zigzag coded: -1 becomes 01 and 1 becomes 02. The float is four little-endian
    // bytes, and 2a 02 and 32 10 announce 2 bytes of text and 16 of UUID. Null is written out as
    // 08 00 and not left empty.
    const struct
    {
        Value value;
        const char* hex;
    } cases[] = {
        { Value(), "08 00" },
        { Value::makeInt (-1), "10 01" },
        { Value::makeInt64 (1), "18 02" },
        { Value::makeFloat (1.0f), "25 00 00 80 3f" },
        { text ("ab"), "2a 02 61 62" },
        { Value::makeUuid (sampleUuid), "32 10 00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff" },
    };
    for (const auto& c : cases)
    {
        ZubiProtocolMessage::Value message;
        message.set_int_value (7); // replaced by the write
        c.value.toMessage (message);
        EXPECT_EQ (CorvaneTest::wireHex (message), c.hex);
    }
}

TEST (ValueWireForm, ReadingTakesWhatTheMessageHolds)
{
    ZubiProtocolMessage::Value empty;
    ZubiProtocolMessage::Value nullSeven;
    nullSeven.set_null_value (7);
    ZubiProtocolMessage::Value shortUuid;
    shortUuid.set_uuid_value (std::string (15, '\x11'));
    ZubiProtocolMessage::Value withNul;
    withNul.set_string_value (std::string ("ab\0cd", 5));

    // The same value is reused throughout, so each read has to replace content of another type,
    // beginning with heap text.
    Value v (std::string (80, 'h'));
    v.assignFromMessage (empty);
    EXPECT_TRUE (v.isNull());
    // Makes the value non-null again, or the next null check would pass without a read.
    v.setInt (1);
    v.assignFromMessage (nullSeven);
    EXPECT_TRUE (v.isNull());
    v.assignFromMessage (shortUuid);
    // A UUID of the wrong length keeps its tag and becomes the null UUID; the value itself does
    // not turn null.
    EXPECT_EQ (v.getType(), Type::Uuid);
    EXPECT_EQ (v.getUuid(), Uuid());
    v.assignFromMessage (withNul);
    EXPECT_EQ (v, text ("ab"));
}

TEST (ValueWireForm, FromMessageConvertsToTheRequestedTag)
{
    // Builds a filled message inside an initialiser. A `fill` that does nothing gives a message
    // with no field set, which reads as null.
    const auto message = [] (auto fill)
    {
        ZubiProtocolMessage::Value m;
        fill (m);
        return m;
    };
    // Conversion follows the same rules as the getters: 2^32 + 5 keeps its low 32 bits, 5, and
    // -2.7 is cut to -2. The two string tags are interchangeable as targets, since length picks
    // the tag: LongString with "0.500000" still gives inline text. A Null target drops the
    // content.
    const struct
    {
        ZubiProtocolMessage::Value message;
        Type target;
        Value expected;
    } cases[] = {
        { message ([] (auto& m) { m.set_int_64_value ((1LL << 32) + 5); }), Type::Int, Value::makeInt (5) },
        { message ([] (auto& m) { m.set_float_value (-2.7f); }), Type::Int, Value::makeInt (-2) },
        { message ([] (auto& m) { m.set_string_value ("1,234"); }), Type::Int, Value::makeInt (1234) },
        { message ([] (auto& m) { m.set_string_value ("12a"); }), Type::Int, Value::makeInt (0) },
        { message ([] (auto& m) { m.set_string_value ("12"); }), Type::Float, Value::makeFloat (12.0f) },
        { message ([] (auto& m) { m.set_int_value (-5); }), Type::Int64, Value::makeInt64 (-5) },
        { message ([] (auto& m) { m.set_float_value (std::numeric_limits<float>::quiet_NaN()); }), Type::Int, Value::makeInt (0) },
        { message ([] (auto& m) { m.set_int_value (7); }), Type::ShortString, text ("7") },
        { message ([] (auto& m) { m.set_float_value (0.5f); }), Type::LongString, text ("0.500000") },
        { message ([] (auto&) {}), Type::ShortString, text ("<null>") },
        { message ([] (auto& m) { m.set_int_value (7); }), Type::Null, Value() },
        { message ([] (auto& m) { m.set_string_value ("00112233445566778899aabbccddeeff"); }), Type::Uuid, Value::makeUuid (sampleUuid) },
        { message ([] (auto& m) { m.set_string_value ("nope"); }), Type::Uuid, Value::makeUuid (Uuid()) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected.toString());
        Value v;
        v.fromMessage (c.message, c.target);
        EXPECT_EQ (v, c.expected);
    }
}
