#include "common/Librarian/DelayedAction.h"

namespace Corvane::Common
{
DelayedAction::DelayedAction (std::function<void()> actionToRun) : action (std::move (actionToRun))
{
}

DelayedAction::~DelayedAction()
{
    stopTimer();
}

void DelayedAction::restart (int delayMs)
{
    dueMs = juce::Time::getMillisecondCounterHiRes() + delayMs;
    stopTimer();
    startTimer (juce::jmax (1, delayMs));
}

void DelayedAction::cancel()
{
    stopTimer();
}

void DelayedAction::timerCallback()
{
    const auto remainingMs = dueMs - juce::Time::getMillisecondCounterHiRes();
    stopTimer();

    if (remainingMs >= 1.0)
    {
        startTimer ((int) std::ceil (remainingMs));
        return;
    }

    if (action)
        action();
}
} // namespace Corvane::Common
