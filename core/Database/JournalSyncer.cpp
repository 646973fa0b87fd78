#include "Database/JournalSyncer.h"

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
        return changed.wait_until (lock, deadline, [&] { return numSynced >= number || ended; }) && numSynced >= number;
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
}

JournalSyncer::~JournalSyncer()
{
    sqlite3_wal_hook (connection, nullptr, nullptr);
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

int JournalSyncer::committed (void* syncer, sqlite3* db, const char* databaseName, int pages)
{
    // What the hook did before it was taken over.
    if (pages >= checkpointPages)
        sqlite3_wal_checkpoint (db, databaseName);
    auto& self = *static_cast<JournalSyncer*> (syncer);
    const auto number = self.requestSync();
    if (self.onCommit)
        self.onCommit (number);
    return SQLITE_OK;
}

std::uint64_t JournalSyncer::requestSync()
{
    std::uint64_t number = 0;
    {
        const std::lock_guard lock (state->mutex);
        number = ++state->numRequested;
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
        const bool synced = ! refused && logFile >= 0 && ::fdatasync (logFile) == 0;
        const int error = synced ? 0 : refused ? EIO : errno;
        lock.lock();
        if (! synced)
        {
            if (! s.failed.empty() && s.failed.back().second == first)
                s.failed.back().second = target;
            else
                s.failed.emplace_back (first, target);
            if (! s.failureReported)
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
