/*
 * Checks the SampleReference message: a UUID as raw bytes and a channel choice as an enum. The
 * encoding test adds one field at a time and compares the bytes. The last test feeds in values
 * outside the expected range and requires them back unchanged, so range checks are left to the
 * code that uses the message.
 */
#include "Bank/PCM/SampleReference.pb.h"
#include "BankSchema.h"

using namespace BankSchema;
using CorvaneTest::wireHex;
using ZubiProtocolMessage::SampleReference;

namespace
{
// Spaced lower-case hex, so it can be parsed into the field and also be joined into expected wire
// strings.
const std::string uuidHex = "01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd ef";
}

TEST (SampleReferenceMessage, Schema)
{
    expectFile ("Bank/PCM/SampleReference.proto", {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.SampleReference",
                                { scalar (1, "uuid", Type::TYPE_BYTES),
                                  enumField (2, "channel_select", "SampleReference.ChannelSelect") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.SampleReference.ChannelSelect",
                             { { "CHANNEL_SELECT_ORIGINAL", 0 }, { "CHANNEL_SELECT_LEFT", 1 }, { "CHANNEL_SELECT_RIGHT", 2 } });
}

TEST (SampleReferenceMessage, Encoding)
{
    SampleReference reference;
    EXPECT_EQ (wireHex (reference), "");

    reference.set_uuid (CorvaneTest::fromHex (uuidHex));
    // channel_select is still 0, its default, and is therefore not written.
    EXPECT_EQ (wireHex (reference), "0a 10 " + uuidHex);

    reference.set_channel_select (SampleReference::CHANNEL_SELECT_RIGHT);
    EXPECT_EQ (wireHex (reference), "0a 10 " + uuidHex + " 10 02");
    // Two bytes of tag and length, 16 of UUID, and two for the channel: 20.
    EXPECT_EQ (reference.ByteSizeLong(), 20u);
}

TEST (SampleReferenceMessage, OddValuesSurviveUnchanged)
{
    const SampleReference prototype;
    // The first two entries are read again by index below, so new cases belong at the end.
    const std::string cases[] = {
        "10 07",                                        // channel outside the enum
        "10 ff ff ff ff ff ff ff ff ff 01",             // channel -1, ten varint bytes
        "0a 0f 01 23 45 67 89 ab cd ef 01 23 45 67 89 ab cd", // 15-byte uuid
        "0a 11 " + uuidHex + " ef",                     // 17-byte uuid
        "0a 10 " + uuidHex + " 18 05",                  // field 3 from a newer writer
    };
    for (const auto& hex : cases)
        expectRoundTrip (prototype, hex);

    SampleReference negative;
    ASSERT_TRUE (negative.ParseFromString (CorvaneTest::fromHex (cases[1])));
    // An enum is sent as a varint sign-extended to 64 bits, hence the ten bytes for -1. The cast
    // back to int must give -1.
    EXPECT_EQ (static_cast<int> (negative.channel_select()), -1);

    SampleReference outside;
    ASSERT_TRUE (outside.ParseFromString (CorvaneTest::fromHex (cases[0])));
    EXPECT_EQ (static_cast<int> (outside.channel_select()), 7);
    // The enum is open: 7 is parsed and kept although it names no value, so a caller must test
    // validity itself before using it.
    EXPECT_FALSE (SampleReference::ChannelSelect_IsValid (7));
}
