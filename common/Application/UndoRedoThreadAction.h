#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;

/** Base of the librarian's undoable operations that talk to the instrument and may take seconds.
    The undo manager's perform, undo and redo return at once; the work (`doPerform`, `doUndo`) runs
    on a thread of the action's own while the context's switching flag is set. A run longer than
    100 ms shows a modal "Please wait..." window that stays up at least 500 ms. A run that fails
    warns, naming the action, and clears the librarian's undo history, which no longer matches the
    instrument. The warnings a run raises itself (`warnAfterRun`) come after it; a run that failed
    because the instrument went away, or that its work refused (`refuseRun`), gives one warning
    only. */
class UndoRedoThreadAction : public juce::UndoableAction,
                             public juce::Thread,
                             private juce::Timer
{
public:
    /** The delay before the window shows and the least time it stays up, in milliseconds. */
    static constexpr int windowDelayMs = 100;
    static constexpr int windowMinimumMs = 500;

    /** An action of context named name (also its thread's name). */
    UndoRedoThreadAction (ApplicationContext& context, const juce::String& name);
    /** Stops the timer, forgets a pending completion, deletes the window and ends the thread. */
    ~UndoRedoThreadAction() override;

    /** Starts a perform or redo run; true at once. */
    bool perform() override;
    /** Starts an undo run; true at once. */
    bool undo() override;

    /** The action's name. */
    const juce::String& getName() const noexcept { return actionName; }
    /** The result of the last finished run. */
    bool getLastResult() const noexcept { return lastResult.load(); }
    /** Whether a run has started and not finished yet. */
    bool isRunning() const noexcept { return running; }
    /** The "Please wait..." window while shown, else null. */
    juce::AlertWindow* getProgressWindow() const noexcept { return progressWindow.get(); }

    /** Ends every run of context's actions now, on the message thread: each thread is asked to
        stop and joined (the calls of a connection that ended fail at once), then its run finishes
        as it would have. The librarian calls it before it takes its pages down. */
    static void finishRunsNow (ApplicationContext& context);

    /** The text of the one warning of a run that failed because the connection went. */
    static juce::String connectionLostText (const juce::String& what);

protected:
    /** The work of perform and redo, on the action's thread. */
    virtual bool doPerform() = 0;
    /** The work of undo, on the action's thread. */
    virtual bool doUndo() = 0;
    /** Called on the message thread once a run has finished; nothing here. */
    virtual void runFinished();
    /** Opens the modal "Please wait..." window (titled by the direction) on the message thread. */
    virtual void showProgressWindow();
    /** Keeps a warning of the running work, shown once the run finished unless the connection was
        lost; any thread. */
    void warnAfterRun (const juce::String& title, const juce::String& message);
    /** Ends the running work as refused, with this one warning: nothing changed, so the run adds
        no warning of its own and the undo history stays; any thread. The work then returns false. */
    void refuseRun (const juce::String& title, const juce::String& message);
    /** Refuses the running work like `refuseRun`, and ends the undo history once the run is over:
        the history's step can no longer be undone or redone as it stands; any thread. */
    void refuseRunAndEndHistory (const juce::String& title, const juce::String& message);
    /** True on this action's own thread. */
    bool isOwnThread() const noexcept { return juce::Thread::getCurrentThread() == this; }

    /** Set by subclasses that move data to or from the instrument: the instrument then shows
        "Transferring data" and holds off its activity while the work runs. */
    bool transfersData = false;

    /** The application context. */
    ApplicationContext& context;

private:
    void startRun (int direction);
    void run() override;
    void timerCallback() override;
    void finishRun();
    bool connectionWasLost();

    const juce::String actionName;
    int runDirection = 1;
    std::atomic<bool> lastResult { false };
    bool running = false;
    std::mutex componentMutex;
    std::unique_ptr<juce::AlertWindow> progressWindow;
    std::unique_ptr<juce::Label> progressLabel;
    std::unique_ptr<juce::Component> extraComponent;
    std::atomic<bool> windowShown { false };
    std::atomic<std::uint32_t> shownAtMs { 0 };
    std::atomic<std::uint32_t> startedAtMs { 0 };
    std::uint64_t runSession = 0;
    std::atomic<bool> lostConnection { false };
    std::atomic<bool> refused { false };
    std::atomic<bool> refusalEndsHistory { false };
    std::mutex warningMutex;
    std::vector<std::pair<juce::String, juce::String>> heldWarnings;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UndoRedoThreadAction)
};
} // namespace Corvane::Common
