#include "common/Application/UndoRedoThreadAction.h"

#include "common/Application/ApplicationContext.h"

#include "API/Client/CommonProductClient.h"

#include <algorithm>

namespace Corvane::Common
{
namespace
{
CommonProduct::CommonProductClient* productClientOf (ApplicationContext& context)
{
    return dynamic_cast<CommonProduct::CommonProductClient*> (context.getClient());
}

void tellCommandManager (ApplicationContext& context)
{
    if (auto* commandManager = context.getCommandManager())
        commandManager->commandStatusChanged();
}

// How long a failed run waits for the instrument's answer before it counts the connection as lost
// (a killed instrument is noticed by the connection only after seconds of silence).
constexpr std::uint32_t instrumentProbeMs = 1500;

/** The actions between the start and the end of a run, so that a disconnection can end them. */
std::mutex runningMutex;
std::vector<UndoRedoThreadAction*> runningActions;

void setRunning (UndoRedoThreadAction* action, bool running)
{
    const std::lock_guard<std::mutex> lock (runningMutex);
    std::erase (runningActions, action);
    if (running)
        runningActions.push_back (action);
}
} // namespace

juce::String UndoRedoThreadAction::connectionLostText (const juce::String& what)
{
    return "The connection to the instrument was lost. \"" + what + "\" did not complete. The librarian's undo history has been cleared.";
}

void UndoRedoThreadAction::finishRunsNow (ApplicationContext& target)
{
    for (;;)
    {
        UndoRedoThreadAction* action = nullptr;
        {
            const std::lock_guard<std::mutex> lock (runningMutex);
            const auto found = std::find_if (runningActions.begin(), runningActions.end(),
                                             [&target] (auto* running) { return &running->context == &target; });
            if (found == runningActions.end())
                return;
            action = *found;
        }

        // Only the message thread ends runs, and it is here: the action cannot go meanwhile.
        action->signalThreadShouldExit();
        action->waitForThreadToExit (-1);
        action->finishRun();
    }
}

UndoRedoThreadAction::UndoRedoThreadAction (ApplicationContext& applicationContext, const juce::String& name)
    : juce::Thread (name), context (applicationContext), actionName (name)
{
}

UndoRedoThreadAction::~UndoRedoThreadAction()
{
    setRunning (this, false);
    stopTimer();
    masterReference.clear();
    {
        const std::lock_guard<std::mutex> lock (componentMutex);
        progressWindow.reset();
        extraComponent.reset();
        progressLabel.reset();
    }
    stopThread (-1);
}

bool UndoRedoThreadAction::perform()
{
    startRun (1);
    return true;
}

bool UndoRedoThreadAction::undo()
{
    startRun (0);
    return true;
}

void UndoRedoThreadAction::runFinished()
{
}

void UndoRedoThreadAction::startRun (int direction)
{
    context.setSwitching (true);
    tellCommandManager (context);
    runDirection = direction;
    running = true;
    lostConnection.store (false);
    refused.store (false);
    refusalEndsHistory.store (false);
    {
        const std::lock_guard<std::mutex> lock (warningMutex);
        heldWarnings.clear();
    }
    auto* client = context.getClient();
    runSession = client != nullptr ? client->getSessionNumber() : 0;
    setRunning (this, true);
    windowShown.store (false);
    startedAtMs.store (juce::Time::getMillisecondCounter());
    startTimer (windowDelayMs);
    // A thread that has just posted its completion may still be ending.
    waitForThreadToExit (-1);
    startThread();
}

void UndoRedoThreadAction::run()
{
    auto* productClient = transfersData ? productClientOf (context) : nullptr;

    if (productClient != nullptr)
        productClient->preventActivity (true, true);

    lastResult.store (runDirection == 1 ? doPerform() : doUndo());

    if (! lastResult.load())
        lostConnection.store (connectionWasLost());

    // Work that outlasted the delay has its window shown or about to be (a busy message thread
    // fires the timer late): it stays up its full time either way.
    if ((std::int32_t) (juce::Time::getMillisecondCounter() - startedAtMs.load()) >= windowDelayMs)
        while (! windowShown.load() && ! threadShouldExit())
            juce::Thread::sleep (1);

    if (windowShown.load())
    {
        const auto until = shownAtMs.load() + (std::uint32_t) windowMinimumMs;

        while ((std::int32_t) (until - juce::Time::getMillisecondCounter()) > 0 && ! threadShouldExit())
            juce::Thread::sleep ((int) juce::jlimit<std::int32_t> (1, windowMinimumMs, (std::int32_t) (until - juce::Time::getMillisecondCounter())));
    }

    juce::WeakReference<UndoRedoThreadAction> weak (this);
    juce::MessageManager::callAsync ([weak]
                                     {
                                         if (auto* action = weak.get())
                                             action->finishRun();
                                     });
}

bool UndoRedoThreadAction::connectionWasLost()
{
    auto* client = context.getClient();

    if (client == nullptr)
        return false; // work without an instrument has none to lose

    if (client->isDisconnected() || client->getSessionNumber() != runSession)
        return true;

    // Still connected as far as the connection knows: an instrument that was killed no longer
    // answers.
    return ! client->checkpoint (instrumentProbeMs);
}

void UndoRedoThreadAction::warnAfterRun (const juce::String& title, const juce::String& message)
{
    const std::lock_guard<std::mutex> lock (warningMutex);
    heldWarnings.emplace_back (title, message);
}

void UndoRedoThreadAction::refuseRun (const juce::String& title, const juce::String& message)
{
    refused.store (true);
    warnAfterRun (title, message);
}

void UndoRedoThreadAction::refuseRunAndEndHistory (const juce::String& title, const juce::String& message)
{
    refusalEndsHistory.store (true);
    refuseRun (title, message);
}

void UndoRedoThreadAction::timerCallback()
{
    // JUCE's timer thread may fire a timer early after a stall; the delay is measured here.
    const auto elapsed = (std::int32_t) (juce::Time::getMillisecondCounter() - startedAtMs.load());

    if (elapsed < windowDelayMs)
    {
        startTimer (windowDelayMs - elapsed);
        return;
    }

    stopTimer();
    showProgressWindow();
}

void UndoRedoThreadAction::showProgressWindow()
{
    const std::lock_guard<std::mutex> lock (componentMutex);
    const auto title = runDirection == 1 ? actionName : "Undo " + actionName;

    progressWindow.reset();
    progressLabel.reset();
    progressWindow = std::make_unique<juce::AlertWindow> (title, "Please wait...", juce::MessageBoxIconType::NoIcon);
    progressLabel = std::make_unique<juce::Label>();
    progressWindow->addCustomComponent (progressLabel.get());

    if (transfersData)
        if (auto* productClient = productClientOf (context))
            productClient->showPopupMessage ("Transferring data", -1);

    progressWindow->enterModalState (true, nullptr, false);
    shownAtMs.store (juce::Time::getMillisecondCounter());
    windowShown.store (true);
}

void UndoRedoThreadAction::finishRun()
{
    // A run ended early by `finishRunsNow` still has its own completion posted.
    if (! running)
        return;

    setRunning (this, false);
    stopTimer();
    {
        const std::lock_guard<std::mutex> lock (componentMutex);
        progressWindow.reset();
        extraComponent.reset();
        progressLabel.reset();

        if (transfersData)
        {
            if (auto* productClient = productClientOf (context))
            {
                productClient->showPopupMessage ({}, -1);
                productClient->preventActivity (false, true);
            }
        }
    }

    windowShown.store (false);
    running = false;
    runFinished();
    context.setSwitching (false);
    tellCommandManager (context);

    std::vector<std::pair<juce::String, juce::String>> warnings;
    {
        const std::lock_guard<std::mutex> lock (warningMutex);
        warnings.swap (heldWarnings);
    }

    // Once the instrument went away, the run's own complaints are the same news again.
    if (! lostConnection.load())
        for (const auto& [title, message] : warnings)
            context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, title, message);

    // A refusal changed nothing: its own warning says why, and the history still matches, unless
    // the refusal ends it (this action goes with it, so nothing of it is touched after the clear).
    if (lastResult.load() || (refused.load() && ! lostConnection.load()))
    {
        if (! lastResult.load() && refusalEndsHistory.load())
            if (auto* undoManager = context.getLibrarianUndoManager())
                undoManager->clearUndoHistory();
        return;
    }

    // The history no longer matches the instrument, and JUCE cannot drop one entry: it all goes,
    // this action with it, so nothing of this object is touched after the clear.
    auto& applicationContext = context;
    const auto what = runDirection == 1 ? actionName : "Undo " + actionName;
    applicationContext.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Librarian Error",
                                       lostConnection.load() ? connectionLostText (what)
                                                             : "\"" + what + "\" did not complete. The librarian's undo history has been cleared.");

    if (auto* undoManager = applicationContext.getLibrarianUndoManager())
        undoManager->clearUndoHistory();
}
} // namespace Corvane::Common
