/*
 * Drives ParallelLoop through run, which calls a body with the indices from 0 to count - 1 and
 * returns when the calls are done. Apart from the test of overlap, the tests count the calls per
 * index in atomics, as bodies may run on several threads, and read them after run has returned.
 * They also cover several callers sharing one loop and helpers that end when idle and come back.
 */
#include "Thread/ParallelLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace Corvane;

TEST (ParallelLoop, EveryIndexRunsOnceBeforeTheLoopReturns)
{
    struct Case
    {
        int helpers;
        std::size_t count;
    };
    // With no helpers the caller has to do all 7 iterations itself; { 3, 0 } is an empty loop, and
    // { 3, 1 } has fewer iterations than threads.
    for (const auto& [helpers, count] : std::vector<Case> { { 0, 7 }, { 3, 0 }, { 3, 1 }, { 3, 10 }, { 2, 1000 } })
    {
        ParallelLoop loop (helpers);
        // Twice: the second loop runs on helpers that waited since the first.
        for (int round = 0; round < 2; ++round)
        {
            // One slot more than count, so that { 3, 0 } still gets an array with an element; the
            // braces start the counters at 0.
            std::unique_ptr<std::atomic<int>[]> calls (new std::atomic<int>[count + 1] {});
            loop.run (count,
                      [&] (std::size_t i)
                      {
                          // Indices 0, 3, 6 and so on sleep for 200 microseconds, so threads
                          // finish unevenly and a run that returned too early would leave a count
                          // of 0.
                          std::this_thread::sleep_for (std::chrono::microseconds (i % 3 == 0 ? 200 : 0));
                          ++calls[i];
                      });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ (calls[i].load(), 1) << helpers << " helpers, " << count << " iterations, index " << i;
        }
    }
}

TEST (ParallelLoop, IterationsRunSideBySide)
{
    ParallelLoop loop (1);
    // Each of the two iterations waits for the other: run on one thread alone, neither would see it.
    std::atomic<int> entered { 0 };
    std::atomic<int> metTheOther { 0 };
    loop.run (2,
              [&] (std::size_t)
              {
                  ++entered;
                  // The deadline keeps a loop confined to one thread from hanging: its first
                  // iteration would give up after 10 seconds, the second would find entered at 2,
                  // and metTheOther would end at 1.
                  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
                  while (entered.load() < 2 && std::chrono::steady_clock::now() < end)
                      std::this_thread::yield();
                  if (entered.load() == 2)
                      ++metTheOther;
              });
    EXPECT_EQ (metTheOther.load(), 2);
}

TEST (ParallelLoop, LoopsFromSeveralThreadsTakeTurns)
{
    ParallelLoop loop (3);
    std::atomic<int> failures { 0 };
    std::vector<std::thread> callers;
    for (int caller = 0; caller < 4; ++caller)
        callers.emplace_back (
            [&]
            {
                for (int round = 0; round < 200; ++round)
                {
                    // The counters belong to one caller's round, so an iteration lost or run twice
                    // between competing callers shows as a count other than 1.
                    std::vector<std::atomic<int>> calls (10);
                    loop.run (calls.size(), [&] (std::size_t i) { ++calls[i]; });
                    for (auto& count : calls)
                        failures += count.load() == 1 ? 0 : 1;
                }
            });
    for (auto& caller : callers)
        caller.join();
    EXPECT_EQ (failures.load(), 0);
}

TEST (ParallelLoop, IdleHelpersEndAndComeBackForTheNextLoop)
{
    ParallelLoop loop (3, std::chrono::milliseconds (50));
    EXPECT_EQ (loop.runningHelpers(), 0) << "no thread before the first loop";
    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::atomic<int>> calls (64);
        loop.run (calls.size(),
                  [&] (std::size_t i)
                  {
                      std::this_thread::sleep_for (std::chrono::microseconds (100));
                      ++calls[i];
                  });
        for (auto& count : calls)
            ASSERT_EQ (count.load(), 1) << "round " << round;
        // Read right after run, well within the idle limit of 50 milliseconds, so the helpers
        // should still be waiting for work.
        EXPECT_EQ (loop.runningHelpers(), 3) << "round " << round;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        // Helpers end in their own time, hence the polling; the 10 seconds only bound a failing
        // run.
        while (loop.runningHelpers() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        EXPECT_EQ (loop.runningHelpers(), 0) << "round " << round << ": idle helpers are still running";
    }
}

TEST (ParallelLoop, LoopsThatBeginAsHelpersEndRunWhole)
{
    // Helpers that end after a millisecond meet loops that begin just then.
    ParallelLoop loop (2, std::chrono::milliseconds (1));
    int failures = 0;
    for (int round = 0; round < 1000; ++round)
    {
        std::vector<std::atomic<int>> calls (4);
        loop.run (calls.size(), [&] (std::size_t i) { ++calls[i]; });
        for (auto& count : calls)
            failures += count.load() == 1 ? 0 : 1;
        // The pauses cycle through 0, 400, 800, 1200 and 1600 microseconds, on both sides of the
        // helpers' limit of 1 millisecond.
        std::this_thread::sleep_for (std::chrono::microseconds (round % 5 * 400));
    }
    EXPECT_EQ (failures, 0);
}
