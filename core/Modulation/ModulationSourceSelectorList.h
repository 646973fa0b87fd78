#pragma once

#include "Undo/DynamicModulatorTypeChangeAction.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Corvane
{
class ModulationContext;
class ModulationSourceSelector;

/** The selectors whose source is one modulator holder, linked through the selectors themselves
    so that linking allocates nothing. The holder repairs them when it moves, is retyped or goes. */
class ModulationSourceSelectorList
{
public:
    /** The selectors, their id and paths, kept by undo actions. */
    using Snapshot = DynamicModulatorTypeChangeAction::SelectorRecord;

    /** An empty list. */
    ModulationSourceSelectorList() = default;
    /** Unlinks the selectors still in the list. */
    virtual ~ModulationSourceSelectorList();

    /** Links the selector at the end (it leaves any list it is in first). */
    void append (ModulationSourceSelector& selector);
    /** Unlinks the selector when it is in this list. */
    void unlink (ModulationSourceSelector& selector);
    /** Sets every selector to Off (change type 2). */
    void resetAll();
    /** Sets every selector whose id its descriptor no longer accepts to Off (change type 2). */
    void dropInvalid();
    /** Points every selector at the same output of the holder now at `position` of a block of
        ids from `firstId`, `outputs` ids a holder. */
    void remap (std::int32_t firstId, std::int32_t position, std::int32_t outputs);
    /** The selectors' paths and id, or null when the list is empty. */
    std::unique_ptr<Snapshot> takeSnapshot() const;
    /** Sets every selector of the snapshot found by path back to its id (change type 1); false
        when any path is gone. */
    static bool restore (const Snapshot& snapshot);

    /** The number of selectors. */
    std::int32_t size() const noexcept { return count.load (std::memory_order_acquire); }
    /** True when no selector points at the holder. */
    bool empty() const noexcept { return size() == 0; }
    /** The first selector, or null. */
    ModulationSourceSelector* getFirst() const noexcept { return first; }

    ModulationSourceSelectorList (const ModulationSourceSelectorList&) = delete;
    ModulationSourceSelectorList& operator= (const ModulationSourceSelectorList&) = delete;

private:
    // A copy of the members: changing a selector's value may unlink it while we walk.
    std::vector<ModulationSourceSelector*> members() const;

    ModulationSourceSelector* first = nullptr;
    ModulationSourceSelector* last = nullptr;
    std::atomic<std::int32_t> count { 0 };
};
} // namespace Corvane
