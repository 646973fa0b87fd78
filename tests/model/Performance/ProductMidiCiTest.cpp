/*
 * Checks how a product answers MIDI-CI property requests, identity requests and discovery, by
 * calling it directly and comparing reply fields and bytes. A property request names a resource,
 * getPropertyData runs the handler found for that name, and buildPropertyReplies cuts a header and
 * a body text into chunks that fit the requester. Limits, MUID and device information live in the
 * context's device manager, so a test fills that in before it asks. The expected bytes are worked
 * out from the MUID that the fixture sets.
 */
#include "MIDI/MIDI_CI_DeviceManager.h"
#include "Performance/ProductBase.h"
#include "System/Context.h"
#include "TestProduct.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Corvane;
using Corvane::Midi::MidiCi::HeaderProperties;
using Corvane::Midi::MidiCi::RemoteDevice;

namespace
{
constexpr std::uint32_t requester = 0x0123456;

/** A remote device whose identity declares the given receivable System Exclusive size. */
RemoteDevice deviceReceiving (std::uint32_t size)
{
    RemoteDevice device;
    // The size goes into identity bytes 12 to 15 as four groups of seven bits, lowest group first,
    // because a System Exclusive data byte has its top bit clear. 1024 becomes 0, 8, 0, 0. Bits
    // above the 28th are dropped.
    for (int i = 0; i < 4; ++i)
        device.identity[static_cast<std::size_t> (12 + i)] = static_cast<std::uint8_t> ((size >> (7 * i)) & 0x7F);
    return device;
}

// Reduces the replies to their body sizes in list order, and checks each length field on the way,
// so a wrong field fails here and not in the size comparison.
std::vector<std::size_t> chunkSizes (const ProductBase::PropertyReplies& replies)
{
    std::vector<std::size_t> sizes;
    for (const auto& reply : replies)
    {
        EXPECT_EQ (reply.propertyDataLength, reply.propertyData.size());
        sizes.push_back (reply.propertyData.size());
    }
    return sizes;
}

/** Serves a channel list of its own and one schema. */
class ProductWithChannels : public CorvaneTest::TestProduct
{
public:
    PropertyReplies handleChannelList (const HeaderProperties&, Context* context, std::uint32_t requesterMuid) override
    {
        // Both texts are named variables because buildPropertyReplies takes them by reference and
        // empties them.
        std::string header = "{\"status\":200}";
        std::string body = "[]";
        return buildPropertyReplies (context, requesterMuid, header, body);
    }
    std::string getJsonSchema (const std::string& resourceId) override { return resourceId == "settings" ? "{}" : ""; }
};

struct MidiCiTest : ::testing::Test
{
    MidiCiTest() { context.getMidiCiDeviceManager().setMuid (0x0ABCDEF); }

    Context context;
    CorvaneTest::TestProduct product;
};
} // namespace

TEST_F (MidiCiTest, PropertyRepliesAreCutToBothSidesLimits)
{
    struct Case
    {
        const char* what;
        std::uint32_t declared; // 0: a requester the device does not know
        std::size_t bodySize;
        std::vector<std::size_t> chunks;
    };
    // In each message 27 bytes go to something other than the two texts. At a limit of 128 this
    // leaves 101, and the first chunk spends 14 of them on the header text, so 87 remain. A
    // requester receiving 64 gets 37 and 23. Declaring 1024 changes nothing against 128, since the
    // smaller side counts. Without room a chunk still takes one byte: 30 leaves 3 - 14 for the
    // first chunk and 3 for the next.
    const Case cases[] = {
        { "87 bytes fit one chunk", 128, 87, { 87 } },
        { "88 bytes need two", 128, 88, { 87, 1 } },
        { "later chunks carry 101", 1024, 300, { 87, 101, 101, 11 } },
        { "a requester receiving 64", 64, 100, { 23, 37, 37, 3 } },
        { "an unknown requester gets the own limit", 0, 200, { 87, 101, 12 } },
        { "an empty body still makes one chunk", 128, 0, { 0 } },
        { "no room left: one byte a chunk", 20, 3, { 1, 1, 1 } },
        { "no room after the header only", 30, 3, { 1, 2 } },
    };
    for (const auto& c : cases)
    {
        context.getMidiCiDeviceManager().removeDevice (requester);
        if (c.declared != 0)
            context.getMidiCiDeviceManager().addDevice (requester, deviceReceiving (c.declared));
        std::string header = "{\"status\":200}";
        std::string body (c.bodySize, 'x');
        const auto replies = product.buildPropertyReplies (&context, c.declared != 0 ? requester : requester + 1, header, body);
        EXPECT_EQ (chunkSizes (replies), c.chunks) << c.what;
        EXPECT_TRUE (header.empty() && body.empty()) << "both texts are consumed";

        ASSERT_FALSE (replies.empty());
        EXPECT_EQ (replies[0].headerData, "{\"status\":200}");
        EXPECT_EQ (replies[0].headerDataLength, 14);
        // The header text travels with the first chunk alone, which gives the later ones 14 bytes
        // more for the body.
        for (std::size_t i = 1; i < replies.size(); ++i)
            EXPECT_TRUE (replies[i].headerData.empty()) << c.what;
        for (const auto& reply : replies)
        {
            EXPECT_EQ (reply.subId2, 0x35);
            EXPECT_EQ (reply.sourceMuid, 0x0ABCDEFu);
        }
    }
}

TEST_F (MidiCiTest, ABodyNeedingTooManyChunksIsRefused)
{
    context.getMidiCiDeviceManager().addDevice (requester, deviceReceiving (20)); // one byte a chunk
    std::string header = "{\"status\":200}";
    // At one byte a chunk this would take 20000 chunks, more than the 16383 that MIDI-CI's chunk
    // count of two seven-bit bytes can express. The refusal is an ordinary single reply, so the
    // caller still has something to send.
    std::string body (20000, 'x');
    const auto replies = product.buildPropertyReplies (&context, requester, header, body);
    ASSERT_EQ (replies.size(), 1u);
    EXPECT_EQ (replies[0].headerData, "{\"status\":413}");
    EXPECT_TRUE (replies[0].propertyData.empty());
}

TEST_F (MidiCiTest, TheBaseResources)
{
    const char* names[] = { "ResourceList", "DeviceInfo", "ChannelList", "ProgramList", "JSONSchema" };
    for (const char* name : names)
        EXPECT_NE (product.findResourceHandler (name), nullptr) << name;
    EXPECT_EQ (product.findResourceHandler ("resourcelist"), nullptr) << "names match exactly";

    ProductBase::PropertyReplies replies;
    HeaderProperties request;
    request.resource = "ResourceList";
    ASSERT_TRUE (product.getPropertyData (request, context, replies, requester));
    ASSERT_EQ (replies.size(), 1u);
    EXPECT_EQ (replies[0].headerData, "{\"status\":200}");
    EXPECT_EQ (replies[0].propertyData, "") << "two empty lists";

    request.resource = "JSONSchema";
    // An unknown schema is not an unknown resource: the handler exists and writes the 404 itself,
    // so the call returns true.
    request.resId = "noSuchSchema";
    ASSERT_TRUE (product.getPropertyData (request, context, replies, requester));
    ASSERT_EQ (replies.size(), 1u);
    EXPECT_EQ (replies[0].headerData, "{\"status\":404}");
    EXPECT_TRUE (replies[0].propertyData.empty());

    request.resource = "ChannelList";
    // The handler is found, as checked above, but this product's channel list makes no reply. That
    // gives the same false as a name without a handler.
    EXPECT_FALSE (product.getPropertyData (request, context, replies, requester)) << "no reply: the layer answers 404";
    request.resource = "Unknown";
    EXPECT_FALSE (product.getPropertyData (request, context, replies, requester));
}

TEST_F (MidiCiTest, TheTableReachesTheProductsOwnHandlers)
{
    ProductWithChannels own;
    ProductBase::PropertyReplies replies;
    HeaderProperties request;
    request.resource = "ChannelList";
    ASSERT_TRUE (own.getPropertyData (request, context, replies, requester));
    EXPECT_EQ (replies.at (0).propertyData, "[]");

    request.resource = "JSONSchema";
    request.resId = "settings";
    ASSERT_TRUE (own.getPropertyData (request, context, replies, requester));
    EXPECT_EQ (replies.at (0).headerData, "{\"status\":200}");
    EXPECT_EQ (replies.at (0).propertyData, "{}");
}

TEST_F (MidiCiTest, ResourceListAndDeviceInfoBodies)
{
    RemoteDevice own = deviceReceiving (128);
    own.identity[0] = 0x7D;
    own.identity[3] = 0x34;
    own.identity[4] = 0x24;
    own.manufacturer = "Zubi Inc.";
    own.family = "F";
    own.model = "M";
    own.version = "2.1.0";
    own.resources = { { "DeviceInfo", false }, { "ChannelList", true } };
    own.schemaResources = { { "X-Settings", "Settings", "settings", 1, false } };
    context.getMidiCiDeviceManager().setDeviceInformation (own);

    ProductBase::PropertyReplies replies;
    HeaderProperties request;
    request.resource = "ResourceList";
    ASSERT_TRUE (product.getPropertyData (request, context, replies, requester));
    std::string body;
    for (const auto& reply : replies)
        body += reply.propertyData;
    EXPECT_EQ (body, "[{\"resource\":\"DeviceInfo\"},{\"resource\":\"ChannelList\",\"canSubscribe\":true},"
                     "{\"resource\":\"X-Settings\",\"canSet\":\"partial\",\"canSubscribe\":false,"
                     "\"schema\": {\"title\":\"Settings\",\"type\":\"object\",\"$ref\":\"midi+jsonschema://settings\"}}]");

    request.resource = "DeviceInfo";
    ASSERT_TRUE (product.getPropertyData (request, context, replies, requester));
    body.clear();
    for (const auto& reply : replies)
        body += reply.propertyData;
    EXPECT_EQ (body, "{\"manufacturerId\":[125,0,0],\"manufacturer\":\"Zubi Inc.\",\"familyId\":[52,36],\"family\":\"F\","
                     "\"modelId\":[0,0],\"model\":\"M\",\"versionId\":[0,0,0,0],\"version\":\"2.1.0\"}");
}

TEST_F (MidiCiTest, IdentityAndDiscoveryReplies)
{
    product.familyId = 0x1234;
    std::vector<std::uint8_t> reply;
    ASSERT_TRUE (product.answerIdentityRequest (context, reply));
    // The bytes come without the 0xF0 and 0xF7 frame. The family id is split into seven-bit
    // halves, low half first: 0x1234 gives 0x34 and then 0x1234 >> 7 = 0x24.
    EXPECT_EQ (reply, (std::vector<std::uint8_t> { 0x7E, 0x00, 0x06, 0x02, ProductBase::sysExManufacturerId, 0x34, 0x24, 0x02,
                                                   0x00, 0, 0, 0, 0 }));

    product.familyId = 0xFFFF;
    product.answerIdentityRequest (context, reply);
    EXPECT_EQ (reply[5], 0x7F);
    EXPECT_EQ (reply[6], 0x7F) << "capped at 14 bits";

    RemoteDevice own;
    for (std::size_t i = 0; i < own.identity.size(); ++i)
        own.identity[i] = static_cast<std::uint8_t> (i + 1);
    context.getMidiCiDeviceManager().setDeviceInformation (own);
    ASSERT_TRUE (product.answerDiscovery (context, reply, 0x0000081));
    ASSERT_EQ (reply.size(), 29u);
    // Both MUIDs are written as four seven-bit groups, lowest first: the device's 0x0ABCDEF as 6F
    // 1B 2F 05 and the requester's 0x81 as 01 01 00 00. The 16 identity bytes follow these 13.
    EXPECT_EQ (std::vector<std::uint8_t> (reply.begin(), reply.begin() + 13),
               (std::vector<std::uint8_t> { 0x7E, 0x7F, 0x0D, 0x71, 0x01, 0x6F, 0x1B, 0x2F, 0x05, 0x01, 0x01, 0x00, 0x00 }));
    EXPECT_EQ (reply[13], 1);
    EXPECT_EQ (reply[28], 16);

    ProductBase::makeDiscoveryReply (reply, context, 0x7FFFFFFF);
    EXPECT_EQ (std::vector<std::uint8_t> (reply.begin() + 9, reply.begin() + 13), (std::vector<std::uint8_t> (4, 0x7F)))
        << "a MUID is clamped to 28 bits";
    // A negative number becomes zero. Masking its bits would give 7B 7F 7F 7F, so this call tells
    // clamping from masking.
    ProductBase::makeDiscoveryReply (reply, context, -5);
    EXPECT_EQ (std::vector<std::uint8_t> (reply.begin() + 9, reply.begin() + 13), (std::vector<std::uint8_t> (4, 0)));
}
