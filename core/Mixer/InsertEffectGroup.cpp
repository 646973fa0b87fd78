/*
 * Runs the effects of a rack as one unit. Children are made with the performance known so far and
 * started at once when the group is active; otherwise they wait for activateOnChain. The chain
 * index marks the active state, -1 meaning inactive. Each change of the list renews the positions
 * it has moved.
 */
#include "Mixer/InsertEffectGroup.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/MixerServices.h"
#include "Performance/Performance.h"

#include <algorithm>
#include <typeinfo>

namespace Corvane
{
InsertEffectGroup::InsertEffectGroup (ProductContext* product, std::int32_t kind, bool isOwnedByTrack, Track* track)
    : InsertEffectContainerInfo (product, kind), DynamicSizeObjectGroupBase ("Insert Effects"), ownedByTrack (isOwnedByTrack), ownerTrack (track)
{
}

InsertEffectGroup::~InsertEffectGroup()
{
    // The effects give their slots back through the container while it is still whole.
    if (const auto n = getNumChildren(); n > 0)
        deleteChildren (0, n, ChangeType::direct);
}

std::int32_t InsertEffectGroup::getMaxNumChildren() const { return SynthLimits::getMaxNumInsertEffectsPerRack(); }

std::int32_t InsertEffectGroup::getNumCreatableChildren (std::int32_t requested) const
{
    // The smaller limit wins: when the rack could take 5 more and the performance has room for 2,
    // the answer is 2.
    auto creatable = DynamicSizeObjectGroupBase::getNumCreatableChildren (requested);
    if (performance != nullptr)
        creatable = std::min (creatable, SynthLimits::getMaxNumPerformanceEffects() - performance->countInsertEffects());
    return creatable;
}

ServerObject* InsertEffectGroup::createChild (std::int32_t index)
{
    auto* effect = new DynamicInsertEffect (getChildNameForIndex (index), *this);
    effect->setPerformance (performance);
    effect->setIndex (index);
    return effect;
}

void InsertEffectGroup::renewIndicesFrom (std::int32_t index)
{
    for (auto i = std::max (0, index); i < getNumChildren(); ++i)
        if (auto* effect = getEffect (i))
            effect->setIndex (i);
}

void InsertEffectGroup::childrenAdded (std::int32_t index, std::int32_t count)
{
    DynamicSizeObjectGroupBase::childrenAdded (index, count);
    // Only the effects behind the new ones have moved, createChild having set the index of those:
    // 2 effects added at 1 renew from 3 on.
    renewIndicesFrom (index + count);
}

void InsertEffectGroup::childrenRemoved (std::int32_t index, std::int32_t count)
{
    DynamicSizeObjectGroupBase::childrenRemoved (index, count);
    // The effects behind the gap moved down into it, so renewing starts at the gap itself: with 2
    // removed at 1, the former effect 3 is now effect 1.
    renewIndicesFrom (index);
}

void InsertEffectGroup::childrenRearranged (const std::vector<std::int32_t>& newOrder)
{
    DynamicSizeObjectGroupBase::childrenRearranged (newOrder);
    // Positions and default names follow the moved effects.
    renewIndicesFrom (0);
}

void InsertEffectGroup::childAddedOnEngineThread (std::int32_t index)
{
    if (chainIndex == -1)
        return;
    if (auto* effect = getEffect (index))
        effect->startSounding (chainIndex);
}

DynamicInsertEffect* InsertEffectGroup::getEffect (std::int32_t index) const
{
    // Every period asks for every effect: the group makes its own children, so an exact type
    // check almost always answers without the dearer checked cast.
    auto* child = getChild (index);
    // The null test must come first, since typeid of a dereferenced null pointer throws.
    if (child != nullptr && typeid (*child) == typeid (DynamicInsertEffect))
        return static_cast<DynamicInsertEffect*> (child);
    return dynamic_cast<DynamicInsertEffect*> (child);
}

void InsertEffectGroup::setOwnerTrack (Track* track, Performance* trackPerformance)
{
    ownerTrack = track;
    // Without a track the group has no performance either, whatever the second argument says.
    setPerformance (track != nullptr ? trackPerformance : nullptr);
}

void InsertEffectGroup::setPerformance (Performance* newPerformance)
{
    performance = newPerformance;
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* effect = getEffect (i))
            effect->setPerformance (newPerformance);
    setSignalSelectorPerformance (newPerformance);
}

void InsertEffectGroup::activateOnChain (std::int32_t chain, const MixerServices& engineShares)
{
    // The shares are copied into the group, so that the pointer handed on stays valid after the
    // caller's own record is gone. They are set before the first effect starts.
    services = engineShares;
    setServices (&services);
    chainIndex = chain;
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* effect = getEffect (i))
            effect->startSounding (chain);
}

void InsertEffectGroup::deactivateAll()
{
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* effect = getEffect (i))
            effect->stopSounding();
    // From here on an effect added to the group stays silent until the next activateOnChain.
    chainIndex = -1;
}

void InsertEffectGroup::tickEffects (const ModulationSourceData* voices, std::uint8_t* slots, std::int32_t count)
{
    const auto n = getNumChildren();
    for (std::int32_t i = 0; i < count; ++i)
    {
        // With 3 effects and a count of 8, entries 0 to 2 come from the effects and 3 to 7 become
        // none. Effects at or beyond the count are not ticked.
        auto* effect = i < n ? getEffect (i) : nullptr;
        if (effect != nullptr)
            effect->tick (voices, slots[i]);
        else
            slots[i] = DynamicInsertEffect::none;
    }
}

std::array<std::int32_t, 3> InsertEffectGroup::sumHeldCosts() const
{
    std::array<std::int32_t, 3> sum {};
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* effect = getEffect (i))
        {
            const auto usage = effect->getCostUsage();
            for (std::size_t k = 0; k < sum.size(); ++k)
                sum[k] += usage[k];
        }
    return sum;
}

std::int32_t InsertEffectGroup::countEffectSlotsHeld() const
{
    std::int32_t held = 0;
    // An effect that has both a slot and a reservation counts once.
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* effect = getEffect (i); effect != nullptr && (effect->getSlotIndex() != DynamicInsertEffect::none || effect->hasReservation()))
            ++held;
    return held;
}
} // namespace Corvane
