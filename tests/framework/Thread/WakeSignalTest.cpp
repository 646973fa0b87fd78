#include "Thread/WakeSignal.h"

#include <gtest/gtest.h>

#include <time.h>

#include <chrono>
#include <thread>

using namespace Corvane;
using namespace std::chrono_literals;

namespace
{
std::int64_t nanosecondsFromNow (std::chrono::nanoseconds delay)
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t> (now.tv_sec) * 1000000000 + now.tv_nsec + delay.count();
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

TEST (WakeSignal, WithoutAWakeTheSleepLastsToItsDeadline)
{
    WakeSignal signal;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE (signal.sleepUntil (nanosecondsFromNow (30ms), signal.getSequence()));
    EXPECT_GE (secondsSince (start), 0.029);
    // A deadline already past returns at once.
    EXPECT_FALSE (signal.sleepUntil (nanosecondsFromNow (-1ms), signal.getSequence()));
}

TEST (WakeSignal, AWakeEndsTheSleepAndNoWakeAfterTheSequenceWasReadIsLost)
{
    WakeSignal signal;

    // From another thread while the period thread sleeps.
    {
        const auto seen = signal.getSequence();
        std::thread waker ([&] {
            std::this_thread::sleep_for (20ms);
            signal.wake();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE (signal.sleepUntil (nanosecondsFromNow (10s), seen));
        EXPECT_LT (secondsSince (start), 5.0);
        waker.join();
    }

    // Work handed over while the last period ran, before the sleep began: no sleep at all.
    {
        const auto seen = signal.getSequence();
        signal.wake();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE (signal.sleepUntil (nanosecondsFromNow (10s), seen));
        EXPECT_LT (secondsSince (start), 5.0);
    }

    // A wake that came before the sequence was read belongs to work the period saw.
    {
        signal.wake();
        EXPECT_FALSE (signal.sleepUntil (nanosecondsFromNow (10ms), signal.getSequence()));
    }
}
