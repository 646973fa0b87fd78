#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** Lets an idle period thread sleep through several periods and be woken the moment work is
    handed to the engine. The period thread reads the sequence before it renders a period and
    sleeps with it afterwards; a `wake` in between ends the sleep at once, so no work handed over
    while the period ran is overlooked. `wake` costs one atomic increment while nobody sleeps. */
class EngineWakeSignal
{
public:
    /** A signal nobody sleeps on. */
    EngineWakeSignal() = default;

    EngineWakeSignal (const EngineWakeSignal&) = delete;
    EngineWakeSignal& operator= (const EngineWakeSignal&) = delete;

    /** The number of wakes so far: read by the period thread before it looks for work. */
    std::uint32_t getSequence() const noexcept { return sequence.load(); }

    /** Period thread: sleeps until `deadlineNanoseconds` of the monotonic clock, or until a wake
        after `seenSequence` was read. Answers true when woken before the deadline. */
    bool sleepUntil (std::int64_t deadlineNanoseconds, std::uint32_t seenSequence) noexcept;

    /** Any thread: work waits for the engine; ends the period thread's sleep. */
    void wake() noexcept;

private:
    std::atomic<std::uint32_t> sequence { 0 };
    std::atomic<bool> sleeping { false };
};
} // namespace Corvane
