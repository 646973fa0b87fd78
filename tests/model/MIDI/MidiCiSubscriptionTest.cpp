/*
 * Tests the manager that keeps property subscriptions and sends updates to the devices holding
 * them. Outgoing records go to a send function that stores them, so nothing leaves the test.
 * Changes of a watched object pass through the product, which turns them into partial updates, and
 * the manager then sends those that differ from the last value. The tests also cover the limit on
 * subscriptions, the messages sent when the manager is destroyed, and how the product learns that
 * one of its own subscriptions has ended.
 */
#include "MIDI/MIDI_CI_SubscriptionDeviceManager.h"
#include "Object/ServerObject.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/IntParameter.h"
#include "System/Context.h"
#include "TestProduct.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Corvane;
using namespace Corvane::Midi::MidiCi;

namespace
{
// Holds copies, because the send function receives references that it can't rely on after the
// call.
struct Sent
{
    MidiCiPropertyExchangeMessagePayloadBase record;
    SubscriptionParameters parameters;
};

/** Turns every change of a watched object into a partial update of "s1" with the object's value. */
class SubscribingProduct : public CorvaneTest::TestProduct
{
public:
    bool collectSubscriptionUpdates (Context&, Object& object, std::vector<SubscriptionUpdate>& updates) override
    {
        // The id and path are constant, so a change reaches a device only after "s1" has been
        // registered.
        updates.push_back ({ false, "s1", "Tempo", object.getValueAsString (false) });
        return true;
    }
    void refreshSubscription (Context&, const std::string& id) override { refreshed.push_back (id); }
    std::vector<std::string> refreshed;
};

struct MidiCiSubscriptionTest : ::testing::Test
{
    MidiCiSubscriptionTest()
    {
        context.getMidiCiDeviceManager().setMuid (0x0ABCDEF);
        manager = std::make_unique<MIDI_CI_SubscriptionDeviceManager> (context);
        manager->setSendFunction ([this] (const MidiCiPropertyExchangeMessagePayloadBase& record, const SubscriptionParameters& parameters) {
            sent.push_back ({ record, parameters });
        });
    }

    Context context;
    SubscribingProduct product;
    std::vector<Sent> sent;
    // Declared last so that it is destroyed first. Its destructor still sends end messages through
    // the lambda, which appends to sent, so that vector and the context have to be alive at that
    // point.
    std::unique_ptr<MIDI_CI_SubscriptionDeviceManager> manager;
};
} // namespace

TEST_F (MidiCiSubscriptionTest, PartialUpdatesCarryTheirPiecesAndRepeatsAreNotSent)
{
    manager->registerSubscription ("s1", 0x0123456, false);
    manager->sendPartial ("s1", "Tempo", "120");
    ASSERT_EQ (sent.size(), 1u);
    const auto& record = sent[0].record;
    EXPECT_EQ (record.subId2, 0x38);
    EXPECT_EQ (record.sourceMuid, 0x0ABCDEFu);
    EXPECT_EQ (record.destinationMuid, 0x0123456u);
    EXPECT_EQ (record.headerData, "{\"command\":\"partial\",\"subscribeId\":\"s1\"}");
    // The path gets a leading slash, and the value goes in as it stands, without quotes.
    EXPECT_EQ (record.propertyData, "{\"/Tempo\":120}");
    EXPECT_EQ (record.numChunks, 1);
    EXPECT_EQ (record.chunkNumber, 1);
    EXPECT_EQ (sent[0].parameters.kind, SubscriptionParameters::partial);
    EXPECT_EQ (sent[0].parameters.propertyPath, "Tempo");

    IntegerParameterDescriptor descriptor ("Tempo", 0, 300, nullptr, ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    IntParameter tempo;
    tempo.initialise ("Tempo", &descriptor, Value::makeInt (64), 1);
    // Passing 0 starts the watching and stores the current value at once, as quoted text. Later
    // changes are compared with it.
    manager->watchObject (&tempo, 0);
    EXPECT_EQ (manager->getCachedValue (tempo.getFullPath()), "\"64\"");

    sent.clear();
    // The first 90 is sent and the second is dropped. 64 goes out although it was the starting
    // value, since the last value was 90 by then, and so does the final 90: three messages.
    for (const auto value : { 90, 90, 64, 90 })
        tempo.setValue (Value::makeInt (value), ChangeType::direct);
    EXPECT_EQ (sent.size(), 3u) << "the repeated 90 is not sent";

    // Passing 1 ends the watching and drops the cached value, so the change to 1 below sends
    // nothing.
    manager->watchObject (&tempo, 1);
    EXPECT_EQ (manager->getCachedValue (tempo.getFullPath()), "");
    tempo.setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_EQ (sent.size(), 3u);
}

TEST_F (MidiCiSubscriptionTest, AFloodOfSubscriptionsKeepsTheLatestOnes)
{
    const auto kept = static_cast<std::int32_t> (MIDI_CI_SubscriptionDeviceManager::maxSubscriptions);
    const auto id = [] (std::int32_t i) { return "sub" + std::to_string (i); };
    // Ten more than fit, so sub0 to sub9 are dropped and sub10 is the oldest one left. If the
    // repeated registration below counted as a new entry, sub10 would go as well.
    for (std::int32_t i = 0; i < kept + 10; ++i)
        manager->registerSubscription (id (i), 0x0123456, false);
    // Registered again: it keeps its place and pushes nothing out.
    manager->registerSubscription (id (kept + 9), 0x0123456, true);

    EXPECT_FALSE (manager->hasSubscription (id (0)));
    EXPECT_FALSE (manager->hasSubscription (id (9)));
    EXPECT_TRUE (manager->hasSubscription (id (10)));
    EXPECT_TRUE (manager->hasSubscription (id (kept + 9)));

    manager->unregisterSubscription (id (kept + 9));
    // The place just freed is used, so sub10 survives this registration too.
    manager->registerSubscription ("late", 0x0123456, false);
    EXPECT_TRUE (manager->hasSubscription (id (10)));
    EXPECT_TRUE (manager->hasSubscription ("late"));
}

TEST_F (MidiCiSubscriptionTest, NotifyReachesEverySubscriberAndUnknownIdsSendNothing)
{
    manager->registerSubscription ("a", 1, true);
    manager->registerSubscription ("b", 2, false);
    manager->notifyAllSubscribers();
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].record.headerData, "{\"command\":\"notify\",\"subscribeId\":\"a\"}");
    EXPECT_TRUE (sent[0].record.propertyData.empty());
    // Both subscribers get the notify message, but the product is asked to refresh only "a", the
    // one registered with true.
    EXPECT_EQ (product.refreshed, (std::vector<std::string> { "a" }));

    sent.clear();
    manager->sendPartial ("unknown", "Tempo", "1");
    manager->sendEnd ("unknown");
    EXPECT_TRUE (sent.empty());

    manager->registerSubscription ("c", 3, false);
    // Destroyed here and not by the fixture, so the test can still look at what was sent: one end
    // message each for a, b and c, without property data.
    manager.reset();
    ASSERT_EQ (sent.size(), 3u) << "destruction ends every subscription";
    for (const auto& message : sent)
    {
        EXPECT_EQ (message.parameters.kind, SubscriptionParameters::end);
        EXPECT_TRUE (message.record.propertyData.empty());
    }
}

TEST_F (MidiCiSubscriptionTest, TheProductHearsOfItsOwnSubscriptionsEndingWhetherEndedOrForgotten)
{
    manager->registerSubscription ("plain", 1, false);
    // The fourth argument names the resource the product serves itself. That name, and not the
    // subscription id, is what the product is told at the end.
    manager->registerSubscription ("mine", 2, false, "ProgramList");
    manager->unregisterSubscription ("plain");
    manager->unregisterSubscription ("mine");
    // The id is already gone, so this call must not report the resource a second time.
    manager->unregisterSubscription ("mine");
    EXPECT_EQ (product.getEndedSubscriptions(), (std::vector<std::string> { "ProgramList" })) << "once, and only the product's";

    // A flood forgets the oldest to make room: the product hears its resource.
    manager->registerSubscription ("oldest", 3, false, "DeviceInfo");
    // The earlier subscriptions have ended, so "oldest" is alone when the loop starts. The loop
    // adds exactly the maximum, which is one too many in total and pushes out "oldest" alone. The
    // new ones name no resource and so would report nothing.
    for (std::size_t i = 0; i < MIDI_CI_SubscriptionDeviceManager::maxSubscriptions; ++i)
        manager->registerSubscription ("sub" + std::to_string (i), 4, false);
    EXPECT_FALSE (manager->hasSubscription ("oldest"));
    EXPECT_EQ (product.getEndedSubscriptions(), (std::vector<std::string> { "ProgramList", "DeviceInfo" }));
}
