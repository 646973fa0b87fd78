#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace Corvane
{
class SharedTimerThreadManager;

/** A millisecond timer that runs its callback on the shared timer thread. Its owner starts and
    stops it through the manager; it must be stopped before it is destroyed. */
class SharedThreadTimer
{
public:
    /** A stopped timer: countdown 0, interval 0, not in any list. */
    SharedThreadTimer() = default;

    /** Does not stop the timer: subclasses stop it (with waiting) in their own destructors. */
    virtual ~SharedThreadTimer() = default;

    SharedThreadTimer (const SharedThreadTimer&) = delete;
    SharedThreadTimer& operator= (const SharedThreadTimer&) = delete;

    /** The timer's work; runs on the timer thread with the timer lock released. */
    virtual void timerCallback() = 0;

    /** The interval in milliseconds; 0 while the timer is stopped, kept while it rests. Any
        thread may ask. */
    std::int32_t getInterval() const noexcept { return interval.load (std::memory_order_relaxed); }
    /** True while the timer rests (see `SharedTimerThreadManager::restTimer`). Any thread may ask. */
    bool isResting() const noexcept { return resting.load (std::memory_order_relaxed); }
    /** Lets the timer fire up to `milliseconds` after it is due (never before), so that the
        thread wakes once for timers due close together: for timers whose moment matters little,
        such as meters. 0 (the default): on time. */
    void allowLateBy (std::int32_t milliseconds) noexcept { lateness.store (milliseconds > 0 ? milliseconds : 0, std::memory_order_relaxed); }
    /** The lateness allowed, in milliseconds. */
    std::int32_t getAllowedLateness() const noexcept { return lateness.load (std::memory_order_relaxed); }

private:
    friend class SharedTimerThreadManager;

    std::int32_t countdown = 0;
    std::atomic<std::int32_t> interval { 0 };
    std::atomic<bool> resting { false }; // in the manager's list of resting timers rather than its running list
    std::atomic<std::int32_t> lateness { 0 };
    SharedThreadTimer* previous = nullptr;
    SharedThreadTimer* next = nullptr;
};

/** A timer that calls a stored function; an empty function throws std::bad_function_call when
    the timer fires. The timer is stopped (with waiting) before it is destroyed. */
std::unique_ptr<SharedThreadTimer> makeFunctionCallTimer (SharedTimerThreadManager& manager, std::function<void()> function);
} // namespace Corvane
