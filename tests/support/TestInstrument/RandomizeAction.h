#pragma once

#include "Undo/UndoableAction.h"
#include "Undo/ValueChangeAction.h"

#include <memory>
#include <vector>

namespace Corvane::TestInstrument
{
/** All the value changes of one randomize as one step of the performance's undo history, so that
    a randomize of hundreds of values weighs one action in the history's budget instead of pushing
    the history out, itself included. The randomizer performs each change as it goes (each reads
    the values the ones before it left); the first `perform` then only records them. */
class RandomizeAction : public UndoableAction
{
public:
    /** Keeps a change that has been performed already. */
    void addPerformed (std::unique_ptr<ValueChangeAction> change);
    /** True while no change was kept. */
    bool isEmpty() const noexcept { return changes.empty(); }
    /** The number of changes kept. */
    std::size_t getNumChanges() const noexcept { return changes.size(); }

    /** The first time nothing (the changes are done); afterwards (a redo) every change in order.
        False when a change fails. */
    bool perform() override;
    /** Every change taken back, the last first; false when one fails. */
    bool undo() override;

private:
    std::vector<std::unique_ptr<ValueChangeAction>> changes;
    bool performed = true;
};
} // namespace Corvane::TestInstrument
