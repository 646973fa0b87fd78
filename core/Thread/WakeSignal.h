#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** Lets one thread sleep until a deadline and be woken the moment work is handed to it: the
    engine's period thread while the engine idles, the edit-transaction thread between edits. The
    sleeper reads the sequence before it looks for work and sleeps with it afterwards; a `wake` in
    between ends the sleep at once, so no work handed over meanwhile is overlooked. `wake` costs
    one atomic increment while nobody sleeps; the sleep is one futex wait, without spinning. */
class WakeSignal
{
public:
    /** A signal nobody sleeps on. */
    WakeSignal() = default;

    WakeSignal (const WakeSignal&) = delete;
    WakeSignal& operator= (const WakeSignal&) = delete;

    /** The number of wakes so far: read by the sleeper before it looks for work. */
    std::uint32_t getSequence() const noexcept { return sequence.load(); }

    /** The sleeping thread: sleeps until `deadlineNanoseconds` of the monotonic clock, or until a
        wake after `seenSequence` was read. Answers true when woken before the deadline. */
    bool sleepUntil (std::int64_t deadlineNanoseconds, std::uint32_t seenSequence) noexcept;

    /** Any thread: work waits for the sleeper; ends its sleep. */
    void wake() noexcept;

private:
    std::atomic<std::uint32_t> sequence { 0 };
    std::atomic<bool> sleeping { false };
};
} // namespace Corvane
