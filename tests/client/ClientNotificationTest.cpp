// Notification dispatch on the client thread and the checkpoint barrier.
#include "ClientTestFixture.h"
#include "FakeInstrument.h"

#include "API/Client/ServerMessageListener.h"
#include "API/Message/ServerMessages.pb.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace CorvaneClientTest
{
namespace
{
using Corvane::Client;
using ZubiProtocolMessage::ServerPublishMessage;

// Leaves the notice number unset, so a message counts as unnumbered unless a test stamps it.
ServerPublishMessage valueChanged (std::int64_t objectId, std::int32_t value)
{
    ServerPublishMessage message;
    message.set_object_id (objectId);
    message.mutable_object_value_changed()->mutable_value()->set_int_value (value);
    return message;
}

/** A listener that runs a function for every message it receives. */
struct FunctionListener : Corvane::ServerMessageListener
{
    // The function is kept by value, but the lambdas passed in capture test locals by reference,
    // so those locals must live for as long as a dispatch can still reach the listener.
    explicit FunctionListener (std::function<void (const ServerPublishMessage&)> f) : function (std::move (f)) {}
    void handleServerMessage (const ServerPublishMessage& message) override { function (message); }
    std::function<void (const ServerPublishMessage&)> function;
};
} // namespace

TEST_F (ClientTestFixture, CheckpointFromAnotherThreadAndFromACallback)
{
    std::atomic<bool> fromThread { false };
    // The join below comes before the flag is read, so a checkpoint that never succeeded shows as
    // false and not as a race.
    std::thread other ([&] { fromThread.store (client->checkpoint (CorvaneTest::eventDeadlineMs)); });
    other.join();
    EXPECT_TRUE (fromThread.load());

    // A callback on the client thread waits for a checkpoint by pumping the stream itself.
    std::atomic<int> checkpointResult { -1 };
    const auto levelId = level->getId();
    FunctionListener levelListener ([&] (const ServerPublishMessage& message)
    {
        // The nested checkpoint pumps the stream, so another value notice could enter this
        // function again; only the first one, which finds -1, may start a checkpoint.
        if (message.server_message_type_case() == ServerPublishMessage::kObjectValueChanged && checkpointResult.load() == -1)
        {
            // Leaves -1 before the checkpoint begins. 0 means still waiting, 1 success and 2
            // failure, which is why the test waits for a value above 0.
            checkpointResult.store (0);
            checkpointResult.store (client->checkpoint (CorvaneTest::eventDeadlineMs) ? 1 : 2);
        }
    });

    // The server publishes the changes of objects it has handed to a client.
    changeTree ([&] { level->markPublished(); });
    client->addServerMessageListener (levelId, &levelListener);
    // 70 differs from the 64 the fixture starts with, so this is a real change of value.
    changeTree ([&] { level->setValue (Corvane::Value::makeInt (70), Corvane::ChangeType::direct); });

    ASSERT_TRUE (eventually ([&] { return checkpointResult.load() > 0; }));
    EXPECT_EQ (checkpointResult.load(), 1);
    // The listener is a local and the client lives on until TearDown, so it has to be taken off
    // here.
    client->removeServerMessageListener (levelId, &levelListener);
}

TEST (ClientNotifications, CheckpointInACallbackDispatchesWhatCameBeforeIt)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    // Waits for the subscription, so that the notices published below find this client listening.
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));

    // The notes are written on the client thread while the test thread polls their number.
    std::mutex orderMutex;
    std::vector<std::string> order;
    const auto note = [&] (const char* what)
    {
        const std::lock_guard<std::mutex> lock (orderMutex);
        order.push_back (what);
    };

    // The second notice must leave the server before the checkpoint is asked, however the test
    // thread is scheduled; otherwise it rightly arrives after the checkpoint.
    std::atomic<bool> secondPublished { false };
    FunctionListener first ([&] (const ServerPublishMessage&)
    {
        eventually ([&] { return secondPublished.load(); });
        // The second notice is already on its way, so this checkpoint has to dispatch it from
        // inside the first listener's callback; "second" is therefore noted before this call
        // returns.
        const bool ok = client.checkpoint (CorvaneTest::eventDeadlineMs);
        note (ok ? "checkpoint" : "checkpoint failed");
    });
    FunctionListener second ([&] (const ServerPublishMessage&) { note ("second"); });
    client.addServerMessageListener (1001, &first);
    client.addServerMessageListener (1002, &second);

    fake.publish (valueChanged (1001, 1));
    fake.publish (valueChanged (1002, 2));
    secondPublished.store (true);
    ASSERT_TRUE (eventually ([&]
    {
        const std::lock_guard<std::mutex> lock (orderMutex);
        return order.size() == 2;
    }, std::chrono::seconds (10)));
    // If the checkpoint had returned with the second notice still queued, the order would be the
    // reverse.
    EXPECT_EQ (order, (std::vector<std::string> { "second", "checkpoint" }));
}

TEST (ClientNotifications, AGapInTheNoticeNumbersBringsTheProxiesBackToTheServersValuesBeforeTheNextCheckpoint)
{
    // The fake's digests say knob 3 is 3, whatever its notices said: after a gap the client
    // asks again, and its proxy and listeners end on the digest's value.
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    auto knob = client.getObject ("|Knob 3");
    ASSERT_NE (knob.get(), nullptr);
    const auto knobId = FakeInstrument::firstKnobId + 3;
    std::mutex seenMutex;
    std::vector<std::int32_t> seen;
    FunctionListener listener ([&] (const ServerPublishMessage& message)
    {
        if (message.server_message_type_case() == ServerPublishMessage::kObjectValueChanged)
        {
            const std::lock_guard<std::mutex> lock (seenMutex);
            seen.push_back (message.object_value_changed().value().int_value());
        }
    });
    client.addServerMessageListener (knobId, &listener);
    // Takes the message by value and stamps that copy.
    const auto numbered = [] (ServerPublishMessage message, std::uint64_t number)
    {
        message.set_notice_number (number);
        return message;
    };

    // In order, and unnumbered notices between them: no gap.
    fake.publish (numbered (valueChanged (knobId, 50), 1));
    fake.publish (valueChanged (knobId, 51));
    fake.publish (numbered (valueChanged (knobId, 52), 2));
    // The checkpoint brings the client past the three notices, so the gap count and the proxy's
    // value can be read without polling.
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (client.getNumNoticeGaps(), 0u);
    EXPECT_EQ (knob->getValue().toInt(), 52);
    // Fetching the knob may already have cost digests, so the later count is compared with this
    // one and not with zero.
    const auto digestsBefore = fake.counts.objectMultipleDigests.load();

    // Notices 3 and 4 never came.
    fake.publish (numbered (valueChanged (knobId + 1, 60), 5));
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    // Two notices are missing but they make one gap: the counter counts jumps, not lost notices.
    EXPECT_EQ (client.getNumNoticeGaps(), 1u);
    EXPECT_GT (fake.counts.objectMultipleDigests.load(), digestsBefore);
    EXPECT_EQ (knob->getValue().toInt(), 3);
    {
        const std::lock_guard<std::mutex> lock (seenMutex);
        ASSERT_FALSE (seen.empty());
        // Only the last value is checked, since 50, 51 and 52 were heard before it.
        EXPECT_EQ (seen.back(), 3) << "the listeners hear of the value the digest gave";
    }

    // A client connected anew starts counting again.
    client.removeServerMessageListener (knobId, &listener);
    knob = {};
    client.disconnect();
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    fake.publish (numbered (valueChanged (knobId, 70), 1));
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    // Still 1: the total carries over from the session before, and number 1 following that
    // session's 5 adds no gap.
    EXPECT_EQ (client.getNumNoticeGaps(), 1u);
}

TEST_F (ClientTestFixture, ListenersChangingTheRegistryDuringADispatch)
{
    // The test hands messages straight to the dispatcher, so the id only has to match the
    // registrations. The counters are read right after each call, which relies on the listeners
    // having run by then.
    constexpr std::int64_t id = 987654321;
    int firstCalls = 0;
    int secondCalls = 0;
    int addedCalls = 0;
    FunctionListener added ([&] (const ServerPublishMessage&) { ++addedCalls; });
    // The lambda needs the address of the listener it is being built into, so it goes through a
    // pointer that is set before the first dispatch.
    FunctionListener* firstPointer = nullptr;
    FunctionListener first ([&] (const ServerPublishMessage&)
    {
        ++firstCalls;
        // Takes the running listener off its own list while that list is being dispatched; the
        // next listener must still get its turn.
        client->removeServerMessageListener (id, firstPointer);
        client->addServerMessageListener (id, &added);
    });
    firstPointer = &first;
    FunctionListener second ([&] (const ServerPublishMessage&) { ++secondCalls; });

    client->addServerMessageListener (id, &first);
    client->addServerMessageListener (id, &second);
    // A second registration of the same listener for the same id must not bring a second call, as
    // the count of 1 after the first dispatch shows.
    client->addServerMessageListener (id, &second);

    client->dispatchServerMessage (valueChanged (id, 1));
    EXPECT_EQ (firstCalls, 1);
    EXPECT_EQ (secondCalls, 1);
    // A listener added during a dispatch waits for the next message: the counts go from 1, 1, 0 to
    // 1, 2, 1 for first, second and added.
    EXPECT_EQ (addedCalls, 0);

    client->dispatchServerMessage (valueChanged (id, 2));
    EXPECT_EQ (firstCalls, 1);
    EXPECT_EQ (secondCalls, 2);
    EXPECT_EQ (addedCalls, 1);

    // One removal is enough although the listener was registered twice; the third dispatch leaves
    // its count at 2.
    client->removeServerMessageListener (id, &second);
    client->removeServerMessageListener (id, &added);
    client->dispatchServerMessage (valueChanged (id, 3));
    EXPECT_EQ (secondCalls, 2);

    // Registrations are ignored while not connected and do not survive a reconnection.
    client->disconnect();
    client->addServerMessageListener (id, &second);
    ASSERT_EQ (connect (*client), Client::connected);
    client->dispatchServerMessage (valueChanged (id, 4));
    EXPECT_EQ (secondCalls, 2);
}

TEST (ClientNotifications, ServerQuitDuringACallbacksCheckpointEndsCleanly)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));

    constexpr std::int64_t id = 4242;
    std::atomic<int> result { -1 };
    std::atomic<int> laterCalls { 0 };
    // Publishes the quit notice from within the callback, so the nested checkpoint is what reads
    // it. The checkpoint must then return false, and the client thread must get back out of the
    // callback.
    FunctionListener waiting ([&] (const ServerPublishMessage&)
    {
        ServerPublishMessage quitting;
        quitting.mutable_server_quitting();
        fake.publish (quitting);
        result.store (client.checkpoint (2000) ? 1 : 0);
    });
    FunctionListener later ([&] (const ServerPublishMessage&) { ++laterCalls; });
    client.addServerMessageListener (id, &waiting);
    // Registered for the same id after the waiting listener, so it would be next in line for the
    // very same message.
    client.addServerMessageListener (id, &later);

    fake.publish (valueChanged (id, 1));
    ASSERT_TRUE (eventually ([&] { return result.load() != -1; }));
    EXPECT_EQ (result.load(), 0);
    // Polled, because the result is stored while the callback is still running and the session may
    // finish closing only afterwards.
    EXPECT_TRUE (eventually ([&] { return client.isDisconnected(); }));
    EXPECT_EQ (laterCalls.load(), 0); // the session ended before its turn
}

} // namespace CorvaneClientTest

namespace CorvaneClientTest
{
// A listener removed from another thread may be destroyed at once: removal waits for its callback.
TEST (ClientNotificationRemoval, RemovalFromAnotherThreadWaitsForTheRunningCallback)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));

    constexpr std::int64_t id = 4343;
    std::atomic<bool> entered { false }, release { false }, returned { false };
    FunctionListener slow ([&] (const ServerPublishMessage&)
    {
        entered.store (true);
        while (! release.load())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        // Keeps the callback running for a while after its release; a removal that did not wait
        // for it would return while the flag below is still false.
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        returned.store (true);
    });
    client.addServerMessageListener (id, &slow);
    fake.publish (valueChanged (id, 1));
    // The removal must find the callback running. Any earlier, it could take the listener off
    // before the notice arrives, and there would be nothing to wait for.
    ASSERT_TRUE (eventually ([&] { return entered.load(); }));

    // The test thread is about to block in the removal, so another thread has to release the
    // callback; the 20 ms give the removal time to start waiting first.
    std::thread releaser ([&] { std::this_thread::sleep_for (std::chrono::milliseconds (20)); release.store (true); });
    client.removeServerMessageListener (id, &slow);
    EXPECT_TRUE (returned.load());
    releaser.join();

    // And from inside its own callback it returns at once.
    std::atomic<int> calls { 0 };
    FunctionListener* selfPointer = nullptr;
    FunctionListener self ([&] (const ServerPublishMessage&)
    {
        ++calls;
        // Runs on the thread that is executing the callback; waiting here for the callback to end
        // would never finish.
        client.removeServerMessageListener (id, selfPointer);
    });
    selfPointer = &self;
    client.addServerMessageListener (id, &self);
    fake.publish (valueChanged (id, 2));
    fake.publish (valueChanged (id, 3));
    // Both notices are behind the client once this returns, so a count of 1 means that the second
    // one found no listener.
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (calls.load(), 1);
}
} // namespace CorvaneClientTest
