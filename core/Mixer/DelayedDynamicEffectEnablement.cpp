/*
 * Holds the fixed mixer cost of one insert effect's algorithm from reservation to release.
 * requestActivation reserves under the accounting mutex and starts the activation, and isDue turns
 * the reservation into a commitment. Changes of Enable or type request a deactivation; the owning
 * effect's tick calls onDeactivate once its slot has acknowledged the fade, and that releases the
 * cost and tries to reserve again. The ledger is changed only while the mutex is held.
 */
#include "Mixer/DelayedDynamicEffectEnablement.h"

#include "Catalogue/ResourceAccountingMutex.h"
#include "Mixer/DynamicInsertEffect.h"
#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/MixerServices.h"
#include "Mixer/InsertEffectContainerInfo.h"
#include "Mixer/Track.h"

namespace Corvane
{
namespace
{
constexpr std::int32_t fadeTicks = 2;
} // namespace

void DelayedDynamicEffectEnablement::requestActivation()
{
    auto* object = owner.getTypedObject();
    const auto* services = owner.getContainer().getServices();
    if (object == nullptr || ! object->isEnabled() || services == nullptr || services->ledger == nullptr)
        return;
    setTickCounter (services->tickCounter);

    bool mustWait = false;
    bool reserved = false;
    {
        const std::lock_guard lock (resourceAccountingMutex());
        const auto* algorithm = object->getConfiguration().algorithm;
        // Without an algorithm the amount reserved is 0.
        reserved = tracker.allocate (*services->ledger, algorithm != nullptr ? algorithm->getFixedMixerCost() : 0, mustWait);
    }
    if (! reserved)
    {
        // Disabling happens outside the accounting mutex.
        auto& container = owner.getContainer();
        if (container.isOwnedByTrack())
        {
            if (auto* track = container.getOwnerTrack())
                track->disableForInsufficientCost ("Insufficient Fixed Cost For Insert Effect");
        }
        else
            object->switchOffAsync();
        return;
    }
    startActivation (mustWait);
}

bool DelayedDynamicEffectEnablement::isDue()
{
    const auto* services = owner.getContainer().getServices();
    const std::lock_guard lock (resourceAccountingMutex());
    // Committing only from the reserved state lets onActivate call this again without committing
    // twice.
    if (tracker.getState() == FixedCostAllocationTrackerBase::State::reserved && services != nullptr)
        tracker.commit (*services->ledger);
    return tracker.getState() == FixedCostAllocationTrackerBase::State::committed;
}

void DelayedDynamicEffectEnablement::onActivate()
{
    isDue();
    if (auto* object = owner.getTypedObject())
        object->onActivated();
}

void DelayedDynamicEffectEnablement::onDeactivate()
{
    // The old algorithm's amount leaves the tracker before requestActivation reserves for the
    // object now in place, which may have another cost.
    releaseCost();
    requestActivation();
}

void DelayedDynamicEffectEnablement::releaseCost()
{
    releaseTracker();
    resetActivation();
    if (auto* object = owner.getTypedObject())
        object->onDeactivated();
}

void DelayedDynamicEffectEnablement::releaseTracker()
{
    const auto* services = owner.getContainer().getServices();
    const std::lock_guard lock (resourceAccountingMutex());
    if (services != nullptr && services->ledger != nullptr)
        tracker.release (*services->ledger);
}

void DelayedDynamicEffectEnablement::enableChanged()
{
    if (getActivationState() == inactive)
    {
        requestActivation();
        return;
    }
    auto* object = owner.getTypedObject();
    // An enabled effect that is not fading keeps its cost. With a deactivation already pending,
    // switching Enable back on does not cancel it; onDeactivate reserves again afterwards.
    if (getActivationState() != pendingDeactivation && object != nullptr && object->isEnabled())
        return;
    requestDeactivation (fadeTicks);
}

void DelayedDynamicEffectEnablement::typeChanged()
{
    if (getActivationState() == inactive)
        requestActivation();
    else
        requestDeactivation (fadeTicks);
}
} // namespace Corvane
