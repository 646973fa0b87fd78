#pragma once

#include <atomic>
#include <cstdint>

namespace Corvane
{
/** The delayed activation of an engine resource holder: activation may wait until the engine's
    tick counter has passed a due tick, and deactivation may wait until a fade is over. The owner
    says when it is due and what activating and deactivating mean. */
class DelayedActivationBase
{
public:
    /** The activation states. */
    enum ActivationState : std::int32_t
    {
        inactive = 0,
        pendingActivation = 1,
        active = 2,
        pendingDeactivation = 3
    };

    /** Nothing to release. */
    virtual ~DelayedActivationBase() = default;

    /** The resource became active. */
    virtual void onActivate() = 0;
    /** The resource is given up; the owner resets the state with `resetActivation`. */
    virtual void onDeactivate() = 0;
    /** True when a pending activation may complete; by default once the due tick has passed. */
    virtual bool isDue() { return hasPassedDueTick(); }

    /** Starts an activation: pending until `delayTicks` ticks have passed when `mustWait`, else
        active at once (and deactivated right away when that was asked for meanwhile). */
    void startActivation (bool mustWait, std::int32_t delayTicks = 2)
    {
        if (mustWait)
        {
            activationState = pendingActivation;
            dueTick = currentTick() + delayTicks;
            return;
        }
        completeActivation();
    }

    /** A pending activation ends in a deactivation; an active one deactivates after `delayTicks`. */
    void requestDeactivation (std::int32_t delayTicks)
    {
        if (activationState == pendingActivation)
            deactivationRequested = true;
        else if (activationState == active)
        {
            activationState = pendingDeactivation;
            dueTick = currentTick() + delayTicks;
        }
    }

    /** Once per engine tick: completes a due activation or a deactivation whose delay is over. */
    void pollActivation()
    {
        if (activationState == pendingActivation && isDue())
            completeActivation();
        else if (activationState == pendingDeactivation && hasPassedDueTick())
            onDeactivate();
    }

    /** Back to inactive with no deactivation asked for. */
    void resetActivation() noexcept
    {
        activationState = inactive;
        deactivationRequested = false;
    }

    /** The state. */
    ActivationState getActivationState() const noexcept { return activationState; }
    /** True while active or deactivating: the resource is held. */
    bool isActiveOrDeactivating() const noexcept { return activationState == active || activationState == pendingDeactivation; }
    /** Uses the engine's tick counter (not owned); null reads tick 0. */
    void setTickCounter (const std::atomic<std::int32_t>* counter) noexcept { tickCounter = counter; }
    /** The engine tick now. */
    std::int32_t currentTick() const noexcept { return tickCounter != nullptr ? tickCounter->load() : 0; }
    /** True when the tick count is past the due tick (strictly). */
    bool hasPassedDueTick() const noexcept { return currentTick() - dueTick > 0; }

private:
    void completeActivation()
    {
        activationState = active;
        onActivate();
        if (deactivationRequested)
            onDeactivate();
    }

    const std::atomic<std::int32_t>* tickCounter = nullptr;
    ActivationState activationState = inactive;
    std::int32_t dueTick = 0;
    bool deactivationRequested = false;
};
} // namespace Corvane
