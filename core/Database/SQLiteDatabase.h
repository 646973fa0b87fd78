#pragma once

#include "Container/ListenerList.h"
#include "Container/SparseSet.h"
#include "Database/SQLiteSession.h"

#include <Poco/Dynamic/Var.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Corvane
{
/** Base of one SQLite table whose columns and indexes a derived class defines. It opens the
    table on the shared session of its file, creates it or brings a stored one up to date (adds
    missing columns and indexes; recreates it when a stored column no longer fits), deletes and
    updates rows selected by row id, counts and lists rows, keeps the highest row id handed out,
    and tells listeners about added, changed and removed rows. */
class SQLiteDatabase
{
public:
    /** One column's definition; the derived class keeps one per column in a fixed table. */
    struct Column
    {
        /** The value type of a column. */
        enum Type : std::int32_t
        {
            Integer = 0,
            Varchar = 1
        };

        /** Bits of `flags`. */
        enum Flags : std::uint8_t
        {
            CaseInsensitive = 1,
            PrimaryKey = 2,
            AutoIncrement = 4
        };

        /** The name as written in SQL. */
        const char* name;
        /** INTEGER or VARCHAR. */
        Type type;
        /** `Flags` bits. */
        std::uint8_t flags;

        /** Appends the definition: name, type word, " PRIMARY KEY", " AUTOINCREMENT". */
        void appendDefinition (std::string& text) const;
        /** A copy of the name. */
        std::string getName() const { return name; }
        /** True when the definition text begins with the stored one. */
        bool matchesDefinition (const std::string& stored) const;
        /** True for the flag bit. */
        bool hasFlag (Flags flag) const noexcept { return (flags & flag) != 0; }
    };

    /** One index's definition: a base name without "_" and its entries. */
    struct Index
    {
        /** One entry: a column number and whether it is descending. */
        struct Entry
        {
            /** The column's position in the definitions. */
            std::uint32_t column;
            /** Bit 1: descending. Bit 2: compared as stored, also in a case-insensitive column,
                for queries that compare that column as stored. */
            std::uint8_t flags;
        };

        /** An index of these entries; `unique` and `where` as their members say. */
        Index (std::string baseName, std::vector<Entry> entries, bool isUnique = false, std::string condition = {})
            : name (std::move (baseName)), columns (std::move (entries)), unique (isUnique), where (std::move (condition))
        {
        }

        /** The base name; stored names are it, "_" and 32 hex digits. */
        std::string name;
        /** The entries in order. */
        std::vector<Entry> columns;
        /** No two rows of the index hold the same values. */
        bool unique;
        /** When not empty, an SQL condition: only the rows that meet it are in the index. */
        std::string where;
    };

    /** Hears about rows that were added, changed or removed, on the thread that wrote them. */
    class Listener
    {
    public:
        /** Destroys the listener. */
        virtual ~Listener() = default;
        /** Rows were inserted. */
        virtual void rowsAdded (SQLiteDatabase* database, const SparseSet<std::int64_t>& rowIds) = 0;
        /** Rows were replaced. */
        virtual void rowsChanged (SQLiteDatabase* database, const SparseSet<std::int64_t>& rowIds) = 0;
        /** Rows were deleted. */
        virtual void rowsRemoved (SQLiteDatabase* database, const SparseSet<std::int64_t>& rowIds) = 0;
    };

    /** Makes a block of work one transaction: rolled back unless `commit` is set when it ends.
        It holds the session's write lock for its life, so another thread's work waits for it;
        one begun inside another on the same thread joins it as a savepoint, and only the
        outermost commits. */
    class ScopedTransaction
    {
    public:
        /** Begins the transaction (or the savepoint). A failing begin throws and leaves none open. */
        explicit ScopedTransaction (SQLiteDatabase& database);
        /** Ends the transaction unless `finish` did: commits when `commit` is set, else rolls
            back; a failing commit is logged and rolled back, and no error gets out. */
        virtual ~ScopedTransaction();

        /** Ends the transaction now, as the destructor would, and answers whether the work was
            kept: false when `commit` is not set or when the commit failed (its work is then rolled
            back). For a savepoint "kept" means joined to the outer transaction. Once only. */
        bool finish();

        ScopedTransaction (const ScopedTransaction&) = delete;
        ScopedTransaction& operator= (const ScopedTransaction&) = delete;

        /** The database the transaction is on. */
        SQLiteDatabase* database;
        /** Set by the user when the guarded work succeeded. */
        bool commit = false;

    private:
        std::shared_ptr<SQLiteSession> session;
        std::unique_lock<TurnLock> writeLock;
        int depth = 0;
        bool ended = false;
    };

    /** A table of this name (without blanks and double quotes); not open yet. */
    explicit SQLiteDatabase (const std::string& name);
    /** Releases the session. */
    virtual ~SQLiteDatabase();

    SQLiteDatabase (const SQLiteDatabase&) = delete;
    SQLiteDatabase& operator= (const SQLiteDatabase&) = delete;

    /** The number of column definitions. */
    virtual int getNumColumns() const = 0;
    /** The column definition at a position; null outside. */
    virtual const Column* getColumn (int position) const = 0;
    /** The number of index definitions; none by default. */
    virtual int getNumIndexes() const { return 0; }
    /** The index definition at a position; null outside. */
    virtual const Index* getIndex (int position) const { (void) position; return nullptr; }

    /** Opens the table in the file: creates it (and, with `manageIndexes`, its indexes) when it is
        missing, does not fit or `recreate` is set; reads the highest row id handed out. */
    void open (const std::string& filePath, bool recreate, bool manageIndexes);
    /** Whether the last `open` created the table (none was stored, or it did not fit). */
    bool wasCreatedAtOpen() const noexcept { return createdAtOpen; }
    /** Drops the table and creates it empty with its indexes, inside the caller's transaction when
        one is open: rolled back, the old table is there again. New rows get ids above those
        the old table handed out. */
    void recreateTable();
    /** Reads the highest row id handed out from the file again (after a transaction that may
        have been rolled back). */
    void readHighestRowId();
    /** Compares the stored table with the definitions: adds missing trailing columns (and indexes
        with `manageIndexes`); false when there is no table or a stored column does not fit. */
    bool checkTable (bool manageIndexes);
    /** Creates the table (and its indexes with `manageIndexes`). */
    void createTable (bool manageIndexes);
    /** Adds the columns from this position on to the stored table. */
    void addColumns (int firstColumn);
    /** Creates one index under a new unique name. */
    void createIndex (int position);
    /** Creates every defined index that has no stored index of its base name. A unique index
        that the stored rows break is left out (nothing else changes): `isIndexMissing` tells, and
        the owner mends the rows and checks again. */
    void checkIndexes();
    /** Whether no stored index has the base name of a defined index. */
    bool isIndexMissing (const std::string& baseName);
    /** The names of the table's stored indexes (the list is emptied first). */
    void getIndexNames (std::vector<std::string>& names);
    /** Drops every stored index of the table. */
    void dropIndexes();

    /** Appends "INSERT INTO " table " VALUES(?,...)" with one "?" per stored column. A row that
        would take a value another row holds in a unique index is refused (the statement throws);
        a replace would delete that other row. */
    void buildInsertSql (std::string& text) const;
    /** Appends the update of every stored column of the row whose primary key is the key
        column's parameter: parameter n is column n - 1, as in the insert. Nothing without a key. */
    void buildUpdateSql (std::string& text) const;
    /** Deletes one row and tells the listeners. */
    void deleteRow (std::int64_t rowId);
    /** Deletes the rows and tells the listeners (also for an empty set). */
    void deleteRows (const SparseSet<std::int64_t>& rowIds);
    /** Sets the columns of the rows to the values (by column number); no notification. Nothing
        for an empty set or map. */
    void updateRows (const SparseSet<std::int64_t>& rowIds, const std::map<int, Poco::Dynamic::Var>& values);
    /** The number of rows. */
    std::uint64_t getNumRows();
    /** The row ids in ascending order (the list is emptied first). */
    void getRowIds (std::vector<std::int64_t>& rowIds);
    /** The row ids (the set is emptied first). */
    void getRowIds (SparseSet<std::int64_t>& rowIds);
    /** The number of distinct values of a column among the rows. */
    int countDistinct (const SparseSet<std::int64_t>& rowIds, int column);
    /** The distinct values of a column that match a LIKE pattern (the list is emptied first). */
    void getDistinctValuesLike (int column, const std::string& pattern, char escape, std::vector<std::string>& values);
    /** The row id of the last row inserted on the session, by anyone. */
    std::int64_t getLastInsertRowId();
    /** Appends the names of the case-insensitive columns, in column order. */
    void getSearchColumnNames (std::vector<std::string>& names) const;
    /** Sets both table names. */
    void setTableName (const std::string& name);
    /** Renames the stored table (only the name without a session) and answers the name in use. */
    std::string rename (const std::string& newName);

    /** The shared session; null before `open`. */
    const std::shared_ptr<SQLiteSession>& getSession() const noexcept { return session; }
    /** The name used in catalogue queries, index creation and renaming. */
    const std::string& getTableName() const noexcept { return tableName; }
    /** The name used by the statements that read and write rows. */
    const std::string& getSqlTableName() const noexcept { return sqlTableName; }
    /** The position of the primary-key column; -1 when none. */
    int getPrimaryKeyColumn() const noexcept { return primaryKeyColumn; }
    /** The highest row id the table has handed out (deleted rows included); 0 before the first. */
    std::int64_t getHighestRowId() const noexcept { return highestRowId.load(); }
    /** Sets the highest row id, for the code that adds rows. */
    void setHighestRowId (std::int64_t rowId) noexcept { highestRowId = rowId; }

    /** Adds a listener (not twice). */
    void addListener (Listener* listener) { listeners.add (listener); }
    /** Removes a listener. */
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** The shortest run of row ids that one BETWEEN clause handles. */
    const std::int32_t minRangeForBetween = 2;
    /** The longest IN list. */
    const std::int32_t maxIdsPerInList = 50;

protected:
    /** Calls `rowsAdded` on every listener. */
    void notifyRowsAdded (const SparseSet<std::int64_t>& rowIds);
    /** Calls `rowsChanged` on every listener. */
    void notifyRowsChanged (const SparseSet<std::int64_t>& rowIds);
    /** Calls `rowsRemoved` on every listener. */
    void notifyRowsRemoved (const SparseSet<std::int64_t>& rowIds);

    /** The session, throwing when the table is not open. */
    SQLiteSession& requireSession() const;

    /** Called with the write lock held once the stored table is in place, at the end of `open`
        and of `recreateTable`: a derived class brings the tables it keeps beside it up to date. */
    virtual void tableReady() {}
    /** Called with the write lock held after `deleteRow`, `deleteRows` and `updateRows` ran
        their statements, with the number of rows they named. */
    virtual void rowsWritten (std::uint64_t count) { (void) count; }

    /** The number of columns the stored table has, as far as this object knows. */
    std::int32_t numTableColumns = 0;

private:
    std::shared_ptr<SQLiteSession> session;
    std::string tableName;
    std::string sqlTableName;
    std::int32_t primaryKeyColumn = 0;
    std::atomic<std::int64_t> highestRowId { 0 };
    bool createdAtOpen = false;
    ListenerList<Listener> listeners;
};
} // namespace Corvane
