#pragma once

#include <cstdint>

namespace Corvane
{
/** Milliseconds on a monotonic clock that never goes backwards (truncated). */
std::int64_t getMillisecondCounter() noexcept;

/** Milliseconds on the same clock, with sub-millisecond resolution. */
double getMillisecondCounterHiRes() noexcept;

/** `getMillisecondCounterHiRes` times 1000, truncated. */
std::uint64_t getMicrosecondCounter() noexcept;

/** The processor's time-stamp counter, in the cycles that processing costs are counted in; where
    the processor has none, nanoseconds of the monotonic clock. */
std::uint64_t getTimeStampCounter() noexcept;

/** The time-stamp counter's rate in MHz, measured against the monotonic clock over about
    `milliseconds`. */
double measureTimeStampCounterMegahertz (std::int32_t milliseconds = 20);
} // namespace Corvane
