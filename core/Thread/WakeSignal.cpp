#include "Thread/WakeSignal.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace Corvane
{
namespace
{
std::int64_t monotonicNanoseconds() noexcept
{
    timespec now {};
    ::clock_gettime (CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t> (now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::uint32_t* futexWord (std::atomic<std::uint32_t>& word) noexcept
{
    static_assert (sizeof (std::atomic<std::uint32_t>) == sizeof (std::uint32_t) && std::atomic<std::uint32_t>::is_always_lock_free);
    return reinterpret_cast<std::uint32_t*> (&word);
}
} // namespace

bool WakeSignal::sleepUntil (std::int64_t deadlineNanoseconds, std::uint32_t seenSequence) noexcept
{
    // Announced before the sequence is compared (by the kernel, under its lock): a waker either
    // sees the sleeper or its increment is seen, never neither.
    sleeping.store (true);
    const timespec deadline { static_cast<time_t> (deadlineNanoseconds / 1000000000), static_cast<long> (deadlineNanoseconds % 1000000000) };
    bool woken = false;
    for (;;)
    {
        if (sequence.load() != seenSequence)
        {
            woken = true;
            break;
        }
        // The bitset form takes an absolute time of the monotonic clock.
        const auto result = ::syscall (SYS_futex, futexWord (sequence), FUTEX_WAIT_BITSET_PRIVATE, seenSequence, &deadline, nullptr,
                                       FUTEX_BITSET_MATCH_ANY);
        if (result == -1 && errno == ETIMEDOUT)
            break;
        // Woken, or interrupted, or the word had moved on: looked at again above. A spurious
        // return with time left sleeps again.
        if (sequence.load() == seenSequence && monotonicNanoseconds() >= deadlineNanoseconds)
            break;
    }
    sleeping.store (false);
    return woken;
}

void WakeSignal::wake() noexcept
{
    sequence.fetch_add (1);
    if (sleeping.load())
        ::syscall (SYS_futex, futexWord (sequence), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}
} // namespace Corvane
