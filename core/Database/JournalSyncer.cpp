#include "Database/JournalSyncer.h"

#include "Thread/WaitingForOthers.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <iostream>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace Corvane
{
struct JournalSyncer::State
{
    std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t numRequested = 0;
    std::uint64_t numSynced = 0;
    std::uint64_t numSyncs = 0;
    bool stopping = false;
    /** Set once the thread is gone: every commit is synced or its failure noted. */
    bool ended = false;
    bool failureReported = false;
    /** The commits after `first` up to `last` whose sync failed (merged when they follow on). */
    std::vector<std::pair<std::uint64_t, std::uint64_t>> failed;
    /** See `setAfterWait`. */
    std::function<void (bool)> afterWait;
    /** Set from the commit hook until the log's hook numbered that commit (or it ended without
        writing): a reader may already see a commit that has no number yet. */
    bool publishing = false;
    /** Set when a sync failed, until the log is made whole (`madeWhole`). */
    bool broken = false;
    /** Runs of states a reader must not see: from the first commit whose sync failed up to the
        commit after which all of them are taken back (0 while they are not yet). */
    std::vector<std::pair<std::uint64_t, std::uint64_t>> notTakenBack;
    /** The last commit after which every failed one was taken back. */
    std::uint64_t takenBackThrough = 0;

    bool isHidden (std::uint64_t number) const
    {
        for (const auto& [first, end] : notTakenBack)
            if (number >= first && (end == 0 || number < end))
                return true;
        return false;
    }

    bool waitingForTakeBack() const { return ! notTakenBack.empty() && notTakenBack.back().second == 0; }

    bool hasFailed (std::uint64_t number) const
    {
        for (const auto& [first, last] : failed)
            if (number > first && number <= last)
                return true;
        return false;
    }

    /** With the mutex held: waits until the sync of commit `number` ended, at most until
        `deadline`; false when it is still under way. */
    bool waitForOutcome (std::unique_lock<std::mutex>& lock, std::uint64_t number, std::chrono::steady_clock::time_point deadline)
    {
        // The sync is shared with other threads' commits: a worker's pool works on meanwhile.
        return WaitingForOthers::waitUntil (changed, lock, deadline, [&] { return numSynced >= number || ended; }) && numSynced >= number;
    }

    /** Waits until commit `number` is synced; false when its sync failed or the time ran out. */
    bool waitFor (std::uint64_t number, std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock lock (mutex);
        return waitForOutcome (lock, number, deadline) && ! hasFailed (number);
    }
};

namespace
{
/** The syncs the calling thread still owes its callers: each syncer's state with the number of
    the thread's last commit there. */
thread_local std::vector<std::pair<std::weak_ptr<JournalSyncer::State>, std::uint64_t>> owedSyncs;
thread_local bool syncFailed = false;

std::mutex observerMutex;
std::function<bool (const std::string&)> syncObserver;

std::function<bool (const std::string&)> currentObserver()
{
    const std::lock_guard lock (observerMutex);
    return syncObserver;
}
} // namespace

JournalSyncer::JournalSyncer (sqlite3* db, std::string path, std::function<void (std::uint64_t)> commitHook)
    : connection (db), logPath (std::move (path)), onCommit (std::move (commitHook)), state (std::make_shared<State>())
{
    sqlite3_wal_hook (connection, &JournalSyncer::committed, this);
    sqlite3_commit_hook (connection, &JournalSyncer::committing, this);
    // A commit that fails after its hook ran is rolled back: nobody sees it.
    sqlite3_rollback_hook (connection, [] (void* syncer) { static_cast<JournalSyncer*> (syncer)->commitEnded(); }, this);
}

JournalSyncer::~JournalSyncer()
{
    sqlite3_wal_hook (connection, nullptr, nullptr);
    sqlite3_commit_hook (connection, nullptr, nullptr);
    sqlite3_rollback_hook (connection, nullptr, nullptr);
    {
        const std::lock_guard lock (state->mutex);
        state->stopping = true;
    }
    state->changed.notify_all();
    if (thread.joinable())
        thread.join();
    {
        const std::lock_guard lock (state->mutex);
        state->ended = true;
    }
    state->changed.notify_all();
    if (logFile >= 0)
        ::close (logFile);
}

int JournalSyncer::committing (void* syncer)
{
    auto& self = *static_cast<JournalSyncer*> (syncer);
    const std::lock_guard lock (self.state->mutex);
    self.state->publishing = true;
    return 0;
}

int JournalSyncer::committed (void* syncer, sqlite3* db, const char* databaseName, int pages)
{
    auto& self = *static_cast<JournalSyncer*> (syncer);
    // Numbered before the checkpoint, so that readers wait no longer than the commit itself.
    const auto number = self.requestSync();
    if (self.onCommit)
        self.onCommit (number);
    // What the hook did before it was taken over.
    if (pages >= checkpointPages)
        sqlite3_wal_checkpoint (db, databaseName);
    return SQLITE_OK;
}

void JournalSyncer::commitEnded()
{
    {
        const std::lock_guard lock (state->mutex);
        if (! state->publishing)
            return;
        state->publishing = false;
    }
    state->changed.notify_all();
}

std::uint64_t JournalSyncer::requestSync()
{
    std::uint64_t number = 0;
    {
        const std::lock_guard lock (state->mutex);
        number = ++state->numRequested;
        state->publishing = false;
        // Started with the first commit: most connections of a program only read.
        if (! thread.joinable())
            thread = std::thread ([this] { run(); });
    }
    state->changed.notify_all();

    // The hook runs on the committing thread: that thread's caller is owed this sync.
    for (auto& [owner, last] : owedSyncs)
        if (! owner.owner_before (state) && ! state.owner_before (owner))
        {
            last = number;
            return number;
        }
    owedSyncs.emplace_back (state, number);
    return number;
}

bool JournalSyncer::flush()
{
    std::uint64_t target = 0;
    {
        const std::lock_guard lock (state->mutex);
        target = state->numRequested;
    }
    return state->waitFor (target, std::chrono::steady_clock::now() + std::chrono::hours (24));
}

bool JournalSyncer::waitForCommitsOfThisThread (std::chrono::milliseconds timeout)
{
    if (owedSyncs.empty())
        return true;
    const auto owed = std::exchange (owedSyncs, {});
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool synced = true;
    for (const auto& [owner, number] : owed)
        // A syncer that is gone synced its commits before it went.
        if (const auto shared = owner.lock())
        {
            const bool done = shared->waitFor (number, deadline);
            synced = done && synced;
            std::function<void (bool)> afterWait;
            {
                const std::lock_guard lock (shared->mutex);
                afterWait = shared->afterWait;
            }
            if (afterWait)
                afterWait (done);
        }
    syncFailed = syncFailed || ! synced;
    return synced;
}

bool JournalSyncer::hasCommitsOfThisThread() { return ! owedSyncs.empty(); }

bool JournalSyncer::takeSyncFailureOfThisThread() { return std::exchange (syncFailed, false); }

void JournalSyncer::setAfterWait (std::function<void (bool)> call)
{
    const std::lock_guard lock (state->mutex);
    state->afterWait = std::move (call);
}

JournalSyncer::ReadCheck JournalSyncer::checkRead (std::chrono::steady_clock::time_point deadline)
{
    auto& s = *state;
    std::unique_lock lock (s.mutex);
    // Every commit the reader may see has a number once no commit is being published.
    if (! WaitingForOthers::waitUntil (s.changed, lock, deadline, [&s] { return ! s.publishing || s.ended; }))
        return ReadCheck::unknown;
    const auto target = s.numRequested;
    if (! s.waitForOutcome (lock, target, deadline))
        return ReadCheck::unknown;
    return s.isHidden (target) ? ReadCheck::notTakenBack : ReadCheck::durable;
}

bool JournalSyncer::waitForTakeBack (std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock (state->mutex);
    return WaitingForOthers::waitUntil (state->changed, lock, deadline, [this] { return ! state->waitingForTakeBack() || state->ended; });
}

void JournalSyncer::tookBack()
{
    {
        const std::lock_guard lock (state->mutex);
        state->takenBackThrough = state->numRequested;
        if (state->waitingForTakeBack())
            state->notTakenBack.back().second = state->numRequested;
    }
    state->changed.notify_all();
}

bool JournalSyncer::isBroken() const
{
    const std::lock_guard lock (state->mutex);
    return state->broken;
}

void JournalSyncer::madeWhole()
{
    {
        const std::lock_guard lock (state->mutex);
        state->broken = false;
    }
    // What the calling thread committed on the way here (the taking back) is in the synced
    // database file now: no caller of its waits for it.
    owedSyncs.erase (std::remove_if (owedSyncs.begin(), owedSyncs.end(),
                                     [this] (const auto& owed) { return ! owed.first.owner_before (state) && ! state.owner_before (owed.first); }),
                     owedSyncs.end());
}

bool JournalSyncer::syncAllowed() const
{
    const auto observer = currentObserver();
    return ! observer || observer (logPath);
}

JournalSyncer::Outcome JournalSyncer::getOutcome (std::uint64_t number) const
{
    const std::lock_guard lock (state->mutex);
    if (number > state->numSynced)
        return Outcome::pending;
    return state->hasFailed (number) ? Outcome::failed : Outcome::synced;
}

bool JournalSyncer::waitForOutcome (std::uint64_t number, std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock (state->mutex);
    return state->waitForOutcome (lock, number, deadline);
}

std::uint64_t JournalSyncer::getNumSyncs() const
{
    const std::lock_guard lock (state->mutex);
    return state->numSyncs;
}

void JournalSyncer::setSyncObserver (std::function<bool (const std::string&)> observer)
{
    const std::lock_guard lock (observerMutex);
    syncObserver = std::move (observer);
}

void JournalSyncer::run()
{
    auto& s = *state;
    std::unique_lock lock (s.mutex);
    for (;;)
    {
        s.changed.wait (lock, [&s] { return s.stopping || s.numSynced < s.numRequested; });
        if (s.numSynced >= s.numRequested)
            return;
        // Every commit requested by now wrote its frames before it asked: one sync holds them all.
        const auto first = s.numSynced;
        const auto target = s.numRequested;
        lock.unlock();
        const auto observer = currentObserver();
        const bool refused = observer && ! observer (logPath);
        // Syncing any descriptor of the file syncs what the connection wrote through its own.
        if (logFile < 0)
            logFile = ::open (logPath.c_str(), O_RDONLY | O_CLOEXEC);
        const bool written = ! refused && logFile >= 0 && ::fdatasync (logFile) == 0;
        const int error = written ? 0 : refused ? EIO : errno;
        lock.lock();
        // After a failed sync the log may have lost what that one was given: what a later sync
        // writes after the hole counts for nothing until the log is made whole.
        const bool synced = written && ! s.broken;
        if (! written)
            s.broken = true;
        if (! synced)
        {
            // Commits before `first` had their outcome; those taken back already stay hidden no more.
            const auto hiddenFrom = std::max (first, s.takenBackThrough) + 1;
            if (! s.waitingForTakeBack() && hiddenFrom <= target)
                s.notTakenBack.emplace_back (hiddenFrom, 0);
            if (! s.failed.empty() && s.failed.back().second == first)
                s.failed.back().second = target;
            else
                s.failed.emplace_back (first, target);
            if (! written && ! s.failureReported)
            {
                s.failureReported = true;
                std::cerr << "Sound database: syncing " << logPath << " failed (" << std::strerror (error) << ")\n";
            }
        }
        s.numSynced = target;
        ++s.numSyncs;
        s.changed.notify_all();
    }
}
} // namespace Corvane
