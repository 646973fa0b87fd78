#pragma once

#include "Undo/UndoManagerBase.h"
#include "Undo/UndoableAction.h"

#include <boost/ptr_container/ptr_vector.hpp>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Corvane
{
/** Keeps the history of undoable actions in named transactions, trimmed to a budget of units.
    A failing action wipes the whole history and leaves the manager dirty; the step that met
    it answers false. Each performance owns one; objects outside a performance reach the global
    instance, which keeps no history.

    The manager takes no lock: its callers hold the object-tree lock. */
class UndoManager : public UndoManagerBase
{
public:
    /** A manager keeping at most `maxNumberOfUnitsToKeep` units (at least 1) but always at least
        `minimumTransactionsToKeep` transactions (at least 0); registered as live. */
    UndoManager (std::int32_t maxNumberOfUnitsToKeep, std::int32_t minimumTransactionsToKeep);

    /** Unregisters the manager and deletes its history. */
    ~UndoManager() override;

    UndoManager (const UndoManager&) = delete;
    UndoManager& operator= (const UndoManager&) = delete;

    /** The manager of objects outside any performance: budget 1, so it keeps no history. */
    static UndoManager& getGlobalInstance();

    /** True when the pointer names a live manager or the global instance. */
    static bool isRegistered (const void* manager);

    /** The live manager (or the global instance) with this id, or null. Ids are handed out from 1
        upward and never reused, so a stale id never names a newer manager. */
    static UndoManager* findById (std::int64_t managerId);

    /** The id by which clients name this manager; never 0. */
    std::int64_t getId() const noexcept { return id; }

    /** Changes the budget (clamped as in the constructor); trimming waits for the next perform. */
    void setMaxNumberOfStoredUnits (std::int32_t maxNumberOfUnitsToKeep, std::int32_t minimumTransactionsToKeep);

    /** Sets the name of the current (or next) transaction without starting a new one. */
    void setCurrentTransactionName (const std::string& transactionName);

    /** The sum of the sizes of every action held. */
    std::int32_t getNumberOfUnitsTakenUpByStoredCommands() const noexcept { return totalUnits; }

    /** Appends the actions of the current transaction; nothing while a new one is pending. */
    void getActionsInCurrentTransaction (std::vector<const UndoableAction*>& actions) const;

    /** The number of actions of the current transaction; 0 while a new one is pending. */
    std::int32_t getNumActionsInCurrentTransaction() const;

    /** When the transaction `undo` would revert was created (microseconds since 1970); now when none. */
    std::int64_t getTimeOfUndoTransaction() const;

    /** When the transaction `redo` would repeat was created; 0 when none. */
    std::int64_t getTimeOfRedoTransaction() const;

    /** Forgets every transaction, clears the dirty flag and tells the listeners. */
    void clearUndoHistory() override;
    /** Performs the action and keeps it in the current transaction (merged with the last action
        when they coalesce), or in a new one; trims the history to the budget. Refused while an
        undo or redo runs. */
    bool perform (std::unique_ptr<UndoableAction> action, const std::string& transactionName) override;
    /** True while a `perform` runs. */
    bool isPerforming() const override;
    /** The next action opens a new transaction with this name. */
    void beginNewTransaction (const std::string& transactionName) override;
    /** True when a transaction can be undone. */
    bool canUndo() const override;
    /** The name of the transaction `undo` would revert. */
    std::string getUndoDescription() const override;
    /** Undoes the last transaction's actions, last first; false when there is none or a step failed. */
    bool undo() override;
    /** False while a new transaction is pending, else `undo`. */
    bool undoCurrentTransactionOnly() override;
    /** True when a transaction can be redone. */
    bool canRedo() const override;
    /** The name of the transaction `redo` would repeat. */
    std::string getRedoDescription() const override;
    /** Performs the next undone transaction's actions again; false when there is none or a step failed. */
    bool redo() override;
    /** Forgets the undone transactions, trims to the budget and tells the listeners. */
    void clearFutureTransactions() override;
    /** True when marked dirty, after history was lost, or while something can be undone. */
    bool isDirty() const override;
    /** Marks the manager dirty until the history is cleared. */
    void setDirty() override;

private:
    struct Transaction
    {
        boost::ptr_vector<UndoableAction> actions;
        std::string name;
        std::int64_t time = 0;

        std::int32_t getTotalSize() const;
    };

    enum class Global { instance };
    explicit UndoManager (Global);

    void clearHistoryKeepingDirty();
    void dropHistory();
    /** Moves the history position by step after a successful undo or redo, or wipes the history
        after a failed one; then starts a new transaction and tells the listeners. */
    void finishUndoOrRedo (bool succeeded, int step, bool wasInsideUndoRedo);
    const Transaction* getCurrentTransaction() const;

    boost::ptr_vector<Transaction> transactions;
    std::string newTransactionName;
    std::int32_t totalUnits = 0;
    std::int32_t maxUnits = 1;
    std::int32_t minTransactions = 0;
    std::int32_t nextIndex = 0;
    bool newTransactionPending = true;
    bool insideUndoRedo = false;
    std::atomic<std::int32_t> performDepth { 0 };
    bool dirty = false;
    const bool isGlobalInstance = false;
    const std::int64_t id;
};
} // namespace Corvane
