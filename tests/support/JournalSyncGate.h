#pragma once

#include "Database/JournalSyncer.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

namespace CorvaneTest
{
/** Watches the syncs of the sound database's log for as long as it lives: it counts those that
    began, holds them back while it is closed, and fails one when asked. */
class JournalSyncGate
{
public:
    JournalSyncGate()
    {
        Corvane::JournalSyncer::setSyncObserver ([this] (const std::string&) {
            std::unique_lock lock (mutex);
            ++begun;
            changed.notify_all();
            changed.wait (lock, [this] { return open; });
            return ! std::exchange (failNext, false);
        });
    }

    ~JournalSyncGate()
    {
        release();
        Corvane::JournalSyncer::setSyncObserver ({});
    }

    JournalSyncGate (const JournalSyncGate&) = delete;
    JournalSyncGate& operator= (const JournalSyncGate&) = delete;

    /** Holds back the syncs that begin from now on. */
    void close()
    {
        const std::lock_guard lock (mutex);
        open = false;
    }

    /** Lets the held syncs and all later ones run. */
    void release()
    {
        const std::lock_guard lock (mutex);
        open = true;
        changed.notify_all();
    }

    /** The next sync fails. */
    void failNextSync()
    {
        const std::lock_guard lock (mutex);
        failNext = true;
    }

    /** The syncs that began so far. */
    int getSyncsBegun()
    {
        const std::lock_guard lock (mutex);
        return begun;
    }

    /** Waits up to 20 s until `count` syncs have begun. */
    bool waitForSyncs (int count)
    {
        std::unique_lock lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (20), [&] { return begun >= count; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int begun = 0;
    bool open = true;
    bool failNext = false;
};
} // namespace CorvaneTest
