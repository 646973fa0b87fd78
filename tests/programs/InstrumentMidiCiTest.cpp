// The instrument program's product answers MIDI-CI subscriptions.

#include "InstrumentProduct.h"
#include "MIDI/MidiCiMessageHandler.h"
#include "MIDI/MidiCiPropertyExchangeMessagePayloadBase.h"
#include "System/Context.h"

#include <gtest/gtest.h>

namespace
{
using namespace Corvane;
using namespace Corvane::Midi::MidiCi;

constexpr std::uint32_t peer = 0x0123456;

MidiCiPropertyExchangeMessagePayloadBase ask (Context& context, const std::string& header)
{
    MidiCiPropertyExchangeMessagePayloadBase inquiry;
    inquiry.subId2 = 0x38;
    inquiry.sourceMuid = peer;
    inquiry.destinationMuid = context.getMidiCiDeviceManager().getMuid();
    inquiry.requestId = 3;
    inquiry.setHeader (header);
    const auto message = inquiry.toMidiMessage();
    // Both the handler and parse() take the message without its first byte, the SysEx start 0xF0,
    // hence + 1 on the data and - 1 on the size.
    const auto replies = handleMidiCiMessage (message.getRawData() + 1, static_cast<std::size_t> (message.getRawDataSize() - 1), context);
    // Without a reply the failed EXPECT is recorded and this default-constructed object goes back,
    // so the caller's comparisons run on its defaults and replies[0] is not touched.
    MidiCiPropertyExchangeMessagePayloadBase reply;
    EXPECT_EQ (replies.size(), 1u);
    if (! replies.empty())
    {
        EXPECT_TRUE (reply.parse (replies[0].getRawData() + 1, static_cast<std::size_t> (replies[0].getRawDataSize() - 1)));
    }
    return reply;
}

TEST (InstrumentMidiCi, SubscriptionsToServedResourcesStartAndEnd)
{
    // Not used by name afterwards, but constructed before the context and, as locals go in reverse
    // order, destroyed after it.
    InstrumentProduct product;
    Context context;
    auto& subscriptions = context.getMidiCiSubscriptionManager();

    const auto started = ask (context, "{\"resource\":\"ResourceList\",\"command\":\"start\"}");
    EXPECT_EQ (started.subId2, 0x39);
    EXPECT_EQ (started.requestId, 3);
    EXPECT_EQ (started.headerData, "{\"status\":200,\"subscribeId\":\"sub1\"}");
    EXPECT_TRUE (subscriptions.hasSubscription ("sub1"));

    // An unserved resource and an unknown subscription id both get 404. The refused end leaves
    // sub1 standing, which the last request needs to end it with 200.
    EXPECT_EQ (ask (context, "{\"resource\":\"Nothing\",\"command\":\"start\"}").headerData, "{\"status\":404}");
    EXPECT_EQ (ask (context, "{\"resource\":\"ResourceList\",\"command\":\"end\",\"subscribeId\":\"sub9\"}").headerData, "{\"status\":404}");

    const auto ended = ask (context, "{\"resource\":\"ResourceList\",\"command\":\"end\",\"subscribeId\":\"sub1\"}");
    EXPECT_EQ (ended.headerData, "{\"status\":200,\"subscribeId\":\"sub1\"}");
    EXPECT_FALSE (subscriptions.hasSubscription ("sub1"));
}
} // namespace
