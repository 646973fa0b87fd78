// The session module's declarations come with these two macros; the library is built with both.
#define SQLITE_ENABLE_SESSION
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

#include "Database/CommitUndoLog.h"

#include <Poco/Data/SQLite/Utility.h>

#include <algorithm>
#include <iostream>
#include <thread>

namespace Corvane
{
namespace
{
// A row that a later commit changed again, or whose place a later row took, keeps what that one
// wrote: only the change of a commit that is taken back whole goes.
int keepTheLaterChange (void* conflicts, int, sqlite3_changeset_iter*)
{
    // The count lives in `undo`, which hands its address to each apply call, so one total covers
    // all commits taken back in that call.
    ++*static_cast<int*> (conflicts);
    // Omitting skips this one change and lets the rest of the changeset go on; aborting would fail
    // the whole undo over a single row.
    return SQLITE_CHANGESET_OMIT;
}
} // namespace

CommitUndoLog::CommitUndoLog (sqlite3* db) : connection (db) {}

CommitUndoLog::~CommitUndoLog()
{
    if (session != nullptr)
        sqlite3session_delete (session);
    // `Filed` has no destructor that frees its buffer, so whatever drops an entry must release it
    // first.
    for (auto& commit : filed)
        release (commit);
}

// Works on an entry without changes too, since sqlite3_free ignores null. Clearing the pointer
// makes a second release harmless.
void CommitUndoLog::release (Filed& commit)
{
    sqlite3_free (commit.changes);
    commit.changes = nullptr;
    commit.size = 0;
}

void CommitUndoLog::track (const std::string& table)
{
    if (std::find (tables.begin(), tables.end(), table) != tables.end())
        return;
    // Must come before the restart below, which attaches the tables in this list, the new one
    // included.
    tables.push_back (table);
    if (session == nullptr)
        restartSession();
    else if (sqlite3session_attach (session, table.c_str()) != SQLITE_OK)
        std::cerr << "Sound database: the changes of " << table << " cannot be recorded\n";
}

void CommitUndoLog::restartSession()
{
    // Deleting the session drops what it recorded so far; this is how each commit's changeset
    // starts out empty.
    if (session != nullptr)
        sqlite3session_delete (session);
    session = nullptr;
    // Without tracked tables the session stays null, and commits are filed by their steps alone.
    if (tables.empty())
        return;
    if (sqlite3session_create (connection, "main", &session) != SQLITE_OK)
    {
        session = nullptr;
        std::cerr << "Sound database: the changes of commits cannot be recorded; one whose sync fails stays\n";
        return;
    }
    for (const auto& table : tables)
        sqlite3session_attach (session, table.c_str());
}

void CommitUndoLog::addStep (Step step) { pendingSteps.push_back (std::move (step)); }

void CommitUndoLog::undoOnlyBySteps()
{
    // Holds for the open transaction only: `committed` and `rolledBack` both reset it. Rows
    // recorded before this call are still in the session, but `committed` then takes no changeset
    // from it.
    pendingStepsOnly = true;
    // What the transaction writes from here on (a whole table anew) is not kept in memory.
    if (session != nullptr)
        sqlite3session_enable (session, 0);
}

void CommitUndoLog::neverUndo() { pendingNeverUndone = true; }

void CommitUndoLog::committed (std::uint64_t number)
{
    Filed commit;
    commit.number = number;
    commit.thread = std::this_thread::get_id();
    if (! undoing && ! pendingNeverUndone)
    {
        // The changeset call allocates the buffer, and `commit` owns it from then on. The test for
        // an empty session comes first, so a commit that touched no tracked row gets no buffer.
        if (! pendingStepsOnly && session != nullptr && sqlite3session_isempty (session) == 0
            && sqlite3session_changeset (session, &commit.size, &commit.changes) != SQLITE_OK)
        {
            std::cerr << "Sound database: the changes of a commit cannot be kept; should its sync fail, it stays\n";
            release (commit);
        }
        // Steps are filed even when the changeset could not be made, so such a commit is taken
        // back by its steps only.
        commit.steps = std::move (pendingSteps);
    }
    pendingSteps.clear();
    pendingStepsOnly = false;
    pendingNeverUndone = false;
    // The next commit's changes are its own.
    restartSession();
    // A commit with nothing to undo is not filed, so `getFiled` does not list it and `undo` never
    // asks about it.
    if (commit.changes == nullptr && commit.steps.empty())
        return;
    const std::lock_guard lock (filedMutex);
    // Moving copies the raw pointer, and the local entry frees nothing when it goes, so the list
    // becomes the sole owner of the buffer.
    filed.push_back (std::move (commit));
}

void CommitUndoLog::rolledBack()
{
    pendingSteps.clear();
    pendingStepsOnly = false;
    pendingNeverUndone = false;
    // During an undo the session stays switched off; `endUndo` starts the new one.
    if (! undoing)
        restartSession();
}

std::vector<std::pair<std::uint64_t, std::thread::id>> CommitUndoLog::getFiled() const
{
    const std::lock_guard lock (filedMutex);
    std::vector<std::pair<std::uint64_t, std::thread::id>> numbers;
    for (const auto& commit : filed)
        numbers.emplace_back (commit.number, commit.thread);
    return numbers;
}

void CommitUndoLog::forget (const std::function<bool (std::uint64_t)>& synced)
{
    const std::lock_guard lock (filedMutex);
    // The predicate frees a buffer while its entry is still in place. With 4, 5 and 6 filed and 5
    // synced, 5 is released, 6 moves into its place and the leftover tail is erased without
    // another free. The survivors keep their order, on which `undo` relies. `synced` runs under
    // the mutex, so it must not call back into `getFiled` or `forget`.
    const auto end = std::remove_if (filed.begin(), filed.end(), [&] (Filed& commit) {
        if (! synced (commit.number))
            return false;
        release (commit);
        return true;
    });
    filed.erase (end, filed.end());
}

std::vector<std::function<void()>> CommitUndoLog::undo (const std::function<bool (std::uint64_t, std::thread::id)>& toUndo,
                                                        std::vector<std::uint64_t>& undone)
{
    // Stays set after a throw as well, so `endUndo` has to follow a failed undo too before
    // recording resumes.
    undoing = true;
    // The undo's own changes are no commit of a writer's: nothing of them is recorded.
    if (session != nullptr)
        sqlite3session_enable (session, 0);

    std::vector<std::function<void()>> afterwards;
    int conflicts = 0;
    // Held until this method returns: neither `toUndo` nor a step's `inTransaction` may call a
    // member that takes this mutex.
    const std::lock_guard lock (filedMutex);
    // Newest first, so each inverse finds the values its commit wrote. If commit 7 set a row from
    // 1 to 2 and commit 8 from 2 to 3, undoing 8 gives 2 and then 7 gives 1. The other way round,
    // 7 would meet 3, count as a conflict and be omitted, and the row would end at 2.
    for (auto commit = filed.rbegin(); commit != filed.rend(); ++commit)
    {
        if (! toUndo (commit->number, commit->thread))
            continue;
        if (commit->changes != nullptr)
        {
            // No savepoint is opened around the apply, so after an error only the caller's
            // rollback removes the part already applied.
            const auto rc = sqlite3changeset_apply_v2 (connection, commit->size, commit->changes, nullptr, &keepTheLaterChange, &conflicts,
                                                       nullptr, nullptr, SQLITE_CHANGESETAPPLY_INVERT | SQLITE_CHANGESETAPPLY_NOSAVEPOINT);
            if (rc != SQLITE_OK)
                Poco::Data::SQLite::Utility::throwException (connection, rc, "taking back a commit");
        }
        // A commit's steps run after its rows are put back, last added first, as later steps may
        // build on earlier ones.
        for (auto step = commit->steps.rbegin(); step != commit->steps.rend(); ++step)
        {
            if (step->inTransaction)
                step->inTransaction();
            if (step->afterwards)
                afterwards.push_back (step->afterwards);
        }
        // The entry itself stays filed, because the caller's transaction can still fail; `endUndo`
        // removes it.
        undone.push_back (commit->number);
    }
    if (conflicts > 0)
        std::cerr << "Sound database: " << conflicts << " rows of commits taken back were changed again since and keep the later change\n";
    return afterwards;
}

void CommitUndoLog::endUndo (const std::vector<std::uint64_t>& undone, bool committed)
{
    undoing = false;
    // Replaces the session that `undo` switched off with a new one, which records from its
    // creation.
    restartSession();
    if (! committed)
        return;
    // `forget` locks `filedMutex` itself, so it must not be held here.
    forget ([&undone] (std::uint64_t number) { return std::find (undone.begin(), undone.end(), number) != undone.end(); });
}
} // namespace Corvane
