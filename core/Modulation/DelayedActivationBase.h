#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** The state of something that takes a fixed cost while active, when the cost may be granted
    only a few ticks later: the pending step happens at the first tick at which `isDue` holds. */
class DelayedActivationBase
{
public:
    /** The activation states. */
    enum State : std::int32_t
    {
        inactive = 0,
        activationPending = 1,
        active = 2,
        deactivationPending = 3
    };

    virtual ~DelayedActivationBase() = default;

    /** The pending activation happened. */
    virtual void onActivate() = 0;
    /** The object becomes inactive and gives back its cost. */
    virtual void onDeactivate() = 0;
    /** Whether the pending step may happen now: the tick counter has passed the due tick. */
    virtual bool isDue() { return currentTick() - dueTick > 0; }

    /** The current state. */
    std::int32_t getActivationState() const noexcept { return activationState.load (std::memory_order_acquire); }

protected:
    /** The engine's sub-rate tick count, 0 without a counter. */
    std::int32_t currentTick() const noexcept { return tickCounter != nullptr ? tickCounter->load (std::memory_order_relaxed) : 0; }

    /** The engine's sub-rate tick counter, set when an activation is scheduled. */
    const std::atomic<std::int32_t>* tickCounter = nullptr;
    /** The activation state. */
    std::atomic<std::int32_t> activationState { inactive };
    /** The tick from which the pending step may happen. */
    std::int32_t dueTick = 0;
    /** A deactivation was asked for while the activation was pending. */
    bool deactivateWhenActive = false;
};
} // namespace Corvane
