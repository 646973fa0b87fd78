#include "Database/SQLiteSession.h"

#include "Database/KeywordMatchFunction.h"
#include "Database/SQLiteRows.h"
#include "Database/SqlText.h"
#include "Database/WriteAheadLogCheck.h"
#include "File/DiskSpace.h"

#include <Poco/Data/RecordSet.h>
#include <Poco/Data/SQLite/Binder.h>
#include <Poco/Data/SQLite/Connector.h>
#include <Poco/Data/SQLite/Extractor.h>
#include <Poco/Data/SQLite/SQLiteException.h>
#include <Poco/Data/SQLite/Utility.h>
#include <Poco/Data/Session.h>
#include <Poco/Data/Statement.h>
#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/UUIDGenerator.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <iostream>
#include <limits>
#include <map>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace Corvane
{
namespace
{
constexpr const char* connectorName = "SQLite";
constexpr std::size_t loginTimeoutSeconds = 60;
constexpr std::size_t connectionTimeoutSeconds = 10;
constexpr const char* journalMode = "WAL";

/** A registry entry: the weak reference and the object it was made for, so that a destructor
    erases only its own entry even when the reference has expired. */
struct RegistryEntry
{
    std::weak_ptr<SQLiteSession> session;
    const SQLiteSession* object = nullptr;
};

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, RegistryEntry>& registry()
{
    static std::map<std::string, RegistryEntry> map;
    return map;
}

/** Sorts ids that an index delivered in its own order. The ids of one table lie close together:
    they are marked in a map of their span and read back in order; a sparse span is sorted. */
void sortIds (std::vector<std::int64_t>& ids)
{
    const auto [lowest, highest] = std::minmax_element (ids.begin(), ids.end());
    const auto low = *lowest;
    const auto span = static_cast<std::uint64_t> (*highest) - static_cast<std::uint64_t> (low);
    if (span >= 8 * static_cast<std::uint64_t> (ids.size()))
    {
        std::sort (ids.begin(), ids.end());
        return;
    }
    thread_local std::vector<bool> present;
    present.assign (static_cast<std::size_t> (span) + 1, false);
    for (const auto value : ids)
        present[static_cast<std::size_t> (value - low)] = true;
    ids.clear();
    for (std::size_t i = 0; i < present.size(); ++i)
        if (present[i])
            ids.push_back (low + static_cast<std::int64_t> (i));
}

/** The first column as text; NULL as the empty text. */
std::string columnText (sqlite3_stmt* statement)
{
    const auto* text = reinterpret_cast<const char*> (sqlite3_column_text (statement, 0));
    return text != nullptr ? std::string (text, static_cast<std::size_t> (sqlite3_column_bytes (statement, 0))) : std::string();
}

std::string cellText (const Poco::Dynamic::Var& cell)
{
    if (cell.isString())
        return cell.extract<std::string>();
    return cell.convert<std::string>();
}
} // namespace

//==============================================================================
std::shared_ptr<SQLiteSession> SQLiteSession::getSession (const std::string& filePath)
{
    const std::lock_guard lock (registryMutex());
    Poco::Path absolute (filePath);
    absolute.makeAbsolute();
    const auto key = absolute.toString();

    auto& map = registry();
    if (const auto found = map.find (key); found != map.end())
        // An expired entry belongs to a session whose destructor waits for this lock: it counts
        // as absent, and that destructor leaves the new entry alone. So does a session whose file
        // was deleted: SQLite would go on writing into the deleted file, and everything written
        // would be gone with the last connection.
        if (auto existing = found->second.session.lock(); existing != nullptr && Poco::File (absolute).exists())
            return existing;

    std::shared_ptr<SQLiteSession> session (new SQLiteSession (absolute));
    map[key] = RegistryEntry { session, session.get() };
    if (session->journalSyncer != nullptr)
        session->journalSyncer->setAfterWait ([weak = std::weak_ptr<SQLiteSession> (session)] (bool synced) {
            if (const auto alive = weak.lock())
                alive->afterWaitForSync (synced);
        });
    return session;
}

SQLiteSession::SQLiteSession (const Poco::Path& absolutePath) : path (absolutePath)
{
    // Runs under the registry lock (from getSession).
    const bool registered = ! registry().empty();
    if (! registered)
        Poco::Data::SQLite::Connector::registerConnector();
    try
    {
        // The connector waits out the whole login timeout for a file it cannot create.
        if (const auto folder = Poco::File (path.parent()); ! folder.exists() || ! folder.isDirectory())
            throw Poco::Data::SQLite::CantOpenDBFileException ("no folder for the database", path.toString());
        connection = std::make_unique<Poco::Data::Session> (connectorName, path.toString(), loginTimeoutSeconds);
    }
    catch (...)
    {
        if (! registered)
            Poco::Data::SQLite::Connector::unregisterConnector();
        throw;
    }
    // A disk short of room cannot take the shared log index (a file of 32 KiB beside the log):
    // the connection then keeps the index in its own memory, which locks the database for this
    // process alone, and the readers share the connection. Set before the log is first used.
    sharedWithReaders = DiskSpace::check (path.parent().toString(), 2) == DiskSpace::Shortage::none;
    if (! sharedWithReaders)
        execute ("PRAGMA locking_mode=EXCLUSIVE");
    setJournalMode (journalMode);
    auto* handle = Poco::Data::SQLite::Utility::dbHandle (*connection);
    KeywordMatchFunction::registerWith (handle);
    try
    {
        // A library of 100,000 sounds keeps its seven indexes in memory while rows change (16 MiB).
        execute ("PRAGMA cache_size=-16384");
        // The savepoint of each imported sound keeps its pages' old contents in memory instead
        // of a temporary file.
        execute ("PRAGMA temp_store=MEMORY");
        std::vector<std::string> mode;
        selectStrings ("PRAGMA journal_mode", mode);
        if (mode == std::vector<std::string> { "wal" })
        {
            // A commit does not wait for the disk under the write lock: the syncer's thread syncs
            // it right after, and whoever answers for it waits for that with no lock held.
            execute ("PRAGMA synchronous=NORMAL");
            undoLog = std::make_unique<CommitUndoLog> (handle);
            journalSyncer = std::make_unique<JournalSyncer> (handle, path.toString() + "-wal",
                                                             [log = undoLog.get()] (std::uint64_t number) { log->committed (number); });
            // A disk short of room has no place for the readers' shared index: they use the writer's.
            if (sharedWithReaders)
            {
                idleReaders.push_back (openReader());
                numReaders = 1;
                readsApart = true;
            }
        }
    }
    catch (const Poco::Data::SQLite::SQLiteException&)
    {
        // A file SQLite cannot use fails its first statement; the journal mode has said so.
    }
}

//==============================================================================
struct SQLiteSession::Reader
{
    std::unique_ptr<Poco::Data::Session> session;
    std::map<std::string, sqlite3_stmt*> statements;
    /** Set while a reading holds its read transaction (see `beginDurableRead`). */
    bool inTransaction = false;

    ~Reader()
    {
        for (auto& [sql, statement] : statements)
            sqlite3_finalize (statement);
    }

    /** Runs a statement of its own that returns no rows it needs. */
    void run (const char* sql)
    {
        auto* db = Poco::Data::SQLite::Utility::dbHandle (*session);
        auto& statement = statements[sql];
        if (statement == nullptr)
            if (const auto rc = sqlite3_prepare_v3 (db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr); rc != SQLITE_OK)
            {
                statements.erase (sql);
                Poco::Data::SQLite::Utility::throwException (db, rc, sql);
            }
        auto rc = sqlite3_step (statement);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step (statement);
        sqlite3_reset (statement);
        if (rc != SQLITE_DONE)
            Poco::Data::SQLite::Utility::throwException (db, rc, sql);
    }
};

namespace
{
/** The longest a read waits for the outcome of the syncs of what it would see. */
constexpr auto durableReadWait = std::chrono::seconds (20);
} // namespace

void SQLiteSession::beginDurableRead (Reader& reader)
{
    if (journalSyncer == nullptr)
        return;
    const auto deadline = std::chrono::steady_clock::now() + durableReadWait;
    for (;;)
    {
        // The snapshot is taken by the first statement that reads; then the syncer says whether
        // everything in it stays. A statement of the reading still under way keeps its own.
        if (sqlite3_get_autocommit (Poco::Data::SQLite::Utility::dbHandle (*reader.session)) == 0)
            return;
        reader.run ("BEGIN");
        reader.inTransaction = true;
        try
        {
            reader.run ("PRAGMA schema_version");
        }
        catch (...)
        {
            endRead (reader);
            throw;
        }
        const auto check = journalSyncer->checkRead (deadline);
        if (check == JournalSyncer::ReadCheck::durable)
            return;
        endRead (reader);
        if (check == JournalSyncer::ReadCheck::unknown || ! journalSyncer->waitForTakeBack (deadline))
            throw Poco::IOException ("the library's last changes are not known to be on the disk yet", path.toString());
    }
}

void SQLiteSession::endRead (Reader& reader) noexcept
{
    if (! reader.inTransaction)
        return;
    reader.inTransaction = false;
    try
    {
        reader.run ("COMMIT");
    }
    catch (...)
    {
        // A connection left inside its transaction is not kept (`giveBack`).
    }
}

namespace
{
// The innermost reading of the thread; each one knows the one it is inside. A plain pointer: the
// destructors of statics may still read after the thread's own thread-locals are gone.
thread_local SQLiteSession::Reading* innermostReading = nullptr;
} // namespace

SQLiteSession::Reading::Reading (SQLiteSession& readSession) : session (readSession), enclosing (innermostReading)
{
    for (auto* open = enclosing; open != nullptr; open = open->enclosing)
        if (&open->session == &session)
        {
            outer = open->outer != nullptr ? open->outer : open;
            break;
        }
    innermostReading = this;
}

SQLiteSession::Reading::Reading (SQLiteSession& readSession, bool keepsItsState) : Reading (readSession)
{
    if (! keepsItsState || outer != nullptr || ! session.readsApart || session.writeMutex.isHeldByCurrentThread())
        return;
    auto* own = reader();
    endRead (*own);
    session.beginDurableRead (*own);
    steady = true;
}

SQLiteSession::Reading::~Reading()
{
    innermostReading = enclosing;
    if (taken != nullptr)
        session.giveBack (taken);
}

SQLiteSession::Reader* SQLiteSession::Reading::reader()
{
    auto& owner = outer != nullptr ? *outer : *this;
    if (owner.taken == nullptr)
        owner.taken = session.takeReader();
    return owner.taken;
}

Poco::Data::Session& SQLiteSession::Reading::connection()
{
    if (! session.readsApart || session.writeMutex.isHeldByCurrentThread())
        return *session.connection;
    // Each statement reads the state of its start, as far as that is known to stay.
    auto* taken = reader();
    if ((outer != nullptr ? outer->steady : steady) && taken->inTransaction)
        return *taken->session;
    endRead (*taken);
    session.beginDurableRead (*taken);
    return *taken->session;
}

std::unique_ptr<SQLiteSession::Reader> SQLiteSession::openReader()
{
    auto reader = std::make_unique<Reader>();
    reader->session = std::make_unique<Poco::Data::Session> (connectorName, path.toString(), loginTimeoutSeconds);
    reader->session->setConnectionTimeout (connectionTimeoutSeconds);
    KeywordMatchFunction::registerWith (Poco::Data::SQLite::Utility::dbHandle (*reader->session));
    for (const char* pragma : { "PRAGMA cache_size=-16384", "PRAGMA temp_store=MEMORY", "PRAGMA query_only=1" })
    {
        Poco::Data::Statement statement (*reader->session);
        statement << pragma;
        statement.execute();
    }
    return reader;
}

SQLiteSession::Reader* SQLiteSession::takeReader()
{
    {
        const std::lock_guard lock (readersMutex);
        if (! idleReaders.empty())
        {
            auto* reader = idleReaders.back().release();
            idleReaders.pop_back();
            return reader;
        }
        ++numReaders;
    }
    try
    {
        return openReader().release();
    }
    catch (...)
    {
        const std::lock_guard lock (readersMutex);
        --numReaders;
        throw;
    }
}

void SQLiteSession::giveBack (Reader* reader) noexcept
{
    std::unique_ptr<Reader> given (reader);
    endRead (*given);
    // One left inside a transaction would hold its old state for the next reading.
    const bool reusable = sqlite3_get_autocommit (Poco::Data::SQLite::Utility::dbHandle (*given->session)) != 0;
    {
        const std::lock_guard lock (readersMutex);
        if (reusable && idleReaders.size() < keptReadConnections)
        {
            idleReaders.push_back (std::move (given));
            return;
        }
        --numReaders;
    }
    given.reset();
}

bool SQLiteSession::isInWriteTransaction()
{
    return (! readsApart || writeMutex.isHeldByCurrentThread()) && isInTransaction (*connection);
}

std::size_t SQLiteSession::getNumReadConnections()
{
    const std::lock_guard lock (readersMutex);
    return numReaders;
}

SQLiteSession::~SQLiteSession()
{
    {
        const std::lock_guard lock (registryMutex());
        auto& map = registry();
        if (const auto found = map.find (path.toString()); found != map.end() && found->second.object == this)
            map.erase (found);
        if (map.empty())
            Poco::Data::SQLite::Connector::unregisterConnector();
    }
    // Closing the connection removes the log: its last commits are synced first.
    journalSyncer.reset();
    undoLog.reset();
    for (auto& [sql, statement] : preparedStatements)
        sqlite3_finalize (statement);
    idleReaders.clear();
    connection.reset();
}

void SQLiteSession::setJournalMode (const std::string& mode)
{
    connection->setConnectionTimeout (connectionTimeoutSeconds);
    if (mode.empty())
        return;
    try
    {
        execute ("PRAGMA journal_mode=" + mode);
    }
    catch (const Poco::Data::SQLite::SQLiteException& error)
    {
        // A log that cannot be made on a disk without room is no incompatible file system.
        auto folder = path.parent().toString();
        if (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (const auto shortage = DiskSpace::describe (DiskSpace::check (folder), folder); ! shortage.empty())
        {
            std::cout << "Sound database: " << shortage << ", so its log cannot be made (" << error.displayText() << ")\n" << std::flush;
            return;
        }
        std::cout << "Failed to set WAL journal mode: " << error.displayText() << "\n"
                  << "\tThe filesystem may not be compatible.\n"
                  << "\tSee also: https://www.sqlite.org/wal.html\n"
                  << std::flush;
    }
}

//==============================================================================
bool SQLiteSession::execute (const std::string& sql)
{
    const auto lock = lockForWriting();
    Poco::Data::Statement statement (*connection);
    statement << sql;
    statement.execute();
    commitEnded();
    return true;
}

bool SQLiteSession::execute (const std::string& sql, const Poco::Data::AbstractExtraction::Ptr& extraction)
{
    if (extraction.isNull())
        return execute (sql);
    Reading reading (*this);
    Poco::Data::Statement statement (reading.connection());
    statement << sql;
    statement.addExtract (extraction);
    statement.execute();
    return true;
}

bool SQLiteSession::execute (const std::string& sql, const Poco::Data::AbstractBinding::Ptr& binding)
{
    const auto lock = lockForWriting();
    Poco::Data::Statement statement (*connection);
    statement << sql;
    statement.addBind (binding);
    statement.execute();
    commitEnded();
    return true;
}

namespace
{
// A kept statement is left reset and without values, so it holds no read lock and no caller's
// data between uses. The reset comes after any error's text was read.
struct ReleaseAfterUse
{
    sqlite3_stmt* statement;
    ~ReleaseAfterUse()
    {
        sqlite3_reset (statement);
        sqlite3_clear_bindings (statement);
    }
};
} // namespace

SQLiteSession::KeptStatement SQLiteSession::keptStatement (Reading& reading, const std::string& sql)
{
    auto& on = reading.connection();
    KeptStatement kept { nullptr, Poco::Data::SQLite::Utility::dbHandle (on), {} };
    auto* statements = &preparedStatements;
    if (&on == connection.get())
        kept.lock = std::unique_lock (preparedStatementsMutex);
    else
        statements = &reading.reader()->statements;
    auto& statement = (*statements)[sql];
    if (statement == nullptr)
    {
        if (const auto rc = sqlite3_prepare_v3 (kept.connection, sql.c_str(), static_cast<int> (sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
            rc != SQLITE_OK)
        {
            statements->erase (sql);
            Poco::Data::SQLite::Utility::throwException (kept.connection, rc, sql);
        }
    }
    kept.statement = statement;
    return kept;
}

bool SQLiteSession::executePrepared (const std::string& sql, Poco::Data::AbstractBinding::Ptr binding)
{
    // Without an extraction, the rows of a write's statement are stepped past.
    const auto lock = lockForWriting();
    selectPrepared (sql, std::move (binding), nullptr);
    commitEnded();
    return true;
}

bool SQLiteSession::selectPreparedInt64 (const std::string& sql, const std::string& parameter, std::int64_t& value)
{
    Reading reading (*this);
    const auto kept = keptStatement (reading, sql);
    auto* statement = kept.statement;
    const ReleaseAfterUse release { statement };

    auto* db = kept.connection;
    auto rc = sqlite3_bind_text (statement, 1, parameter.data(), static_cast<int> (parameter.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK)
        rc = sqlite3_step (statement);
    if (rc == SQLITE_ROW)
    {
        value = sqlite3_column_int64 (statement, 0);
        return true;
    }
    if (rc != SQLITE_DONE)
        Poco::Data::SQLite::Utility::throwException (db, rc, sql);
    return false;
}

bool SQLiteSession::selectPreparedText (const std::string& sql, std::int64_t parameter, std::string& value)
{
    Reading reading (*this);
    const auto kept = keptStatement (reading, sql);
    auto* statement = kept.statement;
    const ReleaseAfterUse release { statement };

    auto rc = sqlite3_bind_int64 (statement, 1, parameter);
    if (rc == SQLITE_OK)
        rc = sqlite3_step (statement);
    if (rc == SQLITE_ROW)
    {
        value = columnText (statement);
        return true;
    }
    if (rc != SQLITE_DONE)
        Poco::Data::SQLite::Utility::throwException (kept.connection, rc, sql);
    return false;
}

void SQLiteSession::selectPrepared (const std::string& sql, Poco::Data::AbstractBinding::Ptr binding, Poco::Data::AbstractExtraction::Ptr extraction)
{
    Reading reading (*this);
    const auto kept = keptStatement (reading, sql);
    auto* statement = kept.statement;
    const ReleaseAfterUse release { statement };

    if (! binding.isNull())
    {
        binding->setBinder (new Poco::Data::SQLite::Binder (statement));
        binding->bind (1);
    }
    Poco::SharedPtr<Poco::Data::SQLite::Extractor> extractor;
    if (! extraction.isNull())
    {
        extractor = new Poco::Data::SQLite::Extractor (statement);
        extraction->setExtractor (extractor);
    }
    auto rc = sqlite3_step (statement);
    for (; rc == SQLITE_ROW; rc = sqlite3_step (statement))
        if (! extraction.isNull())
        {
            extraction->extract (0);
            // Its record of which columns were NULL is the row's.
            extractor->reset();
        }
    if (rc != SQLITE_DONE)
        Poco::Data::SQLite::Utility::throwException (kept.connection, rc, sql);
}

bool SQLiteSession::selectStrings (const std::string& sql, std::vector<std::string>& list)
{
    list.clear();
    Reading reading (*this);
    forEachRow (reading.connection(), sql, [&list] (sqlite3_stmt* statement) {
        list.push_back (columnText (statement));
        return true;
    });
    return true;
}

bool SQLiteSession::selectInt64 (const std::string& sql, std::int64_t& value)
{
    Reading reading (*this);
    forEachRow (reading.connection(), sql, [&value] (sqlite3_stmt* statement) {
        value = sqlite3_column_int64 (statement, 0);
        return false;
    });
    return true;
}

void SQLiteSession::selectRowIdSet (const std::string& sql, SparseSet<std::int64_t>& rowIds)
{
    // Kept for the thread's next listing, so that listing 100,000 ids takes no fresh memory.
    thread_local std::vector<std::int64_t> ids;
    ids.clear();
    bool ascending = true;
    Reading reading (*this);
    forEachRow (reading.connection(), sql, [&] (sqlite3_stmt* statement) {
        const std::int64_t value = sqlite3_column_int64 (statement, 0);
        // The largest id has no successor to end its run.
        if (value != std::numeric_limits<std::int64_t>::max())
        {
            ascending = ascending && (ids.empty() || value > ids.back());
            ids.push_back (value);
        }
        return true;
    });
    if (! ascending)
        sortIds (ids);

    std::size_t numRuns = 0;
    for (std::size_t i = 0; i < ids.size(); ++i)
        numRuns += i == 0 || ids[i] > ids[i - 1] + 1 ? 1 : 0;
    google::protobuf::RepeatedField<std::int64_t> runs;
    runs.Reserve (static_cast<int> (2 * numRuns));
    for (const auto value : ids)
    {
        if (! runs.empty() && value <= runs.Get (runs.size() - 1))
            runs.Set (runs.size() - 1, std::max (runs.Get (runs.size() - 1), value + 1));
        else
        {
            runs.Add (value);
            runs.Add (value + 1);
        }
    }
    rowIds.fromRepeatedField (runs);
}

void SQLiteSession::selectStringSet (const std::string& sql, std::set<std::string>& texts)
{
    texts.clear();
    Reading reading (*this);
    forEachRow (reading.connection(), sql, [&texts] (sqlite3_stmt* statement) {
        texts.insert (columnText (statement));
        return true;
    });
}

//==============================================================================
bool SQLiteSession::executeForRowIds (const std::string& prefix, const Poco::Data::AbstractExtraction::Ptr& extraction,
                                      const SparseSet<std::int64_t>& rowIds, int minRangeForBetween, int maxIdsPerInList)
{
    if (rowIds.isEmpty())
        return false;

    std::vector<std::int64_t> pending;
    // Runs go as many to a statement as ids go to a list: what a statement costs to prepare, not
    // what it finds, is most of the work of a set of many runs holding few rows.
    std::vector<std::pair<std::int64_t, std::int64_t>> runs;
    const auto maxPending = static_cast<std::size_t> (std::max (maxIdsPerInList, 1));
    for (std::size_t i = 0; i < rowIds.getNumRanges(); ++i)
    {
        const auto begin = rowIds.getRangeStart (i);
        const auto end = rowIds.getRangeEnd (i);
        // Unsigned: a client's run may span more than half of the signed line.
        const auto length = end > begin ? static_cast<std::uint64_t> (end) - static_cast<std::uint64_t> (begin) : 0;
        if (length >= static_cast<std::uint64_t> (std::max (minRangeForBetween, 1)))
        {
            runs.emplace_back (begin, end);
            if (runs.size() >= maxPending)
            {
                if (! executeForRowRanges (prefix, extraction, runs))
                    return false;
                runs.clear();
            }
            continue;
        }
        for (auto id = begin; id < end; ++id)
        {
            pending.push_back (id);
            if (pending.size() >= maxPending)
            {
                if (! executeForRowList (prefix, extraction, pending))
                    return false;
                pending.clear();
            }
        }
    }
    return (runs.empty() || executeForRowRanges (prefix, extraction, runs)) && (pending.empty() || executeForRowList (prefix, extraction, pending));
}

bool SQLiteSession::executeForRowRanges (const std::string& prefix, const Poco::Data::AbstractExtraction::Ptr& extraction,
                                         const std::vector<std::pair<std::int64_t, std::int64_t>>& runs)
{
    if (runs.size() == 1)
        return executeForRowRange (prefix, extraction, runs.front().first, runs.front().second);
    auto sql = prefix + " WHERE ";
    for (std::size_t i = 0; i < runs.size(); ++i)
    {
        sql += i == 0 ? "rowid BETWEEN " : " OR rowid BETWEEN ";
        appendInt64ToString (sql, runs[i].first);
        sql += " AND ";
        appendInt64ToString (sql, runs[i].second - 1);
    }
    return execute (sql, extraction);
}

bool SQLiteSession::executeForRowRange (const std::string& prefix, const Poco::Data::AbstractExtraction::Ptr& extraction,
                                        std::int64_t begin, std::int64_t end)
{
    auto sql = prefix + " WHERE rowid BETWEEN ";
    appendInt64ToString (sql, begin);
    sql += " AND ";
    appendInt64ToString (sql, end - 1);
    return execute (sql, extraction);
}

bool SQLiteSession::executeForRowList (const std::string& prefix, const Poco::Data::AbstractExtraction::Ptr& extraction,
                                       const std::vector<std::int64_t>& rowIds)
{
    auto sql = prefix + " WHERE rowid IN (";
    for (std::size_t i = 0; i < rowIds.size(); ++i)
    {
        if (i > 0)
            sql += ',';
        appendInt64ToString (sql, rowIds[i]);
    }
    sql += ')';
    return execute (sql, extraction);
}

//==============================================================================
void SQLiteSession::beginTransaction() { connection->begin(); }

namespace
{
std::atomic<int> commitsToRefuse { 0 };
}

void SQLiteSession::refuseNextCommits (int count) noexcept { commitsToRefuse = count; }

void SQLiteSession::endTransaction (bool commit)
{
    if (commit && commitsToRefuse.load() > 0 && commitsToRefuse.fetch_sub (1) > 0)
    {
        connection->rollback();
        if (undoLog != nullptr)
            undoLog->rolledBack();
        throw Poco::Data::SQLite::DatabaseFullException ("database or disk is full (refused for a test)");
    }
    if (commit)
    {
        connection->commit();
        commitEnded();
        return;
    }
    connection->rollback();
    if (undoLog != nullptr)
        undoLog->rolledBack();
}

//==============================================================================
void SQLiteSession::trackChangesOf (const std::string& table)
{
    const auto lock = lockForWriting();
    if (undoLog != nullptr)
        undoLog->track (table);
}

void SQLiteSession::addUndoStep (CommitUndoLog::Step step)
{
    if (undoLog != nullptr)
        undoLog->addStep (std::move (step));
}

void SQLiteSession::undoOnlyBySteps()
{
    if (undoLog != nullptr)
        undoLog->undoOnlyBySteps();
}

void SQLiteSession::neverUndo()
{
    if (undoLog != nullptr)
        undoLog->neverUndo();
}

void SQLiteSession::commitEnded()
{
    if (journalSyncer != nullptr)
        journalSyncer->commitEnded();
}

void SQLiteSession::afterWaitForSync (bool synced)
{
    if (undoLog == nullptr || journalSyncer == nullptr)
        return;
    if (! synced)
    {
        undoFailedCommits();
        return;
    }
    forgetSyncedCommits();
}

void SQLiteSession::forgetSyncedCommits()
{
    undoLog->forget ([this] (std::uint64_t number) { return journalSyncer->getOutcome (number) == JournalSyncer::Outcome::synced; });
}

void SQLiteSession::undoFailedCommits()
{
    const auto writing = lockForWriting();
    if (scopedTransactionDepth > 0)
    {
        if (! undoLog->getFiled().empty())
            std::cerr << "Sound database: commits whose log could not be synced cannot be taken back inside a transaction; they stay\n";
        return;
    }
    if (takeBackFailedCommits())
        journalSyncer->tookBack();
    if (journalSyncer->isBroken())
        makeLogWhole();
}

bool SQLiteSession::takeBackFailedCommits()
{
    const auto filed = undoLog->getFiled();
    if (filed.empty())
        return true;

    // A later commit whose sync is still under way may have changed the same rows again: what
    // becomes of it decides first, so that every commit taken back goes newest first.
    const bool settled = journalSyncer->waitForOutcome (filed.back().first, std::chrono::steady_clock::now() + std::chrono::seconds (10));
    forgetSyncedCommits();
    const auto thisThread = std::this_thread::get_id();
    const auto toUndo = [this, thisThread] (std::uint64_t number, std::thread::id madeBy)
    {
        const auto outcome = journalSyncer->getOutcome (number);
        return outcome == JournalSyncer::Outcome::failed || (outcome == JournalSyncer::Outcome::pending && madeBy == thisThread);
    };

    std::vector<std::uint64_t> undone;
    std::vector<std::function<void()>> afterwards;
    bool began = false, committed = false;
    try
    {
        beginTransaction();
        began = true;
        {
            // Steps that open transactions of their own join this one.
            struct Joined
            {
                int& depth;
                explicit Joined (int& d) : depth (++d) {}
                ~Joined() { --depth; }
            } const joined (scopedTransactionDepth);
            afterwards = undoLog->undo (toUndo, undone);
        }
        began = false;
        endTransaction (true);
        committed = true;
    }
    catch (const std::exception& error)
    {
        if (began)
        {
            try
            {
                endTransaction (false);
            }
            catch (...)
            {
            }
        }
        std::cerr << "Sound database: commits whose log could not be synced cannot be taken back (" << error.what() << "); they stay\n";
    }
    undoLog->endUndo (undone, committed);
    if (! committed)
        return false;
    for (const auto& step : afterwards)
        step();
    if (! undone.empty())
        std::cerr << "Sound database: " << undone.size() << " commits whose log could not be synced were taken back\n";
    return settled;
}

bool SQLiteSession::makeLogWhole()
{
    // The log may have a hole where the disk dropped what a failed sync was given, and commits
    // behind it would be lost at a power cut: its content goes into the database file, synced
    // there, and the log starts anew. Only what reads back whole from the log is copied.
    const auto logPath = path.toString() + "-wal";
    const char* failure = nullptr;
    int logFrames = -1, copied = -1;
    if (! journalSyncer->syncAllowed())
        failure = "the disk still fails its syncs";
    else if (isWriteAheadLogDamaged (logPath))
        failure = "the log does not read back whole";
    else if (const auto rc = sqlite3_wal_checkpoint_v2 (Poco::Data::SQLite::Utility::dbHandle (*connection), "main", SQLITE_CHECKPOINT_TRUNCATE,
                                                        &logFrames, &copied);
             rc != SQLITE_OK || logFrames != copied)
        failure = "its checkpoint failed";
    else
    {
        // The emptied log's length is on the disk too, or a cut would bring its old frames back.
        const int log = ::open (logPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (log >= 0 && ::fdatasync (log) != 0)
            failure = "the emptied log cannot be synced";
        if (log >= 0)
            ::close (log);
    }
    if (failure != nullptr)
    {
        std::cerr << "Sound database: after a failed sync the log cannot be made whole yet (" << failure << "); writes fail until it is\n";
        return false;
    }
    journalSyncer->madeWhole();
    std::cerr << "Sound database: after a failed sync the log is in the database file, which is synced, and starts anew\n";
    return true;
}

//==============================================================================
bool SQLiteSession::getTableNames (std::vector<std::string>& names)
{
    selectStrings ("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", names);
    const auto found = std::find (names.begin(), names.end(), "sqlite_sequence");
    if (found == names.end())
        return false;
    names.erase (found);
    return true;
}

void SQLiteSession::dropTable (const std::string& tableName)
{
    execute ("DROP TABLE IF EXISTS " + tableName);
    vacuum();
}

std::string SQLiteSession::renameTable (const std::string& from, const std::string& to)
{
    const auto finalName = sanitizeSqlName (to);
    auto source = from;
    const auto sameIgnoringCase = std::equal (finalName.begin(), finalName.end(), from.begin(), from.end(), [] (char a, char b) {
        return std::tolower (static_cast<unsigned char> (a)) == std::tolower (static_cast<unsigned char> (b));
    });
    // SQLite takes names without regard to case, so a case-only change goes through a name of its own.
    if (sameIgnoringCase)
        source = renameTable (from, makeUniqueName ("Temp_"));
    execute ("ALTER TABLE " + source + " RENAME TO " + finalName);
    return finalName;
}

unsigned SQLiteSession::getTableColumnCount (const std::string& tableName)
{
    Reading reading (*this);
    Poco::Data::Statement statement (reading.connection());
    statement << "SELECT * FROM " + sanitizeSqlName (tableName) + " LIMIT 1";
    statement.execute();
    return static_cast<unsigned> (Poco::Data::RecordSet (statement).columnCount());
}

void SQLiteSession::vacuum() { execute ("VACUUM"); }

std::string SQLiteSession::explainQueryPlan (const std::string& sql)
{
    std::string text;
    queryToText ("EXPLAIN QUERY PLAN " + sql, text);
    return text;
}

void SQLiteSession::queryToText (const std::string& sql, std::string& text)
{
    Reading reading (*this);
    Poco::Data::Statement statement (reading.connection());
    statement << sql;
    statement.execute();
    Poco::Data::RecordSet rows (statement);
    const auto columns = rows.columnCount();
    for (bool more = rows.moveFirst(); more; more = rows.moveNext())
    {
        for (std::size_t column = 0; column < columns; ++column)
        {
            if (column > 0)
                text += '|';
            text += cellText (rows.value (column));
        }
        text += '\n';
    }
}

std::string makeUniqueName (const std::string& prefix)
{
    auto text = Poco::UUIDGenerator::defaultGenerator().create().toString();
    text.erase (std::remove (text.begin(), text.end(), '-'), text.end());
    return prefix + text;
}
} // namespace Corvane
