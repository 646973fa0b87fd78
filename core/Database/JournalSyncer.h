#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace Corvane
{
/** Makes the commits of a connection in write-ahead-log mode durable on a thread of its own.

    The connection commits without waiting for the disk (synchronous=NORMAL); after each commit
    this thread syncs the log, so a commit reaches the disk about a millisecond after it returns,
    while the answer to its request travels and the next request arrives. A series of quick
    commits shares one sync. An application crash loses nothing either way; only a power loss in
    that millisecond can take back a commit, and never leaves the database inconsistent.

    It takes over the connection's commit hook, so it also runs the automatic checkpoints the
    hook ran: one whenever the log holds 1000 pages or more. */
class JournalSyncer
{
public:
    /** Starts syncing the commits of `connection`, whose log is the file `logPath`. */
    JournalSyncer (sqlite3* connection, std::string logPath);
    /** Stops taking commits, syncs those not yet synced and ends the thread; call before the
        connection closes. */
    ~JournalSyncer();

    JournalSyncer (const JournalSyncer&) = delete;
    JournalSyncer& operator= (const JournalSyncer&) = delete;

    /** Returns once every commit made so far is synced. */
    void flush();

    /** Syncs done so far (for tests). */
    std::uint64_t getNumSyncs() const;

    /** Pages in the log after which a commit checkpoints it. */
    static constexpr int checkpointPages = 1000;

private:
    static int committed (void* syncer, sqlite3* connection, const char* databaseName, int pages);
    void requestSync();
    void run();

    sqlite3* const connection;
    const std::string logPath;

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::uint64_t numRequested = 0;
    std::uint64_t numSynced = 0;
    std::uint64_t numSyncs = 0;
    bool stopping = false;
    bool failureReported = false;
    int logFile = -1;
    std::thread thread;
};
} // namespace Corvane
