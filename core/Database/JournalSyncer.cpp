#include "Database/JournalSyncer.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace Corvane
{
JournalSyncer::JournalSyncer (sqlite3* db, std::string path) : connection (db), logPath (std::move (path))
{
    sqlite3_wal_hook (connection, &JournalSyncer::committed, this);
}

JournalSyncer::~JournalSyncer()
{
    sqlite3_wal_hook (connection, nullptr, nullptr);
    {
        const std::lock_guard lock (mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
    if (logFile >= 0)
        ::close (logFile);
}

int JournalSyncer::committed (void* syncer, sqlite3* db, const char* databaseName, int pages)
{
    // What the hook did before it was taken over.
    if (pages >= checkpointPages)
        sqlite3_wal_checkpoint (db, databaseName);
    static_cast<JournalSyncer*> (syncer)->requestSync();
    return SQLITE_OK;
}

void JournalSyncer::requestSync()
{
    {
        const std::lock_guard lock (mutex);
        ++numRequested;
        // Started with the first commit: most connections of a program only read.
        if (! thread.joinable())
            thread = std::thread ([this] { run(); });
    }
    changed.notify_all();
}

void JournalSyncer::flush()
{
    std::unique_lock lock (mutex);
    changed.wait (lock, [this] { return numSynced >= numRequested || ! thread.joinable(); });
}

std::uint64_t JournalSyncer::getNumSyncs() const
{
    const std::lock_guard lock (mutex);
    return numSyncs;
}

void JournalSyncer::run()
{
    std::unique_lock lock (mutex);
    for (;;)
    {
        changed.wait (lock, [this] { return stopping || numSynced < numRequested; });
        if (numSynced >= numRequested)
            return;
        const auto target = numRequested;
        lock.unlock();
        // Syncing any descriptor of the file syncs what the connection wrote through its own.
        if (logFile < 0)
            logFile = ::open (logPath.c_str(), O_RDONLY | O_CLOEXEC);
        const bool synced = logFile >= 0 && ::fdatasync (logFile) == 0;
        const int error = synced ? 0 : errno;
        lock.lock();
        if (! synced && ! failureReported)
        {
            failureReported = true;
            std::cerr << "Sound database: syncing " << logPath << " failed (" << std::strerror (error) << ")\n";
        }
        numSynced = target;
        ++numSyncs;
        changed.notify_all();
    }
}
} // namespace Corvane
