/*
 * Runs undoable actions and keeps them in a list of transactions split by nextIndex: those below
 * it can be undone, those from it upward can be redone. A successful perform adds to the
 * transaction just below the position or opens a new one, then drops the redo part and trims the
 * oldest entries to the budget. Undo and redo replay one whole transaction and move the position
 * by one, while a failing action empties the list and sets the dirty flag. A process-wide registry
 * maps ids and addresses to managers under its own mutex.
 */
#include "Undo/UndoManager.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>

namespace Corvane
{
namespace
{
struct Registry
{
    std::mutex mutex;
    // Addresses are held untyped, so a pointer can be looked up without being dereferenced.
    std::set<const void*> managers;
    std::map<std::int64_t, UndoManager*> byId;
    // Id 1 is the object id of server-wide notices; an undo manager never carries it.
    std::int64_t nextId = 2;
};

Registry& getRegistry()
{
    // Never destroyed: managers may die during static destruction.
    static auto* registry = new Registry();
    return *registry;
}

// The lock is released on return, which lets the constructor bodies lock the same non-recursive
// mutex after the id is initialised.
std::int64_t takeNextId()
{
    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> lock (registry.mutex);
    return registry.nextId++;
}

std::int64_t microsecondsSince1970()
{
    using namespace std::chrono;
    return duration_cast<microseconds> (system_clock::now().time_since_epoch()).count();
}

// Counts a running perform for as long as it lives.
class PerformScope
{
public:
    // The counter goes down in the destructor, so every early return out of perform is covered.
    explicit PerformScope (std::atomic<std::int32_t>& counter) : depth (counter) { ++depth; }
    ~PerformScope() { --depth; }
    PerformScope (const PerformScope&) = delete;
    PerformScope& operator= (const PerformScope&) = delete;

private:
    std::atomic<std::int32_t>& depth;
};
} // namespace

std::int32_t UndoManager::Transaction::getTotalSize() const
{
    std::int32_t total = 0;

    for (const auto& action : actions)
        total += action.getSizeInUnits();

    return total;
}

//==============================================================================
UndoManager::UndoManager (std::int32_t maxNumberOfUnitsToKeep, std::int32_t minimumTransactionsToKeep)
    : maxUnits (std::max (1, maxNumberOfUnitsToKeep)), minTransactions (std::max (0, minimumTransactionsToKeep)), id (takeNextId())
{
    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> lock (registry.mutex);
    registry.managers.insert (this);
    registry.byId[id] = this;
}

// With a budget of 1, a 10-unit action is trimmed as soon as it is stored. The instance is entered
// by id only; isRegistered recognises it by address.
UndoManager::UndoManager (Global)
    : maxUnits (1), minTransactions (0), isGlobalInstance (true), id (takeNextId())
{
    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> lock (registry.mutex);
    registry.byId[id] = this;
}

UndoManager::~UndoManager()
{
    if (! isGlobalInstance)
    {
        auto& registry = getRegistry();
        const std::lock_guard<std::mutex> lock (registry.mutex);
        registry.managers.erase (this);
        registry.byId.erase (id);
    }
}

UndoManager& UndoManager::getGlobalInstance()
{
    // Lives until the process exits.
    static auto* instance = new UndoManager (Global::instance);
    return *instance;
}

bool UndoManager::isRegistered (const void* manager)
{
    if (manager == nullptr)
        return false;

    // The global instance is fetched before the lock is taken, because its first construction
    // locks the registry mutex itself.
    if (manager == &getGlobalInstance())
        return true;

    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> lock (registry.mutex);
    return registry.managers.count (manager) != 0;
}

UndoManager* UndoManager::findById (std::int64_t managerId)
{
    // Creates the global instance if needed, so that its id can be found. This has to happen
    // before locking, as its constructor takes the same mutex.
    getGlobalInstance();
    auto& registry = getRegistry();
    const std::lock_guard<std::mutex> lock (registry.mutex);
    const auto found = registry.byId.find (managerId);
    return found != registry.byId.end() ? found->second : nullptr;
}

void UndoManager::setMaxNumberOfStoredUnits (std::int32_t maxNumberOfUnitsToKeep, std::int32_t minimumTransactionsToKeep)
{
    maxUnits = std::max (1, maxNumberOfUnitsToKeep);
    minTransactions = std::max (0, minimumTransactionsToKeep);
}

void UndoManager::setCurrentTransactionName (const std::string& transactionName)
{
    newTransactionName = transactionName;
}

//==============================================================================
void UndoManager::clearUndoHistory()
{
    // Listeners read the dirty flag in their callback, so it is reset before they hear of it.
    dropHistory();
    dirty = false;
    sendChangeMessage();
}

void UndoManager::clearHistoryKeepingDirty()
{
    dropHistory();
    sendChangeMessage();
}

// The list, the unit total and the position must be reset together, since the total and the
// position describe the list. The dirty flag is left to the callers.
void UndoManager::dropHistory()
{
    transactions.clear();
    totalUnits = 0;
    nextIndex = 0;
}

bool UndoManager::perform (std::unique_ptr<UndoableAction> action, const std::string& transactionName)
{
    const PerformScope scope (performDepth);

    if (action == nullptr)
        return false;

    // Actions performed by an undo or a redo never enter the history.
    if (insideUndoRedo)
        return false;

    if (! transactionName.empty())
        newTransactionName = transactionName;

    // The action runs before it is stored, so neither storing nor merging runs it again. On
    // failure the unique_ptr deletes it.
    if (! action->perform())
    {
        dirty = true;
        clearHistoryKeepingDirty();
        return false;
    }

    Transaction* target = nullptr;

    // Joins the transaction just below the position unless a new one was asked for. Undo and redo
    // also set the pending flag, so an action after them never lands in an older transaction.
    if (nextIndex > 0 && nextIndex <= static_cast<std::int32_t> (transactions.size()) && ! newTransactionPending)
    {
        target = &transactions[static_cast<std::size_t> (nextIndex - 1)];

        if (! target->actions.empty())
        {
            auto& last = target->actions.back();

            if (auto merged = last.createCoalescedAction (*action))
            {
                // The merged action replaces both originals. Its size is added again below, so two
                // 10-unit actions that merge into one count 10 rather than 20.
                action.reset();
                totalUnits -= last.getSizeInUnits();
                target->actions.pop_back();
                action = std::move (merged);
            }
        }
    }
    else
    {
        auto transaction = std::make_unique<Transaction>();
        transaction->name = newTransactionName;
        transaction->time = microsecondsSince1970();
        target = transaction.get();
        // Inserts at the position, ahead of any undone transactions. With three transactions and
        // one undone, nextIndex is 2: the new one takes index 2, nextIndex becomes 3, and
        // clearFutureTransactions then removes the undone one, now at index 3.
        transactions.insert (transactions.begin() + nextIndex, transaction.release());
        ++nextIndex;
    }

    totalUnits += action->getSizeInUnits();
    target->actions.push_back (action.release());
    newTransactionPending = false;

    clearFutureTransactions();
    return true;
}

// Undo and redo do not raise this counter themselves. Being atomic, it can be read while another
// thread changes it.
bool UndoManager::isPerforming() const
{
    return performDepth.load() > 0;
}

void UndoManager::beginNewTransaction (const std::string& transactionName)
{
    newTransactionPending = true;
    newTransactionName = transactionName;
}

void UndoManager::clearFutureTransactions()
{
    // Removes from the back until only transactions below the position remain, taking their units
    // off the total.
    while (static_cast<std::int32_t> (transactions.size()) > nextIndex)
    {
        totalUnits -= transactions.back().getTotalSize();
        transactions.pop_back();
    }

    if (nextIndex > 0)
    {
        // Drops the oldest transactions first. With a budget of 25 and three transactions of 10
        // units, the total of 30 falls to 20 after one removal; a minimum of 3 would keep all
        // three. Each removal shifts the position down by one.
        while (totalUnits > maxUnits && static_cast<std::int32_t> (transactions.size()) > minTransactions && nextIndex > 0)
        {
            totalUnits -= transactions.front().getTotalSize();
            transactions.erase (transactions.begin());
            --nextIndex;
            // The dropped changes can no longer be undone, so undoing everything that is left
            // would not lead back to the starting state.
            dirty = true;
        }
    }

    sendChangeMessage();
}

//==============================================================================
bool UndoManager::canUndo() const
{
    // With three transactions and nextIndex 2, undo takes index 1 and redo takes index 2.
    return nextIndex > 0 && nextIndex <= static_cast<std::int32_t> (transactions.size());
}

bool UndoManager::canRedo() const
{
    return nextIndex >= 0 && nextIndex < static_cast<std::int32_t> (transactions.size());
}

std::string UndoManager::getUndoDescription() const
{
    return canUndo() ? transactions[static_cast<std::size_t> (nextIndex - 1)].name : std::string();
}

std::string UndoManager::getRedoDescription() const
{
    return canRedo() ? transactions[static_cast<std::size_t> (nextIndex)].name : std::string();
}

bool UndoManager::undo()
{
    if (! canUndo())
        return false;

    // The previous value is kept so that a nested call does not clear the flag for the outer one.
    const auto wasInsideUndoRedo = insideUndoRedo;
    insideUndoRedo = true;

    auto& actions = transactions[static_cast<std::size_t> (nextIndex - 1)].actions;
    bool succeeded = true;

    // Later actions may build on earlier ones, so they are taken back in reverse. The index runs
    // one above the element, which keeps the unsigned counter from wrapping below zero.
    for (auto i = actions.size(); i > 0; --i)
    {
        if (! actions[i - 1].undo())
        {
            succeeded = false;
            break;
        }
    }

    finishUndoOrRedo (succeeded, -1, wasInsideUndoRedo);

    // A failed step is reported, so that the caller can tell the user the history is gone.
    return succeeded;
}

bool UndoManager::redo()
{
    if (! canRedo())
        return false;

    const auto wasInsideUndoRedo = insideUndoRedo;
    insideUndoRedo = true;

    // The transaction at the position is the next to repeat; its actions run in their original
    // order.
    auto& actions = transactions[static_cast<std::size_t> (nextIndex)].actions;
    bool succeeded = true;

    for (auto& action : actions)
    {
        if (! action.perform())
        {
            succeeded = false;
            break;
        }
    }

    finishUndoOrRedo (succeeded, 1, wasInsideUndoRedo);
    return succeeded;
}

void UndoManager::finishUndoOrRedo (bool succeeded, int step, bool wasInsideUndoRedo)
{
    if (succeeded)
    {
        nextIndex += step;
    }
    else
    {
        // A half-undone transaction cannot be trusted: the history goes, the document stays dirty.
        dirty = true;
        // This destroys the transaction being replayed, so the callers must not touch its actions
        // after this call.
        clearHistoryKeepingDirty();
    }

    newTransactionPending = true;
    newTransactionName.clear();
    sendChangeMessage();
    // Restored only after the message is sent, so a perform reached during that call is still
    // refused.
    insideUndoRedo = wasInsideUndoRedo;
}

bool UndoManager::undoCurrentTransactionOnly()
{
    // A successful undo leaves a new transaction pending, so a second call in a row returns false
    // instead of reaching into older history.
    return newTransactionPending ? false : undo();
}

bool UndoManager::isDirty() const
{
    return dirty || canUndo();
}

void UndoManager::setDirty()
{
    dirty = true;
}

//==============================================================================
const UndoManager::Transaction* UndoManager::getCurrentTransaction() const
{
    // While a new transaction is pending, the one below the position is already closed and does
    // not count as current.
    if (newTransactionPending || ! canUndo())
        return nullptr;

    return &transactions[static_cast<std::size_t> (nextIndex - 1)];
}

void UndoManager::getActionsInCurrentTransaction (std::vector<const UndoableAction*>& actions) const
{
    if (const auto* transaction = getCurrentTransaction())
        for (const auto& action : transaction->actions)
            actions.push_back (&action);
}

std::int32_t UndoManager::getNumActionsInCurrentTransaction() const
{
    const auto* transaction = getCurrentTransaction();
    return transaction != nullptr ? static_cast<std::int32_t> (transaction->actions.size()) : 0;
}

std::int64_t UndoManager::getTimeOfUndoTransaction() const
{
    return canUndo() ? transactions[static_cast<std::size_t> (nextIndex - 1)].time : microsecondsSince1970();
}

std::int64_t UndoManager::getTimeOfRedoTransaction() const
{
    return canRedo() ? transactions[static_cast<std::size_t> (nextIndex)].time : 0;
}
} // namespace Corvane
