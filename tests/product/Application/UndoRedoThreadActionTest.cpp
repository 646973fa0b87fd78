// Librarian work on a worker thread: the "Please wait..." window's timing, the switching flag,
// and what a failed run does to the librarian's history.
#include "EditorApplicationFixture.h"

#include "common/Application/UndoRedoThreadAction.h"

#include <atomic>
#include <chrono>
#include <memory>

namespace CorvaneEditorTest
{
namespace
{
using Clock = std::chrono::steady_clock;
using CorvaneTest::eventDeadlineMs;
using Corvane::Common::UndoRedoThreadAction;

// What the test reads after the undo manager may have deleted the action.
struct Record
{
    std::atomic<int> performs { 0 };
    std::atomic<int> undos { 0 };
    std::atomic<int> finished { 0 };
    /** Set once the window has opened; a long work waits for it. */
    std::atomic<bool> windowSeen { false };
    /** Whether the window was up before a long work ended. */
    std::atomic<bool> windowSeenBeforeWorkEnded { false };
    /** When the window was asked to open and when the run had closed it, in the millisecond
        counter: the test's own polls see both late on a loaded machine. */
    std::atomic<juce::uint32> shownAtMs { 0 }, closedAtMs { 0 };
};

class TimedAction : public UndoRedoThreadAction
{
public:
    TimedAction (Corvane::Common::ApplicationContext& context, Record& runs, int performWorkMs, int undoWorkMs, bool undoSucceeds = true)
        : UndoRedoThreadAction (context, "Fetch Sounds"), record (runs), performMs (performWorkMs), undoMs (undoWorkMs),
          undoResult (undoSucceeds)
    {
    }

protected:
    bool doPerform() override
    {
        work (performMs);
        ++record.performs;
        return true;
    }

    bool doUndo() override
    {
        work (undoMs);
        ++record.undos;
        return undoResult;
    }

    void runFinished() override
    {
        record.closedAtMs = juce::Time::getMillisecondCounter();
        ++record.finished;
    }

    void showProgressWindow() override
    {
        record.shownAtMs = juce::Time::getMillisecondCounter();
        UndoRedoThreadAction::showProgressWindow();
        record.windowSeen = true;
    }

private:
    // A work longer than the window's delay lasts until the window has shown, however late a
    // loaded machine fires the timer: the window then opens while the work runs, never after it.
    void work (int ms)
    {
        juce::Thread::sleep (ms);
        if (ms < longWorkMs)
            return;
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) eventDeadlineMs;
        while (! record.windowSeen.load() && juce::Time::getMillisecondCounter() < end)
            juce::Thread::sleep (1);
        record.windowSeenBeforeWorkEnded = record.windowSeen.load();
    }

    static constexpr int longWorkMs = 150;
    Record& record;
    const int performMs, undoMs;
    const bool undoResult;
};

// One run as the user sees it, in milliseconds from its start.
struct Observed
{
    juce::String title;
    int shownAt = -1;
    int closedAt = -1;
    int finishedAt = -1;
    bool switchingWhileRunning = false;
    bool undoEnabledWhileRunning = true;
};

class UndoRedoThreadActionTest : public EditorApplicationTest
{
protected:
    void SetUp() override
    {
        EditorApplicationTest::SetUp();
        context().setAlertPresenter ([this] (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
                                     { alerts.push_back ({ icon, title, message }); });
    }

    juce::UndoManager& history() { return *context().getLibrarianUndoManager(); }

    bool isEnabled (int commandId)
    {
        juce::ApplicationCommandInfo info (commandId);
        application->getCommandInfo (commandId, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    // Starts a run with start() and watches the modal window until the run is over.
    Observed watch (Record& record, const std::function<void()>& start)
    {
        Observed seen;
        const int finishedBefore = record.finished.load();
        const auto begin = Clock::now();
        const auto elapsed = [begin] { return (int) std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - begin).count(); };
        start();
        seen.switchingWhileRunning = context().isSwitching();
        seen.undoEnabledWhileRunning = isEnabled (juce::StandardApplicationCommandIDs::undo);

        while (record.finished.load() == finishedBefore && elapsed() < eventDeadlineMs)
        {
            runMessageLoopFor (2);
            auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());

            if (window != nullptr && seen.shownAt < 0)
            {
                seen.shownAt = elapsed();
                seen.title = window->getName();
            }
            else if (window == nullptr && seen.shownAt >= 0 && seen.closedAt < 0)
            {
                seen.closedAt = elapsed();
            }
        }

        seen.finishedAt = elapsed();

        if (seen.shownAt >= 0 && seen.closedAt < 0)
            seen.closedAt = seen.finishedAt;

        return seen;
    }

    struct Alert
    {
        juce::MessageBoxIconType icon;
        juce::String title, message;
    };
    std::vector<Alert> alerts;
};

TEST_F (UndoRedoThreadActionTest, AShortRunShowsNoWindowAndALongOneShowsItFromTheTenthOfASecondForHalfASecond)
{
    struct Case
    {
        int undoMs;
        bool windowExpected;
    };

    for (const Case& run : { Case { 50, false }, Case { 150, true } })
    {
        SCOPED_TRACE (run.undoMs);
        history().clearUndoHistory();
        Record record;
        history().perform (new TimedAction (context(), record, 0, run.undoMs));
        ASSERT_TRUE (runMessageLoopUntil ([&] { return record.finished.load() == 1; }));
        EXPECT_FALSE (context().isSwitching());

        const auto seen = watch (record, [this] { history().undo(); });
        EXPECT_EQ (record.undos.load(), 1);
        EXPECT_TRUE (seen.switchingWhileRunning);
        EXPECT_FALSE (seen.undoEnabledWhileRunning);
        EXPECT_FALSE (context().isSwitching()) << "cleared once the run is over";
        EXPECT_TRUE (alerts.empty());

        if (! run.windowExpected)
        {
            // A loaded machine may stretch the run past the timer; then a window is right.
            if (seen.finishedAt < 95)
            {
                EXPECT_EQ (seen.shownAt, -1) << seen.finishedAt;
            }
            continue;
        }

        EXPECT_EQ (seen.title, "Undo Fetch Sounds");
        EXPECT_GE (seen.shownAt, 95);
        EXPECT_TRUE (record.windowSeenBeforeWorkEnded.load()) << "opens when the timer fires, not when the work ends";
        EXPECT_GE (seen.closedAt, 600);
        EXPECT_GE (record.closedAtMs - record.shownAtMs, 500u) << "up for half a second at least";
        EXPECT_LE (seen.closedAt, seen.finishedAt) << "gone once the run is over";
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

TEST_F (UndoRedoThreadActionTest, ARedoShowsTheNameWithoutPrefix)
{
    // The work of a redo is the perform's: that one is long.
    Record slow;
    history().perform (new TimedAction (context(), slow, 150, 0));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return slow.finished.load() == 1; }));
    history().undo();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return slow.finished.load() == 2; }));

    slow.windowSeen = false; // shown by the first perform
    const auto seen = watch (slow, [this] { history().redo(); });
    EXPECT_EQ (slow.performs.load(), 2);
    EXPECT_EQ (seen.title, "Fetch Sounds");
    EXPECT_TRUE (slow.windowSeenBeforeWorkEnded.load());
    EXPECT_GE (seen.closedAt, 600);
    EXPECT_GE (slow.closedAtMs - slow.shownAtMs, 500u);
}

TEST_F (UndoRedoThreadActionTest, AFailedUndoWarnsNamingTheActionAndEmptiesTheHistory)
{
    Record first, failing;
    history().beginNewTransaction ("First");
    history().perform (new TimedAction (context(), first, 0, 0));
    history().beginNewTransaction ("Fetch Sounds");
    history().perform (new TimedAction (context(), failing, 0, 20, false));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return first.finished.load() == 1 && failing.finished.load() == 1; }));
    ASSERT_TRUE (history().canUndo());

    history().undo();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! alerts.empty(); }));
    EXPECT_EQ (failing.undos.load(), 1);
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_TRUE (alerts[0].message.contains ("Undo Fetch Sounds")) << alerts[0].message;
    EXPECT_FALSE (history().canUndo());
    EXPECT_FALSE (history().canRedo());
    EXPECT_FALSE (context().isSwitching());
}
} // namespace
} // namespace CorvaneEditorTest
