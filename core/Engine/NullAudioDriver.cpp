#include "Engine/NullAudioDriver.h"

#include "Thread/WakeSignal.h"

#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <iostream>
#include <ostream>

namespace Corvane
{
namespace
{
constexpr double periodNanoseconds = static_cast<double> (NullAudioDriver::periodNanosecondsTimesThree) / 3.0;

std::int64_t monotonicNanoseconds() noexcept
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t> (now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The kernel may delay a sleeper's wake-up by its timer slack (50 us by default) to group it
// with others; a period thread wants its deadline.
void prepareForDeadlines() noexcept
{
    ::prctl (PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

// The number of periods whose deadline has come by `now`.
std::int64_t periodsDueBy (std::int64_t start, std::int64_t now) noexcept
{
    return now < start ? 0 : (now - start) * 3 / NullAudioDriver::periodNanosecondsTimesThree + 1;
}

void sleepUntil (std::int64_t nanoseconds) noexcept
{
    const timespec deadline { static_cast<time_t> (nanoseconds / 1000000000), static_cast<long> (nanoseconds % 1000000000) };
    while (::clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) != 0)
    {
    }
}
} // namespace

NullAudioDriver::NullAudioDriver (AudioThreadManager& threadManager)
    : Thread ("NullAudioDriver"), manager (threadManager)
{
    for (std::size_t channel = 0; channel < input.size(); ++channel)
    {
        inputPointers[channel] = input[channel].data();
        outputPointers[channel] = output[channel].data();
    }
}

NullAudioDriver::~NullAudioDriver()
{
    stopDriver();
}

void NullAudioDriver::prepareThreads()
{
    if (threadsPrepared)
        return;
    manager.setPeriodThread();
    if (manager.isMultiThreaded())
        manager.start();
    threadsPrepared = true;
}

void NullAudioDriver::startDriver()
{
    // The clock serves the engine's work from its first period on.
    manager.setStepped (false, true);
    startThread (9);
}

void NullAudioDriver::stopDriver()
{
    const bool clocked = isThreadRunning();
    if (clocked)
    {
        signalThreadShouldExit();
        manager.getWakeSignal().wake();
    }
    stopThread (5000);
    // A second stop (the destructor's) may come after the manager has gone: it touches nothing.
    if (! clocked && ! threadsPrepared)
        return;
    // Nobody renders from now on but a caller that steps: the engine's work runs in place.
    manager.setStepped (true, false);
    if (threadsPrepared)
    {
        manager.stop();
        threadsPrepared = false;
    }
}

void NullAudioDriver::pauseStepping()
{
    manager.setStepped (true, false);
}

void NullAudioDriver::resumeStepping()
{
    manager.setStepped (true, true);
}

void NullAudioDriver::renderOne (float lateness)
{
    for (auto& channel : output)
        std::fill (channel.begin(), channel.end(), 0.0f);

    const auto headroom = std::max (bufferPeriods - lateness, 0.0f);
    const auto start = monotonicNanoseconds();
    manager.renderPeriod (inputPointers.data(), outputPointers.data(), lastLoadRatio, headroom);
    lastLoadRatio = static_cast<float> (static_cast<double> (monotonicNanoseconds() - start) / periodNanoseconds);

    if (periodsRendered.fetch_add (1) == 0 && firstPeriodCallback)
        firstPeriodCallback();
}

void NullAudioDriver::renderPeriods (std::int32_t count)
{
    prepareThreads();
    // Between two calls the engine's work waits for the next: this thread holds the engine.
    manager.setStepped (true, true);
    for (std::int32_t i = 0; i < count; ++i)
        renderOne (0.0f);
}

void NullAudioDriver::reportLoss (std::int64_t lost, LogRateLimiter::Clock::time_point now, std::ostream& log)
{
    lostPeriods.fetch_add (lost);
    unreportedLoss += lost;

    std::uint64_t heldBack = 0;
    if (! lossLog.admit (now, heldBack))
        return;

    log << "NullAudioDriver: fell more than " << static_cast<int> (bufferPeriods) << " periods behind; "
        << unreportedLoss << " periods skipped";
    if (heldBack > 0)
        log << "; " << heldBack << " such lines held back";
    log << "\n";
    unreportedLoss = 0;
}

void NullAudioDriver::run()
{
    prepareForDeadlines();
    prepareThreads();
    auto& wakeSignal = manager.getWakeSignal();

    const auto start = monotonicNanoseconds();
    std::int64_t period = 0;
    std::uint32_t seen = 0;
    bool resting = false;

    while (! threadShouldExit())
    {
        const auto deadline = deadlineOf (start, period);
        std::int64_t batch = 1;
        double lateness = 0.0;

        if (resting)
        {
            // Nobody hears an idle engine's periods come late: the thread sleeps through them and
            // renders them together, and whoever hands the engine work ends the rest at once.
            const auto restEnd = deadlineOf (start, period + restPeriods - 1);
            inRest.store (true);
            const bool woken = wakeSignal.sleepUntil (restEnd, seen);
            inRest.store (false);
            if (threadShouldExit())
                break;
            restsTaken.fetch_add (1);
            // Work that came before this period's time waits for it, as without the rest.
            if (woken)
            {
                restsEndedByWake.fetch_add (1);
                sleepUntil (deadline);
            }
            const auto now = monotonicNanoseconds();
            batch = std::max<std::int64_t> (1, periodsDueBy (start, now) - period);
            // The periods that passed while resting count as on time; a rest that ends late is late.
            lateness = woken ? 0.0 : static_cast<double> (now - restEnd) / periodNanoseconds;
        }
        else
        {
            sleepUntil (deadline);
            lateness = static_cast<double> (monotonicNanoseconds() - deadline) / periodNanoseconds;
        }

        lateness = std::max (lateness, 0.0);
        if (lateness > largestLateness.load())
            largestLateness.store (lateness);

        if (lateness > bufferPeriods)
        {
            const auto lost = static_cast<std::int64_t> (lateness);
            reportLoss (lost, LogRateLimiter::Clock::now(), std::cerr);
            // The whole periods missed are dropped; the rest stays on the original grid, so that
            // no fraction of a period is lost with them.
            period += lost;
            batch = std::max<std::int64_t> (1, batch - lost);
            lateness -= static_cast<double> (lost);
        }

        for (std::int64_t i = 0; i < batch && ! threadShouldExit(); ++i)
        {
            // Read before the period: a wake while it runs ends the rest that may follow.
            seen = wakeSignal.getSequence();
            renderOne (static_cast<float> (lateness));
            ++period;
        }

        resting = manager.mayRest();
    }
}
} // namespace Corvane
