#include "Thread/ParallelLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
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
    for (const auto& [helpers, count] : std::vector<Case> { { 0, 7 }, { 3, 0 }, { 3, 1 }, { 3, 10 }, { 2, 1000 } })
    {
        ParallelLoop loop (helpers);
        // Twice: the second loop runs on helpers that waited since the first.
        for (int round = 0; round < 2; ++round)
        {
            std::unique_ptr<std::atomic<int>[]> calls (new std::atomic<int>[count + 1] {});
            loop.run (count,
                      [&] (std::size_t i)
                      {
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

TEST (ParallelLoop, EachIndexIsConsumedInOrderAfterItsPreparation)
{
    struct Case
    {
        int helpers;
        std::size_t count;
    };
    for (const auto& [helpers, count] : std::vector<Case> { { 0, 7 }, { 3, 0 }, { 3, 1 }, { 1, 10 }, { 2, 1000 } })
    {
        ParallelLoop loop (helpers);
        for (int round = 0; round < 2; ++round)
        {
            std::unique_ptr<std::atomic<int>[]> prepared (new std::atomic<int>[count + 1] {});
            std::vector<std::size_t> consumed;
            std::size_t consumedBeforePreparation = 0;
            const bool finished = loop.runInOrder (
                count,
                [&] (std::size_t i)
                {
                    std::this_thread::sleep_for (std::chrono::microseconds (i % 3 == 0 ? 200 : 0));
                    ++prepared[i];
                },
                [&] (std::size_t i)
                {
                    consumedBeforePreparation += prepared[i].load() == 1 ? 0 : 1;
                    consumed.push_back (i);
                    return true;
                });
            EXPECT_TRUE (finished);
            EXPECT_EQ (consumedBeforePreparation, 0u) << helpers << " helpers, " << count << " iterations";
            ASSERT_EQ (consumed.size(), count);
            for (std::size_t i = 0; i < count; ++i)
            {
                ASSERT_EQ (consumed[i], i);
                ASSERT_EQ (prepared[i].load(), 1) << helpers << " helpers, " << count << " iterations, index " << i;
            }
        }
    }
}

TEST (ParallelLoop, TheCallerConsumesWhileAHelperPreparesWhatFollows)
{
    ParallelLoop loop (1);
    std::atomic<bool> secondPrepared { false };
    bool sawIt = false;
    loop.runInOrder (
        2, [&] (std::size_t i) { secondPrepared = secondPrepared || i == 1; },
        [&] (std::size_t i)
        {
            // Alone, the caller would prepare the second index only after this returned.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (10);
            while (i == 0 && ! secondPrepared.load() && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
            sawIt = sawIt || (i == 0 && secondPrepared.load());
            return true;
        });
    EXPECT_TRUE (sawIt);
}

TEST (ParallelLoop, ARefusedIndexEndsTheLoopOnceThePreparationsBegunHaveEnded)
{
    struct Case
    {
        int helpers;
        bool throws;
    };
    for (const auto& [helpers, throws] : std::vector<Case> { { 0, false }, { 2, false }, { 2, true } })
    {
        ParallelLoop loop (helpers);
        std::atomic<int> running { 0 };
        std::atomic<int> begun { 0 };
        std::vector<std::size_t> consumed;
        bool finished = true;
        bool thrown = false;
        try
        {
            finished = loop.runInOrder (
                200,
                [&] (std::size_t)
                {
                    ++running;
                    ++begun;
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                    --running;
                },
                [&] (std::size_t i)
                {
                    consumed.push_back (i);
                    if (i == 3 && throws)
                        throw std::runtime_error ("refused");
                    return i != 3;
                });
        }
        catch (const std::runtime_error&)
        {
            thrown = true;
        }
        EXPECT_EQ (thrown, throws) << helpers << " helpers";
        EXPECT_EQ (finished, throws) << helpers << " helpers"; // a throw leaves it unassigned
        EXPECT_EQ (running.load(), 0) << helpers << " helpers";
        EXPECT_EQ (consumed, (std::vector<std::size_t> { 0, 1, 2, 3 }));
        EXPECT_LT (begun.load(), 200) << helpers << " helpers";

        // The runner is ready for the next loop.
        std::atomic<int> calls { 0 };
        loop.run (20, [&] (std::size_t) { ++calls; });
        EXPECT_EQ (calls.load(), 20);
    }
}
