/*
 * Runs timers from a list sorted by countdown, where each countdown is measured from `lastTick`
 * and not from the present moment. The thread's loop takes the elapsed time from the list, fires
 * what is due or sleeps, while other threads insert and remove timers under `timerLock`. Callbacks
 * run with that lock released, and `runningTimer` tells a waiting thread which one is under way.
 * `plannedWake` lets a newly started timer disturb the sleep only when it cannot wait for it.
 * Resting timers sit in a second, unsorted list that is not counted down.
 */
#include "Engine/SharedTimerThreadManager.h"

#include "Object/EditTransactionFifo.h"
#include "Thread/TimeCounters.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>

namespace Corvane
{
namespace
{
// With no timer running, the thread still comes round once in this many milliseconds.
constexpr std::int32_t idleCountdown = 1000;
constexpr std::int32_t stopTimeoutMs = 5000;
} // namespace

SharedTimerThreadManager::SharedTimerThreadManager (EditTransactionFifo* fifo)
    : Thread ("SharedThreadTimer"), editFifo (fifo)
{
    // Taken before the thread starts, since both its first pass and any `startTimer` call measure
    // from this tick.
    lastTick.store (readCounter());
    startThread (5);
}

SharedTimerThreadManager::~SharedTimerThreadManager() { stop(); }

void SharedTimerThreadManager::stop()
{
    // The exit flag goes up before the wake, so that the woken thread finds it set and leaves its
    // loop.
    signalThreadShouldExit();
    wake();
    stopThread (stopTimeoutMs);
}

std::uint32_t SharedTimerThreadManager::readCounter() noexcept
{
    return static_cast<std::uint32_t> (getMillisecondCounter());
}

std::uint32_t SharedTimerThreadManager::elapsedMilliseconds (std::uint32_t last, std::uint32_t now) noexcept
{
    return now >= last ? now - last : now - last - 1u;
}

std::int32_t SharedTimerThreadManager::elapsedSinceLastTick() const noexcept
{
    return static_cast<std::int32_t> (elapsedMilliseconds (lastTick.load(), readCounter()));
}

// The caller holds the lock, and the timer must be in neither list. It goes behind timers of equal
// countdown, so those due together fire in the order they were inserted: a new 10 among 5, 10, 20
// lands just before the 20.
void SharedTimerThreadManager::insertSorted (SharedThreadTimer& timer)
{
    if (head == nullptr)
    {
        head = &timer;
        timer.previous = timer.next = nullptr;
        return;
    }

    SharedThreadTimer* before = nullptr;
    for (auto* t = head; t != nullptr; t = t->next)
    {
        if (t->countdown > timer.countdown)
        {
            timer.next = t;
            timer.previous = t->previous;
            if (t->previous != nullptr)
                t->previous->next = &timer;
            else
                head = &timer;
            t->previous = &timer;
            return;
        }
        before = t;
    }

    before->next = &timer;
    timer.previous = before;
    timer.next = nullptr;
}

// A timer that is in no list has no neighbours and is not the head, so the list stays as it is.
// `stopTimer` relies on this for a timer started during shutdown, which has an interval but was
// not inserted.
void SharedTimerThreadManager::unlinkFrom (SharedThreadTimer*& listHead, SharedThreadTimer& timer)
{
    if (timer.previous != nullptr)
        timer.previous->next = timer.next;
    else if (listHead == &timer)
        listHead = timer.next;

    if (timer.next != nullptr)
        timer.next->previous = timer.previous;

    timer.previous = timer.next = nullptr;
}

void SharedTimerThreadManager::unlink (SharedThreadTimer& timer)
{
    unlinkFrom (head, timer);
}

void SharedTimerThreadManager::unlinkResting (SharedThreadTimer& timer)
{
    unlinkFrom (restingHead, timer);
    timer.resting = false;
    numResting.fetch_sub (1);
}

void SharedTimerThreadManager::startTimer (SharedThreadTimer& timer, std::int32_t milliseconds)
{
    // The mutex is recursive because `startTimerIfStopped` calls this method with the lock already
    // held, which makes its test and the start one step.
    const std::lock_guard<std::recursive_mutex> lock (timerLock);
    const auto interval = std::max (milliseconds, 1);

    // A resting timer starts as a stopped one does.
    if (timer.resting)
    {
        unlinkResting (timer);
        timer.interval = 0;
    }

    if (timer.interval == 0)
    {
        timer.countdown = milliseconds;
        timer.interval = interval;

        if (threadShouldExit())
            return;

        // The next pass takes away all the time since the last tick, including what passed before
        // this start, so that part is added first. With the tick 30 ms old, a 100 ms timer gets
        // 130 and reaches 0 after 100 ms.
        timer.countdown += elapsedSinceLastTick();
        insertSorted (timer);
    }
    else
    {
        timer.countdown = milliseconds + elapsedSinceLastTick();
        timer.interval = interval;

        // When the new countdown still fits between both neighbours, the list is sorted as it
        // stands and the timer need not move.
        const bool inPlace = (timer.next == nullptr || timer.next->countdown >= timer.countdown)
                          && (timer.previous == nullptr || timer.previous->countdown <= timer.countdown);

        if (! inPlace)
        {
            unlink (timer);
            insertSorted (timer);
        }
    }

    wakeIfSooner (timer);
}

void SharedTimerThreadManager::startTimerIfStopped (SharedThreadTimer& timer, std::int32_t milliseconds)
{
    const std::lock_guard<std::recursive_mutex> lock (timerLock);

    if (timer.interval == 0)
        startTimer (timer, milliseconds);
}

void SharedTimerThreadManager::stopTimer (SharedThreadTimer& timer, bool wait)
{
    {
        // The lock is released before the wait below: the callback may itself start or stop
        // timers, and would otherwise block on the lock while this thread waits for it.
        const std::lock_guard<std::recursive_mutex> lock (timerLock);

        if (timer.resting)
        {
            unlinkResting (timer);
            timer.interval = 0;
        }
        else if (timer.interval > 0)
        {
            unlink (timer);
            timer.interval = 0;
        }
    }

    // Also for a timer that stopped itself: its callback may still be running.
    if (wait)
        waitForCallbackToFinish (timer);
}

void SharedTimerThreadManager::restTimer (SharedThreadTimer& timer)
{
    const std::lock_guard<std::recursive_mutex> lock (timerLock);

    if (timer.interval == 0 || timer.resting)
        return;

    // The running list holds the timer even during its own callback, because `callExpiredTimers`
    // puts it back before calling. Unlinking also clears both links, as the new head of the
    // resting list needs.
    unlink (timer);
    timer.next = restingHead;
    if (restingHead != nullptr)
        restingHead->previous = &timer;
    restingHead = &timer;
    timer.resting = true;
    numResting.fetch_add (1);
}

void SharedTimerThreadManager::wakeRestingTimers()
{
    const std::lock_guard<std::recursive_mutex> lock (timerLock);

    if (restingHead == nullptr || threadShouldExit())
        return;

    // Read once for the whole loop, so that timers of equal interval wake with equal countdowns.
    const auto elapsed = elapsedSinceLastTick();
    while (auto* timer = restingHead)
    {
        unlinkResting (*timer);
        timer->countdown = timer->interval + elapsed;
        insertSorted (*timer);
        wakeIfSooner (*timer);
    }
}

void SharedTimerThreadManager::wakeIfSooner (const SharedThreadTimer& timer)
{
    // Only a timer that must fire before the sleeping thread means to wake needs it sooner.
    if (timer.countdown + timer.getAllowedLateness() < plannedWake)
        wake();
}

std::int32_t SharedTimerThreadManager::millisecondsUntilDue() const
{
    if (head == nullptr)
        return idleCountdown;
    // The list is sorted by countdown: past a countdown beyond the soonest moment, none is sooner.
    auto soonest = head->countdown + head->getAllowedLateness();
    // Countdowns 10 (50 late allowed), 30 (none) and 40 give 60 first, then 30, and the search
    // stops at 40. The thread sleeps 30 ms and fires the first two together.
    for (auto* t = head->next; t != nullptr && t->countdown < soonest; t = t->next)
        soonest = std::min (soonest, t->countdown + t->getAllowedLateness());
    return soonest;
}

void SharedTimerThreadManager::waitForCallbackToFinish (const SharedThreadTimer& timer)
{
    // The timer thread would wait here for its own callback, without end.
    if (getThreadId() == Thread::getCurrentThreadId())
        return;

    // The second condition ends the wait when the thread is gone.
    while (runningTimer.load() == &timer && isThreadRunning())
        Thread::sleep (0);
}

std::int32_t SharedTimerThreadManager::advanceCountdowns (std::int32_t milliseconds)
{
    const std::lock_guard<std::recursive_mutex> lock (timerLock);

    // Taking the same amount from each countdown keeps the list sorted.
    for (auto* t = head; t != nullptr; t = t->next)
        t->countdown -= milliseconds;

    return head != nullptr ? head->countdown : idleCountdown;
}

void SharedTimerThreadManager::callExpiredTimers()
{
    std::unique_lock<std::recursive_mutex> lock (timerLock);

    while (head != nullptr && head->countdown <= 0)
    {
        auto& timer = *head;
        // Set back and reinserted before the call, so that the callback can stop, restart or rest
        // its own timer. The interval is at least 1, so the loop does not fire it again at once,
        // and missed periods are dropped: a 100 ms timer at -250 fires once and starts again from
        // 100.
        timer.countdown = timer.interval;
        unlink (timer);
        insertSorted (timer);
        // Stored while the lock is held: whoever stops the timer after this takes the lock later
        // and sees the callback as running.
        runningTimer.store (&timer);
        lock.unlock();

        // One failing timer must not stop every other timer of the instrument.
        try
        {
            timer.timerCallback();
        }
        catch (const std::exception& error)
        {
            std::cerr << "SharedThreadTimer: a timer callback failed: " << error.what() << '\n';
        }

        runningTimer.store (nullptr);
        // The loop then reads `head` afresh, since the list may have changed during the callback;
        // the old timer is not touched again.
        lock.lock();
    }
}

void SharedTimerThreadManager::wake()
{
    {
        // Setting `woken` under the mutex keeps a wake from being lost between the sleeper's test
        // and its wait.
        const std::lock_guard<std::mutex> lock (sleepMutex);
        woken = true;
    }
    sleepCondition.notify_one();
}

void SharedTimerThreadManager::run()
{
    if (editFifo != nullptr)
        editFifo->createThreadLocalFifo();

    // The countdowns of timers started before this thread ran are measured from the tick taken
    // at construction: taking a new one here would make them late by the thread's start-up.
    while (! threadShouldExit())
    {
        std::int32_t countdown = idleCountdown;
        {
            // Reading the tick and taking it from the countdowns in one step keeps a timer
            // started in between from being counted down for time before its start.
            const std::lock_guard<std::recursive_mutex> lock (timerLock);
            const auto now = readCounter();
            const auto elapsed = static_cast<std::int32_t> (elapsedMilliseconds (lastTick.load(), now));
            lastTick.store (now);
            advanceCountdowns (elapsed);
            countdown = plannedWake = millisecondsUntilDue();
        }

        if (countdown <= 0)
        {
            // Fires each timer whose countdown has run out, also those that could have waited
            // longer. The next pass reads the clock again, so time spent in callbacks counts
            // before any sleep.
            callExpiredTimers();
            continue;
        }

        // Until the first timer is due, or as late as the due ones allow: a timer that must fire
        // sooner wakes the thread.
        std::unique_lock<std::mutex> sleepLock (sleepMutex);
        // A wake that came after the countdown was worked out has left `woken` set, and the wait
        // returns at once.
        sleepCondition.wait_for (sleepLock, std::chrono::milliseconds (countdown), [this] { return woken || threadShouldExit(); });
        woken = false;
    }
}
} // namespace Corvane
