#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace Corvane::Common
{
/** Runs an action once on the message thread, a delay after the latest `restart`. A juce::Timer
    started again may keep its old deadline or fire early after a quiet spell; this one checks the
    clock when it fires and waits out the rest, so a burst of restarts runs the action exactly
    once, never before the delay after the last of them. */
class DelayedAction : private juce::Timer
{
public:
    /** An idle action. */
    explicit DelayedAction (std::function<void()> actionToRun);
    /** Cancels a pending run. */
    ~DelayedAction() override;

    /** Runs the action `delayMs` after now, instead of any earlier pending run. */
    void restart (int delayMs);
    /** Drops a pending run. */
    void cancel();
    /** Whether a run is pending. */
    bool isPending() const noexcept { return isTimerRunning(); }

private:
    std::function<void()> action;
    double dueMs = 0.0;

    void timerCallback() override;
};
} // namespace Corvane::Common
