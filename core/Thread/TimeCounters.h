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
} // namespace Corvane
