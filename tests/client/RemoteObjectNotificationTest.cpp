// Notifications a remote object must survive: crafted child changes, including hostile ones.
#include "ClientTestFixture.h"
#include "FakeInstrument.h"

#include "API/Message/ObjectMessages.pb.h"
#include "API/Message/ServerMessages.pb.h"

#include "API/Client/RemoteParameterDescriptor.h"
#include "Utility/Uuid.h"

#include <atomic>
#include <utility>
#include <chrono>
#include <ctime>
#include <future>
#include <thread>

namespace CorvaneClientTest
{
namespace
{
using Corvane::Client;
using ZubiProtocolMessage::ServerPublishMessage;

constexpr std::int64_t k0 = FakeInstrument::firstKnobId;

// Plain ints suffice because the tests read them right after dispatch returns. The two counts keep
// the number given in the latest notice, while rearranged adds up the calls.
struct ChildListener : Corvane::Object::Listener
{
    void objectChildAdded (Corvane::Object*, std::int32_t, std::int32_t count) override { addedCount = count; }
    void objectChildRemoved (Corvane::Object*, std::int32_t, std::int32_t count) override { removedCount = count; }
    void objectChildRearranged (Corvane::Object*, const std::vector<std::int32_t>&) override { ++rearranged; }
    int addedCount = 0;
    int removedCount = 0;
    int rearranged = 0;
};

class CraftedNotifications : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
        parent = client.getObject ("|Mode");
        ASSERT_NE (parent, nullptr);
        parent->addListener (&listener);
    }

    void TearDown() override
    {
        // A failed connection ends SetUp with parent still null, and TearDown runs all the same.
        // The listener has to be taken off here, since it is declared after parent and so is
        // destroyed first.
        if (parent != nullptr)
            parent->removeListener (&listener);
    }

    /** Hands a notification for the parent to its listeners, as the client thread does. */
    void dispatch (ServerPublishMessage message)
    {
        // The message came by value, so the id goes into a copy: a test can alter its own message
        // and dispatch it again.
        message.set_object_id (FakeInstrument::modeId);
        client.dispatchServerMessage (message);
    }

    FakeInstrument fake { {} };
    Corvane::Sonav8::SonavexClient client;
    Corvane::ObjectReference<Corvane::RemoteObject> parent;
    ChildListener listener;
};
} // namespace

TEST_F (CraftedNotifications, RearrangementsTrustNoIndex)
{
    ASSERT_EQ (parent->getChildIds(), (std::vector<std::int64_t> { k0, k0 + 1, k0 + 2 }));

    ServerPublishMessage message;
    // Entry i is the new position of the child now at i: k0 goes to 2, k0 + 1 to 0 and k0 + 2 to
    // 1, which reads k0 + 1, k0 + 2, k0.
    for (const auto i : { 2, 0, 1 })
        message.mutable_object_child_rearranged()->add_index (i);
    dispatch (message);
    EXPECT_EQ (parent->getChildIds(), (std::vector<std::int64_t> { k0 + 1, k0 + 2, k0 }));

    // Out of range, negative, repeated, and fewer than the children: ignored, never written past the list.
    message.mutable_object_child_rearranged()->clear_index();
    // The order is now k0 + 1, k0 + 2, k0. The first two are sent to 7 and -1 and lose their
    // place, k0 goes to 0, and the fourth index has no child. Places left without a child read 0.
    for (const auto i : { 7, -1, 0, 0 })
        message.mutable_object_child_rearranged()->add_index (i);
    dispatch (message);
    EXPECT_EQ (parent->getChildIds(), (std::vector<std::int64_t> { k0, 0, 0 }));
    EXPECT_EQ (listener.rearranged, 2);
}

TEST_F (CraftedNotifications, AChildLeftOutOfARearrangementNoLongerPointsAtTheParent)
{
    auto* kept = parent->getChild (0);
    auto* leftOut = parent->getChild (2);
    ASSERT_NE (kept, nullptr);
    ASSERT_NE (leftOut, nullptr);
    auto holder = client.getObjectById (k0 + 2); // outlives its entry
    ASSERT_EQ (holder.get(), leftOut);
    ASSERT_EQ (leftOut->getParent(), parent.get());

    ServerPublishMessage message;
    // Two indices for three children: child 0 goes to 1 and child 1 to 0, while child 2 is given
    // no position, so the last place becomes 0.
    for (const auto i : { 1, 0 })
        message.mutable_object_child_rearranged()->add_index (i);
    dispatch (message);
    EXPECT_EQ (parent->getChildIds(), (std::vector<std::int64_t> { k0 + 1, k0, 0 }));
    EXPECT_EQ (parent->getChild (1), kept);
    EXPECT_EQ (kept->getParent(), parent.get());
    EXPECT_EQ (leftOut->getParent(), nullptr); // its parent ids name the root, which the fake does not serve
}

TEST_F (CraftedNotifications, AddedAndRemovedChildren)
{
    ServerPublishMessage added;
    // Each id belongs at the start index plus its place in the message: k0 + 2 at 1, k0 + 5 at 2.
    // The first is already in the list and is not added again; the second goes in at 2, ahead of
    // it.
    added.mutable_object_child_added()->set_start_index (1);
    added.mutable_object_child_added()->add_child_object_id (k0 + 2); // present already
    added.mutable_object_child_added()->add_child_object_id (k0 + 5);
    dispatch (added);
    EXPECT_EQ (listener.addedCount, 2);
    EXPECT_EQ (parent->getChildIds(), (std::vector<std::int64_t> { k0, k0 + 1, k0 + 5, k0 + 2 })); // each id keeps its own position

    ServerPublishMessage removed;
    // Index 9 lies past the four children, so the notice removes nothing and no listener hears of
    // it.
    removed.mutable_object_child_deleted()->set_start_index (9);
    removed.mutable_object_child_deleted()->set_num_objects (1);
    dispatch (removed);
    EXPECT_EQ (listener.removedCount, 0);

    // Fifty children from index 2 reach past the end, so the removal stops at the end of the list
    // and takes the last two. The listener is still given 50, the number in the message.
    removed.mutable_object_child_deleted()->set_start_index (2);
    removed.mutable_object_child_deleted()->set_num_objects (50);
    dispatch (removed);
    EXPECT_EQ (listener.removedCount, 50);
    EXPECT_EQ (parent->getChildIds(), (std::vector<std::int64_t> { k0, k0 + 1 }));

    ServerPublishMessage changed;
    changed.mutable_object_child_changed()->set_child_index (5);
    changed.mutable_object_child_changed()->set_new_child_object_id (k0 + 3);
    dispatch (changed);
    EXPECT_EQ (parent->getChildIds(), (std::vector<std::int64_t> { k0, k0 + 1 }));
}

TEST_F (CraftedNotifications, EnablementIsToldOnEveryNotice)
{
    struct EnablementListener : Corvane::Object::Listener
    {
        void objectEnablementChanged (Corvane::Object*) override { ++told; }
        int told = 0;
    } enablement;
    parent->addListener (&enablement);

    ServerPublishMessage message;
    const std::pair<bool, int> steps[] = { { false, 1 }, { false, 2 }, { true, 3 } }; // the same flag again is told too

    for (const auto& [enabled, told] : steps)
    {
        message.mutable_object_enablement_changed()->set_enabled (enabled);
        dispatch (message);
        EXPECT_EQ (parent->isEnabled(), enabled);
        EXPECT_EQ (enablement.told, told);
    }

    parent->removeListener (&enablement);
}

TEST_F (CraftedNotifications, InfoAndDatabaseIdsFollowTheInstrument)
{
    struct RecordListener : Corvane::Object::Listener
    {
        void objectInfoChanged (Corvane::Object*) override { ++infos; }
        void objectDatabaseIdChanged (Corvane::Object*) override { ++databaseIds; }
        int infos = 0;
        int databaseIds = 0;
    } records;
    parent->addListener (&records);

    const auto uuid = [] (char fill) { return std::string (16, fill); };
    const auto asUuid = [] (const std::string& bytes) { return Corvane::Uuid::fromBytes (bytes.data(), bytes.size()); };

    ServerPublishMessage info;
    info.mutable_object_info_changed()->mutable_info()->set_name ("Pad");
    info.mutable_object_info_changed()->mutable_info()->set_uuid (uuid ('\x11'));
    dispatch (info);
    EXPECT_EQ (records.infos, 1);
    EXPECT_EQ (parent->getObjectInfo()->name(), "Pad");
    EXPECT_EQ (parent->getObjectUuid(), asUuid (uuid ('\x11')));

    ServerPublishMessage database;
    // The copied-from pair comes back as the loaded uuid and row id, while uuid and row_id become
    // the object's own. The uuid also replaces the one the info notice set.
    auto& ids = *database.mutable_object_database_id_changed();
    ids.set_uuid (uuid ('\x22'));
    ids.set_row_id (17);
    ids.set_copied_from_uuid (uuid ('\x33'));
    ids.set_copied_from_row_id (5);
    dispatch (database);
    EXPECT_EQ (records.databaseIds, 1);
    EXPECT_EQ (parent->getObjectUuid(), asUuid (uuid ('\x22')));
    EXPECT_EQ (parent->getDatabaseId(), 17);
    EXPECT_EQ (parent->getLoadedUuid(), asUuid (uuid ('\x33')));
    EXPECT_EQ (parent->getLoadedRowId(), 5);
    EXPECT_EQ (parent->getObjectInfo()->name(), "Pad"); // only the uuid of the record changes

    // A notice without a record empties the cached one; the row ids stay.
    info.mutable_object_info_changed()->clear_info();
    // clear_info empties the record but leaves the notice itself set in the message, so this is
    // still dispatched as an info change.
    dispatch (info);
    EXPECT_EQ (records.infos, 2);
    EXPECT_EQ (parent->getObjectInfo()->name(), "");
    EXPECT_TRUE (parent->getObjectUuid().isNull());
    EXPECT_EQ (parent->getDatabaseId(), 17);

    parent->removeListener (&records);
}

TEST_F (CraftedNotifications, AReassignedDescriptorDropsTheValueText)
{
    struct DescriptorListener : Corvane::Object::Listener
    {
        void objectValueDescriptorReassigned (Corvane::Object*) override { ++told; }
        int told = 0;
    } reassigned;
    parent->addListener (&reassigned);

    const auto value = parent->getValue();
    // The text is asked for once under the old descriptor, so that a text kept from it would show
    // in the last comparison.
    ASSERT_EQ (parent->getTextForValue (value), "Off");

    ServerPublishMessage message;
    message.mutable_object_value_descriptor_reassigned()->set_value_descriptor_id (505);
    dispatch (message);
    EXPECT_EQ (reassigned.told, 1);
    const auto knobDescriptor = client.getParameterDescriptor (505);
    EXPECT_EQ (parent->getRemoteDescriptor(), knobDescriptor);
    EXPECT_EQ (parent->getValue(), value); // not converted again
    EXPECT_EQ (parent->getTextForValue (value), knobDescriptor->convertValueToText (value));

    parent->removeListener (&reassigned);
}

TEST_F (CraftedNotifications, DescriptorCacheAndDateTime)
{
    // Counted from here, since SetUp may have fetched digests already. While first is held, the
    // second lookup adds no call; once it is released, the next lookup has to ask the instrument
    // again, which makes two.
    const auto calls = fake.counts.descriptorDigest.load();
    auto first = client.getParameterDescriptor (505);
    EXPECT_EQ (client.getParameterDescriptor (505), first);
    EXPECT_EQ (fake.counts.descriptorDigest.load(), calls + 1);
    first.reset();
    auto second = client.getParameterDescriptor (505);
    EXPECT_EQ (fake.counts.descriptorDigest.load(), calls + 2);

    client.setDateTime();
    const std::time_t now = std::time (nullptr);
    std::tm utc {};
    gmtime_r (&now, &utc);
    const auto sent = fake.getLastDateTime();
    EXPECT_EQ (sent.year(), static_cast<std::uint32_t> (utc.tm_year + 1900));
    EXPECT_EQ (sent.month(), static_cast<std::uint32_t> (utc.tm_mon)); // January is 0
    EXPECT_GE (sent.day(), 1u);
}

// Two threads take turns. The handing thread enters the listener and waits there; this thread then
// drops the last reference and opens the way. The descriptor must stay whole until the call
// returns, and its deletion is left to the client thread.
TEST_F (CraftedNotifications, AReleasedDescriptorOutlivesTheNotificationItIsHandling)
{
    // Blocks inside the notification until the test has dropped the descriptor elsewhere.
    struct BlockingListener : Corvane::ParameterDescriptor::Listener
    {
        void parameterDescriptorChanged (Corvane::ParameterDescriptor& descriptor) override
        {
            entered.set_value();
            released.wait();
            // Gives a deletion that does not wait for the running call 50 ms to happen, so that
            // the flag read next would catch it.
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
            deletedDuringCall = deleted.load();
            nameSeen = descriptor.getName();
        }

        void parameterDescriptorDeleted (Corvane::ParameterDescriptor&) override
        {
            // The id is written before the flag is stored. The test reads it only after seeing the
            // flag set, so the plain member needs no lock.
            deletedOn = std::this_thread::get_id();
            deleted.store (true);
        }

        std::promise<void> entered;
        std::shared_future<void> released;
        std::atomic<bool> deleted { false };
        bool deletedDuringCall = true;
        std::string nameSeen;
        std::thread::id deletedOn;
    };

    BlockingListener watcher;
    std::promise<void> release;
    // Has to be in place before the listener is added, as waiting on an empty shared_future is
    // undefined.
    watcher.released = release.get_future().share();

    auto descriptor = client.getParameterDescriptor (505);
    ASSERT_NE (descriptor, nullptr);
    const std::string name = descriptor->getName();
    descriptor->addListener (&watcher);

    // The notification needs a thread of its own, because the listener blocks until this thread
    // has called release.set_value.
    std::thread handing ([this]
                         {
                             ServerPublishMessage message;
                             message.set_object_id (505);
                             message.mutable_parameter_descriptor_changed();
                             client.dispatchServerMessage (message);
                         });

    // Without this wait the reference could be dropped before the notification had reached the
    // descriptor, and the test would cover another case.
    watcher.entered.get_future().wait();
    descriptor.reset(); // the last reference, dropped while the notification is on its way
    release.set_value();
    handing.join();

    EXPECT_FALSE (watcher.deletedDuringCall);
    EXPECT_EQ (watcher.nameSeen, name);

    // The client thread deletes it at its next turn.
    const auto deadline = std::chrono::steady_clock::now() + CorvaneTest::eventDeadline;
    while (! watcher.deleted.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    ASSERT_TRUE (watcher.deleted.load());
    EXPECT_NE (watcher.deletedOn, std::this_thread::get_id());
}

TEST (ModulatedValues, CountsMustMatchTheRequest)
{
    ZubiProtocolMessage::GetModulatedValuesAndSourcesResponse response;
    response.add_object_value (0.25f);
    response.add_object_value (0.5f);
    response.add_mod_source_value (1.0f);
    std::vector<float> objects { 9.0f };
    std::vector<float> sources { 9.0f };

    // The response carries two object values and one source value. Asked for two and two, the call
    // fails and empties both lists, even the one whose count was right.
    EXPECT_FALSE (Client::copyModulatedValues (response, 2, 2, objects, sources));
    EXPECT_TRUE (objects.empty());
    EXPECT_TRUE (sources.empty());
    ASSERT_TRUE (Client::copyModulatedValues (response, 2, 1, objects, sources));
    EXPECT_EQ (objects, (std::vector<float> { 0.25f, 0.5f }));
    EXPECT_EQ (sources, (std::vector<float> { 1.0f }));
}
} // namespace CorvaneClientTest
