/*
 * Moves an object between being current, released, held, fading and stopped, and ramps its gain to
 * match. The state-changing calls choose a state and a gain step; tick counts down the hold,
 * applies the step and stops a faded machine once its silence has lasted. Deactivating puts the
 * machine in the environment's list; stopping, resetting or reactivating takes it out.
 */
#include "Engine/HvtStateMachine.h"

#include <algorithm>

namespace Corvane
{
HvtStateMachine::HvtStateMachine (Environment& shared, std::int32_t mode)
    : environment (shared)
{
    if (mode == 1)
        activate();
}

HvtStateMachine::~HvtStateMachine() { withdraw(); }

void HvtStateMachine::withdraw()
{
    if (registered.load())
        environment.unregisterMachine (*this);
}

void HvtStateMachine::initialise (std::int32_t mode)
{
    if (mode == 0)
        clearState();
    else if (mode == 1)
        activate();
}

void HvtStateMachine::activate()
{
    if (state == idle)
    {
        // From idle the object starts at full gain without a fade-in; from inactive or holding
        // neither branch runs, so gain and step carry on.
        gainStep = 1;
        gain = kHvtUnityGain;
    }
    else if (state == fading || state == stopped)
        gainStep = std::max ((kHvtUnityGain - gain) / kHvtFadeInTicks, 1);

    state = active;
    clearFlags();
}

void HvtStateMachine::deactivate()
{
    if (state != active)
        return;

    environment.registerMachine (*this);

    if (areAllNotesReleased())
    {
        if (shouldHoldAfterRelease())
            hold (environment.getHoldTimeTicks());
        else
            startFade (kHvtDeselectFadeTicks);
    }
    else
        state = inactive;
}

void HvtStateMachine::startHold()
{
    hold (environment.getHoldTimeTicks());
}

void HvtStateMachine::hold (std::int32_t ticks) noexcept
{
    state = holding;
    holdTicksRemaining = ticks;
}

void HvtStateMachine::startFade (std::int32_t ticks) noexcept
{
    // The divisor ticks must not be 0. From full gain over 23 ticks the step is -46684427, which
    // leaves 3 at the end; the silence threshold in tick turns that into 0.
    const auto step = std::min (-(gain / ticks), -1);

    if (state != fading)
    {
        state = fading;
        gainStep = step;
        // An already silent machine never makes the change to silence that tick looks for, so the
        // mark is set here.
        if (gain == 0)
            silentFromTick = environment.getPeriodCount() + 1;
    }
    else if (step < gainStep)
        gainStep = step; // a running fade is never slowed down
}

void HvtStateMachine::forceFade()
{
    if (state == idle || state == stopped)
        return;
    if (state == active)
        environment.registerMachine (*this);
    startFade (kHvtForcedFadeTicks);
    fadeForced = true;
}

void HvtStateMachine::stopNow()
{
    if (state == idle || state == stopped)
        return;
    environment.unregisterMachine (*this);
    startFade (1);
    cutForReclaim = true;
}

void HvtStateMachine::stop()
{
    environment.unregisterMachine (*this);
    state = stopped;
}

void HvtStateMachine::resetToIdle()
{
    environment.unregisterMachine (*this);
    clearState();
}

void HvtStateMachine::reactivate()
{
    environment.unregisterMachine (*this);
    activate();
}

void HvtStateMachine::clearState() noexcept
{
    state = idle;
    clearFlags();
    gain = 0;
    gainStep = -1;
}

void HvtStateMachine::tick()
{
    if (state == holding)
    {
        // After hold (2), two ticks count down and the third starts the fade, applying its first
        // step below.
        if (holdTicksRemaining != 0)
            --holdTicksRemaining;
        else
            startFade (kHvtHoldExpiryFadeTicks);
    }

    // Signed 32-bit difference: the period counter wraps.
    if (state == fading && gain == 0
        && static_cast<std::int32_t> (static_cast<std::uint32_t> (environment.getPeriodCount()) - static_cast<std::uint32_t> (silentFromTick)) > 0)
    {
        // If the gain reached 0 at period 100, this runs at 102 at the earliest. Whoever walks the
        // list while ticking must allow for the entry leaving it.
        environment.unregisterMachine (*this);
        state = stopped;
    }

    if (gainStep < 0)
    {
        const bool wasSounding = gain != 0;
        gain += gainStep;
        if (gain <= kHvtSilenceThreshold)
            gain = 0;
        if (wasSounding && gain == 0)
            silentFromTick = environment.getPeriodCount() + 1;
    }
    else
        gain += std::min (gainStep, kHvtUnityGain - gain);
}

float HvtStateMachine::getOutputGain() const noexcept
{
    const auto g = static_cast<double> (gain);
    return static_cast<float> (g * g * 0x1.0p-60);
}
} // namespace Corvane
