#pragma once

#include "Engine/FixedCostAllocationTrackerBase.h"
#include "Object/DelayedActivationBase.h"

#include <cstdint>

namespace Corvane
{
class DynamicInsertEffect;

/** The fixed mixer cost of an insert effect's algorithm, held while its "Enable" is on and the
    effect holds a slot. Reserving may wait two ticks; letting go waits until the slot has faded
    the algorithm out, after which an effect that is still enabled reserves again. */
class DelayedDynamicEffectEnablement : public DelayedActivationBase
{
public:
    /** The enablement of `owner`. */
    explicit DelayedDynamicEffectEnablement (DynamicInsertEffect& owner) noexcept : owner (owner) {}
    /** The cost must have been released. */
    ~DelayedDynamicEffectEnablement() override = default;

    /** Reserves the algorithm's cost when the effect is enabled; a refused cost disables the
        owning track or switches the effect's own "Enable" off. */
    void requestActivation();
    /** Commits the reservation; true once committed. */
    bool isDue() override;
    /** Commits and tells the effect object. */
    void onActivate() override;
    /** Releases the cost, tells the effect object, then reserves again when still enabled. */
    void onDeactivate() override;
    /** Releases the cost and goes inactive without reserving again. */
    void releaseCost();

    /** "Enable" of the effect object changed (only while the effect holds a slot). */
    void enableChanged();
    /** The effect object was replaced (only while the effect holds a slot): the old algorithm
        fades out first whatever its "Enable", the new one reserves afterwards. */
    void typeChanged();

    /** The cost held, reserved or committed. */
    std::int32_t getHeldCost() const noexcept { return tracker.getAmount(); }
    /** What the tracker holds. */
    FixedCostAllocationTrackerBase::State getTrackerState() const noexcept { return tracker.getState(); }

private:
    void releaseTracker();

    DynamicInsertEffect& owner;
    FixedMixerCostAllocationTracker tracker;
};
} // namespace Corvane
