/*
 * Carries progress from worker threads to the folder items without making the workers take the
 * tree lock. Workers change an Entry under the relay's mutex and raise a counter; the relay's
 * thread wakes, copies the entries' state and applies it to the folder items under the tree lock.
 * Handles, relay and thread share the state through shared pointers, so a handle may outlive the
 * relay. Where both locks are held, the tree lock is taken first.
 */
#include "Performance/ProgressRelay.h"

#include "Object/RecursiveSharedMutex.h"
#include "Performance/GlobalProgressItem.h"
#include "System/Context.h"
#include "Thread/Thread.h"

#include <vector>

namespace Corvane
{
// The name and total are set before the entry is queued and not changed later, so the relay's
// thread reads them without the mutex. The done count and both flags need the mutex.
struct ProgressRelay::Item::Entry
{
    std::string name;
    std::int64_t total = 0;
    std::int64_t done = 0;
    bool removed = false;
    bool taken = false;                       // the relay's thread has made its folder item
    std::unique_ptr<GlobalProgressItem> item; // made, changed and removed by the relay's thread only
};

struct ProgressRelay::Item::Shared
{
    // The caller must hold the mutex, as the counter is a plain integer.
    void noteChange()
    {
        ++noted;
        changed.notify_all();
    }

    RankedMutex<std::mutex> mutex { LockRank::listeners, "progress relay" };
    std::condition_variable_any changed;
    std::deque<std::shared_ptr<Entry>> entries; // in making order
    std::size_t waitingRemoved = 0;
    // The folder is current when the two are equal. Comparing counters, not a flag, keeps a change
    // that arrives during a pass from being lost.
    std::uint64_t noted = 0, shown = 0;
    bool stopping = false;
};

ProgressRelay::Item::Item (std::shared_ptr<Shared> relayState, std::shared_ptr<Entry> itemEntry)
    : shared (std::move (relayState)), entry (std::move (itemEntry))
{
}

ProgressRelay::Item::~Item()
{
    const std::lock_guard lock (shared->mutex);
    // With 256 removed entries already waiting, the next untaken one is erased here. A taken entry
    // has to stay queued, since the relay's thread must still delete its folder item.
    if (! entry->taken && shared->waitingRemoved >= maxWaiting)
    {
        // Never shown and never to be: a walk far ahead of a relay kept from the tree.
        std::erase (shared->entries, entry);
        return;
    }
    if (! entry->taken)
        ++shared->waitingRemoved;
    entry->removed = true;
    shared->noteChange();
}

void ProgressRelay::Item::advance (std::int64_t steps)
{
    const std::lock_guard lock (shared->mutex);
    entry->done += steps;
    shared->noteChange();
}

void ProgressRelay::Item::setDone (std::int64_t steps)
{
    const std::lock_guard lock (shared->mutex);
    entry->done = steps;
    shared->noteChange();
}

//==============================================================================
ProgressRelay::ProgressRelay (Context& root) : context (root), shared (std::make_shared<Item::Shared>()) {}

ProgressRelay::~ProgressRelay()
{
    {
        // Stopping is set under the mutex, so makeItem() can no longer assign the thread while it
        // is tested and joined below.
        const std::lock_guard lock (shared->mutex);
        shared->stopping = true;
        shared->changed.notify_all();
    }
    // The thread first works off noted changes, which needs both locks, so the caller must not
    // hold the tree lock here.
    if (thread.joinable())
        thread.join();

    std::deque<std::shared_ptr<Item::Entry>> left;
    {
        const std::lock_guard lock (shared->mutex);
        left.swap (shared->entries);
    }
    // Handles may still keep these entries alive, so the folder items are deleted explicitly. The
    // mutex is already released, which keeps the lock order.
    const RecursiveSharedMutex::ScopedWriteLock tree (context.getObjectTreeLock());
    for (auto& entry : left)
        entry->item.reset();
}

std::unique_ptr<ProgressRelay::Item> ProgressRelay::makeItem (const std::string& name, std::int64_t total)
{
    auto entry = std::make_shared<Item::Entry>();
    entry->name = name;
    entry->total = total;
    const std::lock_guard lock (shared->mutex);
    if (shared->stopping)
        return nullptr;
    // Testing and starting under the mutex gives one thread even with several makers. The new
    // thread waits for this mutex before it looks at the entries.
    if (! thread.joinable())
        thread = std::thread ([this] { run(); });
    shared->entries.push_back (entry);
    shared->noteChange();
    return std::unique_ptr<Item> (new Item (shared, std::move (entry)));
}

void ProgressRelay::run()
{
    Thread::setCurrentThreadName ("Progress");
    for (;;)
    {
        {
            std::unique_lock lock (shared->mutex);
            shared->changed.wait (lock, [this] { return shared->stopping || shared->shown != shared->noted; });
            // Woken with nothing left to show means stopping was set; otherwise pending changes
            // are shown before the thread ends.
            if (shared->shown == shared->noted)
                return;
        }
        bringFolderUpToDate();
    }
}

void ProgressRelay::bringFolderUpToDate()
{
    struct Change
    {
        std::shared_ptr<Item::Entry> entry;
        std::int64_t done;
        bool removed;
    };
    // The tree first, then the relay's own lock, which is let go while the folder changes.
    const RecursiveSharedMutex::ScopedWriteLock tree (context.getObjectTreeLock());
    std::vector<Change> changes;
    std::uint64_t noted = 0;
    {
        const std::lock_guard lock (shared->mutex);
        // If this copies 5 and a worker then raises the counter to 6, shown becomes 5 below and
        // run() makes another pass.
        noted = shared->noted;
        changes.reserve (shared->entries.size());
        for (auto& entry : shared->entries)
        {
            entry->taken = true;
            changes.push_back ({ entry, entry->done, entry->removed });
        }
        // The copies in the change list keep the erased entries alive until their folder items are
        // deleted below.
        std::erase_if (shared->entries, [] (const auto& entry) { return entry->removed; });
        shared->waitingRemoved = 0;
    }

    for (auto& [entry, done, removed] : changes)
    {
        auto& item = entry->item;
        // An entry removed before its first pass is still created, given its count and deleted
        // within this pass.
        if (item == nullptr)
            item = std::make_unique<GlobalProgressItem> (context, entry->name.c_str(), entry->total);
        if (item->getDone() != done)
            item->setDone (done);
        if (removed)
            item.reset();
    }
    changes.clear();

    const std::lock_guard lock (shared->mutex);
    shared->shown = noted;
}
} // namespace Corvane
