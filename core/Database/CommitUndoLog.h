#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_session;

namespace Corvane
{
/** What takes back each commit of the writer's connection until its log is known to be synced,
    so that a commit whose sync failed is undone before anyone answers for it.

    A session of SQLite's session module records the rows each commit changes in the tables it
    tracks (which need a primary key); at the commit their changes are filed under the commit's
    number, with the steps its writer added for what the session does not see (rows of tables
    without a key, files). `undo` applies the inverse of the commits chosen, newest first, inside
    the caller's transaction, which is not recorded: a row that a later commit changed again keeps
    that commit's values, and a row whose place another took stays with that one.

    Every member but `forget` is called with the connection's write lock held. */
class CommitUndoLog
{
public:
    /** Takes back what a commit did beyond the rows of the tracked tables. */
    struct Step
    {
        /** Runs inside the undo's transaction, on the writer's connection. */
        std::function<void()> inTransaction;
        /** Runs once the undo is committed (files of the commit). */
        std::function<void()> afterwards;
    };

    /** Records the commits of this connection, which outlives the log. */
    explicit CommitUndoLog (sqlite3* connection);
    ~CommitUndoLog();

    CommitUndoLog (const CommitUndoLog&) = delete;
    CommitUndoLog& operator= (const CommitUndoLog&) = delete;

    /** Records the changes of this table, which has a primary key, from the next change on. */
    void track (const std::string& table);

    /** Inside a transaction: adds a step to what undoes its commit. */
    void addStep (Step step);
    /** Inside a transaction that drops or recreates a tracked table: its rows are not recorded,
        and its steps take back all of it. */
    void undoOnlyBySteps();
    /** Inside a transaction that itself takes back an earlier change: its commit is kept whatever
        becomes of its sync, since undoing it would bring back what it took back. */
    void neverUndo();

    /** From the log's hook, right after a commit: files what undoes it under its number. */
    void committed (std::uint64_t number);
    /** After a rollback: forgets what the transaction recorded and added. */
    void rolledBack();

    /** The numbers of the commits filed with the threads that made them, oldest first. */
    std::vector<std::pair<std::uint64_t, std::thread::id>> getFiled() const;
    /** Forgets the commits filed for which `synced` answers true; needs no write lock. */
    void forget (const std::function<bool (std::uint64_t number)>& synced);

    /** Inside the caller's transaction: applies the inverse of every commit filed for which
        `toUndo` answers true, newest first, with their steps; answers what to run once that
        transaction is committed (newest first) and appends the commits to `undone`. Until
        `endUndo` nothing is recorded. Throws when the database refuses, part of it applied: the
        caller rolls its transaction back. */
    std::vector<std::function<void()>> undo (const std::function<bool (std::uint64_t number, std::thread::id madeBy)>& toUndo,
                                             std::vector<std::uint64_t>& undone);
    /** Ends an `undo` once its transaction is committed, forgetting the commits it took back, or
        rolled back, keeping them. */
    void endUndo (const std::vector<std::uint64_t>& undone, bool committed);

private:
    struct Filed
    {
        std::uint64_t number = 0;
        std::thread::id thread;
        /** The session's changeset (owned, freed with sqlite3_free); null when it has none. */
        void* changes = nullptr;
        int size = 0;
        std::vector<Step> steps;
    };

    /** A new session attached to the tracked tables, the old one deleted. */
    void restartSession();
    static void release (Filed& filed);

    sqlite3* const connection;
    sqlite3_session* session = nullptr;
    std::vector<std::string> tables;
    /** What the open transaction added. */
    std::vector<Step> pendingSteps;
    bool pendingStepsOnly = false;
    bool pendingNeverUndone = false;
    /** Set while `undo` applies changes, which are not recorded. */
    bool undoing = false;
    /** Guards `filed`, which `forget` reaches without the write lock. */
    mutable std::mutex filedMutex;
    std::vector<Filed> filed;
};
} // namespace Corvane
