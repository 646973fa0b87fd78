/*
 * Checks which changes inside the server reach a client as notifications, and what those carry. A
 * test that watches the stream first hands the object out by looking it up, changes it in place,
 * and then collects what arrives up to a fresh checkpoint. The checkpoint is asked for after the
 * change, so an empty list means that nothing was published, not that it is still on its way.
 * Objects and descriptors that no client was handed must stay silent. Ids of undo managers and the
 * order of path look-ups are checked without the stream.
 */
#include "ServerTestFixture.h"

#include "API/Message/ClientMessages.rpcz.h"
#include "Server/UndoNotificationPublisher.h"
#include "Undo/UndoManager.h"

#include <vector>

namespace CorvaneServerTest
{
namespace
{
/** An object loaded from a database row without a row of its own. */
class LoadedObject : public Corvane::ServerObject
{
public:
    LoadedObject() : ServerObject ("Loaded") {}
    // Only the loaded row and uuid are given. The object's own pair keeps what the base class
    // answers, which the test below expects to arrive as 0 and an empty string.
    std::int64_t getLoadedRowId() const override { return 5; }
    Corvane::Uuid getLoadedUuid() const override { return Corvane::Uuid::parseOrNull ("00112233-4455-6677-8899-aabbccddeeff"); }
};
} // namespace

// SetUp empties the stream once the server is up, so each test counts only what it causes itself.
class NotificationPublisherTest : public ServerTestFixture
{
protected:
    // Every notification published before a fresh checkpoint, the pings left out.
    std::vector<Notification> collectUntilCheckpoint()
    {
        ZubiProtocolMessage::ClientService_Stub stub (channel(), false);
        ZubiProtocolMessage::CheckpointResponse response;
        stub.Checkpoint ({}, &response, callDeadlineMs);

        std::vector<Notification> seen;
        // The loop also ends when nothing arrives within the deadline, and what was seen so far is
        // returned.
        while (auto next = receiveNotification (CorvaneTest::eventDeadline))
        {
            // Only the checkpoint with the id just asked for ends the list; one with another id
            // would be kept and counted like any other notification.
            if (next->has_checkpoint() && next->checkpoint().checkpoint_id() == response.checkpoint_id())
                break;
            // Pings come at times of their own and would upset the exact counts in the tests.
            if (! next->has_server_ping())
                seen.push_back (*next);
        }
        return seen;
    }

    void SetUp() override
    {
        ServerTestFixture::SetUp();
        synchroniseNotifications();
    }
};

TEST_F (NotificationPublisherTest, OnlyObjectsAClientWasHandedArePublished)
{
    // No client knows the section yet, so the rename stays silent; that it took effect shows in
    // the path "Hidden|Level" used next.
    section->rename ("Hidden");
    EXPECT_TRUE (collectUntilCheckpoint().empty());

    // Handing out a child publishes its ancestors too.
    ASSERT_EQ (server().lookUpObjectByPath ("Hidden|Level"), level.get());
    section->rename ("Section");
    const auto seen = collectUntilCheckpoint();

    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].object_id(), section->getId());
    ASSERT_TRUE (seen[0].has_object_renamed());
    EXPECT_EQ (seen[0].object_renamed().name(), "Section");
    // Publishing goes upwards from the child handed out, not sideways: this sibling of the section
    // stays unpublished.
    EXPECT_FALSE (empty->isPublished());
}

TEST_F (NotificationPublisherTest, ValueChangesCarryTheValueAndItsText)
{
    // The result is not needed. The look-up itself marks the object as handed out, and without it
    // the change below would go unpublished.
    server().getObjectById (pan->getId());
    pan->setValue (Corvane::Value::makeInt (5), Corvane::ChangeType::internal);
    const auto seen = collectUntilCheckpoint();

    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].object_id(), pan->getId());
    ASSERT_TRUE (seen[0].has_object_value_changed());
    EXPECT_EQ (seen[0].object_value_changed().value().int_value(), 5);
    EXPECT_EQ (seen[0].object_value_changed().value_as_text(), "+5");
}

TEST_F (NotificationPublisherTest, ChildListChangesCarryIndicesAndIdsInOrder)
{
    server().getObjectById (section->getId());
    // These pointers keep the ownership; the section is given only raw ones, so the children are
    // taken out again at the end of the test.
    std::vector<std::unique_ptr<Corvane::ServerObject>> added;
    std::vector<Corvane::ServerObject*> raw;
    for (const char* name : { "A", "B", "C" })
    {
        added.push_back (std::make_unique<Corvane::ServerObject> (name));
        raw.push_back (added.back().get());
    }

    // The section starts with Level and Pan. Inserting three at index 2 gives Level, Pan, A, B, C,
    // and removing two from index 0 leaves A, B, C. Each call makes one notification, with the
    // indices as they were at that moment.
    section->insertChildren (raw.data(), 3, 2);
    section->removeChildren (0, 2, false);
    const auto seen = collectUntilCheckpoint();

    ASSERT_EQ (seen.size(), 2u);
    ASSERT_TRUE (seen[0].has_object_child_added());
    EXPECT_EQ (seen[0].object_child_added().start_index(), 2);
    ASSERT_EQ (seen[0].object_child_added().child_object_id_size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (seen[0].object_child_added().child_object_id (i), raw[static_cast<std::size_t> (i)]->getId());
    ASSERT_TRUE (seen[1].has_object_child_deleted());
    EXPECT_EQ (seen[1].object_child_deleted().start_index(), 0);
    EXPECT_EQ (seen[1].object_child_deleted().num_objects(), 2);

    section->removeChildren (0, 3, false);
}

TEST_F (NotificationPublisherTest, ADatabaseIdChangeFillsOnlyThePairsThatExist)
{
    LoadedObject loaded;
    empty->addChild (&loaded);
    server().getObjectById (loaded.getId());
    loaded.notifyDatabaseIdChanged();
    const auto seen = collectUntilCheckpoint();
    // Taken out before the first ASSERT, which could return while the tree still refers to this
    // local object.
    empty->removeChildren (0, 1, false);

    ASSERT_EQ (seen.size(), 1u);
    const auto& changed = seen[0].object_database_id_changed();
    EXPECT_EQ (changed.uuid(), "");
    EXPECT_EQ (changed.row_id(), 0);
    EXPECT_EQ (changed.copied_from_row_id(), 5);
    // A uuid travels as its 16 raw bytes. The length is given because the first byte is zero,
    // where a plain C string would end.
    EXPECT_EQ (changed.copied_from_uuid(), std::string ("\x00\x11\x22\x33\x44\x55\x66\x77\x88\x99\xaa\xbb\xcc\xdd\xee\xff", 16));
}

TEST_F (NotificationPublisherTest, UndoStatusIsPublishedUnderTheManagersRegistryId)
{
    Corvane::UndoManager manager (100, 1);
    server().getUndoPublisher()->attach (manager);
    manager.setDirty();
    manager.sendChangeMessage();
    const auto seen = collectUntilCheckpoint();
    // Detached before the checks as well, since the manager is local and a failing ASSERT would
    // end its life at once.
    server().getUndoPublisher()->detach (manager);

    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].object_id(), manager.getId());
    EXPECT_EQ (Corvane::UndoManager::findById (manager.getId()), &manager);
    ASSERT_TRUE (seen[0].has_undo_status_changed());
    EXPECT_FALSE (seen[0].undo_status_changed().status().can_undo());
    EXPECT_TRUE (seen[0].undo_status_changed().status().is_dirty());
}

TEST_F (NotificationPublisherTest, UndoManagerIdsAreNeverReused)
{
    // The id outlives its manager on purpose: the second manager may sit at the same address, yet
    // must get another id, and the old id must find nothing.
    std::int64_t firstId = 0;
    {
        Corvane::UndoManager first (10, 1);
        firstId = first.getId();
    }
    Corvane::UndoManager second (10, 1);
    EXPECT_NE (second.getId(), firstId);
    EXPECT_EQ (Corvane::UndoManager::findById (firstId), nullptr);
    EXPECT_EQ (Corvane::UndoManager::findById (second.getId()), &second);
    EXPECT_NE (Corvane::UndoManager::getGlobalInstance().getId(), 0);
}

TEST_F (NotificationPublisherTest, PublishedDescriptorChangesArePublishedUnderTheDescriptorId)
{
    // Calls the descriptor's listeners directly, as a change would, so the same call can be made
    // before and after the descriptor is published.
    auto tellChanged = [this]
    {
        levelDescriptor->forEachListener ([] (Corvane::ParameterDescriptor::Listener& listener, Corvane::ParameterDescriptor& descriptor)
                                          { listener.parameterDescriptorChanged (descriptor); });
    };

    tellChanged();
    EXPECT_TRUE (collectUntilCheckpoint().empty());

    levelDescriptor->markPublished();
    tellChanged();
    const auto seen = collectUntilCheckpoint();

    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].object_id(), levelDescriptor->getId());
    EXPECT_TRUE (seen[0].has_parameter_descriptor_changed());
}

TEST_F (NotificationPublisherTest, DirectoryListsKeepTheirShape)
{
    std::vector<Corvane::ObjectReference<Corvane::Object>> found;
    // A path that names nothing keeps its place as a null reference, so entry i always answers
    // path i.
    server().findObjectsByPaths ({ "Section|Level", "Section|Nothing", "Empty" }, found);
    ASSERT_EQ (found.size(), 3u);
    EXPECT_EQ (found[0].get(), level.get());
    EXPECT_EQ (found[1].get(), nullptr);
    EXPECT_EQ (found[2].get(), empty.get());

    std::vector<Corvane::ObjectReference<Corvane::Object>> below;
    // Parents come before their children: the root, its three own objects, then Section with Level
    // and Pan, then Empty, which makes eight.
    server().collectObjectsBelowPath ("|", below);
    ASSERT_EQ (below.size(), 8u);
    EXPECT_EQ (below[0].get(), &server());
    EXPECT_STREQ (below[1]->getName(), "Progress") << "the root's own objects come first";
    EXPECT_STREQ (below[2]->getName(), "Current Performance");
    EXPECT_STREQ (below[3]->getName(), "Select");
    EXPECT_EQ (below[4].get(), section.get());
    EXPECT_EQ (below[5].get(), level.get());
    EXPECT_EQ (below[6].get(), pan.get());
    EXPECT_EQ (below[7].get(), empty.get());

    EXPECT_EQ (server().findObjectById (0).get(), nullptr);
    // The ".." step goes from Section back to the root, from where Empty is found.
    EXPECT_EQ (server().findObjectByPath ("Section|..|Empty").get(), empty.get());
}
} // namespace CorvaneServerTest
