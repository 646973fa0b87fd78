/*
 * Runs the sound table against a real database file: creating and upgrading its schema, changing
 * rows by selection, and nesting transactions. The fixture owns the file's folder and the table,
 * and its helpers query through the table's own session, which also sees uncommitted work. Where
 * it matters what has been committed, a second connection reads the file instead. The last test
 * lets several threads write through the one shared connection while another reads, then counts
 * what is left.
 */
#include "Database/SoundDatabase.h"

#include "StatementTrace.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <thread>

using namespace Corvane;
using CorvaneTest::StatementTrace;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using RowIdSet = SparseSet<std::int64_t>;

namespace
{
// Keeps the row set of each announcement in order, so a test can check both how often the table
// called and with which rows.
struct RowCalls : SQLiteDatabase::Listener
{
    void rowsAdded (SQLiteDatabase*, const RowIdSet& rows) override { added.push_back (rows); }
    void rowsChanged (SQLiteDatabase*, const RowIdSet& rows) override { changed.push_back (rows); }
    void rowsRemoved (SQLiteDatabase*, const RowIdSet& rows) override { removed.push_back (rows); }
    std::vector<RowIdSet> added, changed, removed;
};

// An id of 0 asks for a new row, whose id the database assigns.
SoundDatabase::Record named (const std::string& name, std::int64_t id = 0)
{
    SoundDatabase::Record record;
    record.set_id (id);
    record.set_data_type (SD::DATA_TYPE_PROGRAM);
    record.mutable_info()->set_name (name);
    return record;
}

class TableFixture : public ::testing::Test
{
protected:
    void open (bool recreate = false)
    {
        // The assignment destroys any earlier table before the new one opens the file, so a second
        // open() in a test behaves like a restart.
        table = std::make_unique<SoundDatabase>();
        table->open (path, recreate, true);
    }

    std::vector<std::string> column (const std::string& query)
    {
        std::vector<std::string> texts;
        table->getSession()->selectStrings (query, texts);
        return texts;
    }

    std::int64_t count (const std::string& where = "1")
    {
        // The -1 remains if the query yields no row at all, which a condition ending in GROUP BY
        // can bring about. The last test relies on this.
        std::int64_t n = -1;
        table->getSession()->selectInt64 ("SELECT COUNT(*) FROM SoundDatabase WHERE " + where, n);
        return n;
    }

    /** The rows another connection sees. */
    int committedRows()
    {
        // A connection of its own sees only committed rows, unlike count(), which shares the
        // writer's connection. It gives -1 if the query cannot be run.
        sqlite3* other = nullptr;
        sqlite3_open_v2 (path.c_str(), &other, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2 (other, "SELECT COUNT(*) FROM SoundDatabase", -1, &statement, nullptr);
        const int rows = sqlite3_step (statement) == SQLITE_ROW ? sqlite3_column_int (statement, 0) : -1;
        // The statement has to go first: sqlite3_close refuses to close a connection that still
        // has one.
        sqlite3_finalize (statement);
        sqlite3_close (other);
        return rows;
    }

    // The order of these members matters: the path is built from the folder, and the table,
    // declared last, is destroyed first, before its file is removed with the folder.
    CorvaneTest::TemporaryFolder folder;
    const std::string path = folder / "corvane.db";
    std::unique_ptr<SoundDatabase> table;
};
} // namespace

TEST_F (TableFixture, ANewFileHasEveryColumnInOrderAndEveryIndexInWriteAheadLogMode)
{
    open();
    EXPECT_EQ (table->getHighestRowId(), 0);
    EXPECT_EQ (table->getPrimaryKeyColumn(), 0);

    // Ordered by position, since callers address columns by number, as in readRecordWhereInt (0,
    // ...) for the ID.
    const auto names = column ("SELECT name FROM pragma_table_info('SoundDatabase') ORDER BY cid");
    ASSERT_EQ (names.size(), 29u);
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ (names[static_cast<std::size_t> (i)], table->getColumn (i)->getName());

    auto indexes = column ("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='SoundDatabase' ORDER BY name");
    ASSERT_EQ (indexes.size(), 10u);
    // An index name is its base name followed by an underscore and 32 hex digits, so tests can
    // match only the pattern.
    const std::regex unique ("(UUID|Name|DataType|BankAndIndex|Rating|Color|BankAndProgram|NameDescending|DataTypeAndCollection|UUIDUnique)_[0-9a-f]{32}");
    for (const auto& name : indexes)
        EXPECT_TRUE (std::regex_match (name, unique)) << name;
    const auto bankAndIndex = column ("SELECT sql FROM sqlite_master WHERE name LIKE 'BankAndIndex%'").front();
    // The comparison starts at " ON " because the name before it is different in each new file.
    EXPECT_EQ (bankAndIndex.substr (bankAndIndex.find (" ON ")), " ON SoundDatabase(Collection COLLATE NOCASE, IndexInCollection)");
    const auto byTypeAndCollection = column ("SELECT sql FROM sqlite_master WHERE name LIKE 'DataTypeAndCollection%'").front();
    EXPECT_EQ (byTypeAndCollection.substr (byTypeAndCollection.find (" ON ")), " ON SoundDatabase(DataType, Collection)") << "as stored";

    EXPECT_EQ (column ("PRAGMA journal_mode"), std::vector<std::string> { "wal" });

    std::string insert;
    table->buildInsertSql (insert);
    // One placeholder for each of the 29 columns, the ID included.
    EXPECT_EQ (std::count (insert.begin(), insert.end(), '?'), 29);

    // Opening again finds everything in place and creates nothing.
    table->writeRecord (named ("kept"));
    open();
    EXPECT_EQ (count(), 1);
    // Equal names prove that no index was rebuilt, because a rebuilt one would carry a new name.
    EXPECT_EQ (column ("SELECT name FROM sqlite_master WHERE type='index' ORDER BY name"), indexes);
    EXPECT_EQ (table->getHighestRowId(), 1);

    // A missing index is made again under a new name; recreating empties the table.
    table->getSession()->execute ("DROP INDEX " + indexes.front());
    open();
    EXPECT_EQ (column ("SELECT name FROM sqlite_master WHERE type='index'").size(), 10u);
    open (true);
    EXPECT_EQ (count(), 0);
}

TEST_F (TableFixture, AStoredTableWithFewerColumnsIsExtendedAndKeepsItsRows)
{
    {
        // The old table is made through a plain session whose scope ends before open(), so the
        // table class meets it as a finished file.
        const auto session = SQLiteSession::getSession (path);
        session->execute ("CREATE TABLE SoundDatabase(ID INTEGER PRIMARY KEY AUTOINCREMENT,UUID VARCHAR,DataType INTEGER,Name VARCHAR)");
        session->execute ("INSERT INTO SoundDatabase VALUES(NULL,'',4,'Old Lead')");
        // The suffix is shorter than the one the table itself gives. The index must still be
        // recognised by its base name, or a second one over the same column would appear.
        session->execute ("CREATE INDEX Name_0123 ON SoundDatabase(Name)");
    }
    open();
    EXPECT_EQ (column ("SELECT name FROM pragma_table_info('SoundDatabase')").size(), 29u);
    EXPECT_EQ (table->getHighestRowId(), 1);
    SoundDatabase::Record back;
    // Looks for the value 1 in column 0, the ID: the old row has kept its id and its content.
    ASSERT_TRUE (table->readRecordWhereInt (0, 1, back));
    EXPECT_EQ (back.info().name(), "Old Lead");
    EXPECT_EQ (back.data_type(), SD::DATA_TYPE_PROGRAM);
    // An underscore matches any character in LIKE, so it is escaped here. Otherwise the pattern
    // would also find the NameDescending index.
    EXPECT_EQ (column ("SELECT name FROM sqlite_master WHERE name LIKE 'Name!_%' ESCAPE '!'"), std::vector<std::string> { "Name_0123" })
        << "an index of the same base name stays the only one";

    // The extended table takes whole records.
    table->writeRecord (named ("New"));
    EXPECT_EQ (count(), 2);
}

TEST_F (TableFixture, AStoredColumnOfAnotherTypeRecreatesTheTableAndSaysSo)
{
    {
        const auto session = SQLiteSession::getSession (path);
        // DataType is text here but an integer in the table's own schema. Added columns can mend a
        // short table, as in the test above, but not a wrong type, so the rows are given up.
        session->execute ("CREATE TABLE SoundDatabase(ID INTEGER PRIMARY KEY AUTOINCREMENT,UUID VARCHAR,DataType VARCHAR)");
        session->execute ("INSERT INTO SoundDatabase VALUES(NULL,'','x')");
    }
    // The capture has to begin before open(), which writes its message while it compares the
    // columns.
    testing::internal::CaptureStderr();
    open();
    const auto output = testing::internal::GetCapturedStderr();
    EXPECT_NE (output.find ("SoundDatabase"), std::string::npos) << output;
    EXPECT_NE (output.find ("DataType"), std::string::npos) << output;
    // One line for the whole event, naming both the table and the column.
    EXPECT_EQ (std::count (output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ (count(), 0);
    EXPECT_EQ (column ("SELECT name FROM pragma_table_info('SoundDatabase')").size(), 29u);
}

TEST_F (TableFixture, RowsAreDeletedAndUpdatedBySelection)
{
    open();
    RowCalls calls;
    table->addListener (&calls);
    for (int i = 0; i < 6; ++i)
        table->writeRecord (named ("R" + std::to_string (i)));

    // Attached after the six inserts, so the trace holds only what follows.
    StatementTrace trace (*table->getSession());
    table->deleteRows ({});
    EXPECT_TRUE (trace.take().empty());
    ASSERT_EQ (calls.removed.size(), 1u);
    EXPECT_TRUE (calls.removed.back().isEmpty()) << "an empty selection is announced too";

    // Booleans are 1 and 0, texts are quoted and integers are not.
    RowIdSet firstTwo;
    // The end of the range is excluded: 1 to 3 selects rows 1 and 2, which the statement writes as
    // BETWEEN 1 AND 2.
    firstTwo.addRange (1, 3);
    table->updateRows (firstTwo, { { SD::COLUMN_NAME, Poco::Dynamic::Var (std::string ("It's")) },
                                   { SD::COLUMN_NOTE, Poco::Dynamic::Var (true) },
                                   { SD::COLUMN_RATING, Poco::Dynamic::Var (5) } });
    // Rating comes before Note although the call names them the other way round, so the order of
    // the assignments is not the caller's.
    EXPECT_EQ (trace.take(), std::vector<std::string> { "UPDATE SoundDatabase SET Name='It''s',Rating=5,Note='1' WHERE rowid BETWEEN 1 AND 2" });
    EXPECT_EQ (count ("Name='It''s' AND Note='1' AND Rating=5"), 2);
    // Discards the SELECT that count() has just run on the traced session.
    trace.take();
    // With no rows or no columns there is nothing to update, and no statement may be sent. An
    // UPDATE without its condition would reach the whole table.
    table->updateRows ({}, { { SD::COLUMN_RATING, Poco::Dynamic::Var (1) } });
    table->updateRows (firstTwo, {});
    EXPECT_TRUE (trace.take().empty());
    EXPECT_THROW (table->updateRows (firstTwo, { { SD::COLUMN_NAME, Poco::Dynamic::Var() } }), Poco::InvalidAccessException);
    EXPECT_TRUE (trace.take().empty()) << "an empty value fails before any statement";

    EXPECT_EQ (table->countDistinct ({}, SD::COLUMN_NAME), 0);
    RowIdSet all;
    table->getRowIds (all);
    // Rows 1 and 2 now share the name "It's", and R2 to R5 are untouched, which makes five names
    // in six rows.
    EXPECT_EQ (table->countDistinct (all, SD::COLUMN_NAME), 5);

    table->deleteRow (4);
    RowIdSet twoAndSix;
    twoAndSix.addValue (2);
    twoAndSix.addValue (6);
    table->deleteRows (twoAndSix);
    // The listener receives the selection as a whole in one call, not row by row.
    EXPECT_EQ (calls.removed.back(), twoAndSix);
    std::vector<std::int64_t> ids;
    table->getRowIds (ids);
    // Of the ids 1 to 6, first 4 and then 2 and 6 were deleted. The rest keep their numbers.
    EXPECT_EQ (ids, (std::vector<std::int64_t> { 1, 3, 5 }));
    EXPECT_EQ (table->getNumRows(), 3u);
    // The listener is a local object, while the table lives until the fixture is destroyed.
    table->removeListener (&calls);
}

TEST_F (TableFixture, TransactionsRollBackUnlessCommittedAndNestedOnesJoinTheOuter)
{
    open();
    {
        // The commit flag starts out false, so leaving the scope early, by a return or an
        // exception, rolls the work back.
        SQLiteDatabase::ScopedTransaction transaction (*table);
        table->writeRecord (named ("never"));
    }
    EXPECT_EQ (count(), 0);

    {
        SQLiteDatabase::ScopedTransaction outer (*table);
        table->writeRecord (named ("outer"));
        {
            // Rolling back the inner transaction undoes only its own row. The outer one goes on
            // and keeps what it wrote before.
            SQLiteDatabase::ScopedTransaction failed (*table);
            table->writeRecord (named ("inner, rolled back"));
        }
        {
            SQLiteDatabase::ScopedTransaction kept (*table);
            table->writeRecord (named ("inner, kept"));
            kept.commit = true;
        }
        // "outer" and "inner, kept" are present, while the row rolled back is already gone.
        EXPECT_EQ (count(), 2) << "the connection sees its own work";
        EXPECT_EQ (committedRows(), 0) << "nothing is committed before the outermost ends";
        outer.commit = true;
    }
    EXPECT_EQ (column ("SELECT Name FROM SoundDatabase ORDER BY ID"), (std::vector<std::string> { "outer", "inner, kept" }));
}

TEST_F (TableFixture, FinishTellsWhetherTheWorkWasKept)
{
    open();
    auto session = table->getSession();
    // Enforcement has to be on for the COMMIT to fail.
    session->execute ("PRAGMA foreign_keys=ON");
    session->execute ("CREATE TABLE Owner (id INTEGER PRIMARY KEY)");
    // The deferred constraint lets the INSERT through, although no owner 7 exists, and is checked
    // only at the end of the transaction. That makes the COMMIT itself fail, which an immediate
    // constraint would not.
    session->execute ("CREATE TABLE Owned (owner INTEGER REFERENCES Owner(id) DEFERRABLE INITIALLY DEFERRED)");
    {
        SQLiteDatabase::ScopedTransaction transaction (*table);
        table->writeRecord (named ("lost"));
        session->execute ("INSERT INTO Owned VALUES (7)"); // refused only by the COMMIT
        transaction.commit = true;
        EXPECT_FALSE (transaction.finish()) << "a failed commit is reported";
    }
    session->execute ("PRAGMA foreign_keys=OFF");
    EXPECT_EQ (count(), 0) << "and its work is rolled back";

    {
        SQLiteDatabase::ScopedTransaction outer (*table);
        table->writeRecord (named ("outer"));
        {
            SQLiteDatabase::ScopedTransaction dropped (*table);
            table->writeRecord (named ("dropped"));
            // The commit flag was not set, so finish() rolls back and reports that the work was
            // not kept.
            EXPECT_FALSE (dropped.finish());
        }
        {
            SQLiteDatabase::ScopedTransaction joined (*table);
            table->writeRecord (named ("joined"));
            joined.commit = true;
            EXPECT_TRUE (joined.finish());
            // The first call has ended the transaction, so a second one has nothing to keep and
            // must not end the outer one.
            EXPECT_FALSE (joined.finish()) << "only once";
        }
        outer.commit = true;
        EXPECT_TRUE (outer.finish());
        // "outer" and "joined" are visible to the other connection while the transaction object
        // still exists.
        EXPECT_EQ (committedRows(), 2) << "committed before the scope ends";
    }
    EXPECT_EQ (column ("SELECT Name FROM SoundDatabase ORDER BY ID"), (std::vector<std::string> { "outer", "joined" }));
}

// Transactions belong to the connection that every thread shares: each thread's work must stay its
// own, whole or not at all, while the others write and read.
TEST_F (TableFixture, ThreadsWritingInTransactionsLeaveExactlyTheCommittedWrites)
{
    open();
    constexpr int threads = 4;
    constexpr int transactions = 200;
    constexpr int writes = 10;
    std::atomic<bool> writing { true };
    std::atomic<int> reads { 0 };

    std::thread reader ([&] {
        SoundDatabase::Record record;
        // Reads go on until the writers are done, so they fall between and during the
        // transactions. Whether a row is found does not matter here, only that reading disturbs
        // nobody.
        while (writing)
        {
            table->readRecordWhereInt (0, table->getHighestRowId(), record);
            ++reads;
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
    {
        // The thread number is captured by value, because the loop variable changes while the
        // threads are running.
        writers.emplace_back ([&, t] {
            for (int i = 0; i < transactions; ++i)
            {
                // The transaction lives for one pass of the loop and so spans exactly ten writes,
                // ending when the pass does.
                SQLiteDatabase::ScopedTransaction transaction (*table);
                for (int w = 0; w < writes; ++w)
                {
                    auto record = named ("thread " + std::to_string (t));
                    // Together with the name, the pass number marks the rows of one transaction,
                    // which the final query groups by.
                    record.mutable_info()->set_index_in_collection (static_cast<std::uint32_t> (i));
                    table->writeRecord (record);
                }
                // The last thread rolls every one of its transactions back.
                transaction.commit = t != threads - 1;
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    // Cleared only after the writers are joined, so the reader is active for as long as they
    // write.
    writing = false;
    reader.join();

    EXPECT_GT (reads.load(), 0);
    for (int t = 0; t < threads; ++t)
    {
        // A committing thread leaves 200 * 10 = 2000 rows, and the last thread, which rolls back,
        // leaves none.
        const auto expected = t == threads - 1 ? 0 : transactions * writes;
        EXPECT_EQ (count ("Name='thread " + std::to_string (t) + "'"), expected) << t;
    }
    // Every committed transaction is whole.
    EXPECT_EQ (count ("1 GROUP BY Name, IndexInCollection HAVING COUNT(*) != 10"), -1);
}
