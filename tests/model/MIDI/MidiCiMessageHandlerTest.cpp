/*
 * Sends raw MIDI-CI messages through the message handler and checks the replies and the device
 * list kept in the context. Helpers build message bodies without the leading SysEx byte, which is
 * the form the handler takes, while replies are whole messages and so have their fields one byte
 * further on. Discovery comes first in many tests, because some inquiries are answered only for a
 * device already met. Later tests feed in cut, inconsistent and randomly changed bytes. The last
 * one checks the property exchange record on its own, written to bytes and parsed back.
 */
#include "MIDI/MIDI_CI_DeviceManager.h"
#include "MIDI/MidiCiJson.h"
#include "MIDI/MidiCiMessageHandler.h"
#include "MIDI/MidiCiPropertyExchangeMessagePayloadBase.h"
#include "System/Context.h"
#include "TestProduct.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::Midi::MidiCi;

namespace
{
constexpr std::uint32_t ownMuid = 0x0ABCDEF;
constexpr std::uint32_t peer = 0x0123456;

using Bytes = std::vector<std::uint8_t>;

// Builds the 13 bytes the messages here begin with: five fixed bytes, with subId2 at index 3, then
// the source MUID at index 5 and the destination MUID at index 9. The tests that cut or overwrite
// bytes rely on these positions.
Bytes header (std::uint8_t subId2, std::uint32_t source, std::uint32_t destination)
{
    Bytes body { 0x7E, 0x7F, 0x0D, subId2, 0x01 };
    appendMuid (body, source);
    appendMuid (body, destination);
    return body;
}

Bytes discovery (std::uint8_t subId2, std::uint32_t source, std::uint32_t destination = MIDI_CI_DeviceManager::broadcastMuid)
{
    auto body = header (subId2, source, destination);
    // The receivable size is the last four bytes in 7-bit groups, lowest first: 0, 4, 0, 0 is 4 *
    // 128 = 512. With these 16 bytes a discovery body is 29 bytes long.
    const Bytes identity { 0x11, 0, 0, 1, 0, 2, 0, 1, 0, 0, 0, 0x0E, 0, 4, 0, 0 }; // receives 512 bytes
    body.insert (body.end(), identity.begin(), identity.end());
    return body;
}

// Lets the record write the message, then drops the first byte. The closing SysEx byte stays at
// the end, unlike in the bodies made by header and discovery.
Bytes propertyInquiry (std::uint8_t subId2, const std::string& headerText, std::uint8_t requestId = 5)
{
    MidiCiPropertyExchangeMessagePayloadBase record;
    record.subId2 = subId2;
    record.sourceMuid = peer;
    record.destinationMuid = ownMuid;
    record.requestId = requestId;
    record.setHeader (headerText);
    record.setChunkNumbers (1, 1);
    const auto message = record.toMidiMessage();
    return Bytes (message.getRawData() + 1, message.getRawData() + message.getRawDataSize());
}

MidiCiPropertyExchangeMessagePayloadBase parsed (const MidiMessage& message)
{
    MidiCiPropertyExchangeMessagePayloadBase record;
    // A failed parse marks the test as failed but does not stop it, so the caller still gets a
    // record to compare.
    EXPECT_TRUE (record.parse (message.getRawData() + 1, static_cast<std::size_t> (message.getRawDataSize() - 1)));
    return record;
}

struct MidiCiMessageHandlerTest : ::testing::Test
{
    // A fixed MUID lets the tests address messages to this device and know which ones it should
    // ignore.
    MidiCiMessageHandlerTest() { devices().setMuid (ownMuid); }

    MIDI_CI_DeviceManager& devices() { return context.getMidiCiDeviceManager(); }

    std::vector<MidiMessage> handle (const Bytes& body) { return handleMidiCiMessage (body.data(), body.size(), context); }

    Context context;
    CorvaneTest::TestProduct product;
};
} // namespace

TEST_F (MidiCiMessageHandlerTest, DiscoveryIsAnsweredOnceThenTheRepeatedMuidIsInvalidated)
{
    const auto first = handle (discovery (0x70, peer));
    ASSERT_EQ (first.size(), 1u);
    // 31 bytes are the 29-byte body plus the opening and closing SysEx bytes.
    EXPECT_EQ (first[0].getRawDataSize(), 31);
    EXPECT_EQ (first[0].getByte (4), 0x71);
    EXPECT_EQ (readMuid (first[0].getRawData() + 6), ownMuid);
    EXPECT_EQ (readMuid (first[0].getRawData() + 10), peer);
    EXPECT_TRUE (devices().isAnnounced());
    EXPECT_TRUE (devices().hasDevice (peer));

    // The same MUID announcing itself again is taken as a clash. The reply is then an Invalidate:
    // 13 header bytes, the 4-byte target MUID and the two SysEx bytes make 19, with the target at
    // offset 14.
    const auto second = handle (discovery (0x70, peer));
    ASSERT_EQ (second.size(), 1u);
    EXPECT_EQ (second[0].getRawDataSize(), 19);
    EXPECT_EQ (second[0].getByte (4), 0x7E);
    EXPECT_EQ (readMuid (second[0].getRawData() + 14), peer);

    // A Reply to Discovery from a new device is recorded silently.
    EXPECT_TRUE (handle (discovery (0x71, 0x0222222)).empty());
    EXPECT_TRUE (devices().hasDevice (0x0222222));
    // Addressed elsewhere, or from our own MUID: ignored.
    EXPECT_TRUE (handle (discovery (0x70, 0x0333333, 0x0444444)).empty());
    EXPECT_FALSE (devices().hasDevice (0x0333333));
    EXPECT_TRUE (handle (discovery (0x70, ownMuid)).empty());
}

TEST_F (MidiCiMessageHandlerTest, AFloodOfNewDevicesKeepsTheLatestOnes)
{
    constexpr auto kept = static_cast<std::uint32_t> (MIDI_CI_DeviceManager::maxDevices);
    constexpr std::uint32_t first = 0x0100000, count = kept + 100;
    // Even MUIDs arrive as inquiries and odd ones as replies, so both kinds have to count towards
    // the same limit.
    for (std::uint32_t muid = first; muid < first + count; ++muid)
        handle (discovery (muid % 2 == 0 ? 0x70 : 0x71, muid));

    EXPECT_FALSE (devices().hasDevice (first));
    // With 100 devices too many, first + 99 is the last one dropped and first + 100 the oldest one
    // kept.
    EXPECT_FALSE (devices().hasDevice (first + count - kept - 1));
    EXPECT_TRUE (devices().hasDevice (first + count - kept));
    EXPECT_TRUE (devices().hasDevice (first + count - 1));

    // A device that is forgotten makes room without pushing out another one.
    devices().removeDevice (first + count - 1);
    // The removal left one place free, so this device fits in and first + 100, now the oldest,
    // stays.
    handle (discovery (0x71, first));
    EXPECT_TRUE (devices().hasDevice (first + count - kept));
    EXPECT_TRUE (devices().hasDevice (first));
}

TEST_F (MidiCiMessageHandlerTest, InvalidateNamingUsTakesANewMuidAndOtherwiseForgetsTheDevice)
{
    handle (discovery (0x71, peer));
    // The sender is neither the target nor a known device. What is forgotten is the MUID appended
    // after the header, not the source.
    auto invalidate = header (0x7E, 0x0555555, MIDI_CI_DeviceManager::broadcastMuid);
    appendMuid (invalidate, peer);
    EXPECT_TRUE (handle (invalidate).empty());
    EXPECT_FALSE (devices().hasDevice (peer));

    invalidate = header (0x7E, 0x0555555, MIDI_CI_DeviceManager::broadcastMuid);
    appendMuid (invalidate, ownMuid);
    EXPECT_TRUE (handle (invalidate).empty()) << "no Discovery goes out for the new MUID";
    const auto renewed = devices().getMuid();
    EXPECT_NE (renewed, ownMuid);
    // MIDI-CI reserves the MUIDs from 0x0FFFFF00 up to the broadcast value, so a new one has to
    // lie below them.
    EXPECT_LT (renewed, 0xFFFFF00u);
    EXPECT_FALSE (devices().isAnnounced());
}

TEST_F (MidiCiMessageHandlerTest, CapabilitiesAreAnsweredOnlyForDevicesMet)
{
    auto inquiry = header (0x30, peer, ownMuid);
    // The single byte after the header is the number of simultaneous requests the peer supports.
    // It is stored with the device, as the last check shows.
    inquiry.push_back (3);
    EXPECT_TRUE (handle (inquiry).empty());

    handle (discovery (0x71, peer));
    const auto reply = handle (inquiry);
    ASSERT_EQ (reply.size(), 1u);
    // 13 header bytes, one count byte and the two SysEx bytes.
    EXPECT_EQ (reply[0].getRawDataSize(), 16);
    EXPECT_EQ (reply[0].getByte (4), 0x31);
    EXPECT_EQ (devices().getDevice (peer).numSimultaneousPropertyRequests, 3);
}

TEST_F (MidiCiMessageHandlerTest, PropertyInquiriesAreNumberedAndUnknownResourcesGetOne404)
{
    // The peer has not been met yet, and still gets an answer here, unlike with the capabilities
    // inquiry. The reply kind is the inquiry's plus one, and it repeats the request id.
    const auto unknown = handle (propertyInquiry (0x34, "{\"resource\":\"Nothing\"}", 9));
    ASSERT_EQ (unknown.size(), 1u);
    const auto notFound = parsed (unknown[0]);
    EXPECT_EQ (notFound.subId2, 0x35);
    EXPECT_EQ (notFound.headerData, "{\"status\":404}");
    EXPECT_EQ (notFound.propertyDataLength, 0);
    EXPECT_EQ (notFound.numChunks, 1);
    EXPECT_EQ (notFound.chunkNumber, 1);
    EXPECT_EQ (notFound.requestId, 9);
    EXPECT_EQ (notFound.destinationMuid, peer);

    // A 300-byte body to a requester receiving 512 is cut to the product's 128: 87 + 101 + 101 + 11.
    handle (discovery (0x71, peer));
    RemoteDevice own;
    own.identity[0] = 0x7D;
    own.model = std::string (300 - 150, 'x');
    own.manufacturer = "m";
    own.family = "f";
    own.version = "v";
    const auto json = MidiCiJson::makeDeviceInfoJson (own);
    // The text is measured first and the model name then extended by the missing bytes. Plain
    // letters need no escaping, so each adds exactly one byte.
    own.model += std::string (300 - json.size(), 'y');
    ASSERT_EQ (MidiCiJson::makeDeviceInfoJson (own).size(), 300u);
    devices().setDeviceInformation (own);
    const auto replies = handle (propertyInquiry (0x34, "{\"resource\":\"DeviceInfo\"}", 4));
    ASSERT_EQ (replies.size(), 4u);
    std::vector<std::size_t> sizes;
    std::string body;
    for (std::size_t i = 0; i < replies.size(); ++i)
    {
        const auto record = parsed (replies[i]);
        sizes.push_back (record.propertyData.size());
        body += record.propertyData;
        EXPECT_EQ (record.numChunks, 4);
        EXPECT_EQ (record.chunkNumber, i + 1);
        EXPECT_EQ (record.requestId, 4);
        EXPECT_LE (replies[i].getRawDataSize(), 128);
    }
    // Each message carries up to 101 bytes of text, and with 24 bytes of framing that makes 125,
    // within the limit of 128. The first chunk has 14 bytes less for data, the length of a header
    // such as {"status":404}.
    EXPECT_EQ (sizes, (std::vector<std::size_t> { 87, 101, 101, 11 }));
    // The joined chunks must give the whole text, so no byte is lost or repeated at a chunk
    // border.
    EXPECT_EQ (body, MidiCiJson::makeDeviceInfoJson (own));

    const auto set = handle (propertyInquiry (0x36, "{\"resource\":\"DeviceInfo\"}", 2));
    ASSERT_EQ (set.size(), 1u);
    EXPECT_EQ (parsed (set[0]).subId2, 0x37);
    EXPECT_EQ (parsed (set[0]).propertyData, "{}");

    const auto subscribe = handle (propertyInquiry (0x38, "{\"resource\":\"DeviceInfo\",\"command\":\"start\"}", 3));
    ASSERT_EQ (subscribe.size(), 1u);
    EXPECT_EQ (parsed (subscribe[0]).subId2, 0x39);
    EXPECT_EQ (parsed (subscribe[0]).headerData, "{\"status\":404}");
    // This is itself a reply, so it gets none.
    EXPECT_TRUE (handle (propertyInquiry (0x39, "{\"status\":200}")).empty());
}

TEST_F (MidiCiMessageHandlerTest, ShortOrMalformedMessagesAreDropped)
{
    // The peer is made known first, so the silence after the capabilities inquiry below comes from
    // its missing count byte and not from an unknown sender.
    handle (discovery (0x71, peer));
    struct Case
    {
        const char* what;
        Bytes body;
    };
    auto truncatedDiscovery = discovery (0x70, 0x0666666);
    // One byte less than the 29 of a full discovery body.
    truncatedDiscovery.resize (28);
    auto truncatedInvalidate = header (0x7E, peer, MIDI_CI_DeviceManager::broadcastMuid);
    // A whole Invalidate has 13 header bytes and 4 for the target, so this one also lacks a single
    // byte.
    truncatedInvalidate.resize (16);
    auto longHeader = propertyInquiry (0x34, "{\"resource\":\"DeviceInfo\"}");
    // Index 14 follows the header and the request id and holds the low seven bits of the header
    // length. It now claims 127 bytes where the text has 25.
    longHeader[14] = 0x7F; // header length far past the end
    auto longData = propertyInquiry (0x34, "{\"resource\":\"DeviceInfo\"}");
    // The last byte is the end of the SysEx, so this is the high half of the data length: 0x40 *
    // 128 = 8192 bytes claimed, with none present.
    longData[longData.size() - 2] = 0x40; // data length past the end
    auto tooShort = header (0x70, peer, ownMuid);
    // Cuts off the last byte of the destination MUID.
    tooShort.resize (12);
    const Case cases[] = {
        { "too short for any kind", tooShort },
        { "discovery without its identity", truncatedDiscovery },
        { "invalidate without its target", truncatedInvalidate },
        { "capabilities without the count", header (0x30, peer, ownMuid) },
        { "header length past the end", longHeader },
        { "data length past the end", longData },
        { "not MIDI-CI", Bytes { 0x7E, 0x7F, 0x06, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_TRUE (handle (c.body).empty()) << c.what;
    // The cut discovery must not leave a half-read device behind either.
    EXPECT_FALSE (devices().hasDevice (0x0666666));
}

TEST_F (MidiCiMessageHandlerTest, TenThousandMutatedMessagesAreHandledWithinTheirBytes)
{
    handle (discovery (0x71, peer));
    const std::vector<Bytes> seeds { discovery (0x70, 0x0777777), header (0x30, peer, ownMuid),
                                     propertyInquiry (0x34, "{\"resource\":\"ResourceList\",\"offset\":3,\"limit\":-5}"),
                                     propertyInquiry (0x38, "{\"command\":\"start\",\"subscribeId\":\"a\"}"),
                                     propertyInquiry (0x36, "{\"resource\":\"DeviceInfo\"}") };
    // The constant seed gives the same mutations on each run, so a failing round can be repeated.
    std::mt19937 random (26);
    for (int round = 0; round < 10000; ++round)
    {
        auto body = seeds[static_cast<std::size_t> (round) % seeds.size()];
        const auto mutations = 1 + random() % 4;
        for (std::uint32_t m = 0; m < mutations; ++m)
        {
            const auto at = random() % body.size();
            switch (random() % 3)
            {
                case 0: body[at] = static_cast<std::uint8_t> (random()); break;
                // The new length is below the old one and can be 0, which is why the loop leaves
                // on an empty body: the next round would take a remainder by zero.
                case 1: body.resize (at); break;
                default: body.insert (body.begin() + static_cast<std::ptrdiff_t> (at), static_cast<std::uint8_t> (random())); break;
            }
            if (body.empty())
                break;
        }
        // An exact-size copy so that a read past the end shows under AddressSanitizer.
        const auto exact = std::make_unique<std::uint8_t[]> (body.size() + 1);
        std::copy (body.begin(), body.end(), exact.get());
        for (const auto& reply : handleMidiCiMessage (exact.get(), body.size(), context))
            ASSERT_GT (reply.getRawDataSize(), 0);
        // A mutated message can turn into an Invalidate naming this device, which then takes a new
        // MUID. Without setting it back, the later seeds addressed to ownMuid would be ignored and
        // test nothing.
        devices().setMuid (ownMuid);
    }
}

TEST (MidiCiPropertyExchange, RecordsRoundTripAndCapTheirTexts)
{
    MidiCiPropertyExchangeMessagePayloadBase record;
    record.subId2 = 0x34;
    record.sourceMuid = 0x0FFFFFFF;
    record.destinationMuid = 1;
    record.requestId = 7;
    // Lengths and chunk numbers are sent as two 7-bit bytes, so 0x3FFF is the largest value. The
    // header text is cut to that length, and in the chunk numbers -3 becomes 0 and 0x5000 becomes
    // 0x3FFF.
    record.setHeader (std::string (0x4000 + 10, 'h'));
    record.setPropertyData ("{}");
    record.setChunkNumbers (-3, 0x5000);
    EXPECT_EQ (record.headerDataLength, 0x3FFF);
    EXPECT_EQ (record.numChunks, 0);
    EXPECT_EQ (record.chunkNumber, 0x3FFF);
    // The 22 bytes are 13 for the common header, 1 for the request id and 2 each for header
    // length, chunk count, chunk number and data length. The whole message below adds two SysEx
    // bytes.
    EXPECT_EQ (record.getLength(), 0x3FFF + 2 + 22);

    const auto message = record.toMidiMessage();
    EXPECT_EQ (message.getRawDataSize(), 0x3FFF + 2 + 24);
    MidiCiPropertyExchangeMessagePayloadBase back;
    ASSERT_TRUE (back.parse (message.getRawData() + 1, static_cast<std::size_t> (message.getRawDataSize() - 1)));
    EXPECT_EQ (back.headerData, record.headerData);
    EXPECT_EQ (back.propertyData, "{}");
    EXPECT_EQ (back.sourceMuid, 0x0FFFFFFFu);
    EXPECT_EQ (back.requestId, 7);

    // Empty texts parse to empty texts; a kind outside 0x30..0x3F leaves the record untouched.
    const auto empty = propertyInquiry (0x34, "");
    ASSERT_TRUE (back.parse (empty.data(), empty.size()));
    EXPECT_TRUE (back.headerData.empty());
    EXPECT_TRUE (back.propertyData.empty());
    auto notPropertyExchange = empty;
    // Index 3 holds the message kind.
    notPropertyExchange[3] = 0x70;
    // A marker value: if parse wrote any of the request id before refusing the message, 99 would
    // be gone.
    back.requestId = 99;
    EXPECT_FALSE (back.parse (notPropertyExchange.data(), notPropertyExchange.size()));
    EXPECT_EQ (back.requestId, 99);
}
