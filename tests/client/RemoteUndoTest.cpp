// The undo proxy's status is a cache that only the instrument's notifications change.
#include "ClientTestFixture.h"
#include "FakeInstrument.h"

#include "API/Client/RemoteUndoManager.h"
#include "API/Message/ServerMessages.pb.h"
#include "Undo/ChangeListener.h"

#include <atomic>

namespace CorvaneClientTest
{
namespace
{
// The counter is atomic, so the test can read it even if a change is reported on another thread.
struct ChangeCounter : Corvane::ChangeListener
{
    void broadcasterChanged (Corvane::ChangeBroadcaster&) override { ++changes; }
    std::atomic<int> changes { 0 };
};
} // namespace

TEST (RemoteUndo, StatusFollowsTheNotificationsOnly)
{
    constexpr std::int64_t undoId = 42;
    FakeInstrument fake ({}); // it has no undo service: every undo call fails
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Corvane::Client::connected);

    auto undo = Corvane::RemoteUndoManager::get (client, undoId);
    ChangeCounter listener;
    undo->addChangeListener (&listener);
    EXPECT_FALSE (undo->canUndo());
    EXPECT_EQ (undo->getUndoDescription(), "");

    // Sets the local flag by hand so the checks below can show two things: a failed undo or redo
    // leaves it alone, and a pushed status replaces it.
    undo->setDirty();
    EXPECT_TRUE (undo->isDirty());
    EXPECT_FALSE (undo->undo());
    EXPECT_FALSE (undo->redo());
    EXPECT_TRUE (undo->isDirty());
    EXPECT_EQ (listener.changes.load(), 0) << "own calls change nothing";

    ZubiProtocolMessage::ServerPublishMessage pushed;
    pushed.set_object_id (undoId);
    auto* status = pushed.mutable_undo_status_changed()->mutable_status();
    // Only these two fields are filled in. The rest of the status keeps its protobuf defaults,
    // which is why the dirty flag set above is expected to read false afterwards.
    status->set_can_undo (true);
    status->set_undo_description ("Value Change: Level");
    fake.publish (pushed);
    // The checks after this read the cache once, without polling, so the notice must have been
    // handled by the time the checkpoint returns.
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (listener.changes.load(), 1);
    EXPECT_TRUE (undo->canUndo());
    EXPECT_EQ (undo->getUndoDescription(), "Value Change: Level");
    EXPECT_FALSE (undo->isDirty()) << "the instrument's flag overwrites the local one";

    // A notice without a status is an empty status.
    ZubiProtocolMessage::ServerPublishMessage empty;
    empty.set_object_id (undoId);
    // Calling the mutable accessor is enough to mark the notice as present, even though nothing is
    // written into it.
    empty.mutable_undo_status_changed();
    fake.publish (empty);
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (listener.changes.load(), 2);
    EXPECT_FALSE (undo->canUndo());
    EXPECT_EQ (undo->getUndoDescription(), "");

    // With the listener gone its count stays at 2, yet the same push turns canUndo back to true:
    // the cache updates without anyone listening.
    undo->removeChangeListener (&listener);
    fake.publish (pushed);
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (listener.changes.load(), 2);
    EXPECT_TRUE (undo->canUndo());
}
} // namespace CorvaneClientTest
