#pragma once

#include "Engine/SharedThreadTimer.h"
#include "Thread/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Corvane
{
class EditTransactionFifo;

/** Runs every millisecond timer of the instrument on one thread, "SharedThreadTimer". Running
    timers stay in a list sorted by countdown; timers due together fire in list order; between
    them the thread sleeps until the first is due, or a timer started meanwhile comes first; timers
    allowed to fire late let it sleep on until one of them can wait no longer. A timer
    with nothing to do while the engine idles may rest, so that an idle instrument's thread sleeps:
    it keeps its interval but does not fire until the resting timers are woken. */
class SharedTimerThreadManager : public Thread
{
public:
    /** Starts the timer thread at priority 5. Callbacks may queue object edits on `editFifo`
        (null: the thread gets no ring of its own). */
    explicit SharedTimerThreadManager (EditTransactionFifo* editFifo = nullptr);

    /** Stops the thread, waiting for a running callback to return. */
    ~SharedTimerThreadManager() override;

    /** Starts a stopped timer or restarts a running one; a restart postpones it by a whole
        interval. An interval below 1 becomes 1. Callable from any thread and from callbacks. */
    void startTimer (SharedThreadTimer& timer, std::int32_t milliseconds);

    /** Starts the timer only when it is stopped. */
    void startTimerIfStopped (SharedThreadTimer& timer, std::int32_t milliseconds);

    /** Stops a running timer; with `wait`, and off the timer thread, returns only once the
        timer's callback is no longer running, also when the timer was stopped already (a
        callback may stop its own timer and go on). A stopped timer stays stopped. */
    void stopTimer (SharedThreadTimer& timer, bool wait);
    /** Ends the thread once its running callback has returned; no timer fires afterwards. A root
        tearing down calls it before its objects go, since a callback may walk up through them. */
    void stop();

    /** From the timer's own callback: the timer rests until `wakeRestingTimers`, which starts it
        again with its interval. `stopTimer` and `startTimer` end a rest too. */
    void restTimer (SharedThreadTimer& timer);
    /** Starts every resting timer again, each due one interval from now. Takes the timer lock:
        an audio thread hands the call to another thread. */
    void wakeRestingTimers();
    /** True while a timer rests; takes no lock, for the engine's period to tell whether its work
        must wake them. */
    bool hasRestingTimers() const noexcept { return numResting.load() > 0; }

    /** Waits until the timer's callback is not running; returns at once on the timer thread. */
    void waitForCallbackToFinish (const SharedThreadTimer& timer);

    /** Takes the milliseconds from every running countdown and answers the first countdown, or
        1000 when no timer runs. */
    std::int32_t advanceCountdowns (std::int32_t milliseconds);

    /** Milliseconds between two readings of the 32-bit millisecond counter, across a wrap. */
    static std::uint32_t elapsedMilliseconds (std::uint32_t last, std::uint32_t now) noexcept;

    /** The thread body. */
    void run() override;

private:
    static std::uint32_t readCounter() noexcept;
    std::int32_t elapsedSinceLastTick() const noexcept;
    void insertSorted (SharedThreadTimer& timer);
    void unlink (SharedThreadTimer& timer);
    void unlinkResting (SharedThreadTimer& timer);
    static void unlinkFrom (SharedThreadTimer*& listHead, SharedThreadTimer& timer);
    std::int32_t millisecondsUntilDue() const;
    void wakeIfSooner (const SharedThreadTimer& timer);
    void callExpiredTimers();
    void wake();

    EditTransactionFifo* editFifo;
    std::recursive_mutex timerLock;
    SharedThreadTimer* head = nullptr;
    SharedThreadTimer* restingHead = nullptr;
    std::atomic<std::int32_t> numResting { 0 };
    std::atomic<const SharedThreadTimer*> runningTimer { nullptr };
    std::atomic<std::uint32_t> lastTick { 0 };
    // When the sleeping thread means to wake, counted as the countdowns are.
    std::int32_t plannedWake = 0;

    std::mutex sleepMutex;
    std::condition_variable sleepCondition;
    bool woken = false;
};
} // namespace Corvane
