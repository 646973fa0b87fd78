// A real performance below the server's root, driven only through the services.
#include "PerformanceServerFixture.h"

#include "API/Message/UndoMessages.rpcz.h"

#include <algorithm>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

class PerformanceWireTest : public PerformanceServerFixture
{
protected:
    UndoService_Stub undoService() const { return UndoService_Stub (channel(), false); }

    // The cast is unchecked: it holds as long as the performance's undo manager is a
    // Corvane::UndoManager. The id changes with the performance, so it is asked for anew at each
    // use.
    std::int64_t undoManagerId() const
    {
        return static_cast<Corvane::UndoManager*> (performance->getUndoManager())->getId();
    }

    // Gives the first undo status under this performance's own manager id that also meets the
    // predicate. The statuses of other managers, and those that do not match, are taken from the
    // subscription and lost.
    std::optional<Notification> waitForStatus (const std::function<bool (const UndoStatus&)>& matches)
    {
        const auto id = undoManagerId();
        return waitForNotification ([&] (const Notification& n)
                                    { return n.has_undo_status_changed() && n.object_id() == id && matches (n.undo_status_changed().status()); });
    }
};
} // namespace

TEST_F (PerformanceWireTest, DeepDigestListsThePerformanceAndUndoRestoresATransposeSetOverTheWire)
{
    GetDeepDigestRequest deep;
    deep.mutable_object_path()->set_path ("|");
    GetDeepDigestResponse tree;
    objectService().GetDeepDigest (deep, &tree, callDeadlineMs);
    ASSERT_EQ (tree.result(), RESULT_OK);

    // The pointer leads into the response, so it is good only while that response lives unchanged.
    // A path that is not listed gives null.
    const auto find = [&] (const std::string& path) -> const GetDigestResponse*
    {
        const auto& digests = tree.digest();
        const auto found = std::find_if (digests.begin(), digests.end(), [&] (const GetDigestResponse& d) { return d.full_path() == path; });
        return found != digests.end() ? &*found : nullptr;
    };

    const auto* performanceDigest = find ("|Performance");
    ASSERT_NE (performanceDigest, nullptr);
    EXPECT_EQ (performanceDigest->object_id(), performance->getId());
    EXPECT_EQ (performanceDigest->undo_manager_id(), undoManagerId());
    EXPECT_NE (undoManagerId(), 0);

    const auto* transposeDigest = find ("|Performance|Transpose");
    ASSERT_NE (transposeDigest, nullptr);
    EXPECT_EQ (transposeDigest->object_id(), performance->getTranspose().getId());
    EXPECT_EQ (transposeDigest->undo_manager_id(), undoManagerId());
    ASSERT_NE (find ("|Performance|Tempo"), nullptr);

    // A published notice reaches only a live subscription, so this has to come before the change
    // whose status is awaited.
    synchroniseNotifications();
    SetValueRequest set;
    set.mutable_object_path()->set_id (transposeDigest->object_id());
    set.mutable_value()->set_int_value (5);
    SetValueResponse setAnswer;
    objectService().SetValue (set, &setAnswer, callDeadlineMs);
    ASSERT_EQ (setAnswer.result(), RESULT_OK);
    EXPECT_EQ (performance->getTranspose().getValue().toInt(), 5);
    EXPECT_EQ (performance->getKeyOffset(), 5);

    const auto pushed = waitForStatus ([] (const UndoStatus& status) { return status.can_undo(); });
    ASSERT_TRUE (pushed) << "no undo status under the performance's undo-manager id";
    EXPECT_FALSE (pushed->undo_status_changed().status().can_redo());
    EXPECT_TRUE (pushed->undo_status_changed().status().is_dirty());

    // Clears away what the set still had queued, so that the status found below comes from the
    // undo.
    synchroniseNotifications();
    UndoRequest undo;
    undo.set_undo_manager_id (undoManagerId());
    UndoResponse undone;
    undoService().Undo (undo, &undone, callDeadlineMs);
    ASSERT_EQ (undone.result(), RESULT_OK);
    EXPECT_EQ (performance->getTranspose().getValue().toInt(), 0);
    EXPECT_EQ (performance->getKeyOffset(), 0);
    // The set was the only undoable step: taking it back leaves nothing to undo and one step to
    // redo. Building the performance must therefore leave no step of its own in the history.
    EXPECT_TRUE (waitForStatus ([] (const UndoStatus& status) { return status.can_redo() && ! status.can_undo(); }));
}
} // namespace CorvaneServerTest
