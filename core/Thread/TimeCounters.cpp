#include "Thread/TimeCounters.h"

#include <time.h>

#if defined(__x86_64__) || defined(__i386__)
 #include <x86intrin.h>
#endif

namespace Corvane
{
// A 64-bit monotonic clock: it neither wraps nor jumps with the wall clock, so no offset
// correction is needed. Safe on any thread: no lock, no allocation.
double getMillisecondCounterHiRes() noexcept
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<double> (now.tv_sec) * 1000.0 + static_cast<double> (now.tv_nsec) / 1.0e6;
}

std::int64_t getMillisecondCounter() noexcept
{
    return static_cast<std::int64_t> (getMillisecondCounterHiRes());
}

std::uint64_t getMicrosecondCounter() noexcept
{
    return static_cast<std::uint64_t> (getMillisecondCounterHiRes() * 1000.0);
}

std::uint64_t getTimeStampCounter() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t> (now.tv_sec) * 1000000000u + static_cast<std::uint64_t> (now.tv_nsec);
#endif
}

double measureTimeStampCounterMegahertz (std::int32_t milliseconds)
{
    const auto startTime = getMillisecondCounterHiRes();
    const auto startCount = getTimeStampCounter();
    timespec pause { milliseconds / 1000, static_cast<long> (milliseconds % 1000) * 1000000L };
    ::nanosleep (&pause, nullptr);
    const auto elapsedMs = getMillisecondCounterHiRes() - startTime;
    const auto cycles = static_cast<double> (getTimeStampCounter() - startCount);
    return elapsedMs > 0.0 ? cycles / (elapsedMs * 1000.0) : 0.0;
}
} // namespace Corvane
