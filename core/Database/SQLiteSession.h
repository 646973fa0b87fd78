#pragma once

#include "Container/SparseSet.h"
#include "Database/CommitUndoLog.h"
#include "Database/JournalSyncer.h"
#include "Thread/LockRank.h"
#include "Thread/TurnLock.h"

#include <Poco/Data/AbstractBinding.h>
#include <Poco/Data/AbstractExtraction.h>
#include <Poco/Path.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Poco::Data
{
class Session;
}

struct sqlite3_stmt;

namespace Corvane
{
/** The program's connections to an SQLite database file, shared by every user of the file:
    `getSession` hands out shared references and opens the file on first use, in write-ahead-log
    mode with a busy timeout, so readers and the writer wait for each other instead of failing.
    A thread that holds the write lock reads and writes through the writer's connection, and so
    sees its own transaction; every other thread reads through a read connection of its own (see
    `Reading`), which sees only what was committed (never the half of a rebuild or of an import
    still to be taken back), and all of that, once it is known to stay: each statement reads the
    state of its start, pinned, once the syncs of the commits in it ended; a state that holds a
    commit whose sync failed is read anew once that is taken back. So a read sees every commit
    answered before it was asked, whatever other readers run meanwhile, and never one that is
    taken back later.
    A file that is not in write-ahead-log mode has the one connection for all, and so has a file
    opened on a disk short of room (`isLockedToThisProcess`).
    Its commits return before their log is synced; a thread that answers for its writes waits
    for the sync with `JournalSyncer::waitForCommitsOfThisThread` (see `JournalSyncer`). A wait
    that finds a sync failed first takes back every commit of the tracked tables whose sync
    failed (`trackChangesOf`, `CommitUndoLog`), so that the error it answers leaves them as before.

    Statements are plain SQL texts; database errors propagate as the database library's
    exceptions. A transaction belongs to the connection, so the session also keeps a recursive
    write lock: whoever writes, in a transaction or not, holds it (see `lockForWriting` and
    `SQLiteDatabase::ScopedTransaction`), and a thread never writes into another thread's
    transaction. Writers get the lock in the order they asked for it, and a write may take its
    turn before it needs the lock (see `getWriteLock`). */
class SQLiteSession
{
    struct Reader;

public:
    /** The session of a database file (a relative path is taken against the current folder),
        opening the file when no session holds it. Throws the database library's exception when
        the file cannot be opened. */
    static std::shared_ptr<SQLiteSession> getSession (const std::string& filePath);

    /** Removes the session from the registry and closes its connection. */
    virtual ~SQLiteSession();

    SQLiteSession (const SQLiteSession&) = delete;
    SQLiteSession& operator= (const SQLiteSession&) = delete;

    /** The database file's absolute path. */
    const Poco::Path& getPath() const noexcept { return path; }

    /** A thread's use of a read connection, for reads the operations here do not cover (which
        make one each): while it lasts the thread holds one of the session's read connections,
        which no other thread uses meanwhile, and reads made inside it (also through the
        operations here) share that connection. Taken, given back and reused without waiting:
        when every open one is in use another is opened, and of those given back a few are kept.
        Its statements run on their own, each in the state of the file when it starts (see the
        class); a reading spans reads only. */
    class Reading
    {
    public:
        /** Begins the thread's reading of the session, or joins the one it is inside. */
        explicit Reading (SQLiteSession& session);
        /** With `steady`, a new outermost reading takes the state it reads here, waiting here
            until that state is known to stay as any read does (throwing as it does), and every
            statement inside it reads that one state: for work that must wait for no sync later,
            such as work under the object tree, begun before that is taken. It sees no commit
            made after it began, the thread's own neither. Inside another reading, or on a
            thread that holds the write lock, it is an ordinary one. */
        Reading (SQLiteSession& session, bool steady);
        /** Ends it; the outermost one gives its read connection back. */
        ~Reading();

        Reading (const Reading&) = delete;
        Reading& operator= (const Reading&) = delete;

        /** The connection to read through now: the writer's while the thread holds the write lock
            (so that it sees its own transaction) or when the file has no other, else the thread's
            read connection, taken at its first use. */
        Poco::Data::Session& connection();

    private:
        friend class SQLiteSession;
        Reader* reader();

        SQLiteSession& session;
        // The thread's reading this one began inside (of any session), if any.
        Reading* enclosing;
        // The thread's outermost reading of the session when this one is inside it.
        Reading* outer = nullptr;
        // The outermost one's read connection, once taken.
        Reader* taken = nullptr;
        // Set on a steady outermost one, whose statements keep the state taken at its start.
        bool steady = false;
    };

    /** Whether the calling thread writes inside a transaction not yet ended, so that what it
        changed may still be taken back. */
    bool isInWriteTransaction();

    /** The read connections open now, in use or kept for the next reading (for tests). */
    std::size_t getNumReadConnections();
    /** How many of the read connections given back are kept for the next readings (the server's
        workers and one more thread read at once, mostly); the others close. */
    static constexpr std::size_t keptReadConnections = 4;

    /** The writer's connection, for the ids of its last insert. */
    Poco::Data::Session& getWriteConnection() noexcept { return *connection; }

    /** Sets the busy timeout (10 s) and, unless `mode` is empty, the journal mode. An SQLite error
        of the latter prints three warning lines to standard output and is not passed on. */
    void setJournalMode (const std::string& mode);

    /** Whether the file was opened on a disk without room for the shared log index: then the
        writer's connection keeps that index in memory, no other process may open the file while
        this session holds it, and readers read through the writer's connection (seeing its
        transaction in progress). */
    bool isLockedToThisProcess() const noexcept { return ! sharedWithReaders; }

    /** What syncs the commits in write-ahead-log mode; null in any other mode. */
    JournalSyncer* getJournalSyncer() noexcept { return journalSyncer.get(); }

    /** Records the changes of this table (which has a primary key), so that a commit whose sync
        fails is taken back; nothing without a write-ahead log. */
    void trackChangesOf (const std::string& table);
    /** Inside a transaction: what also takes back its commit, should its sync fail (rows of
        tables without a key, files). */
    void addUndoStep (CommitUndoLog::Step step);
    /** Inside a transaction that drops or recreates a tracked table: its undo steps alone take
        its commit back. */
    void undoOnlyBySteps();
    /** Inside a transaction that takes back an earlier change: its commit stays whatever becomes
        of its sync, since undoing it would bring back what it took back. */
    void neverUndo();

    /** Runs one statement, as a write: with the write lock, taken for it when the thread does
        not hold it. Always true; errors throw. */
    bool execute (const std::string& sql);
    /** Runs one query whose rows go to the extraction (a write like `execute (sql)` when it is empty). */
    bool execute (const std::string& sql, const Poco::Data::AbstractExtraction::Ptr& extraction);
    /** Runs one statement with bound parameters, as a write like `execute (sql)`. */
    bool execute (const std::string& sql, const Poco::Data::AbstractBinding::Ptr& binding);
    /** Runs one statement with bound parameters (none when `binding` is null), prepared on its
        first use and kept until the session closes; a write like `execute (sql)`. */
    bool executePrepared (const std::string& sql, Poco::Data::AbstractBinding::Ptr binding);
    /** The first column of the first row of a query whose one parameter takes `parameter` as
        text, through a statement kept like `executePrepared`'s; false (`value` unchanged) when
        there is no row. Readers may call it on any thread without the write lock. */
    bool selectPreparedInt64 (const std::string& sql, const std::string& parameter, std::int64_t& value);
    /** The first column of the first row as text (NULL as the empty text) of a query whose one
        parameter takes `parameter`, kept and callable like `selectPreparedInt64`; false (`value`
        unchanged) when there is no row. */
    bool selectPreparedText (const std::string& sql, std::int64_t parameter, std::string& value);
    /** Runs a query with bound parameters (none when `binding` is null) through a statement kept
        like `selectPreparedInt64`'s; every row goes to the extraction. */
    void selectPrepared (const std::string& sql, Poco::Data::AbstractBinding::Ptr binding, Poco::Data::AbstractExtraction::Ptr extraction);

    /** The first column of every row, in result order (the list is emptied first). */
    bool selectStrings (const std::string& sql, std::vector<std::string>& list);
    /** The first column of the result row; `value` keeps its value when there is no row. */
    bool selectInt64 (const std::string& sql, std::int64_t& value);

    /** The row ids of the first column of every row (the set is emptied first). */
    void selectRowIdSet (const std::string& sql, SparseSet<std::int64_t>& rowIds);
    /** The first column of every row as texts, NULL as the empty text (the set is emptied first). */
    void selectStringSet (const std::string& sql, std::set<std::string>& texts);

    /** Runs `prefix` (a statement without its WHERE clause) over the selected rows: runs of at
        least `minRangeForBetween` ids as one BETWEEN each, at most `maxIdsPerInList` of them to a
        statement (joined by OR), the others in IN lists of at most `maxIdsPerInList` ids. Every
        statement's rows go to the one extraction. False, with nothing run, for an empty selection. */
    bool executeForRowIds (const std::string& prefix, const Poco::Data::AbstractExtraction::Ptr& extraction,
                           const SparseSet<std::int64_t>& rowIds, int minRangeForBetween, int maxIdsPerInList);
    /** `prefix` + " WHERE rowid BETWEEN " begin + " AND " (end - 1). */
    bool executeForRowRange (const std::string& prefix, const Poco::Data::AbstractExtraction::Ptr& extraction,
                             std::int64_t begin, std::int64_t end);
    /** `prefix` + " WHERE " the runs' BETWEEN clauses joined by " OR "; one run as `executeForRowRange`. */
    bool executeForRowRanges (const std::string& prefix, const Poco::Data::AbstractExtraction::Ptr& extraction,
                              const std::vector<std::pair<std::int64_t, std::int64_t>>& runs);
    /** `prefix` + " WHERE rowid IN (" the ids joined by "," + ")". */
    bool executeForRowList (const std::string& prefix, const Poco::Data::AbstractExtraction::Ptr& extraction,
                            const std::vector<std::int64_t>& rowIds);

    /** Begins a transaction on the connection. Fails when one is open already. */
    void beginTransaction();
    /** Commits (true) or rolls back (false) the open transaction. */
    void endTransaction (bool commit);

    /** For tests of what a refused commit leaves: the next `count` commits of any session roll
        their transaction back and throw, as a commit on a full disk does. */
    static void refuseNextCommits (int count) noexcept;

    /** Holds the session's write lock: the thread may write, also inside its own transaction.
        Another thread's transaction or write makes it wait. */
    std::unique_lock<TurnLock> lockForWriting() { return std::unique_lock (writeMutex); }

    /** The write lock itself, for a write that takes its turn (`TurnLock::Place`) before it
        needs the lock, so that later writers wait for it while it prepares. */
    TurnLock& getWriteLock() noexcept { return writeMutex; }

    /** The depth of `SQLiteDatabase::ScopedTransaction`s open on this session; only read or
        changed with the write lock held. */
    int& transactionDepth() noexcept { return scopedTransactionDepth; }

    /** The names of all tables except "sqlite_sequence"; true when that one was present. */
    bool getTableNames (std::vector<std::string>& names);
    /** Drops the table when it exists, then compacts the file. */
    void dropTable (const std::string& tableName);
    /** Renames a table (a change of letter case only goes through a temporary name) and answers
        the final name: `to` without double quotes and blanks. */
    std::string renameTable (const std::string& from, const std::string& to);
    /** The number of columns of a table. */
    unsigned getTableColumnCount (const std::string& tableName);
    /** Compacts the file. */
    void vacuum();
    /** The query plan of a query, as text. */
    std::string explainQueryPlan (const std::string& sql);
    /** Appends the query's rows: cells separated by "|", each row ended by "\n". */
    void queryToText (const std::string& sql, std::string& text);

private:
    explicit SQLiteSession (const Poco::Path& absolutePath);

    Poco::Path path;
    std::unique_ptr<Poco::Data::Session> connection;
    // False when the file is not in write-ahead-log mode: then readers use `connection`.
    bool readsApart = false;
    // The read connections no reading holds, the last given back first. Ranked with the listener
    // lists, last in the order: nothing is taken while it is held (connections open and close
    // outside it), so a read may start under any other lock.
    RankedMutex<std::mutex> readersMutex { LockRank::listeners, "sound library read connections" };
    std::vector<std::unique_ptr<Reader>> idleReaders;
    std::size_t numReaders = 0;
    // The library's write lock. The instrument side's lock order (Thread/LockRank.h): the object
    // tree's lock, the synchronous call queue, this lock (or a place in its line), the pools, the
    // listener lists. Whoever holds it takes no tree lock: listeners hear of a write after it.
    TurnLock writeMutex { LockRank::libraryWrite, "sound library write lock" };
    int scopedTransactionDepth = 0;
    bool sharedWithReaders = true;
    // The writer's kept statements. Without a read connection readers use them too, outside the
    // write lock: they have a lock of their own. A read connection keeps its own.
    std::mutex preparedStatementsMutex;
    std::map<std::string, sqlite3_stmt*> preparedStatements;
    // Made before the syncer, whose commit hook files into it, and gone after it.
    std::unique_ptr<CommitUndoLog> undoLog;
    std::unique_ptr<JournalSyncer> journalSyncer;

    /** A kept statement, with the writer's statements' lock when it is one of them. */
    struct KeptStatement
    {
        sqlite3_stmt* statement;
        sqlite3* connection;
        std::unique_lock<std::mutex> lock;
    };

    std::unique_ptr<Reader> openReader();
    Reader* takeReader();
    void giveBack (Reader* reader) noexcept;
    KeptStatement keptStatement (Reading& reading, const std::string& sql);
    /** Begins a read transaction on a read connection for the next statement, once everything it
        would see is known to stay; throws when that is still unknown after a while. */
    void beginDurableRead (Reader& reader);
    static void endRead (Reader& reader) noexcept;
    /** After a commit on the writer's connection returned, with the write lock held. */
    void commitEnded();
    /** Takes back the commits whose sync failed; whether every one that could be is. */
    bool takeBackFailedCommits();
    /** After a failed sync: the log into the database file and a new log; false when it cannot. */
    bool makeLogWhole();
    /** On a thread whose wait for its commits' sync ended: forgets the commits synced, or takes
        back those whose sync failed (and the thread's own whose sync did not end in time). */
    void afterWaitForSync (bool synced);
    void forgetSyncedCommits();
    void undoFailedCommits();
};

/** `prefix` followed by the 32 lower-case hexadecimal digits of a new time-based UUID. */
std::string makeUniqueName (const std::string& prefix);
} // namespace Corvane
