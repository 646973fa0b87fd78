#pragma once

#include "Engine/SharedThreadTimer.h"
#include "Parameter/ReadOnlyIntParameter.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace Corvane
{
class ProductContext;
class SharedTimerThreadManager;

/** A read-only int meter refreshed on the shared timer thread once per interval, so that a
    quantity which changes far too often to publish reaches the clients at most once per interval.
    Producers on other threads write its pending value atomically; each tick takes the pending
    value and resets it to the descriptor's lowest value in one exchange, so no update is lost,
    and publishes the read-out as a direct change. */
class TimedMeterValue : public ReadOnlyIntParameter, public SharedThreadTimer
{
public:
    /** A stopped meter with this name, descriptor and interval in milliseconds, at the lowest value. */
    TimedMeterValue (const char* name, ParameterDescriptor& descriptor, std::int32_t intervalMs);

    /** Stops the timer, waiting for a running tick. */
    ~TimedMeterValue() override;

    /** Starts the refresh on the timer thread, unless started: clears the pending value and starts
        the timer, directly or, with `throughEngine`, by an action on the tree's edit queue, so
        that it starts on the engine side. The ticks publish through `owner`, or else through the
        product the meter is under now: a meter that joins its tree after the start names it, since
        the timer thread never walks the tree's parents. */
    void start (SharedTimerThreadManager& timers, bool throughEngine = false, ProductContext* owner = nullptr);
    /** Stops the refresh: the next tick publishes the lowest value and stops the timer. */
    void stop();
    /** Stops the timer at once, waiting for a running tick; for teardown. A tick waiting for the
        object-tree lock gives up, so the caller may hold that lock (a deleted meter's does). */
    void stopTimerAndWait();
    /** Lets the meter rest while `quiet` answers true (on the timer thread, after a tick) and the
        tick's read-out was the one before's: its timer rests until the engine's first busy period
        wakes it (see `SharedTimerThreadManager::restTimer`). For meters that follow the voices, so
        that an idle instrument's timer thread sleeps. Set before `start`. */
    void restWhile (std::function<bool()> quiet) { quietSource = std::move (quiet); }

    /** True between `start` and `stop`. */
    bool isStarted() const noexcept { return started.load(); }

    /** Replaces the pending value. */
    void setPending (std::int32_t value) noexcept { pending.store (value, std::memory_order_relaxed); }
    /** Raises the pending value to at least `value` (an atomic maximum). */
    void raisePending (std::int32_t value) noexcept;
    /** The pending value. */
    std::int32_t getPending() const noexcept { return pending.load (std::memory_order_relaxed); }
    /** Stores the lowest value into pending and answers the previous pending value. */
    std::int32_t resetPending() noexcept;

    /** The interval in milliseconds. */
    std::int32_t getIntervalMs() const noexcept { return intervalMs; }

    /** Publishes the read-out of the pending value; once stopped, stops the timer and publishes
        the lowest value instead. */
    void timerCallback() override;

protected:
    /** Runs before each read-out; nothing by default. */
    virtual void prepareTick() {}
    /** The value to publish; the pending value by default. */
    virtual std::int32_t computeReadout (std::int32_t pendingValue) { return pendingValue; }

    /** The pending value itself, for producers with their own atomic rule. */
    std::atomic<std::int32_t>& pendingValue() noexcept { return pending; }

private:
    void publish (std::int32_t value);

    std::int32_t intervalMs;
    std::atomic<std::int32_t> pending;
    std::atomic<bool> started { false };
    std::atomic<SharedTimerThreadManager*> timers { nullptr };
    std::atomic<ProductContext*> product { nullptr };
    // No int32 read-out: nothing queued, or no tick yet.
    static constexpr std::int64_t noValue = std::int64_t { 1 } << 32;
    // The last value the timer thread queued for the edit queue to set; set directly, no value.
    std::atomic<std::int64_t> queuedValue { noValue };
    std::function<bool()> quietSource;
    std::int64_t lastReadout = noValue; // the timer thread's
};
} // namespace Corvane
