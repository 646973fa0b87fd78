#include "Thread/TurnLock.h"
#include "Thread/WaitingForOthers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Corvane;

namespace
{
// What the hooked thread told, counted across threads.
std::atomic<int> began { 0 };
std::atomic<int> ended { 0 };

void countBegin() { ++began; }
void countEnd() { ++ended; }

void hookThisThread()
{
    WaitingForOthers::setHookOfThisThread ({ &countBegin, &countEnd });
}

/** Whether at least `count` marks began within a few seconds. */
bool marksBegan (int count)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (5);
    while (began.load() < count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return began.load() >= count;
}
} // namespace

TEST (WaitingForOthers, ATurnWaitedForIsMarkedOnceAndATurnTakenAtOnceNotAtAll)
{
    began = 0;
    ended = 0;
    TurnLock turns;
    {
        // Free: taken without a wait, and again by its holder, and a wait for nobody in line.
        std::thread free ([&] {
            hookThisThread();
            turns.lock();
            turns.lock();
            turns.unlock();
            turns.unlock();
            turns.waitForThoseInLine();
        });
        free.join();
    }
    EXPECT_EQ (began.load(), 0);
    EXPECT_EQ (ended.load(), 0);

    // Held by another thread: the waiter's wait is marked, begun while it waits and ended by
    // the time it holds the turn.
    turns.lock();
    std::atomic<int> endedWhenHeld { -1 };
    std::thread waiter ([&] {
        hookThisThread();
        turns.lock();
        endedWhenHeld = ended.load();
        turns.unlock();
    });
    EXPECT_TRUE (marksBegan (1));
    EXPECT_EQ (endedWhenHeld.load(), -1);
    turns.unlock();
    waiter.join();
    EXPECT_EQ (endedWhenHeld.load(), 1);
    EXPECT_EQ (began.load(), 1);

    // Inside a mark of its own, the wait for the turn is no second one.
    turns.lock();
    std::thread nested ([&] {
        hookThisThread();
        const WaitingForOthers outer;
        turns.lock();
        turns.unlock();
    });
    EXPECT_TRUE (marksBegan (2));
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    turns.unlock();
    nested.join();
    EXPECT_EQ (began.load(), 2);
    EXPECT_EQ (ended.load(), 2);
}
