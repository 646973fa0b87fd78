/*
 * Answers one MIDI-CI message at a time. After checking the frame and both MUIDs, it switches on
 * the message kind and updates the device table, asks the product or builds a fixed reply. The
 * cases append to one reply vector, so the order of pushing is the order of sending. The table and
 * the device's own MUID belong to the context's device manager; the MUID is read once at entry and
 * passed down to the helpers that build replies.
 */
#include "MIDI/MidiCiMessageHandler.h"

#include "MIDI/MidiCiJson.h"
#include "MIDI/MidiCiPropertyExchangeMessagePayloadBase.h"
#include "Performance/ProductBase.h"
#include "System/Context.h"

namespace Corvane::Midi::MidiCi
{
namespace
{
// Shortest bodies (without F0 and F7) that hold what each kind is read for.
constexpr std::size_t minimumSize = 13;
// 13 common bytes and 16 of content. addDiscoveredDevice copies the identity from offset 13
// without a length check, so its callers must test this size first.
constexpr std::size_t discoverySize = 29;
// The common 13 bytes and the four-byte MUID that is to be invalidated.
constexpr std::size_t invalidateSize = 17;
// The common 13 bytes and the sender's number of simultaneous requests, at offset 13.
constexpr std::size_t capabilitiesSize = 14;

MidiMessage wrap (const std::vector<std::uint8_t>& body)
{
    return MidiMessage::createSysExMessage (body.data(), static_cast<std::int32_t> (body.size()));
}

// Five fixed bytes and two four-byte MUIDs make 13, so whatever a caller appends lands at offset
// 13, where the incoming cases read their content.
std::vector<std::uint8_t> makeHeader (std::uint8_t subId2, std::uint32_t source, std::uint32_t destination)
{
    std::vector<std::uint8_t> body { 0x7E, 0x7F, 0x0D, subId2, 0x01 };
    appendMuid (body, source);
    appendMuid (body, destination);
    return body;
}

/** Records a device met by Discovery or Reply to Discovery; one met before is told to take a new
    MUID instead. */
bool addDiscoveredDevice (std::vector<MidiMessage>& replies, MIDI_CI_DeviceManager& devices, std::uint32_t source,
                          const std::uint8_t* identity)
{
    RemoteDevice device;
    std::copy (identity, identity + device.identity.size(), device.identity.begin());
    if (devices.addDevice (source, device))
        return true;

    // The Invalidate goes to the broadcast MUID and names the refused one after the header. That
    // gives 13 + 4 = 17 bytes, the same form the 0x7E case reads.
    auto invalidate = makeHeader (0x7E, devices.getMuid(), MIDI_CI_DeviceManager::broadcastMuid);
    appendMuid (invalidate, source);
    replies.push_back (wrap (invalidate));
    return false;
}

// Fills a 404 reply that is complete in one chunk. The request id is left to the caller, which
// must copy it from the inquiry before sending.
void setNotFound (MidiCiPropertyExchangeMessagePayloadBase& reply, std::uint8_t subId2, std::uint32_t ownMuid, std::uint32_t requester)
{
    ProductBase::makeMidiCiHeader (reply, subId2, ownMuid, requester);
    reply.setHeader (MidiCiJson::makeReplyHeader (404));
    reply.setChunkNumbers (1, 1);
}

void answerGetPropertyData (std::vector<MidiMessage>& replies, const MidiCiPropertyExchangeMessagePayloadBase& inquiry,
                            Context& context, std::uint32_t ownMuid)
{
    const auto header = MidiCiJson::parseRequestHeader (inquiry.headerData);
    ProductBase::PropertyReplies records;
    auto* product = ProductBase::getInstance();
    if (product == nullptr || ! product->getPropertyData (header, context, records, inquiry.sourceMuid))
    {
        // Drops whatever the product may have left in the list before it refused, so exactly one
        // 404 record goes out.
        records.assign (1, {});
        setNotFound (records.front(), 0x35, ownMuid, inquiry.sourceMuid);
    }

    const auto count = static_cast<std::int32_t> (records.size());
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The chunk numbers are set here because the total is known only now: three records go out
        // as 1, 2 and 3 of 3. An empty list from a product that accepted the request sends
        // nothing.
        auto& record = records[static_cast<std::size_t> (i)];
        record.setChunkNumbers (count, i + 1);
        record.requestId = inquiry.requestId;
        replies.push_back (record.toMidiMessage());
    }
}

void answerSubscription (std::vector<MidiMessage>& replies, const MidiCiPropertyExchangeMessagePayloadBase& inquiry,
                         Context& context, std::uint32_t ownMuid)
{
    const auto header = MidiCiJson::parseRequestHeader (inquiry.headerData);
    const auto command = MidiCiJson::getJsonString (inquiry.headerData, "command", {});
    const auto subscribeId = MidiCiJson::getJsonString (inquiry.headerData, "subscribeId", {});

    MidiCiPropertyExchangeMessagePayloadBase reply;
    auto* product = ProductBase::getInstance();
    if (product == nullptr || ! product->handleSubscriptionInquiry (header, command, subscribeId, context, reply, inquiry.sourceMuid))
        setNotFound (reply, 0x39, ownMuid, inquiry.sourceMuid);
    // Set after both paths, so that a product's reply and a 404 alike carry the id of the inquiry
    // they answer.
    reply.requestId = inquiry.requestId;
    replies.push_back (reply.toMidiMessage());
}
} // namespace

std::vector<MidiMessage> handleMidiCiMessage (const std::uint8_t* body, std::size_t size, Context& context)
{
    std::vector<MidiMessage> replies;
    // A closing F7 is taken off first, so the size checks below count body bytes alone.
    if (body != nullptr && size > 0 && body[size - 1] == 0xF7)
        --size;
    if (body == nullptr || size < minimumSize || body[0] != 0x7E || body[1] != 0x7F || body[2] != 0x0D)
        return replies;

    auto& devices = context.getMidiCiDeviceManager();
    const auto ownMuid = devices.getMuid();
    const auto source = readMuid (body + 5);
    const auto destination = readMuid (body + 9);
    // The device's own messages, for example coming back through a loop, are dropped before they
    // can enter the device table.
    if (source == ownMuid || (destination != ownMuid && destination != MIDI_CI_DeviceManager::broadcastMuid))
        return replies;

    switch (body[3])
    {
        case 0x70:
        {
            // The order matters: a short message records nothing, and a MUID refused by the table
            // gets the Invalidate but no Discovery answer.
            if (size < discoverySize || ! addDiscoveredDevice (replies, devices, source, body + 13))
                break;
            std::vector<std::uint8_t> reply;
            auto* product = ProductBase::getInstance();
            if (product != nullptr && product->answerDiscovery (context, reply, source))
            {
                // Marked only when the product has produced an answer that is about to be sent.
                devices.setAnnounced();
                replies.push_back (wrap (reply));
            }
            break;
        }
        case 0x71:
            if (size >= discoverySize)
                addDiscoveredDevice (replies, devices, source, body + 13);
            break;
        case 0x7E:
        {
            if (size < invalidateSize)
                break;
            const auto target = readMuid (body + 13);
            // An Invalidate for the device's own MUID makes it take a new one; ownMuid still holds
            // the old value, but nothing after this uses it. Any other target is removed from the
            // table, whoever sent the message.
            if (target == ownMuid)
                devices.generateMuid();
            else
                devices.removeDevice (target);
            break;
        }
        case 0x30:
        {
            if (size < capabilitiesSize)
                break;
            const auto device = devices.getDevice (source);
            // Three zero manufacturer bytes mean there is no usable identity: the request gets no
            // reply and its count is not stored.
            if (device.identity[0] == 0 && device.identity[1] == 0 && device.identity[2] == 0)
                break;
            devices.setSimultaneousRequests (source, body[13]);
            auto reply = makeHeader (0x31, ownMuid, source);
            reply.push_back (devices.getOwnDevice().numSimultaneousPropertyRequests);
            replies.push_back (wrap (reply));
            break;
        }
        case 0x34:
        case 0x36:
        case 0x38:
        case 0x39:
        {
            MidiCiPropertyExchangeMessagePayloadBase inquiry;
            // No size constant is needed here, as parse() checks the fixed part and both text
            // lengths itself.
            if (! inquiry.parse (body, size))
                break;
            if (body[3] == 0x34)
                answerGetPropertyData (replies, inquiry, context, ownMuid);
            else if (body[3] == 0x38)
                answerSubscription (replies, inquiry, context, ownMuid);
            else if (body[3] == 0x36)
            {
                // Set Property Data is refused for every resource: the reply is a 404 with an
                // empty JSON object as its body.
                MidiCiPropertyExchangeMessagePayloadBase reply;
                setNotFound (reply, 0x37, ownMuid, inquiry.sourceMuid);
                reply.setPropertyData ("{}");
                reply.requestId = inquiry.requestId;
                replies.push_back (reply.toMidiMessage());
            }
            // A Reply to Subscription needs no answer, whatever its status.
            break;
        }
        default:
            break;
    }
    return replies;
}

} // namespace Corvane::Midi::MidiCi
