/*
 * Keeps the typed lane slots of a step generator and two tables derived from them: the number of
 * lanes per type and the order in which lanes are processed. Adding or removing slots, or changing
 * a type's maximum, recounts the types and tells each slot which types it may take. Adding,
 * removing and new priorities also rebuild the order, which is read through getProcessingIndex.
 */
#include "Sequencing/RhythmicStepGeneratorLaneList.h"

#include <algorithm>
#include <numeric>

namespace Corvane
{
RhythmicStepGeneratorLaneList::RhythmicStepGeneratorLaneList (const char* name, bool loopOnlyLanes)
    : DynamicSizeObjectGroupBase (name), loopOnly (loopOnlyLanes)
{
    // Until priorities are set, each type's own number is its priority, so lower types run
    // earlier.
    std::iota (priority.begin(), priority.end(), 0);
    std::iota (order.begin(), order.end(), 0);
}

const char* RhythmicStepGeneratorLaneList::getChildTypeName() const
{
    return ZubiProtocolMessage::RhythmicStepGeneratorLane::descriptor()->name().c_str();
}

std::int32_t RhythmicStepGeneratorLaneList::getMaxNumChildren() const { return maxNumLanes; }

std::int32_t RhythmicStepGeneratorLaneList::getNumCreatableChildren (std::int32_t requested) const
{
    // Type 0 adds no allowance, yet slots of type 0 count in n. With maxima adding up to 8, four
    // slots present and five requested, the result is min(5, 4, 2) = 2. The outer max covers
    // maxima lowered below the present count.
    const auto n = getNumChildren();
    const auto allowed = std::accumulate (maximum.begin() + 1, maximum.end(), 0);
    return std::max (std::min ({ requested, allowed - n, std::max (maxNumLanes - n, 0) }), 0);
}

ServerObject* RhythmicStepGeneratorLaneList::createChild (std::int32_t index)
{
    // A new slot takes the smallest lane index that no other slot carries, so that no two lanes
    // walk the same position record after a slot in the middle was removed. The slots of one batch
    // are not children until the whole batch is inserted, so their indices are held until then.
    std::uint32_t used = batchLaneIndices;
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* lane = getLane (i))
            used |= 1u << (lane->getLaneIndex() & 31);

    std::int32_t laneIndex = 0;
    // With indices 0, 1 and 3 in use this stops at 2. It goes no further than 5 even when that is
    // taken, so unique indices depend on the six-slot limit being kept.
    while (laneIndex < maxNumLanes - 1 && (used & (1u << laneIndex)) != 0)
        ++laneIndex;

    batchLaneIndices |= 1u << laneIndex;
    return new DynamicRhythmicStepGeneratorLane (getChildNameForIndex (index), this, laneIndex, loopOnly);
}

void RhythmicStepGeneratorLaneList::childrenAdded (std::int32_t index, std::int32_t count)
{
    // The batch is now among the children, where createChild finds its indices by scanning, so the
    // reservations can go.
    batchLaneIndices = 0;
    DynamicSizeObjectGroupBase::childrenAdded (index, count);
    updateTypeAvailability();
    rebuildProcessingOrder();
}

void RhythmicStepGeneratorLaneList::childrenRemoved (std::int32_t index, std::int32_t count)
{
    batchLaneIndices = 0;
    DynamicSizeObjectGroupBase::childrenRemoved (index, count);
    updateTypeAvailability();
    rebuildProcessingOrder();
}

void RhythmicStepGeneratorLaneList::setMaxLanesOfType (std::int32_t type, std::int32_t count)
{
    // Type 0 and numbers beyond the table are ignored, and a negative count becomes 0. Lowering a
    // maximum removes no lane.
    if (type >= 1 && type < static_cast<std::int32_t> (maximum.size()))
        maximum[static_cast<std::size_t> (type)] = std::max (count, 0);
    updateTypeAvailability();
}

void RhythmicStepGeneratorLaneList::setPriorities (const std::array<std::int32_t, 16>& newPriorities)
{
    priority = newPriorities;
    rebuildProcessingOrder();
}

DynamicRhythmicStepGeneratorLane* RhythmicStepGeneratorLaneList::getLane (std::int32_t index) const
{
    // The cast is unchecked and relies on the children being the kind createChild makes.
    return index >= 0 && index < getNumChildren() ? static_cast<DynamicRhythmicStepGeneratorLane*> (getChild (index)) : nullptr;
}

// Reads the count taken by the last updateTypeAvailability, not a fresh one.
std::int32_t RhythmicStepGeneratorLaneList::getNumLanesOfType (std::int32_t type) const noexcept
{
    return type >= 0 && type < static_cast<std::int32_t> (current.size()) ? current[static_cast<std::size_t> (type)] : 0;
}

void RhythmicStepGeneratorLaneList::rebuildProcessingOrder()
{
    const auto n = std::min (getNumChildren(), static_cast<std::int32_t> (order.size()));
    const auto priorityOf = [this] (std::int32_t index)
    {
        auto* lane = getLane (index);
        const auto type = lane != nullptr ? static_cast<std::int32_t> (lane->getType()) : 0;
        return priority[static_cast<std::size_t> (type & 15)];
    };

    for (std::int32_t i = 0; i < n; ++i)
        order[static_cast<std::size_t> (i)] = i;

    // Only a strictly lower priority swaps, which keeps equal lanes in list order. Priorities 3,
    // 1, 2 for slots 0, 1, 2 give the order 1, 2, 0 after the first pass.
    for (std::int32_t pass = 0; pass < n; ++pass)
        for (std::int32_t i = 0; i + 1 < n; ++i)
            if (priorityOf (order[static_cast<std::size_t> (i + 1)]) < priorityOf (order[static_cast<std::size_t> (i)]))
                std::swap (order[static_cast<std::size_t> (i)], order[static_cast<std::size_t> (i + 1)]);
}

void RhythmicStepGeneratorLaneList::updateTypeAvailability()
{
    current.fill (0);
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* lane = getLane (i))
            if (const auto type = static_cast<std::int32_t> (lane->getType()); type >= 0 && type < static_cast<std::int32_t> (current.size()))
                ++current[static_cast<std::size_t> (type)];

    // Bit 0 is set from the start, so type 0 is offered whatever the counts are.
    std::uint32_t mask = 1;
    for (std::size_t type = 1; type < maximum.size(); ++type)
        if (current[type] < maximum[type])
            mask |= 1u << type;

    // A slot's own type is added back even when its maximum is reached. With one lane of type 2
    // allowed and present, that lane still offers type 2 while the others don't.
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        if (auto* lane = getLane (i))
            lane->getTypeDescriptor().setAvailability (mask | (1u << (static_cast<std::uint32_t> (lane->getType()) & 31)));
}
} // namespace Corvane
