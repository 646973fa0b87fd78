/*
 * Creates, checks and edits one SQLite table from the definitions that getColumn() and getIndex()
 * answer. open() obtains the session the other database calls run through and compares the stored
 * schema with those definitions: missing columns are added, while a column that differs has the
 * table dropped and made anew, empty. Row edits take the session's write lock and report to
 * rowsWritten(); deletions tell the listeners once that lock is let go. ScopedTransaction joins
 * several writes and nests through savepoints, by a depth counted in the session. The column count
 * and key position found at open shape the insert and update statements.
 */
#include "Database/SQLiteDatabase.h"

#include "Database/SqlText.h"

#include <Poco/Data/Extraction.h>
#include <Poco/Data/SQLite/SQLiteException.h>
#include <Poco/Data/SQLite/Utility.h>
#include <Poco/Data/Session.h>
#include <Poco/Exception.h>
#include <Poco/String.h>

#include <sqlite3.h>

#include <algorithm>
#include <iostream>

namespace Corvane
{
namespace
{
// Bits of an index entry's flags, read by createIndex(): 1 on a case-insensitive column gives
// "COLLATE NOCASE DESC", 3 (both bits) gives just "DESC".
constexpr std::uint8_t descendingEntry = 1;
constexpr std::uint8_t asStoredEntry = 2;

// Booleans are handled apart because Poco converts them to "true" and "false", while the INTEGER
// columns hold 1 and 0.
std::string valueText (const Poco::Dynamic::Var& value)
{
    if (value.type() == typeid (bool))
        return value.extract<bool>() ? "1" : "0";
    return value.convert<std::string>();
}

/** The part of an index name before its first "_". */
std::string baseNameOf (const std::string& storedName) { return storedName.substr (0, storedName.find ('_')); }

// Start and end of a nested transaction build the name from the same depth, so both address the
// same savepoint: depth 1 is "nested_1".
std::string savepointName (int depth) { return "nested_" + std::to_string (depth); }
} // namespace

//==============================================================================
void SQLiteDatabase::Column::appendDefinition (std::string& text) const
{
    // This text is also what matchesDefinition() compares stored tables with. Changing its
    // wording, spacing or order makes existing tables count as different, and open() then replaces
    // them with empty ones.
    text += name;
    text += type == Varchar ? " VARCHAR" : " INTEGER";
    if (hasFlag (PrimaryKey))
        text += " PRIMARY KEY";
    if (hasFlag (AutoIncrement))
        text += " AUTOINCREMENT";
}

// Accepts a stored text that is a beginning of the expected one: "id INTEGER" passes where "id
// INTEGER PRIMARY KEY" is expected. The reverse fails, as does a difference in letter case.
bool SQLiteDatabase::Column::matchesDefinition (const std::string& stored) const
{
    std::string definition;
    appendDefinition (definition);
    return stored.size() <= definition.size() && definition.compare (0, stored.size(), stored) == 0;
}

//==============================================================================
SQLiteDatabase::ScopedTransaction::ScopedTransaction (SQLiteDatabase& db) : database (&db), session (db.getSession())
{
    if (session == nullptr)
        throw Poco::IllegalStateException ("transaction on a table that is not open", db.getTableName());
    // Taken before the depth is read, since the depth belongs to the session and not to this
    // object.
    writeLock = session->lockForWriting();
    depth = session->transactionDepth();
    // SQLite does not nest BEGIN, so only depth 0 starts a real transaction and deeper ones set a
    // savepoint inside it.
    try
    {
        if (depth == 0)
            session->beginTransaction();
        else // an import opens one for every sound: the statements are kept
            session->executePrepared ("SAVEPOINT " + savepointName (depth), nullptr);
    }
    catch (...)
    {
        // The depth is raised only after a successful start, so there is nothing to count back
        // here. No destructor runs for an object whose constructor throws, hence finish() is not
        // called either.
        writeLock.unlock();
        throw;
    }
    ++session->transactionDepth();
}

SQLiteDatabase::ScopedTransaction::~ScopedTransaction()
{
    if (! ended)
        finish();
}

// Answers true only when the work was kept by this first call; a repeated call does nothing and
// answers false. For a nested transaction "kept" means merged into the enclosing one, which may
// still roll back.
bool SQLiteDatabase::ScopedTransaction::finish()
{
    if (ended)
        return false;
    ended = true;
    // Lowered before the ending is tried, so the count is right even if that fails.
    --session->transactionDepth();
    bool kept = false;
    try
    {
        if (depth == 0)
            session->endTransaction (commit);
        else if (commit)
            session->executePrepared ("RELEASE " + savepointName (depth), nullptr);
        else
        {
            // ROLLBACK TO undoes the work but leaves the savepoint on SQLite's stack; the RELEASE
            // takes it off.
            session->execute ("ROLLBACK TO " + savepointName (depth));
            session->execute ("RELEASE " + savepointName (depth));
        }
        kept = commit;
    }
    catch (const std::exception& error)
    {
        std::cerr << "Sound database: ending a transaction failed (" << error.what() << "); its work is rolled back\n";
        // A COMMIT that fails can leave its transaction open, and the next outermost one could
        // then not begin. A failed rollback is swallowed, as this may run in the destructor.
        if (depth == 0 && commit)
        {
            try
            {
                session->endTransaction (false);
            }
            catch (...)
            {
            }
        }
    }
    // Let go only after the transaction has ended, so that the next writer does not find it half
    // finished.
    writeLock.unlock();
    return kept;
}

//==============================================================================
SQLiteDatabase::SQLiteDatabase (const std::string& name) { setTableName (sanitizeSqlName (name)); }

SQLiteDatabase::~SQLiteDatabase() { session.reset(); }

// Turns a use of the table before open() into an exception that names the table, instead of a null
// dereference.
SQLiteSession& SQLiteDatabase::requireSession() const
{
    if (session == nullptr)
        throw Poco::IllegalStateException ("table is not open", tableName);
    return *session;
}

void SQLiteDatabase::open (const std::string& filePath, bool recreate, bool manageIndexes)
{
    session = SQLiteSession::getSession (filePath);
    numTableColumns = getNumColumns();
    // Stays -1 for a table without a key: buildUpdateSql() then writes nothing and the session is
    // not asked to track the table. If several columns carry the flag, the first one counts.
    primaryKeyColumn = -1;
    for (int i = 0; i < getNumColumns(); ++i)
    {
        if (const auto* column = getColumn (i); column != nullptr && column->hasFlag (Column::PrimaryKey))
        {
            primaryKeyColumn = i;
            break;
        }
    }

    {
        // Held from the check to tableReady(), so no other holder of the write lock can change the
        // table between finding it unfit and replacing it.
        const auto lock = session->lockForWriting();
        // With `recreate` set the check is skipped, so no columns or indexes are added to a table
        // about to be dropped.
        createdAtOpen = recreate || ! checkTable (manageIndexes);
        if (createdAtOpen)
        {
            session->execute ("DROP TABLE IF EXISTS " + sqlTableName);
            createTable (manageIndexes);
        }
        tableReady();
    }

    readHighestRowId();
    // A keyed table's commits can be taken back should their sync fail.
    if (primaryKeyColumn >= 0)
        session->trackChangesOf (sqlTableName);
}

void SQLiteDatabase::recreateTable()
{
    auto& db = requireSession();
    const auto lock = db.lockForWriting();
    // The new table goes on from the ids handed out: an id a client still holds never comes
    // back for another row.
    std::int64_t handedOut = 0;
    // Has to be read before the drop, because SQLite deletes a table's sqlite_sequence row along
    // with the table.
    db.selectInt64 ("SELECT seq FROM sqlite_sequence WHERE name='" + sqlTableName + "'", handedOut);
    db.execute ("DROP TABLE IF EXISTS " + sqlTableName);
    createTable (true);
    // The new table has no sequence row until its first insert, so this adds the only one. With 57
    // handed out, the next automatic id is 58.
    if (handedOut > 0)
        db.execute ("INSERT INTO sqlite_sequence(name,seq) VALUES('" + sqlTableName + "'," + std::to_string (handedOut) + ")");
    numTableColumns = getNumColumns();
    tableReady();
}

void SQLiteDatabase::readHighestRowId()
{
    // Starts from the present value, so a query that stores nothing leaves highestRowId unchanged.
    // The sequence, unlike MAX(rowid), still counts ids whose rows were deleted.
    std::int64_t highest = highestRowId;
    requireSession().selectInt64 ("SELECT seq FROM sqlite_sequence WHERE name='" + sqlTableName + "'", highest);
    highestRowId = highest;
}

// Answering false costs the table its rows, since open() then drops it. Columns are compared by
// position, so a new one belongs at the end of the definitions: put in the middle, it shifts those
// after it and they no longer match.
bool SQLiteDatabase::checkTable (bool manageIndexes)
{
    auto& db = requireSession();
    std::vector<std::string> stored;
    db.selectStrings ("SELECT sql FROM sqlite_master WHERE type='table' AND name=" + quoteSqlString (tableName), stored);
    if (stored.empty() || stored.front().empty())
        return false;

    const auto& text = stored.front();
    const auto open = text.find ('(');
    const auto close = text.rfind (')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;

    // Splits at every comma, which fits because appendDefinition() writes none inside a column.
    // "id INTEGER PRIMARY KEY,title VARCHAR" gives two pieces.
    std::vector<std::string> pieces;
    const auto list = text.substr (open + 1, close - open - 1);
    for (std::size_t start = 0;;)
    {
        const auto comma = list.find (',', start);
        pieces.push_back (Poco::trim (list.substr (start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }

    const auto numColumns = getNumColumns();
    for (int i = 0; i < numColumns && i < static_cast<int> (pieces.size()); ++i)
    {
        const auto* column = getColumn (i);
        if (column != nullptr && ! column->matchesDefinition (pieces[static_cast<std::size_t> (i)]))
        {
            // The table is made anew, empty: say so, since its rows go with it.
            std::cerr << "Sound database: table " << tableName << " column " << i << " is \"" << pieces[static_cast<std::size_t> (i)]
                      << "\" where \"" << column->getName() << "\" is expected; the table is created anew\n";
            return false;
        }
    }

    // With 5 columns stored and 7 defined, positions 5 and 6 are added; existing rows stay and
    // read NULL there.
    if (static_cast<int> (pieces.size()) < numColumns)
    {
        addColumns (static_cast<int> (pieces.size()));
        numTableColumns = numColumns;
    }
    // Comes after the columns are added, since an index may use one of them.
    if (manageIndexes)
        checkIndexes();
    return true;
}

void SQLiteDatabase::createTable (bool manageIndexes)
{
    auto text = "CREATE TABLE " + sqlTableName;
    if (getNumColumns() > 0)
    {
        text += '(';
        for (int i = 0; i < getNumColumns(); ++i)
        {
            if (i > 0)
                text += ',';
            getColumn (i)->appendDefinition (text);
        }
        text += ')';
    }
    auto& db = requireSession();
    // open() and recreateTable() already hold this lock when they get here, so it has to be one
    // that a thread can take again.
    const auto lock = db.lockForWriting();
    db.execute (text);

    if (manageIndexes)
        for (int i = 0; i < getNumIndexes(); ++i)
            createIndex (i);
}

void SQLiteDatabase::addColumns (int firstColumn)
{
    const auto lock = requireSession().lockForWriting();
    for (int i = firstColumn; i < getNumColumns(); ++i)
    {
        auto text = "ALTER TABLE " + sqlTableName + " ADD COLUMN ";
        getColumn (i)->appendDefinition (text);
        requireSession().execute (text);
    }
}

void SQLiteDatabase::createIndex (int position)
{
    const auto* index = getIndex (position);
    if (index == nullptr)
        return;

    auto& db = requireSession();
    std::string name;
    // Index names share one namespace with the tables and indexes of the whole database, so names
    // are drawn until the schema has no entry of that name. The count starts at 1 just to enter
    // the loop.
    for (std::int64_t taken = 1; taken > 0;)
    {
        name = makeUniqueName (index->name + "_");
        taken = 0;
        db.selectInt64 ("SELECT count(name) FROM sqlite_master WHERE name=" + quoteSqlString (name), taken);
    }

    auto text = std::string (index->unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + name + " ON " + tableName + "(";
    bool first = true;
    for (const auto& entry : index->columns)
    {
        const auto* column = getColumn (static_cast<int> (entry.column));
        if (column == nullptr)
            continue;
        if (! first)
            text += ", ";
        first = false;
        text += column->name;
        if (column->hasFlag (Column::CaseInsensitive) && (entry.flags & asStoredEntry) == 0)
            text += " COLLATE NOCASE";
        if ((entry.flags & descendingEntry) != 0)
            text += " DESC";
    }
    text += ")";
    // A condition makes this a partial index, covering only the rows that meet it.
    if (! index->where.empty())
        text += " WHERE " + index->where;
    const auto lock = db.lockForWriting();
    db.execute (text);
}

void SQLiteDatabase::getIndexNames (std::vector<std::string>& names)
{
    requireSession().selectStrings ("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name=" + quoteSqlString (tableName), names);
}

void SQLiteDatabase::checkIndexes()
{
    std::vector<std::string> names;
    getIndexNames (names);
    for (int i = 0; i < getNumIndexes(); ++i)
    {
        const auto* index = getIndex (i);
        // Stored names are compared up to their first "_", so an index whose defined name contains
        // "_" would never be found present here and would be created again at each check.
        const auto present = std::any_of (names.begin(), names.end(), [index] (const std::string& name) { return baseNameOf (name) == index->name; });
        if (present)
            continue;
        try
        {
            createIndex (i);
        }
        catch (const Poco::Data::SQLite::ConstraintViolationException&)
        {
            // Rows that already hold duplicates keep a unique index from being built. The table is
            // then used without it, and isIndexMissing() tells so.
            if (! index->unique)
                throw;
        }
    }
}

bool SQLiteDatabase::isIndexMissing (const std::string& baseName)
{
    std::vector<std::string> names;
    getIndexNames (names);
    return std::none_of (names.begin(), names.end(), [&baseName] (const std::string& name) { return baseNameOf (name) == baseName; });
}

void SQLiteDatabase::dropIndexes()
{
    std::vector<std::string> names;
    getIndexNames (names);
    const auto lock = requireSession().lockForWriting();
    for (const auto& name : names)
    {
        // SQLite's own indexes (of UNIQUE and PRIMARY KEY constraints) cannot be dropped.
        if (name.rfind ("sqlite_autoindex_", 0) == 0)
            continue;
        session->execute ("DROP INDEX " + name);
    }
}

//==============================================================================
void SQLiteDatabase::buildInsertSql (std::string& text) const
{
    // One placeholder per column in table order: three columns give "VALUES(?,?,?)".
    text += "INSERT INTO " + sqlTableName + " VALUES(?";
    for (int i = 1; i < numTableColumns; ++i)
        text += ",?";
    text += ')';
}

// Numbers each placeholder by its column's position plus one, so values bound in insert order fit
// the update too. With the key first of three columns: "SET b=?2,c=?3 WHERE a=?1". Without a key
// the text stays untouched.
void SQLiteDatabase::buildUpdateSql (std::string& text) const
{
    const auto* key = primaryKeyColumn >= 0 ? getColumn (primaryKeyColumn) : nullptr;
    if (key == nullptr)
        return;
    text += "UPDATE " + sqlTableName + " SET ";
    bool first = true;
    for (int i = 0; i < numTableColumns; ++i)
    {
        if (i == primaryKeyColumn)
            continue;
        if (! first)
            text += ',';
        first = false;
        text += getColumn (i)->getName() + "=?" + std::to_string (i + 1);
    }
    text += " WHERE " + key->getName() + "=?" + std::to_string (primaryKeyColumn + 1);
}

void SQLiteDatabase::deleteRow (std::int64_t rowId)
{
    auto sql = "DELETE FROM " + sqlTableName + " WHERE rowid=";
    appendInt64ToString (sql, rowId);
    {
        auto& db = requireSession();
        const auto lock = db.lockForWriting();
        db.execute (sql);
        rowsWritten (1);
    }
    // The listeners are called outside the block above, so this call's write lock is no longer
    // held while they run.
    SparseSet<std::int64_t> removed;
    removed.addValue (rowId);
    notifyRowsRemoved (removed);
}

void SQLiteDatabase::deleteRows (const SparseSet<std::int64_t>& rowIds)
{
    {
        auto& db = requireSession();
        const auto lock = db.lockForWriting();
        db.executeForRowIds ("DELETE FROM " + sqlTableName, {}, rowIds, minRangeForBetween, maxIdsPerInList);
        // Counts the ids asked for, whether or not each had a row.
        rowsWritten (rowIds.size());
    }
    notifyRowsRemoved (rowIds);
}

// Gives all the rows the same values. Unlike the deletions it does not notify listeners.
void SQLiteDatabase::updateRows (const SparseSet<std::int64_t>& rowIds, const std::map<int, Poco::Dynamic::Var>& values)
{
    if (rowIds.isEmpty() || values.empty())
        return;

    auto sql = "UPDATE " + sqlTableName + " SET ";
    bool first = true;
    for (const auto& [number, value] : values)
    {
        const auto* column = getColumn (number);
        if (column == nullptr)
            continue;
        if (! first)
            sql += ',';
        first = false;
        sql += column->name;
        sql += '=';
        const auto text = valueText (value);
        sql += column->type == Column::Varchar ? quoteSqlString (text) : text;
    }
    // Still true when none of the numbers named a known column; the statement would have an empty
    // SET list.
    if (first)
        return;

    auto& db = requireSession();
    const auto lock = db.lockForWriting();
    db.executeForRowIds (sql, {}, rowIds, minRangeForBetween, maxIdsPerInList);
    rowsWritten (rowIds.size());
}

std::uint64_t SQLiteDatabase::getNumRows()
{
    std::int64_t count = 0;
    requireSession().selectInt64 ("SELECT COUNT(*) FROM " + sqlTableName, count);
    return static_cast<std::uint64_t> (count);
}

void SQLiteDatabase::getRowIds (std::vector<std::int64_t>& rowIds)
{
    // Poco::Int64 and std::int64_t need not be the same type on every platform, so the ids are
    // extracted into a vector of Poco's type and copied.
    std::vector<Poco::Int64> ids;
    // Without the order SQLite may read a covering index, in that index's order.
    requireSession().execute ("SELECT rowid FROM " + sqlTableName + " ORDER BY rowid", new Poco::Data::Extraction<std::vector<Poco::Int64>> (ids));
    rowIds.assign (ids.begin(), ids.end());
}

void SQLiteDatabase::getRowIds (SparseSet<std::int64_t>& rowIds) { requireSession().selectRowIdSet ("SELECT rowid FROM " + sqlTableName, rowIds); }

// Writes out each id, so the statement grows with the set. Range ends are exclusive: a range from
// 4 to 7 adds 4,5,6. NULL values are not counted, and an unknown column answers 0.
int SQLiteDatabase::countDistinct (const SparseSet<std::int64_t>& rowIds, int column)
{
    const auto* definition = getColumn (column);
    if (definition == nullptr)
        return 0;

    auto sql = "SELECT COUNT(DISTINCT " + definition->getName() + ") FROM " + tableName + " WHERE rowid IN(";
    bool first = true;
    for (std::size_t i = 0; i < rowIds.getNumRanges(); ++i)
    {
        for (auto id = rowIds.getRangeStart (i); id < rowIds.getRangeEnd (i); ++id)
        {
            if (! first)
                sql += ',';
            first = false;
            appendInt64ToString (sql, id);
        }
    }
    std::int64_t count = 0;
    requireSession().selectInt64 (sql + ")", count);
    return static_cast<int> (count);
}

// The caller escapes any "%" or "_" meant literally, using `escape`; SQLite demands exactly one
// character there. NULL values never match LIKE.
void SQLiteDatabase::getDistinctValuesLike (int column, const std::string& pattern, char escape, std::vector<std::string>& values)
{
    const auto* definition = getColumn (column);
    if (definition == nullptr)
        return;
    const auto name = definition->getName();
    requireSession().selectStrings ("SELECT DISTINCT " + name + " FROM " + tableName + " WHERE " + name + " LIKE " + quoteSqlString (pattern)
                                        + " ESCAPE " + quoteSqlString (std::string (1, escape)),
                                    values);
}

// SQLite keeps this id per connection, not per table: an insert into another table over the same
// connection replaces it, so ask before the next insert.
std::int64_t SQLiteDatabase::getLastInsertRowId()
{
    // Asked for at every imported row: no statement to prepare.
    return sqlite3_last_insert_rowid (Poco::Data::SQLite::Utility::dbHandle (requireSession().getWriteConnection()));
}

// The flag that gives an index its NOCASE collation also marks the columns to search.
void SQLiteDatabase::getSearchColumnNames (std::vector<std::string>& names) const
{
    for (int i = 0; i < getNumColumns(); ++i)
        if (const auto* column = getColumn (i); column != nullptr && column->hasFlag (Column::CaseInsensitive))
            names.push_back (column->getName());
}

// The name goes unquoted into most statements, so it has to be sanitized beforehand, as the
// constructor does. Both fields change together, since the statements use one or the other.
void SQLiteDatabase::setTableName (const std::string& name)
{
    tableName = name;
    sqlTableName = name;
}

// The final name may differ from the one asked for, so callers go on with the answer. Before
// open() only this object's name changes and no table is touched.
std::string SQLiteDatabase::rename (const std::string& newName)
{
    const auto finalName = session != nullptr ? session->renameTable (tableName, newName) : sanitizeSqlName (newName);
    setTableName (finalName);
    return finalName;
}

//==============================================================================
void SQLiteDatabase::notifyRowsAdded (const SparseSet<std::int64_t>& rowIds)
{
    // The set is valid only during the call, as deleteRow() passes a local one; a listener that
    // needs the ids later has to copy them.
    listeners.call ([this, &rowIds] (Listener& listener) { listener.rowsAdded (this, rowIds); });
}

void SQLiteDatabase::notifyRowsChanged (const SparseSet<std::int64_t>& rowIds)
{
    listeners.call ([this, &rowIds] (Listener& listener) { listener.rowsChanged (this, rowIds); });
}

void SQLiteDatabase::notifyRowsRemoved (const SparseSet<std::int64_t>& rowIds)
{
    listeners.call ([this, &rowIds] (Listener& listener) { listener.rowsRemoved (this, rowIds); });
}
} // namespace Corvane
