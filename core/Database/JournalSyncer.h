#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

struct sqlite3;

namespace Corvane
{
/** Makes the commits of a connection in write-ahead-log mode durable on a thread of its own.

    The connection commits without waiting for the disk (synchronous=NORMAL), so its write lock is
    free again at once; after each commit this thread syncs the log. Whoever answers for a write
    waits for that sync (`waitForCommitsOfThisThread`) with no lock held, so the commits that come
    in during one sync share the next: the waits of requests that commit together overlap instead
    of queueing behind the write lock. Until that wait returns, a power loss may take the commit
    back (never leaving the database inconsistent); an application crash loses nothing. Readers
    on other connections are shown a commit only once its sync is known (`checkRead`), and after
    a failed sync no later one counts until the log is made whole (`madeWhole`).

    It takes over the connection's commit hook, so it also runs the automatic checkpoints the
    hook ran: one whenever the log holds 1000 pages or more. */
class JournalSyncer
{
public:
    /** Starts syncing the commits of `connection`, whose log is the file `logPath`; `onCommit`,
        when given, hears of each commit on the committing thread, with its number (counting from 1). */
    JournalSyncer (sqlite3* connection, std::string logPath, std::function<void (std::uint64_t number)> onCommit = {});
    /** Stops taking commits, syncs those not yet synced and ends the thread; call before the
        connection closes. */
    ~JournalSyncer();

    JournalSyncer (const JournalSyncer&) = delete;
    JournalSyncer& operator= (const JournalSyncer&) = delete;

    /** Returns once every commit made so far is synced; false when the sync of one failed. */
    bool flush();

    /** Returns once the log holding every commit the calling thread made (on any connection)
        since its last call is synced; false when such a sync failed, or when a commit's sync is
        still owed after `timeout`. Returns at once for a thread that made none, and forgets what it
        waited for. */
    static bool waitForCommitsOfThisThread (std::chrono::milliseconds timeout = std::chrono::minutes (2));

    /** Whether the calling thread made commits whose sync it has not waited for. */
    static bool hasCommitsOfThisThread();

    /** Whether a `waitForCommitsOfThisThread` of the calling thread answered false since the
        thread last asked; asking forgets it. */
    static bool takeSyncFailureOfThisThread();

    /** Called by `waitForCommitsOfThisThread` on the waiting thread once its wait for this
        syncer's commits ended, with whether they are synced, before the wait answers. */
    void setAfterWait (std::function<void (bool synced)> call);

    /** What became of a commit's sync. */
    enum class Outcome
    {
        pending,
        synced,
        failed
    };
    /** What became of the sync of the commit of this number. */
    Outcome getOutcome (std::uint64_t number) const;
    /** Waits until the sync of the commit of this number ended, at most until `deadline`; false
        when it is still under way. */
    bool waitForOutcome (std::uint64_t number, std::chrono::steady_clock::time_point deadline);

    /** What a reader may do with the snapshot it just began (see `checkRead`). */
    enum class ReadCheck
    {
        /** Every commit it may see is synced, or taken back by a later one it also sees. */
        durable,
        /** It may see a commit whose sync failed and which is not taken back yet: it ends its
            read, waits with `waitForTakeBack` and begins anew. */
        notTakenBack,
        /** The outcome of a commit it may see is still unknown at the deadline. */
        unknown
    };
    /** For a reader that has just begun its read transaction on another connection: waits until
        the sync of every commit that transaction may see ended, at most until `deadline`, and
        answers whether it may read. Commits that are not synced are never shown: a reader sees
        only what stays. */
    ReadCheck checkRead (std::chrono::steady_clock::time_point deadline);
    /** Waits until no commit whose sync failed waits to be taken back, at most until `deadline`. */
    bool waitForTakeBack (std::chrono::steady_clock::time_point deadline);
    /** With the write lock held, right after a commit on the connection returned (the commit hook
        ran, the log's hook may not have: a commit that wrote nothing). */
    void commitEnded();

    /** With the write lock held, once every commit whose sync failed is taken back (or cannot
        be), by commits up to the last one: readers may see the state from here on. */
    void tookBack();

    /** Whether a sync failed since the log was last made whole: until `madeWhole`, no sync
        counts as done, since the disk may have dropped what the failed one was given while a
        later one succeeds without writing it again. */
    bool isBroken() const;
    /** The log's content is now all in the database file, synced, and the log is empty; with the
        write lock held. The calling thread owes no sync of its commits so far any more. */
    void madeWhole();
    /** Whether the test's observer lets a sync of the log through now (true without one). */
    bool syncAllowed() const;

    /** Syncs done so far (for tests). */
    std::uint64_t getNumSyncs() const;

    /** For tests: called on a syncer's thread with the log's path right before each sync of a
        log, so that a test sees the syncs and may hold them back; answering false fails that
        sync. Empty: none. */
    static void setSyncObserver (std::function<bool (const std::string& logPath)> observer);

    /** Pages in the log after which a commit checkpoints it. */
    static constexpr int checkpointPages = 1000;

    /** What the syncer's thread and the waiting threads share; it outlives the syncer while a
        waiter holds it. */
    struct State;

private:
    static int committed (void* syncer, sqlite3* connection, const char* databaseName, int pages);
    static int committing (void* syncer);
    /** Asks the thread for a sync of the commit just made and answers that commit's number. */
    std::uint64_t requestSync();
    void run();

    sqlite3* const connection;
    const std::string logPath;
    const std::function<void (std::uint64_t)> onCommit;
    const std::shared_ptr<State> state;
    int logFile = -1;
    std::thread thread;
};
} // namespace Corvane
