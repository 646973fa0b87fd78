#pragma once

#include "Undo/ChangeBroadcaster.h"

#include <memory>
#include <string>

namespace Corvane
{
class UndoableAction;

/** The undo manager interface: perform actions in named transactions, undo and redo whole
    transactions, and keep a dirty flag. Change listeners hear of every change of the history. */
class UndoManagerBase : public ChangeBroadcaster
{
public:
    /** Destroys the manager. */
    ~UndoManagerBase() override = default;

    /** Forgets every transaction and clears the dirty flag. */
    virtual void clearUndoHistory() = 0;
    /** Performs an action and keeps it in the current transaction (`name`, when not empty, names
        the transaction); false by default. */
    virtual bool perform (std::unique_ptr<UndoableAction> action, const std::string& transactionName);
    /** True while a `perform` runs; false by default. */
    virtual bool isPerforming() const;
    /** Makes the next action start a new transaction with this name. */
    virtual void beginNewTransaction (const std::string& transactionName) = 0;
    /** True when a transaction can be undone. */
    virtual bool canUndo() const = 0;
    /** The name of the transaction `undo` would revert; empty when none. */
    virtual std::string getUndoDescription() const = 0;
    /** Reverts the last transaction. */
    virtual bool undo() = 0;
    /** Reverts the current transaction unless a new one has been begun and holds nothing yet. */
    virtual bool undoCurrentTransactionOnly() = 0;
    /** True when a transaction can be redone. */
    virtual bool canRedo() const = 0;
    /** The name of the transaction `redo` would repeat; empty when none. */
    virtual std::string getRedoDescription() const = 0;
    /** Repeats the next undone transaction. */
    virtual bool redo() = 0;
    /** Forgets the undone transactions. */
    virtual void clearFutureTransactions() = 0;
    /** True while something can be undone, or after history was lost or the manager was marked dirty. */
    virtual bool isDirty() const = 0;
    /** Marks the manager dirty until the history is cleared. */
    virtual void setDirty() = 0;
};
} // namespace Corvane
