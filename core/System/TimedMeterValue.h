#pragma once

#include "Engine/SharedThreadTimer.h"
#include "Parameter/ReadOnlyIntParameter.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
class SharedTimerThreadManager;

/** A read-only int meter refreshed on the shared timer thread at its interval. Producers on other
    threads write its pending value atomically; each tick publishes the read-out as a direct
    change and resets the pending value to the descriptor's lowest value.
    Stand-in: what the engine's meters need; the system-root issue adds the meters object with
    its children. */
class TimedMeterValue : public ReadOnlyIntParameter, public SharedThreadTimer
{
public:
    /** A stopped meter with this name, descriptor and interval in milliseconds, at the lowest value. */
    TimedMeterValue (const char* name, ParameterDescriptor& descriptor, std::int32_t intervalMs);

    /** Stops the timer (waiting) when it runs. */
    ~TimedMeterValue() override;

    /** Starts the refresh on the timer thread. */
    void start (SharedTimerThreadManager& timers);
    /** Stops the refresh, waiting for a running tick. */
    void stop();

    /** Replaces the pending value. */
    void setPending (std::int32_t value) noexcept { pending.store (value, std::memory_order_relaxed); }
    /** Raises the pending value to at least `value` (an atomic maximum). */
    void raisePending (std::int32_t value) noexcept;
    /** The pending value. */
    std::int32_t getPending() const noexcept { return pending.load (std::memory_order_relaxed); }

    /** Publishes the read-out and resets the pending value. */
    void timerCallback() override;

protected:
    /** Runs before each read-out; nothing by default. */
    virtual void prepareTick() {}
    /** The value to publish; the pending value by default. */
    virtual std::int32_t computeReadout (std::int32_t pendingValue) { return pendingValue; }

private:
    std::int32_t intervalMs;
    std::atomic<std::int32_t> pending;
    std::atomic<SharedTimerThreadManager*> timers { nullptr };
};
} // namespace Corvane
