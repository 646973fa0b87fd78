/*
 * Links selectors through fields of their own, so a selector is in one list at most and knows
 * which. Operations that change values walk a copy, because a new value can make a selector leave
 * the list during the walk. Snapshots keep paths instead of pointers, and `restore` finds the
 * objects again through the product's directory. The count is atomic, but the links are plain
 * pointers, so changes to them must not overlap.
 */
#include "Modulation/ModulationSourceSelectorList.h"

#include "Modulation/ModulationSourceSelector.h"
#include "Object/ObjectDirectory.h"
#include "Object/ProductContext.h"

namespace Corvane
{
ModulationSourceSelectorList::~ModulationSourceSelectorList()
{
    // Each `unlink` moves `first` on, which ends the loop and leaves no selector pointing at a
    // dead list.
    while (first != nullptr)
        unlink (*first);
}

void ModulationSourceSelectorList::append (ModulationSourceSelector& selector)
{
    // A selector already here keeps its place and is not counted twice.
    if (selector.list == this)
        return;
    if (selector.list != nullptr)
        selector.list->unlink (selector);
    selector.previousInList = last;
    selector.nextInList = nullptr;
    (last != nullptr ? last->nextInList : first) = &selector;
    last = &selector;
    selector.list = this;
    count.fetch_add (1, std::memory_order_acq_rel);
}

void ModulationSourceSelectorList::unlink (ModulationSourceSelector& selector)
{
    // A selector of another list is left alone; otherwise this list's ends and count would be
    // spoiled.
    if (selector.list != this)
        return;
    (selector.previousInList != nullptr ? selector.previousInList->nextInList : first) = selector.nextInList;
    (selector.nextInList != nullptr ? selector.nextInList->previousInList : last) = selector.previousInList;
    selector.nextInList = selector.previousInList = nullptr;
    selector.list = nullptr;
    count.fetch_sub (1, std::memory_order_acq_rel);
}

std::vector<ModulationSourceSelector*> ModulationSourceSelectorList::members() const
{
    std::vector<ModulationSourceSelector*> all;
    for (auto* selector = first; selector != nullptr; selector = selector->nextInList)
        all.push_back (selector);
    return all;
}

void ModulationSourceSelectorList::resetAll()
{
    for (auto* selector : members())
        selector->setValue (Value::makeInt (0), ChangeType::direct);
}

void ModulationSourceSelectorList::dropInvalid()
{
    // Each selector asks its own descriptor, so one filtered by kind can be set to Off while an
    // unfiltered one keeps the same id.
    for (auto* selector : members())
        if (! selector->getParameterDescriptor()->isValidValue (selector->getValue()))
            selector->setValue (Value::makeInt (0), ChangeType::direct);
}

void ModulationSourceSelectorList::remap (std::int32_t firstId, std::int32_t position, std::int32_t outputs)
{
    for (auto* selector : members())
    {
        const auto id = selector->getSourceId();
        // The second remainder keeps the offset in 0 to `outputs` - 1 even for an id below
        // `firstId`; `outputs` must not be 0. With `firstId` 300 and 4 outputs, id 306 has offset
        // 2 and moves to 314 at position 3.
        const auto offset = ((id - firstId) % outputs + outputs) % outputs;
        const auto moved = firstId + position * outputs + offset;
        // An unchanged id needs no new value, but its cache may still be empty.
        if (moved == id)
            selector->ensureSourceResolved();
        else
            selector->setValue (Value::makeInt (moved), ChangeType::direct);
    }
}

std::unique_ptr<ModulationSourceSelectorList::Snapshot> ModulationSourceSelectorList::takeSnapshot() const
{
    if (first == nullptr)
        return nullptr;
    auto snapshot = std::make_unique<Snapshot>();
    snapshot->product = first->getProduct();
    snapshot->sourceId = first->getSourceId();
    for (auto* selector : members())
        snapshot->selectorPaths.push_back (selector->getFullPath());
    return snapshot;
}

bool ModulationSourceSelectorList::restore (const Snapshot& snapshot)
{
    auto* directory = snapshot.product != nullptr ? snapshot.product->getObjectServer() : nullptr;
    // Without a directory nothing is restored and the result is false, even for a snapshot with no
    // paths.
    bool allFound = directory != nullptr;
    for (const auto& path : snapshot.selectorPaths)
    {
        auto object = directory != nullptr ? directory->findObjectByPath (path) : nullptr;
        if (object == nullptr)
        {
            // A missing path does not stop the rest: with the second of three gone, the first and
            // third are still set.
            allFound = false;
            continue;
        }
        object->setValue (Value::makeInt (snapshot.sourceId), ChangeType::internal);
    }
    return allFound;
}
} // namespace Corvane
