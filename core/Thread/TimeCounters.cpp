#include "Thread/TimeCounters.h"

#include <time.h>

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
} // namespace Corvane
