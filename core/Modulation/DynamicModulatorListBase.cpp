/*
 * Keeps routings attached to modulator holders while the list grows, shrinks or is reordered. A
 * source id encodes the holder's position, so the change callbacks remap the selectors of holders
 * that moved, and removal resets those of holders about to go. The delete action saves the
 * selectors beforehand and restores them on undo. Loading can take two steps: `readFromMessages`
 * puts holders where their stored ids say, and `applyIdPlacement` then moves them into item order
 * and deletes the gaps.
 */
#include "Modulation/DynamicModulatorListBase.h"

#include "Modulation/DynamicModulator.h"
#include "Modulation/ModulationContext.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <algorithm>

// Stored lists may place their holders by the deprecated `id`, which is read here.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace Corvane
{
//==============================================================================
bool DynamicModulatorListBase::ChildModulatorDeleteAction::perform()
{
    // The snapshots must be taken before the base deletes, because `childrenAboutToBeRemoved`
    // resets these selectors.
    if (! snapshotsTaken)
    {
        auto* list = dynamic_cast<DynamicModulatorListBase*> (findParent());
        if (list == nullptr)
            return false;
        // Every deleted holder is kept, the last one too, so that undo brings back all routings.
        for (auto position = index; position < index + count; ++position)
        {
            auto* holder = list->getHolder (position);
            if (holder == nullptr)
                return false;
            if (auto snapshot = holder->getSelectors().takeSnapshot())
                snapshots.push_back (std::move (snapshot));
        }
        snapshotsTaken = true;
    }
    return ChildDeleteAction::perform();
}

bool DynamicModulatorListBase::ChildModulatorDeleteAction::undo()
{
    if (! ChildDeleteAction::undo())
        return false;
    // `restore` stands to the left of `&&`, so the remaining snapshots are still restored after
    // one has failed.
    bool allRestored = true;
    if (findParent() != nullptr)
        for (const auto& snapshot : snapshots)
            allRestored = ModulationSourceSelectorList::restore (*snapshot) && allRestored;
    // Cleared so that a redo records the routings as they are then.
    snapshots.clear();
    snapshotsTaken = false;
    return allRestored;
}

//==============================================================================
DynamicModulatorListBase::DynamicModulatorListBase (ModulationContext* modulationContext, std::int32_t first, std::int32_t ids,
                                                    std::string prefix)
    : DynamicSizeObjectGroupBase ("Modulators"), context (modulationContext), firstId (first), idCount (ids), displayPrefix (std::move (prefix))
{
}

std::int32_t DynamicModulatorListBase::getMaxNumChildren() const { return maxHolders; }

std::int32_t DynamicModulatorListBase::getNumCreatableChildren (std::int32_t requested) const
{
    const auto holders = getNumChildren();
    // For example, a request for 5 with 3 under the holder limit and 2 under the id limit gives 2;
    // a full list gives 0.
    return std::max (0, std::min ({ requested, maxHolders - holders, idCount - holders }));
}

ServerObject* DynamicModulatorListBase::createChild (std::int32_t index) { return createHolder (index); }

std::unique_ptr<ChildDeleteAction> DynamicModulatorListBase::createChildDeleteAction (std::int32_t index, std::int32_t count)
{
    return std::make_unique<ChildModulatorDeleteAction> (*this, index, count);
}

DynamicModulator* DynamicModulatorListBase::getHolder (std::int32_t position) const { return dynamic_cast<DynamicModulator*> (getChild (position)); }

DynamicModulator* DynamicModulatorListBase::findHolderForId (std::int32_t id) const
{
    if (id < firstId || id >= firstId + idCount)
        return nullptr;
    // With 4 ids per holder, an id 6 above `firstId` would belong to position 1.
    auto* holder = static_cast<DynamicModulator*> (getChild ((id - firstId) / idsPerHolder));
    // Ids below 312 are checked as output 0. From there on the low two bits of id + 1 give the
    // output, so 315 asks for output 0 and 316 for output 1.
    return holder != nullptr && holder->hasOutput (id < 312 ? 0 : (id + 1) & 3) ? holder : nullptr;
}

void DynamicModulatorListBase::holdersAboutToBeRemoved (std::int32_t, std::int32_t) {}

void DynamicModulatorListBase::childrenAboutToBeRemoved (std::int32_t index, std::int32_t count)
{
    // The hook runs first, while the holders still have their selectors and before the tree lock
    // is taken.
    holdersAboutToBeRemoved (index, count);
    auto reset = [this, index, count]
    {
        for (auto position = index; position < index + count; ++position)
            if (auto* holder = getHolder (position))
                holder->getSelectors().resetAll();
    };
    if (auto* product = getProduct())
    {
        RecursiveSharedMutex::ScopedWriteLock lock (product->getObjectTreeLock());
        reset();
    }
    else
    {
        reset();
    }
    DynamicSizeObjectGroupBase::childrenAboutToBeRemoved (index, count);
}

void DynamicModulatorListBase::remapFrom (std::int32_t position)
{
    for (auto i = position; i < getNumChildren(); ++i)
        if (auto* holder = getHolder (i))
            holder->getSelectors().remap (firstId, i, idsPerHolder);
}

void DynamicModulatorListBase::childrenAdded (std::int32_t index, std::int32_t count)
{
    // Adding 2 holders at index 1 moves the old holder 1 to position 3, so remapping starts there.
    remapFrom (index + count);
    DynamicSizeObjectGroupBase::childrenAdded (index, count);
}

void DynamicModulatorListBase::childrenRemoved (std::int32_t index, std::int32_t count)
{
    // The list has closed up by now: after removing 2 holders at index 1, the old holder 3 stands
    // at 1 and needs new ids.
    remapFrom (index);
    DynamicSizeObjectGroupBase::childrenRemoved (index, count);
}

void DynamicModulatorListBase::childrenRearranged (const std::vector<std::int32_t>& newOrder)
{
    // `newOrder[i]` is the old position of the holder now at `i`, so an entry equal to its index
    // has not moved and keeps its ids.
    for (std::int32_t i = 0; i < static_cast<std::int32_t> (newOrder.size()); ++i)
        if (newOrder[static_cast<std::size_t> (i)] != i)
            if (auto* holder = getHolder (i))
                holder->getSelectors().remap (firstId, i, idsPerHolder);
    DynamicSizeObjectGroupBase::childrenRearranged (newOrder);
}

//==============================================================================
namespace
{
void resize (ServerObject& list, std::int32_t wanted)
{
    const auto holders = list.getNumChildren();
    if (wanted > holders)
        list.createChildren (holders, wanted - holders, ChangeType::direct);
    else if (wanted < holders)
        list.deleteChildren (wanted, holders - wanted, ChangeType::direct);
}
} // namespace

void DynamicModulatorListBase::readFromMessages (const google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items,
                                                 bool placeByStoredIds)
{
    const auto numItems = items.size();
    // The first item decides for the whole list. Stored ids count from 1, and 0 means that the
    // items are taken in order.
    const bool usePlacement = placeByStoredIds && numItems > 0 && items.Get (0).id() != 0;
    if (placeByStoredIds)
        placement.clear();

    if (! usePlacement)
    {
        resize (*this, std::min (numItems, maxHolders));
        for (std::int32_t i = 0; i < getNumChildren(); ++i)
            getHolder (i)->readFromMessage (items.Get (i));
        return;
    }

    std::int32_t highest = 0;
    // Clamping before the cast keeps a huge unsigned id from turning negative.
    for (const auto& item : items)
        highest = std::max (highest, static_cast<std::int32_t> (std::min<std::uint32_t> (item.id(), maxHolders)));
    resize (*this, highest);
    placement.assign (static_cast<std::size_t> (getNumChildren()), -1);
    bool moved = false;
    for (std::int32_t i = 0; i < numItems; ++i)
    {
        const auto id = static_cast<std::int64_t> (items.Get (i).id());
        if (id == 0 || id > getNumChildren())
            continue;
        // Entry j names the item read into holder j, and -1 marks a gap. Ids 3, 1 make three
        // holders and the placement 1, -1, 0. If an id repeats, the later item wins.
        placement[static_cast<std::size_t> (id - 1)] = i;
        getHolder (static_cast<std::int32_t> (id - 1))->readFromMessage (items.Get (i));
        moved = moved || id - 1 != i;
    }
    // Ids 1, 2, 3 already match the item order, which leaves nothing for `applyIdPlacement` to do.
    if (! moved && highest == numItems)
        placement.clear();
}

void DynamicModulatorListBase::applyIdPlacement()
{
    if (placement.empty())
        return;
    const auto holders = static_cast<std::int32_t> (placement.size());
    auto next = holders - 1;
    std::int32_t placed = 0;
    for (auto& entry : placement)
    {
        // Gaps take target places from the end: 1, -1, 0 becomes 1, 2, 0, with two placed.
        if (entry < 0)
            entry = next--;
        else
            ++placed;
    }
    std::vector<std::int32_t> order (placement.size(), -1);
    // Inverts the map from holder to target into one from target to holder, so 1, 2, 0 becomes 2,
    // 0, 1.
    for (std::int32_t j = 0; j < holders; ++j)
        if (const auto target = placement[static_cast<std::size_t> (j)]; target >= 0 && target < holders)
            order[static_cast<std::size_t> (target)] = j;
    placement.clear();
    // An unfilled place means that the targets are no permutation. Two items that both have id 1
    // give one holder with target 1, which is out of range, so the list stays as it was read.
    if (std::find (order.begin(), order.end(), -1) != order.end())
        return;
    rearrangeChildren (order);
    // The gap holders stand last by now; in the example two holders stay and the third goes.
    if (placed < getNumChildren())
        deleteChildren (placed, getNumChildren() - placed, ChangeType::direct);
}

void DynamicModulatorListBase::writeToMessages (google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items) const
{
    // Items follow list order, and a list whose first `id` stays 0 is read back by that order.
    for (std::int32_t i = 0; i < getNumChildren(); ++i)
        getHolder (i)->writeToMessage (*items.Add());
}
} // namespace Corvane
