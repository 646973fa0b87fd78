#include "Engine/SharedThreadTimer.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Thread/Thread.h"
#include "Thread/TimeCounters.h"

#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{
namespace
{
using namespace std::chrono_literals;

class CountingTimer : public SharedThreadTimer
{
public:
    CountingTimer (SharedTimerThreadManager& timerManager, std::function<void (CountingTimer&)> work = {})
        : manager (timerManager), action (std::move (work))
    {
    }

    ~CountingTimer() override { manager.stopTimer (*this, true); }

    void timerCallback() override
    {
        firedAt.store (getMillisecondCounter());
        ++count;
        if (action)
            action (*this);
    }

    SharedTimerThreadManager& manager;
    std::function<void (CountingTimer&)> action;
    std::atomic<int> count { 0 };
    std::atomic<std::int64_t> firedAt { 0 };
};

/** How often a thread of this process went to sleep so far. */
long wakeUpsOf (std::uint64_t threadId)
{
    std::ifstream status ("/proc/self/task/" + std::to_string (threadId) + "/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
            return std::stol (line.substr (line.find (':') + 1));
    return 0;
}

template <typename Predicate>
bool waitUntil (Predicate predicate, std::chrono::milliseconds limit = CorvaneTest::eventDeadline)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (! predicate())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (1ms);
    }
    return true;
}
} // namespace

TEST (SharedThreadTimer, ElapsedTimeAcrossTheCounterWrap)
{
    struct Case
    {
        std::uint32_t last, now, elapsed;
    };
    const Case cases[] = {
        { 100, 100, 0 },
        { 100, 150, 50 },
        { 0xFFFFFFF0u, 0xFFFFFFFFu, 15 },
        { 0xFFFFFFF0u, 5, 20 }, // wrapped: one less than the plain difference
    };

    for (const auto& c : cases)
        EXPECT_EQ (SharedTimerThreadManager::elapsedMilliseconds (c.last, c.now), c.elapsed) << c.last << " -> " << c.now;
}

TEST (SharedThreadTimer, AdvanceCountdownsAnswersTheFirstCountdownOrTheIdleValue)
{
    const auto made = std::chrono::steady_clock::now();
    SharedTimerThreadManager manager;
    EXPECT_EQ (manager.advanceCountdowns (0), 1000);

    CountingTimer later (manager), sooner (manager);
    manager.startTimer (later, 100000);
    manager.startTimer (sooner, 50000);
    const auto first = manager.advanceCountdowns (1000);
    // Countdowns count from the thread's last tick, which lies between the manager's start and
    // now: a loaded machine may hold either thread back for a while.
    const auto sinceMade = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - made).count();
    EXPECT_GE (first, 49000 - sinceMade - 2);
    EXPECT_LE (first, 49000 + sinceMade + 2);
}

TEST (SharedThreadTimer, ZeroIntervalRunsEveryMillisecondAndStopsOnStop)
{
    SharedTimerThreadManager manager;
    CountingTimer timer (manager);
    manager.startTimer (timer, 0);
    EXPECT_EQ (timer.getInterval(), 1);
    ASSERT_TRUE (waitUntil ([&] { return timer.count.load() >= 5; }));

    manager.stopTimer (timer, true);
    EXPECT_EQ (timer.getInterval(), 0);
    const auto stoppedAt = timer.count.load();
    std::this_thread::sleep_for (20ms);
    EXPECT_EQ (timer.count.load(), stoppedAt);
}

TEST (SharedThreadTimer, RestartingPostponesByAWholeInterval)
{
    SharedTimerThreadManager manager;
    CountingTimer timer (manager);

    // The interval is far above the restart gap, so a loaded machine's late sleeps cannot let
    // the timer fire between two restarts.
    constexpr int interval = 300;
    std::int64_t lastRestart = 0;
    for (int i = 0; i < 8; ++i)
    {
        lastRestart = getMillisecondCounter();
        manager.startTimer (timer, interval);
        std::this_thread::sleep_for (20ms);
    }
    EXPECT_EQ (timer.count.load(), 0);

    ASSERT_TRUE (waitUntil ([&] { return timer.count.load() > 0; }));
    EXPECT_GE (timer.firedAt.load() - lastRestart, interval - 1);
    manager.stopTimer (timer, true);
}

TEST (SharedThreadTimer, TimersDueTogetherFireInTheOrderTheyWereStarted)
{
    SharedTimerThreadManager manager;
    std::mutex orderMutex;
    std::vector<int> order;
    auto record = [&] (int id) {
        return [&, id] (CountingTimer& self) {
            const std::lock_guard<std::mutex> lock (orderMutex);
            order.push_back (id);
            self.manager.stopTimer (self, true); // on the timer thread: must not wait for itself
        };
    };

    CountingTimer a (manager, record (1)), b (manager, record (2)), c (manager, record (3));
    manager.startTimer (a, 30);
    manager.startTimer (b, 30);
    manager.startTimer (c, 30);

    ASSERT_TRUE (waitUntil ([&] { return c.count.load() == 1; }));
    const std::lock_guard<std::mutex> lock (orderMutex);
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3 }));
}

TEST (SharedThreadTimer, StopWithWaitReturnsOnlyAfterTheCallbackHasReturned)
{
    SharedTimerThreadManager manager;
    std::atomic<bool> inside { false }, finished { false };
    CountingTimer slow (manager, [&] (CountingTimer&) {
        inside.store (true);
        std::this_thread::sleep_for (100ms);
        finished.store (true);
    });

    // A stopped timer whose callback is not running is left alone.
    manager.stopTimer (slow, true);
    EXPECT_EQ (slow.getInterval(), 0);

    manager.startTimer (slow, 1);
    ASSERT_TRUE (waitUntil ([&] { return inside.load(); }));
    manager.stopTimer (slow, true);
    EXPECT_TRUE (finished.load());

    // A callback that stops its own timer and goes on is still waited for.
    inside.store (false);
    finished.store (false);
    CountingTimer selfStopping (manager, [&] (CountingTimer& timer) {
        timer.manager.stopTimer (timer, false);
        inside.store (true);
        std::this_thread::sleep_for (100ms);
        finished.store (true);
    });
    manager.startTimer (selfStopping, 1);
    ASSERT_TRUE (waitUntil ([&] { return inside.load(); }, 60s));
    manager.stopTimer (selfStopping, true);
    EXPECT_TRUE (finished.load());
}

TEST (SharedThreadTimer, AFailingCallbackDoesNotStopTheOtherTimers)
{
    SharedTimerThreadManager manager;
    CountingTimer failing (manager, [] (CountingTimer&) { throw std::runtime_error ("test failure"); });
    auto empty = makeFunctionCallTimer (manager, {});
    std::atomic<int> calls { 0 };
    auto working = makeFunctionCallTimer (manager, [&] { ++calls; });

    manager.startTimer (failing, 1);
    manager.startTimer (*empty, 1);
    manager.startTimer (*working, 5);

    EXPECT_TRUE (waitUntil ([&] { return calls.load() >= 3 && failing.count.load() >= 3; }));
    EXPECT_TRUE (manager.isThreadRunning());
}

TEST (SharedThreadTimer, ARestingTimerKeepsItsIntervalFiresOnlyOnceWokenAndAStopOrAStartEndsTheRest)
{
    SharedTimerThreadManager manager;
    // Each rests from its own first callback on.
    const auto restOnce = [] (CountingTimer& self) { self.manager.restTimer (self); };
    CountingTimer resting (manager, restOnce), other (manager, restOnce), stopped (manager, restOnce);
    for (auto* timer : { &resting, &other, &stopped })
        manager.startTimer (*timer, 5);
    ASSERT_TRUE (waitUntil ([&] { return resting.count.load() == 1 && other.count.load() == 1 && stopped.count.load() == 1; }));
    EXPECT_TRUE (manager.hasRestingTimers());
    EXPECT_EQ (resting.getInterval(), 5);

    // Resting, none fires; nor one that was stopped meanwhile, once the others are woken.
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (resting.count.load() + other.count.load() + stopped.count.load(), 3);
    manager.stopTimer (stopped, true);
    EXPECT_EQ (stopped.getInterval(), 0);
    manager.wakeRestingTimers();
    EXPECT_FALSE (manager.hasRestingTimers());
    ASSERT_TRUE (waitUntil ([&] { return resting.count.load() == 2 && other.count.load() == 2; }));
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (stopped.count.load(), 1);

    // A start ends a rest as a stop does: the timer runs again with the new interval.
    ASSERT_TRUE (manager.hasRestingTimers());
    resting.action = {};
    manager.startTimer (resting, 1);
    ASSERT_TRUE (waitUntil ([&] { return resting.count.load() >= 5; }));
    manager.stopTimer (resting, true);
    manager.stopTimer (other, true);
    EXPECT_FALSE (manager.hasRestingTimers());
}

TEST (SharedThreadTimer, TimersThatMayFireLateShareTheThreadsWakeUpsAndNeverFireEarly)
{
    SharedTimerThreadManager manager;
    // Four meters of 100 ms started 20 ms apart: on time each would wake the thread, 40 times a
    // second; allowed to fire up to 50 ms late, they come to fire together.
    std::vector<std::unique_ptr<CountingTimer>> meters;
    std::vector<std::vector<std::int64_t>> fired (4);
    std::mutex firedLock;
    for (std::size_t i = 0; i < 4; ++i)
    {
        meters.push_back (std::make_unique<CountingTimer> (manager, [&fired, &firedLock, i] (CountingTimer& self) {
            const std::lock_guard lock (firedLock);
            fired[i].push_back (self.firedAt.load());
        }));
        meters.back()->allowLateBy (50);
        manager.startTimer (*meters.back(), 100);
        std::this_thread::sleep_for (20ms);
    }
    std::this_thread::sleep_for (300ms);
    const auto wakeUpsBefore = wakeUpsOf (static_cast<std::uint64_t> (manager.getThreadId()));
    std::this_thread::sleep_for (1000ms);
    const auto wakeUps = wakeUpsOf (static_cast<std::uint64_t> (manager.getThreadId())) - wakeUpsBefore;
    for (auto& meter : meters)
        manager.stopTimer (*meter, true);
    // Ten groups a second, with room for a loaded machine's extra wakes.
    EXPECT_LT (wakeUps, 25);

    // Late, never early: a meter's firings stay at least its interval apart.
    const std::lock_guard lock (firedLock);
    for (const auto& times : fired)
    {
        ASSERT_GE (times.size(), 5u);
        for (std::size_t k = 1; k < times.size(); ++k)
            EXPECT_GE (times[k] - times[k - 1], 99);
    }
}

TEST (SharedThreadTimer, ATimerThatMustBeOnTimeWakesTheThreadThatWaitsForALateOne)
{
    SharedTimerThreadManager manager;
    CountingTimer late (manager), punctual (manager);
    late.allowLateBy (5000);
    manager.startTimer (late, 10);
    std::this_thread::sleep_for (50ms);

    // The thread now sleeps for the late timer's allowance; a timer due sooner ends that sleep.
    const auto started = std::chrono::steady_clock::now();
    manager.startTimer (punctual, 20);
    ASSERT_TRUE (waitUntil ([&] { return punctual.count.load() > 0; }));
    EXPECT_LT (std::chrono::steady_clock::now() - started, 1000ms);
    // The late one fired with it, being due.
    EXPECT_GE (late.count.load(), 1);
    manager.stopTimer (punctual, true);
    manager.stopTimer (late, true);
}

TEST (SharedThreadTimer, TimersStartedAfterTheThreadWasToldToStopStayOutOfTheList)
{
    auto manager = std::make_unique<SharedTimerThreadManager>();
    CountingTimer timer (*manager);
    manager->signalThreadShouldExit();
    manager->startTimer (timer, 10);
    EXPECT_EQ (timer.getInterval(), 10);
    EXPECT_EQ (manager->advanceCountdowns (0), 1000);
    manager->stopTimer (timer, true);
}
} // namespace Corvane
