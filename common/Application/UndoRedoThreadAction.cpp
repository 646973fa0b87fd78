#include "common/Application/UndoRedoThreadAction.h"

#include "common/Application/ApplicationContext.h"

#include "API/Client/CommonProductClient.h"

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
} // namespace

UndoRedoThreadAction::UndoRedoThreadAction (ApplicationContext& applicationContext, const juce::String& name)
    : juce::Thread (name), context (applicationContext), actionName (name)
{
}

UndoRedoThreadAction::~UndoRedoThreadAction()
{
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

    // Work that outlasted the delay has its window shown or about to be (a busy message thread
    // fires the timer late): it stays up its full time either way.
    if ((std::int32_t) (juce::Time::getMillisecondCounter() - startedAtMs.load()) >= windowDelayMs)
        while (! windowShown.load() && ! threadShouldExit())
            juce::Thread::sleep (1);

    if (windowShown.load())
    {
        const auto until = shownAtMs.load() + (std::uint32_t) windowMinimumMs;

        while ((std::int32_t) (until - juce::Time::getMillisecondCounter()) > 0)
            juce::Thread::sleep ((int) juce::jlimit<std::int32_t> (1, windowMinimumMs, (std::int32_t) (until - juce::Time::getMillisecondCounter())));
    }

    juce::WeakReference<UndoRedoThreadAction> weak (this);
    juce::MessageManager::callAsync ([weak]
                                     {
                                         if (auto* action = weak.get())
                                             action->finishRun();
                                     });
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

    if (lastResult.load())
        return;

    // The history no longer matches the instrument, and JUCE cannot drop one entry: it all goes,
    // this action with it, so nothing of this object is touched after the clear.
    auto& applicationContext = context;
    const auto what = runDirection == 1 ? actionName : "Undo " + actionName;
    applicationContext.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Librarian Error",
                                       "\"" + what + "\" did not complete. The librarian's undo history has been cleared.");

    if (auto* undoManager = applicationContext.getLibrarianUndoManager())
        undoManager->clearUndoHistory();
}
} // namespace Corvane::Common
