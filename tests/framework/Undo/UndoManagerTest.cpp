/*
 * Checks how UndoManager groups actions into transactions, undoes and redoes them, trims old ones
 * to a budget and reports lost history through its dirty state. The fixture hands out scripted
 * actions that append their performs, undos and destruction to one shared log, so a test can
 * compare the exact order of events. Calling take() empties that log, so the next comparison sees
 * just what happened since. Other tests count listener calls or look managers up by address or id.
 */
#include "Undo/ChangeListener.h"
#include "Undo/UndoManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;

namespace
{
// An action that writes what happens to it into a shared log.
class ScriptedAction : public UndoableAction
{
public:
    ScriptedAction (std::vector<std::string>& eventLog, std::string actionName, bool performs = true, bool undoes = true)
        : log (eventLog), name (std::move (actionName)), performSucceeds (performs), undoSucceeds (undoes)
    {
    }

    // Destruction is logged as well, which is how a test sees that the manager has let go of an
    // action. The log therefore has to outlive the actions that refer to it.
    ~ScriptedAction() override { log.push_back ("delete " + name); }

    bool perform() override
    {
        log.push_back ("perform " + name);
        return performSucceeds;
    }

    bool undo() override
    {
        log.push_back ("undo " + name);

        // The hook runs after the undo is logged and before the result is returned, so a call made
        // from it reaches the manager while its undo is still in progress.
        if (onUndo)
            onUndo();

        return undoSucceeds;
    }

    std::vector<std::string>& log;
    std::string name;
    // Left changeable after construction, so a test can let the first perform succeed and make a
    // later redo fail.
    bool performSucceeds, undoSucceeds;
    std::function<void()> onUndo;
};

struct CountingListener : ChangeListener
{
    void broadcasterChanged (ChangeBroadcaster&) override { ++calls; }
    int calls = 0;
};

struct ManagerFixture : ::testing::Test
{
    std::unique_ptr<UndoableAction> action (const std::string& name, bool performs = true, bool undoes = true)
    {
        return std::make_unique<ScriptedAction> (log, name, performs, undoes);
    }

    std::vector<std::string> take()
    {
        auto result = std::move (log);
        // A moved-from vector has unspecified contents, so it is cleared explicitly. The vector
        // object itself stays in place, which keeps the references held by living actions valid.
        log.clear();
        return result;
    }

    // Declared before the manager and so destroyed after it: actions still in the history when a
    // test ends write their "delete" line into a log that exists.
    std::vector<std::string> log;
    UndoManager manager { 1000, 0 };
};
} // namespace

TEST_F (ManagerFixture, ANewManagerIsEmptyCleanAndRegistered)
{
    EXPECT_FALSE (manager.canUndo());
    EXPECT_FALSE (manager.canRedo());
    EXPECT_EQ (manager.getUndoDescription(), "");
    EXPECT_EQ (manager.getRedoDescription(), "");
    EXPECT_FALSE (manager.isDirty());
    EXPECT_FALSE (manager.undoCurrentTransactionOnly());
    EXPECT_FALSE (manager.undo());
    EXPECT_FALSE (manager.redo());

    EXPECT_TRUE (UndoManager::isRegistered (&manager));
    EXPECT_TRUE (UndoManager::isRegistered (&UndoManager::getGlobalInstance()));

    auto other = std::make_unique<UndoManager> (10, 0);
    // The bare address is kept to ask again after the object is destroyed, so the lookup has to
    // work from the address alone.
    const void* address = other.get();
    EXPECT_TRUE (UndoManager::isRegistered (address));
    other.reset();
    EXPECT_FALSE (UndoManager::isRegistered (address));
    EXPECT_FALSE (UndoManager::isRegistered (nullptr));
}

TEST_F (ManagerFixture, TransactionsAreNamedAndUndoneAsAWhole)
{
    manager.beginNewTransaction ("A");
    EXPECT_TRUE (manager.perform (action ("a1"), {}));
    EXPECT_TRUE (manager.perform (action ("a2"), {}));
    manager.beginNewTransaction ("B");
    EXPECT_TRUE (manager.perform (action ("b1"), {}));
    EXPECT_EQ (manager.getNumActionsInCurrentTransaction(), 1);
    // Drops the "perform" lines, so that the next comparison holds the undo alone.
    take();

    EXPECT_EQ (manager.getUndoDescription(), "B");
    EXPECT_TRUE (manager.undo());
    EXPECT_EQ (take(), std::vector<std::string> { "undo b1" });
    EXPECT_EQ (manager.getUndoDescription(), "A");
    EXPECT_EQ (manager.getRedoDescription(), "B");

    EXPECT_TRUE (manager.undo());
    // Actions are undone last to first and redone first to last. The extra parentheses keep the
    // macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ (take(), (std::vector<std::string> { "undo a2", "undo a1" }));
    EXPECT_FALSE (manager.isDirty()) << "everything undone and nothing lost";

    EXPECT_TRUE (manager.redo());
    EXPECT_EQ (take(), (std::vector<std::string> { "perform a1", "perform a2" }));
    EXPECT_EQ (manager.getRedoDescription(), "B");

    // A new action after an undo starts an unnamed transaction and discards the redo future.
    EXPECT_TRUE (manager.perform (action ("c1"), {}));
    EXPECT_EQ (manager.getUndoDescription(), "");
    EXPECT_FALSE (manager.canRedo());
    // The order matters: c1 is performed first, and b1, the undone action, is destroyed
    // afterwards.
    EXPECT_EQ (take(), (std::vector<std::string> { "perform c1", "delete b1" }));

    // A name given with the action names the transaction it opens.
    manager.beginNewTransaction ({});
    EXPECT_TRUE (manager.perform (action ("d1"), "D"));
    EXPECT_EQ (manager.getUndoDescription(), "D");
}

TEST_F (ManagerFixture, OnlyTheCurrentTransactionUnlessANewOneWasBegun)
{
    manager.perform (action ("a"), "A");
    manager.beginNewTransaction ("Next");
    // "Next" has no action yet, so there is nothing current to undo, and the call must not fall
    // back to "A", which stays undoable.
    EXPECT_FALSE (manager.undoCurrentTransactionOnly());
    EXPECT_TRUE (manager.canUndo());

    manager.perform (action ("b"), {});
    take();
    EXPECT_TRUE (manager.undoCurrentTransactionOnly());
    EXPECT_EQ (take(), std::vector<std::string> { "undo b" });
}

TEST_F (ManagerFixture, TheBudgetDropsTheOldestTransactionsAndLeavesTheManagerDirty)
{
    // The fixture allows 1000 units. The 100 transactions that remain take up exactly 1000, so one
    // action counts as 10 units here; the 101st would make 1010, and T0 is dropped.
    for (int i = 0; i < 101; ++i)
    {
        manager.beginNewTransaction ("T" + std::to_string (i));
        ASSERT_TRUE (manager.perform (action ("x" + std::to_string (i)), {}));
    }

    EXPECT_EQ (manager.getNumberOfUnitsTakenUpByStoredCommands(), 1000);
    int undone = 0;

    while (manager.undo())
        ++undone;

    EXPECT_EQ (undone, 100);
    EXPECT_EQ (manager.getRedoDescription(), "T1") << "T0 was pushed out";
    EXPECT_TRUE (manager.isDirty()) << "history was lost";

    manager.clearUndoHistory();
    EXPECT_FALSE (manager.isDirty());
}

TEST_F (ManagerFixture, AMinimumNumberOfTransactionsOutlastsTheBudget)
{
    // At 10 units per action the budget has room for one transaction, but the minimum of two wins:
    // adding C drops A and keeps B and C, 20 units in all. Two undos therefore succeed and the
    // third finds nothing.
    manager.setMaxNumberOfStoredUnits (10, 2);

    for (const char* name : { "A", "B", "C" })
    {
        manager.beginNewTransaction (name);
        manager.perform (action (name), {});
    }

    EXPECT_TRUE (manager.undo());
    EXPECT_TRUE (manager.undo());
    EXPECT_FALSE (manager.undo());
    EXPECT_EQ (manager.getRedoDescription(), "B");
}

TEST (GlobalUndoManager, KeepsNoHistory)
{
    std::vector<std::string> log;
    auto& global = UndoManager::getGlobalInstance();
    EXPECT_TRUE (global.perform (std::make_unique<ScriptedAction> (log, "g"), "Global"));
    // The action is carried out and destroyed within perform(), so the long-lived global manager
    // keeps no reference to the local log.
    EXPECT_EQ (log, (std::vector<std::string> { "perform g", "delete g" }));
    EXPECT_FALSE (global.canUndo());
    EXPECT_TRUE (global.isDirty());
}

TEST_F (ManagerFixture, AFailingStepWipesTheHistoryAndSaysSo)
{
    manager.perform (action ("a"), "A");
    manager.beginNewTransaction ("B");
    EXPECT_FALSE (manager.perform (action ("broken", false), {}));
    EXPECT_FALSE (manager.canUndo());
    EXPECT_FALSE (manager.canRedo());
    EXPECT_TRUE (manager.isDirty());
    EXPECT_EQ (manager.getNumberOfUnitsTakenUpByStoredCommands(), 0);

    // Clearing resets the dirty state between the three cases. Without it, the later isDirty()
    // checks would pass because of the earlier failure.
    manager.clearUndoHistory();
    manager.perform (action ("ok"), "A");
    // Without a new transaction in between, "stuck" joins "ok" in "A", and its failing undo costs
    // the whole transaction its history.
    manager.perform (action ("stuck", true, false), {});
    EXPECT_FALSE (manager.undo()) << "a failed undo is reported";
    EXPECT_FALSE (manager.canUndo());
    EXPECT_FALSE (manager.canRedo());
    EXPECT_TRUE (manager.isDirty());

    manager.clearUndoHistory();
    auto flakyAction = std::make_unique<ScriptedAction> (log, "flaky");
    // The manager owns the action from here on. The raw pointer stays usable while the undone
    // action waits for its redo, but not after the failed redo has wiped the history.
    auto* flaky = flakyAction.get();
    manager.perform (std::move (flakyAction), "R");
    EXPECT_TRUE (manager.undo());
    flaky->performSucceeds = false;
    EXPECT_FALSE (manager.redo()) << "a failed redo is reported";
    EXPECT_FALSE (manager.canUndo());
    EXPECT_FALSE (manager.canRedo());
    EXPECT_TRUE (manager.isDirty());
}

TEST_F (ManagerFixture, ActionsPerformedDuringAnUndoAreRefused)
{
    auto outerAction = std::make_unique<ScriptedAction> (log, "outer");
    auto* outer = outerAction.get();
    // The nested action is handed over while the manager is undoing. The log below shows "delete
    // nested" without "perform nested": it is refused before it runs, and the outer undo still
    // succeeds.
    outer->onUndo = [&] { EXPECT_FALSE (manager.perform (action ("nested"), {})); };
    manager.perform (std::move (outerAction), "A");
    take();

    EXPECT_TRUE (manager.undo());
    EXPECT_EQ (take(), (std::vector<std::string> { "undo outer", "delete nested" }));
    EXPECT_TRUE (manager.canRedo());
}

TEST_F (ManagerFixture, ListenersHearEveryChangeOfTheHistory)
{
    CountingListener listener;
    manager.addChangeListener (&listener);
    // Added twice on purpose. The counts below rise by one per change, so a second registration
    // has no effect, and a single removal is enough.
    manager.addChangeListener (&listener);

    manager.perform (action ("a"), "A");
    EXPECT_EQ (listener.calls, 1);
    manager.beginNewTransaction ("B");
    EXPECT_EQ (listener.calls, 1) << "beginning a transaction changes nothing yet";
    manager.undo();
    EXPECT_EQ (listener.calls, 2);
    manager.redo();
    EXPECT_EQ (listener.calls, 3);
    // The redo has just used up the future, so nothing is left to drop, yet the call is still
    // announced.
    manager.clearFutureTransactions();
    EXPECT_EQ (listener.calls, 4);
    manager.clearUndoHistory();
    EXPECT_EQ (listener.calls, 5);
    manager.setDirty();
    EXPECT_TRUE (manager.isDirty());

    manager.removeChangeListener (&listener);
    manager.perform (action ("b"), "B");
    // Still 5, which covers two things: setDirty() did not notify, and the removed listener no
    // longer hears of a perform.
    EXPECT_EQ (listener.calls, 5);
}

TEST_F (ManagerFixture, ListenersOfAClearedHistorySeeACleanManager)
{
    // A history trimmed by the budget (or wiped by a failure) leaves the manager dirty; clearing
    // it must be reported as clean, or the editor shows a saved document as modified.
    struct DirtyProbe : ChangeListener
    {
        explicit DirtyProbe (UndoManager& m) : observed (m) {}
        // The state is read inside the callback, because a check made after clearUndoHistory()
        // returns could not tell whether the dirty state was reset before or after the
        // notification.
        void broadcasterChanged (ChangeBroadcaster&) override { seenDirty.push_back (observed.isDirty()); }
        UndoManager& observed;
        std::vector<bool> seenDirty;
    };

    for (const bool failFirst : { false, true })
    {
        // One unit is less than the 10 an action counts for, so the first round loses history by
        // trimming. In the second round "b" fails and wipes it.
        UndoManager small { 1, 0 };
        small.perform (action ("a"), "A");
        small.perform (action ("b", ! failFirst), "B");
        ASSERT_TRUE (small.isDirty());

        DirtyProbe probe (small);
        small.addChangeListener (&probe);
        small.clearUndoHistory();
        // The probe is destroyed before the manager, so it has to leave the listener list first.
        small.removeChangeListener (&probe);
        ASSERT_EQ (probe.seenDirty.size(), 1u);
        EXPECT_FALSE (probe.seenDirty[0]) << (failFirst ? "after a failure" : "after trimming");
        EXPECT_FALSE (small.isDirty());
    }
}

TEST (UndoManagerIds, NeverTheIdOfServerNotices)
{
    // Id 1 marks notices about the whole server; no undo manager may carry it.
    EXPECT_GE (UndoManager::getGlobalInstance().getId(), 2);
    UndoManager manager { 10, 0 };
    EXPECT_GE (manager.getId(), 2);
    EXPECT_EQ (UndoManager::findById (1), nullptr);
}
