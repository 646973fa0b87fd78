/*
 * Drives undo managers over the service channel and compares what the calls answer with the live
 * parameter values and the pushed notifications. The fixture's helpers each wrap one request for a
 * manager id. The tests chain them in order: begin a transaction, set values, then undo or redo. A
 * result of RESULT_GENERIC_FAILURE means the manager exists but has nothing to do, while
 * RESULT_NO_OBJECT means the id names no manager.
 */
#include "ServiceTestTree.h"

#include "Object/RecursiveSharedMutex.h"
#include "WaitFor.h"

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
} // namespace

class UndoServiceTest : public ServiceTestFixture
{
protected:
    UndoService_Stub undoService() const { return UndoService_Stub (channel(), false); }

    // Returns the whole response rather than the status alone, so that a test can tell a missing
    // status from a default one.
    GetStatusResponse statusOf (std::int64_t id) const
    {
        GetStatusRequest request;
        request.set_undo_manager_id (id);
        GetStatusResponse response;
        undoService().GetStatus (request, &response, callDeadlineMs);
        return response;
    }

    QueryResult begin (std::int64_t id, const std::string& name) const
    {
        BeginNewTransactionRequest request;
        request.set_undo_manager_id (id);
        request.set_action_name (name);
        BeginNewTransactionResponse response;
        undoService().BeginNewTransaction (request, &response, callDeadlineMs);
        return response.result();
    }

    // With `currentTransactionOnly` set, the undo stays within the transaction begun last and
    // fails if that one is empty, even when older ones could be undone.
    QueryResult undo (std::int64_t id, bool currentTransactionOnly = false) const
    {
        UndoRequest request;
        request.set_undo_manager_id (id);
        request.set_current_transaction_only (currentTransactionOnly);
        UndoResponse response;
        undoService().Undo (request, &response, callDeadlineMs);
        return response.result();
    }

    QueryResult redo (std::int64_t id) const
    {
        RedoRequest request;
        request.set_undo_manager_id (id);
        RedoResponse response;
        undoService().Redo (request, &response, callDeadlineMs);
        return response.result();
    }

    /** The next pushed status of the undo manager with this id that matches. */
    std::optional<Notification> waitForStatus (std::int64_t id, const std::function<bool (const UndoStatus&)>& matches)
    {
        // The type is tested first because other kinds of notification arrive too; `object_id`
        // carries the undo manager's id here. The result is empty if nothing matches before the
        // deadline.
        return waitForNotification ([&] (const Notification& n)
                                    { return n.has_undo_status_changed() && n.object_id() == id && matches (n.undo_status_changed().status()); },
                                    CorvaneTest::eventDeadline);
    }
};

TEST_F (UndoServiceTest, ATransactionUndoesTwoValuesInOneStepAndItsStatusIsPushed)
{
    const auto id = performanceUndoManagerId();
    // Id 0 names the global manager, so a zero here would send every later call to the wrong
    // history.
    ASSERT_NE (id, 0);
    digestOf (pathOf (*cutoff));
    digestOf (pathOf (*resonance));
    synchroniseNotifications();

    ASSERT_EQ (begin (id, "Filter Sweep"), RESULT_OK);
    ASSERT_EQ (setValue (*cutoff, 50), RESULT_OK);
    ASSERT_EQ (setValue (*resonance, 60), RESULT_OK);

    // Waits for a state, not for the next push, so a status sent before there was anything to undo
    // is passed over.
    const auto pushed = waitForStatus (id, [] (const UndoStatus& status) { return status.can_undo(); });
    ASSERT_TRUE (pushed);
    EXPECT_EQ (pushed->undo_status_changed().status().undo_description(), "Filter Sweep");

    const auto before = statusOf (id);
    EXPECT_EQ (before.result(), RESULT_OK);
    EXPECT_TRUE (before.status().can_undo());
    EXPECT_EQ (before.status().undo_description(), "Filter Sweep");
    EXPECT_TRUE (before.status().is_dirty());

    synchroniseNotifications();
    EXPECT_EQ (undo (id), RESULT_OK);
    // One undo takes back both values: 50 to 10 and 60 to 20.
    EXPECT_EQ (cutoff->getValue().toInt(), 10);
    EXPECT_EQ (resonance->getValue().toInt(), 20);
    EXPECT_TRUE (waitForValueChange (*cutoff));

    const auto after = statusOf (id);
    EXPECT_FALSE (after.status().can_undo());
    EXPECT_TRUE (after.status().can_redo());
    EXPECT_EQ (after.status().redo_description(), "Filter Sweep");
    EXPECT_TRUE (waitForStatus (id, [] (const UndoStatus& status) { return status.can_redo() && ! status.can_undo(); }));

    EXPECT_EQ (redo (id), RESULT_OK);
    EXPECT_EQ (cutoff->getValue().toInt(), 50);
    EXPECT_EQ (resonance->getValue().toInt(), 60);
}

TEST_F (UndoServiceTest, UndoAndRedoWithNothingToDoFail)
{
    const auto id = performanceUndoManagerId();

    EXPECT_EQ (undo (id), RESULT_GENERIC_FAILURE);
    EXPECT_EQ (redo (id), RESULT_GENERIC_FAILURE);

    ASSERT_EQ (begin (id, "First"), RESULT_OK);
    ASSERT_EQ (setValue (*cutoff, 30), RESULT_OK);
    ASSERT_EQ (begin (id, "Second"), RESULT_OK);

    // The transaction just begun is still empty: nothing of "First" is undone.
    EXPECT_EQ (undo (id, true), RESULT_GENERIC_FAILURE);
    EXPECT_EQ (cutoff->getValue().toInt(), 30);
    // The plain undo passes over the empty "Second" and takes back "First", so the cutoff goes
    // from 30 to 10.
    EXPECT_EQ (undo (id), RESULT_OK);
    EXPECT_EQ (cutoff->getValue().toInt(), 10);

    // A new change clears what could be redone.
    ASSERT_EQ (setValue (*cutoff, 40), RESULT_OK);
    // Had "First" still been redoable, the cutoff would now read 30 instead of 40.
    EXPECT_EQ (redo (id), RESULT_GENERIC_FAILURE);
    EXPECT_EQ (cutoff->getValue().toInt(), 40);
}

TEST_F (UndoServiceTest, DirtyFlagFutureAndHistory)
{
    const auto id = performanceUndoManagerId();
    auto service = undoService();

    SetDirtyRequest dirty;
    dirty.set_undo_manager_id (id);
    SetDirtyResponse dirtied;
    service.SetDirty (dirty, &dirtied, callDeadlineMs);
    EXPECT_EQ (dirtied.result(), RESULT_OK);
    EXPECT_TRUE (statusOf (id).status().is_dirty());
    // The dirty flag is independent of the history: it is set although there is no transaction to
    // undo.
    EXPECT_FALSE (statusOf (id).status().can_undo());

    // Leaves one step to redo; without it, the check after clearing the future would pass even if
    // the call did nothing.
    ASSERT_EQ (setValue (*cutoff, 30), RESULT_OK);
    ASSERT_EQ (undo (id), RESULT_OK);

    ClearFutureTransactionsRequest future;
    future.set_undo_manager_id (id);
    ClearFutureTransactionsResponse cleared;
    service.ClearFutureTransactions (future, &cleared, callDeadlineMs);
    EXPECT_EQ (cleared.result(), RESULT_OK);
    EXPECT_FALSE (statusOf (id).status().can_redo());

    ClearUndoHistoryRequest history;
    history.set_undo_manager_id (id);
    ClearUndoHistoryResponse wiped;
    service.ClearUndoHistory (history, &wiped, callDeadlineMs);
    EXPECT_EQ (wiped.result(), RESULT_OK);
    // `auto` copies the status out of the temporary response, which is gone after this statement.
    // Clearing the history also resets the dirty flag set at the start.
    const auto status = statusOf (id).status();
    EXPECT_FALSE (status.is_dirty());
    EXPECT_FALSE (status.can_undo());
    EXPECT_EQ (status.undo_description(), "");
}

TEST_F (UndoServiceTest, IdZeroIsTheGlobalManagerAndDeadIdsNameNothing)
{
    const auto global = statusOf (0);
    EXPECT_EQ (global.result(), RESULT_OK);
    EXPECT_TRUE (global.has_status());
    // The global manager is found but has nothing to undo, hence this result and not
    // RESULT_NO_OBJECT.
    EXPECT_EQ (undo (0), RESULT_GENERIC_FAILURE);

    // The id the root's digest carries names the global manager as well.
    EXPECT_EQ (statusOf (digestOf (pathOf ("|")).undo_manager_id()).result(), RESULT_OK);

    // Declared outside the block because the id must outlive its manager, which is destroyed at
    // the closing brace.
    std::int64_t deadId = 0;
    {
        Corvane::UndoManager gone (10, 0);
        deadId = gone.getId();
        EXPECT_EQ (statusOf (deadId).result(), RESULT_OK);
    }
    // Created only after the first manager is gone, when an id could be handed out again. A reused
    // id would let a client holding the old one reach this manager.
    Corvane::UndoManager successor (10, 0);
    EXPECT_NE (successor.getId(), deadId);

    // One id that was valid until its manager died, and one that this test never obtained from a
    // manager.
    for (const std::int64_t id : { deadId, std::int64_t { 987654321 } })
    {
        const auto status = statusOf (id);
        EXPECT_EQ (status.result(), RESULT_NO_OBJECT) << id;
        EXPECT_FALSE (status.has_status()) << id;
        EXPECT_EQ (begin (id, "Nothing"), RESULT_NO_OBJECT) << id;
        EXPECT_EQ (undo (id), RESULT_NO_OBJECT) << id;
        EXPECT_EQ (redo (id), RESULT_NO_OBJECT) << id;
    }

    // Shows that none of the calls with dead ids ended up marking the living manager as changed.
    EXPECT_FALSE (successor.isDirty());
}
} // namespace CorvaneServerTest
