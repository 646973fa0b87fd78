/*
 * Tests SQLiteSession against real database files in temporary folders, checking both the results
 * and the way they are reached. Most tests start from a fixture whose table holds x from 1 to 30,
 * so expected rows can be worked out by hand. Where the wording or number of statements matters, a
 * StatementTrace is set up after the preparation and emptied between steps; where leftover state
 * matters, the raw sqlite3 handles are walked for busy statements. The threaded tests put writers
 * and readers into a fixed overlap with a mutex and a condition variable. Their waits give up
 * after 30 seconds, so a blocked thread shows up as a failed expectation rather than an endless
 * run.
 */
#include "Database/SQLiteRows.h"
#include "Database/SQLiteSession.h"

#include "StatementTrace.h"
#include "TemporaryFolder.h"

#include <Poco/Data/Binding.h>
#include <Poco/Data/Extraction.h>
#include <Poco/Data/SQLite/Utility.h>
#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <limits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <thread>

#include <sqlite3.h>

using namespace Corvane;
using CorvaneTest::StatementTrace;

namespace
{
// Ranges are half-open: { 5, 9 } adds the ids 5 to 8, and { 1, 2 } adds the single id 1.
SparseSet<std::int64_t> setOf (std::initializer_list<std::pair<std::int64_t, std::int64_t>> ranges)
{
    SparseSet<std::int64_t> set;
    for (const auto& [begin, end] : ranges)
        set.addRange (begin, end);
    return set;
}

/** A session on a fresh file with the table T(x) holding the rows 1 to 30. */
class SessionFixture : public ::testing::Test
{
protected:
    // The rows go into an empty table in ascending order, so SQLite gives each a rowid equal to
    // its x. Tests that select by rowid and compare x depend on this.
    void SetUp() override
    {
        session = SQLiteSession::getSession (folder / "t.db");
        session->execute ("CREATE TABLE T(x INTEGER)");
        for (int i = 1; i <= 30; ++i)
            session->execute ("INSERT INTO T VALUES(" + std::to_string (i) + ")");
    }

    // Declared before the session, so it is destroyed after it: members go in reverse order, and
    // the fixture lets go of the database before the folder object ends.
    CorvaneTest::TemporaryFolder folder;
    std::shared_ptr<SQLiteSession> session;
};
} // namespace

TEST_F (SessionFixture, OneSessionPerFileWhileItIsHeldAndANewConnectionAfterwards)
{
    // The same file spelled as a relative path must lead to the same session object, so the lookup
    // cannot depend on the spelling the caller used.
    const auto relative = std::filesystem::relative (folder / "t.db", std::filesystem::current_path()).string();
    EXPECT_EQ (SQLiteSession::getSession (relative), session);
    EXPECT_TRUE (session->getPath().isAbsolute());

    // Another letter case names another file here.
    const auto other = SQLiteSession::getSession (folder / "T.db");
    EXPECT_NE (other, session);

    // A temporary table lives as long as its connection.
    session->execute ("CREATE TEMP TABLE Scratch(y)");
    // This must drop the last reference to the session. If another were still held, the next call
    // would return the same session, and the temporary table would still be listed.
    session.reset();
    const auto reopened = SQLiteSession::getSession (folder / "t.db");
    std::vector<std::string> names;
    reopened->selectStrings ("SELECT name FROM sqlite_temp_master", names);
    EXPECT_TRUE (names.empty());
    std::int64_t count = 0;
    reopened->selectInt64 ("SELECT COUNT(*) FROM T", count);
    EXPECT_EQ (count, 30);

    std::vector<std::string> mode;
    reopened->selectStrings ("PRAGMA journal_mode", mode);
    EXPECT_EQ (mode, std::vector<std::string> { "wal" });

    // The file is created on demand, but its directory is not: a missing folder makes the call
    // throw.
    EXPECT_THROW (SQLiteSession::getSession (folder / "missing/x.db"), Poco::Exception);
}

TEST (SQLiteSession, AJournalModeThatCannotBeSetWarnsAndTheSessionIsHandedOutAllTheSame)
{
    CorvaneTest::TemporaryFolder folder;
    const auto path = folder / "not-a-database.db";
    // The stream is a temporary, so it is closed at the end of this statement and all 4096 bytes
    // are in the file before SQLite opens it. They lack the SQLite header, which makes setting the
    // journal mode fail.
    std::ofstream (path, std::ios::binary) << std::string (4096, 'x');

    // Capturing has to begin before the session is opened, as the warning is printed to standard
    // output during that call.
    testing::internal::CaptureStdout();
    const auto session = SQLiteSession::getSession (path);
    const auto output = testing::internal::GetCapturedStdout();
    ASSERT_NE (session, nullptr);
    EXPECT_TRUE (std::regex_search (output, std::regex ("^Failed to set WAL journal mode: .+\n\tThe filesystem may not be compatible.\n\tSee also: \\S+\n$")))
        << output;
}

TEST_F (SessionFixture, RowSelectionsRunAsBetweenRunsAndInListsOfAtMostFifty)
{
    StatementTrace trace (*session);
    // An empty set must return false and run nothing. Were the condition merely left out, the
    // statement would delete the whole table.
    EXPECT_FALSE (session->executeForRowIds ("DELETE FROM T", {}, {}, 2, 50));
    EXPECT_TRUE (trace.take().empty());

    // Of these runs only 5 to 8 has more than one id, so it becomes a BETWEEN with inclusive ends;
    // 1 and 20 are gathered into one list. The BETWEEN statement comes first although id 1 is
    // lower.
    EXPECT_TRUE (session->executeForRowIds ("DELETE FROM T", {}, setOf ({ { 1, 2 }, { 5, 9 }, { 20, 21 } }), 2, 50));
    EXPECT_EQ (trace.take(), (std::vector<std::string> { "DELETE FROM T WHERE rowid BETWEEN 5 AND 8", "DELETE FROM T WHERE rowid IN (1,20)" }));

    // Steps of two keep the ids 1000, 1002, ... 1238 from joining into runs. With the large id
    // added there are 121 lone ids, hence lists of 50, 50 and 21.
    SparseSet<std::int64_t> singles;
    for (std::int64_t i = 0; i < 120; ++i)
        singles.addValue (1000 + 2 * i);
    singles.addValue (5000000000LL);
    session->executeForRowIds ("DELETE FROM T", {}, singles, 2, 50);
    const auto statements = trace.take();
    ASSERT_EQ (statements.size(), 3u);
    // A list of n ids has n - 1 commas and the rest of the statement has none, so commas plus one
    // gives the ids in each statement.
    std::vector<std::size_t> counts;
    for (const auto& text : statements)
        counts.push_back (static_cast<std::size_t> (std::count (text.begin(), text.end(), ',')) + 1);
    EXPECT_EQ (counts, (std::vector<std::size_t> { 50, 50, 21 }));
    EXPECT_NE (statements.back().find (",5000000000)"), std::string::npos) << "ids beyond 32 bits in full";

    // One extraction takes the rows of every statement, in statement order.
    std::vector<Poco::Int64> rows;
    // The rows do not come back in id order: the run 10 to 12 is fetched by the BETWEEN statement
    // first, then the lone ids 3 and 30 by the list.
    session->executeForRowIds ("SELECT x FROM T", new Poco::Data::Extraction<std::vector<Poco::Int64>> (rows),
                               setOf ({ { 3, 4 }, { 10, 13 }, { 30, 31 } }), 2, 50);
    EXPECT_EQ (rows, (std::vector<Poco::Int64> { 10, 11, 12, 3, 30 }));
}

TEST_F (SessionFixture, ARunWiderThanHalfTheSignedLineIsOneBetweenStatement)
{
    // Runs whose length does not fit a signed 64-bit number: one statement each, never a list
    // of their ids.
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    // The first run spans 14085553603850380671 ids, more than the signed maximum of
    // 9223372036854775807, so end - begin would overflow. The expected text ends at end - 1,
    // because the set's end is exclusive and BETWEEN includes both of its bounds.
    const struct
    {
        std::int64_t begin, end;
        const char* statement;
    } cases[] = {
        { -6387152244685926567LL, 7698401359164454104LL, "SELECT x FROM T WHERE rowid BETWEEN -6387152244685926567 AND 7698401359164454103" },
        { lowest, highest, "SELECT x FROM T WHERE rowid BETWEEN -9223372036854775808 AND 9223372036854775806" },
        { lowest, 5, "SELECT x FROM T WHERE rowid BETWEEN -9223372036854775808 AND 4" },
        { 29, highest, "SELECT x FROM T WHERE rowid BETWEEN 29 AND 9223372036854775806" },
    };
    for (const auto& each : cases)
    {
        // A trace for each case, so that take() yields the one statement of this case.
        StatementTrace trace (*session);
        std::vector<Poco::Int64> rows;
        EXPECT_TRUE (session->executeForRowIds ("SELECT x FROM T", new Poco::Data::Extraction<std::vector<Poco::Int64>> (rows),
                                                setOf ({ { each.begin, each.end } }), 2, 50));
        EXPECT_EQ (trace.take(), std::vector<std::string> { each.statement });
        // Counts the ids of the run that exist in the table by clamping both ends to the rows 1 to
        // 30. For { 29, highest } this is 30 - 29 + 1 = 2, for { lowest, 5 } it is 4 - 1 + 1 = 4.
        EXPECT_EQ (rows.size(), static_cast<std::size_t> (std::clamp<std::int64_t> (each.end - 1, 0, 30) - std::clamp<std::int64_t> (each.begin, 1, 31) + 1))
            << each.statement;
    }
}

TEST_F (SessionFixture, ManyRunsGoFiftyToAStatementAndReachExactlyTheirRows)
{
    // 120 runs of two ids, one id apart: 1-2, 4-5, ... 28-29 hold rows, the rest none.
    SparseSet<std::int64_t> runs;
    // The end is exclusive, so r = 0 adds 1 and 2, and r = 9 adds 28 and 29. The ids divisible by
    // three stay out, which keeps neighbouring runs from merging.
    for (std::int64_t r = 0; r < 120; ++r)
        runs.addRange (3 * r + 1, 3 * r + 3);
    // A lone id far from the runs, so that a list statement has to follow the BETWEEN statements.
    runs.addValue (1000);
    StatementTrace trace (*session);
    std::vector<Poco::Int64> rows;
    EXPECT_TRUE (session->executeForRowIds ("SELECT x FROM T", new Poco::Data::Extraction<std::vector<Poco::Int64>> (rows), runs, 2, 50));
    const auto statements = trace.take();
    // A capital B occurs in these statements only in BETWEEN, so counting it counts the runs in
    // each. The 120 runs split into 50, 50 and 20, and the final list has none.
    std::vector<std::size_t> terms;
    for (const auto& text : statements)
        terms.push_back (static_cast<std::size_t> (std::count (text.begin(), text.end(), 'B')));
    EXPECT_EQ (terms, (std::vector<std::size_t> { 50, 50, 20, 0 }));
    EXPECT_EQ (statements.back(), "SELECT x FROM T WHERE rowid IN (1000)");
    std::vector<Poco::Int64> expected;
    for (Poco::Int64 id = 1; id <= 30; ++id)
        if (id % 3 != 0)
            expected.push_back (id);
    EXPECT_EQ (rows, expected);

    // Counts, one a statement, and a delete of the same runs leaves the rows between them.
    std::vector<Poco::Int64> counts;
    // An aggregate returns one row for each statement, not one total for the call. The first 50
    // runs reach up to id 149 and so hold all 20 matching rows; the other three statements count
    // 0. A caller who wants a total must add them up.
    session->executeForRowIds ("SELECT count(*) FROM T", new Poco::Data::Extraction<std::vector<Poco::Int64>> (counts), runs, 2, 50);
    EXPECT_EQ (counts, (std::vector<Poco::Int64> { 20, 0, 0, 0 }));
    EXPECT_TRUE (session->executeForRowIds ("DELETE FROM T", {}, runs, 2, 50));
    rows.clear();
    // The range covers the ids 0 to 99, so it fetches whatever the delete left: the multiples of
    // three.
    session->executeForRowIds ("SELECT x FROM T", new Poco::Data::Extraction<std::vector<Poco::Int64>> (rows), setOf ({ { 0, 100 } }), 2, 50);
    EXPECT_EQ (rows, (std::vector<Poco::Int64> { 3, 6, 9, 12, 15, 18, 21, 24, 27, 30 }));
}

TEST_F (SessionFixture, TablesAreListedRenamedAndDropped)
{
    // AUTOINCREMENT makes SQLite keep an internal sqlite_sequence table in the same file. The
    // expected list shows that it is not reported among the tables.
    session->execute ("CREATE TABLE Sounds(id INTEGER PRIMARY KEY AUTOINCREMENT)");
    session->execute ("INSERT INTO Sounds VALUES(NULL)");
    std::vector<std::string> names;
    EXPECT_TRUE (session->getTableNames (names));
    EXPECT_EQ (names, (std::vector<std::string> { "Sounds", "T" }));

    StatementTrace trace (*session);
    // SQLite compares table names without regard to letter case, so the old and the new name clash
    // here. The rename therefore takes two steps through a temporary name.
    EXPECT_EQ (session->renameTable ("Sounds", "sounds"), "sounds");
    const auto statements = trace.take();
    ASSERT_EQ (statements.size(), 2u);
    // The temporary name differs from run to run, so it is captured and the second statement is
    // checked to start from that very name.
    const std::regex temporary ("ALTER TABLE Sounds RENAME TO (Temp_[0-9a-f]{32})");
    std::smatch match;
    ASSERT_TRUE (std::regex_match (statements[0], match, temporary)) << statements[0];
    EXPECT_EQ (statements[1], "ALTER TABLE " + match[1].str() + " RENAME TO sounds");

    // Quotes, spaces and tabs are dropped from the requested name. The return value is the name
    // the table really got, and later calls have to use that one.
    EXPECT_EQ (session->renameTable ("sounds", "my \"new\"\tsounds"), "mynewsounds");
    EXPECT_EQ (session->getTableColumnCount ("mynewsounds"), 1u);
    session->dropTable ("mynewsounds");
    // The vector still holds two names from the earlier call; the expected result shows that they
    // are replaced, not added to.
    session->getTableNames (names);
    EXPECT_EQ (names, std::vector<std::string> { "T" });
}

TEST_F (SessionFixture, QueriesAsText)
{
    // Starts non-empty because the result is appended. Cells are separated by a bar and each row
    // ends with a newline.
    std::string text = "before\n";
    session->queryToText ("SELECT x, 'a' || x FROM T WHERE x < 3 ORDER BY x", text);
    EXPECT_EQ (text, "before\n1|a1\n2|a2\n");
    // T has no index, so looking for one value of x can only be planned as a scan.
    EXPECT_NE (session->explainQueryPlan ("SELECT x FROM T WHERE x = 3").find ("SCAN"), std::string::npos);

    // A NULL cell has no text; what came before it stays.
    text.clear();
    // The 7 and its separator are already in the text when the NULL is met, so a caller that
    // catches the exception is left with a partial row.
    EXPECT_THROW (session->queryToText ("SELECT 7, NULL", text), Poco::InvalidAccessException);
    EXPECT_EQ (text, "7|");

    // A query without rows leaves the variable as it was, so callers can set a default beforehand
    // but cannot tell from it whether a row was found.
    std::int64_t kept = 42;
    session->selectInt64 ("SELECT x FROM T WHERE x > 100", kept);
    EXPECT_EQ (kept, 42);
}

TEST_F (SessionFixture, AKeptStatementRunsAgainWithNewValuesAndAFailedRunLeavesNothingOpen)
{
    session->execute ("CREATE TABLE U(x INTEGER UNIQUE)");
    auto* db = Poco::Data::SQLite::Utility::dbHandle (session->getWriteConnection());
    // The statement text is the same on each call and only the bound value changes, which is what
    // lets one kept statement serve all the inserts.
    const auto insert = [this] (int value) { return session->executePrepared ("INSERT INTO U VALUES(?)", new Poco::Data::Binding<int> (value)); };
    // Walks the prepared statements of the write connection. Busy means stepped but neither
    // finished nor reset; such a statement would keep its transaction or table in use.
    const auto statementsOnTheConnection = [db]
    {
        int count = 0;
        for (auto* statement = sqlite3_next_stmt (db, nullptr); statement != nullptr; statement = sqlite3_next_stmt (db, statement))
        {
            EXPECT_EQ (sqlite3_stmt_busy (statement), 0) << sqlite3_sql (statement);
            ++count;
        }
        return count;
    };

    const auto lock = session->lockForWriting();
    EXPECT_TRUE (insert (1));
    EXPECT_TRUE (insert (2));
    // Two inserts but one statement: the second call reused the first one's.
    EXPECT_EQ (statementsOnTheConnection(), 1);

    // A refused row throws the library's exception; the transaction around it still rolls back.
    session->beginTransaction();
    // This row is accepted, yet it must vanish with the rollback below. That is why 3 is absent
    // from the final list while 4, inserted afterwards, is there.
    EXPECT_TRUE (insert (3));
    EXPECT_THROW (insert (1), Poco::Data::DataException);
    EXPECT_EQ (statementsOnTheConnection(), 1);
    session->endTransaction (false);

    EXPECT_TRUE (insert (4));
    std::vector<std::string> rows;
    session->selectStrings ("SELECT x FROM U ORDER BY x", rows);
    EXPECT_EQ (rows, (std::vector<std::string> { "1", "2", "4" }));

    // A kept statement does not hold its table.
    session->dropTable ("U");
    // The kept statement has outlived its table, so running it again has to fail with an exception
    // instead of returning quietly.
    EXPECT_THROW (insert (5), Poco::Data::DataException);
}

TEST_F (SessionFixture, AKeptQueryExtractsEveryRowWithItsOwnNullsAndRunsAgainWithNewValues)
{
    session->execute ("CREATE TABLE N(id INTEGER PRIMARY KEY, name TEXT, value INTEGER)");
    // The rows cover each mix: both columns set, only the name NULL, only the value NULL, both
    // NULL, and both set again after NULLs.
    session->execute ("INSERT INTO N VALUES(1,'a',10),(2,NULL,20),(3,'c',NULL),(4,NULL,NULL),(5,'e',50)");
    const auto select = [this] (Poco::Int64 from)
    {
        std::vector<std::string> names;
        std::vector<Poco::Int64> values;
        // Two extractions from the one statement's rows, as a record's columns are read.
        session->selectPrepared ("SELECT name FROM N WHERE id>=? ORDER BY id", new Poco::Data::Binding<Poco::Int64> (from),
                                 new Poco::Data::Extraction<std::vector<std::string>> (names, std::string ("null")));
        // The second argument of the extraction is what a NULL turns into: -1 here and the text
        // "null" for names. Neither occurs in the data, so a replaced NULL cannot be mistaken for
        // a stored value.
        session->selectPrepared ("SELECT value FROM N WHERE id>=? ORDER BY id", new Poco::Data::Binding<Poco::Int64> (from),
                                 new Poco::Data::Extraction<std::vector<Poco::Int64>> (values, Poco::Int64 { -1 }));
        return std::pair (names, values);
    };

    // A NULL is the row's own: neither the NULL before a value nor the value before a NULL carries over.
    EXPECT_EQ (select (1), std::pair (std::vector<std::string> { "a", "null", "c", "null", "e" }, std::vector<Poco::Int64> { 10, 20, -1, -1, 50 }));
    EXPECT_EQ (select (3), std::pair (std::vector<std::string> { "c", "null", "e" }, std::vector<Poco::Int64> { -1, -1, 50 }));
    // No row matches, so the vectors stay empty; the replacement values stand for NULL cells, not
    // for missing rows.
    EXPECT_EQ (select (6), std::pair (std::vector<std::string> {}, std::vector<Poco::Int64> {}));

    {
        SQLiteSession::Reading reading (*session);
        auto* db = Poco::Data::SQLite::Utility::dbHandle (reading.connection());
        for (auto* statement = sqlite3_next_stmt (db, nullptr); statement != nullptr; statement = sqlite3_next_stmt (db, statement))
            EXPECT_EQ (sqlite3_stmt_busy (statement), 0) << sqlite3_sql (statement);
    }
    std::vector<std::string> none;
    Poco::Int64 id = 1;
    EXPECT_THROW (session->selectPrepared ("SELECT name FROM Missing WHERE id=?", new Poco::Data::Binding<Poco::Int64> (id),
                                           new Poco::Data::Extraction<std::vector<std::string>> (none)),
                  Poco::Data::DataException);
}

TEST_F (SessionFixture, AKeptLookupAnswersEveryReaderThreadWhileTheWriterRunsItsOwnKeptStatements)
{
    session->execute ("CREATE TABLE K(name TEXT)");
    const auto insert = [this] (std::string name)
    { session->executePrepared ("INSERT INTO K VALUES(?)", new Poco::Data::Binding<std::string> (name)); };
    constexpr int names = 100;
    {
        // The lock is confined to this block. The writer thread below takes it too and could not
        // go on while this thread kept it.
        const auto lock = session->lockForWriting();
        for (int i = 0; i < names; ++i)
            insert ("k" + std::to_string (i));
    }

    // Readers share the connection and the kept lookup without the write lock; a writer in its own
    // transaction keeps inserting and opening savepoints meanwhile.
    std::atomic<int> wrong { 0 };
    std::atomic<bool> writing { true };
    std::thread writer ([&]
    {
        const auto lock = session->lockForWriting();
        session->beginTransaction();
        for (int i = 0; i < 300; ++i)
        {
            // The statement has no parameters, so there is no binding to pass.
            session->executePrepared ("SAVEPOINT s", nullptr);
            insert ("w" + std::to_string (i));
            session->executePrepared ("RELEASE s", nullptr);
        }
        // The flag is cleared only after the commit, so the readers keep looking up rows through
        // the whole transaction.
        session->endTransaction (true);
        writing = false;
    });
    std::vector<std::thread> readers;
    for (int r = 0; r < 4; ++r)
        readers.emplace_back ([&, r]
        {
            // At least 400 rounds, and more for as long as the writer is busy, so that the two
            // overlap however fast either runs.
            for (int i = 0; i < 400 || writing; ++i)
            {
                // Seven and 100 share no factor, so 100 rounds visit every name once, each thread
                // with its own offset. For i = 1 and r = 2 this is 9: the name k9, which was
                // inserted tenth and so has rowid 10.
                const auto n = (i * 7 + r) % names;
                std::int64_t rowId = -1;
                if (! session->selectPreparedInt64 ("SELECT rowid FROM K WHERE name=?", "k" + std::to_string (n), rowId) || rowId != n + 1)
                    ++wrong;
                // Set back to a value no row has, so that a failed lookup is seen to return false
                // and to leave the variable alone.
                rowId = -1;
                if (session->selectPreparedInt64 ("SELECT rowid FROM K WHERE name=?", "missing", rowId) || rowId != -1)
                    ++wrong;
                std::string name = "none";
                if (! session->selectPreparedText ("SELECT name FROM K WHERE rowid=?", n + 1, name) || name != "k" + std::to_string (n))
                    ++wrong;
                name = "none";
                // K never has more than 400 rows, so a rowid from 1000000 up is sure to be
                // missing.
                if (session->selectPreparedText ("SELECT name FROM K WHERE rowid=?", 1000000 + n, name) || name != "none")
                    ++wrong;
            }
        });
    writer.join();
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ (wrong.load(), 0);

    std::int64_t count = 0;
    session->selectInt64 ("SELECT count(*) FROM K", count);
    EXPECT_EQ (count, names + 300);
    // Kept statements are left reset: nothing holds a read lock, and the table can go.
    {
        SQLiteSession::Reading reading (*session);
        for (auto* db : { Poco::Data::SQLite::Utility::dbHandle (reading.connection()),
                          Poco::Data::SQLite::Utility::dbHandle (session->getWriteConnection()) })
            for (auto* statement = sqlite3_next_stmt (db, nullptr); statement != nullptr; statement = sqlite3_next_stmt (db, statement))
                EXPECT_EQ (sqlite3_stmt_busy (statement), 0) << sqlite3_sql (statement);
    }
    session->dropTable ("K");
    std::int64_t rowId = 0;
    EXPECT_THROW (session->selectPreparedInt64 ("SELECT rowid FROM K WHERE name=?", "k1", rowId), Poco::Data::DataException);
}

TEST_F (SessionFixture, ReadersSeeOnlyCommittedRowsWhileAnotherThreadMakesATableAnew)
{
    // A writer drops and fills the table again in one transaction, as a rebuild does, while a
    // reader is in the middle of a query of it; both go on, and the reader sees the old rows
    // until the commit.
    std::mutex mutex;
    std::condition_variable changed;
    // The order of the steps matters, as waiting compares with >=. A thread that arrives late,
    // after the step has moved on, passes at once instead of missing the signal.
    enum class Step { reading, dropped, committing, done } step = Step::reading;
    std::string writeError;
    const auto waitFor = [&] (Step wanted)
    {
        std::unique_lock lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (30), [&] { return step >= wanted; });
    };
    const auto moveTo = [&] (Step next)
    {
        const std::lock_guard lock (mutex);
        step = next;
        changed.notify_all();
    };
    std::thread writer ([&]
    {
        const auto lock = session->lockForWriting();
        session->beginTransaction();
        // An exception leaving the thread function would end the whole program. The error is kept
        // as text instead, and the thread still announces its step so that the reader is not left
        // waiting.
        try
        {
            session->execute ("DROP TABLE T");
            session->execute ("CREATE TABLE T(x INTEGER)");
            for (int i = 101; i <= 105; ++i)
                session->executePrepared ("INSERT INTO T VALUES(?)", new Poco::Data::Binding<int> (i));
        }
        catch (const std::exception& error)
        {
            writeError = error.what();
        }
        moveTo (Step::dropped);
        waitFor (Step::committing);
        // Commits only if the table was rebuilt without an error, and rolls back otherwise.
        session->endTransaction (writeError.empty());
        moveTo (Step::done);
    });

    std::vector<std::int64_t> seen;
    std::int64_t countDuring = -1, lookupDuring = -1;
    // The writer may have dropped the table by now, or may not have begun. Either is fine, since
    // it waits for the committing step before it ends its transaction.
    SQLiteSession::Reading reading (*session);
    forEachRow (reading.connection(), "SELECT x FROM T ORDER BY x", [&] (sqlite3_stmt* row)
    {
        seen.push_back (sqlite3_column_int64 (row, 0));
        // Stops at the first row only, so the drop happens while 29 rows are still to be
        // delivered.
        if (seen.size() == 1)
        {
            // The writer drops the table under this running query.
            EXPECT_TRUE (waitFor (Step::dropped));
            // Fresh queries from within the running one must also see the old 30 rows, since the
            // new table is not committed yet.
            session->selectInt64 ("SELECT count(*) FROM T", countDuring);
            session->selectPreparedInt64 ("SELECT x FROM T WHERE x=?", "3", lookupDuring);
        }
        return true;
    });
    // Only now, with the listing finished, may the writer commit.
    moveTo (Step::committing);
    writer.join();
    EXPECT_EQ (writeError, "");
    EXPECT_EQ (seen.size(), 30u);
    EXPECT_EQ (countDuring, 30);
    EXPECT_EQ (lookupDuring, 3);

    std::int64_t countAfter = -1;
    // The outer Reading is still alive here, yet a query begun after the commit has to see the
    // five new rows.
    session->selectInt64 ("SELECT count(*) FROM T", countAfter);
    EXPECT_EQ (countAfter, 5);
}

TEST_F (SessionFixture, AReadAfterACommitSeesItWhileAnotherThreadIsInTheMiddleOfAQuery)
{
    // A long listing holds the state of its start; reads that begin after a commit, on any other
    // thread, see the commit all the same, whichever operation they read through.
    std::mutex mutex;
    std::condition_variable changed;
    bool listing = false, checked = false;
    std::int64_t listed = 0;
    std::thread lister ([&]
    {
        SQLiteSession::Reading reading (*session);
        forEachRow (reading.connection(), "SELECT x FROM T", [&] (sqlite3_stmt*)
        {
            if (++listed == 1)
            {
                // The wait releases the mutex, which lets the main thread see the flag. Until it
                // sets checked, this query stays open on its first row.
                std::unique_lock lock (mutex);
                listing = true;
                changed.notify_all();
                changed.wait_for (lock, std::chrono::seconds (30), [&] { return checked; });
            }
            return true;
        });
    });
    {
        std::unique_lock lock (mutex);
        ASSERT_TRUE (changed.wait_for (lock, std::chrono::seconds (30), [&] { return listing; }));
    }
    // Outside a transaction the insert commits at once. The new row gets rowid 31 as well as x =
    // 31, which the row id entry below relies on.
    session->execute ("INSERT INTO T VALUES(31)");

    // Each entry returns true only if its result includes row 31. The name serves to list the
    // operations that returned stale data.
    const struct
    {
        const char* read;
        std::function<bool()> seesTheNewRow;
    } reads[] = {
        { "selectInt64", [&] { std::int64_t n = 0; session->selectInt64 ("SELECT count(*) FROM T", n); return n == 31; } },
        { "selectPreparedInt64", [&] { std::int64_t x = 0; return session->selectPreparedInt64 ("SELECT x FROM T WHERE x=?", "31", x) && x == 31; } },
        { "selectPreparedText", [&] { std::string x; return session->selectPreparedText ("SELECT x FROM T WHERE x=?", 31, x) && x == "31"; } },
        { "selectPrepared", [&] {
              std::vector<Poco::Int64> x;
              Poco::Int64 above = 30;
              session->selectPrepared ("SELECT x FROM T WHERE x>?", new Poco::Data::Binding<Poco::Int64> (above),
                                       new Poco::Data::Extraction<std::vector<Poco::Int64>> (x));
              return x == std::vector<Poco::Int64> { 31 }; } },
        { "selectStrings", [&] { std::vector<std::string> x; session->selectStrings ("SELECT x FROM T WHERE x>30", x); return x.size() == 1; } },
        { "selectRowIdSet", [&] { SparseSet<std::int64_t> ids; session->selectRowIdSet ("SELECT x FROM T", ids); return ids.contains (31); } },
        { "executeForRowIds", [&] {
              std::vector<Poco::Int64> x;
              session->executeForRowIds ("SELECT x FROM T", new Poco::Data::Extraction<std::vector<Poco::Int64>> (x), setOf ({ { 31, 32 } }), 5, 100);
              return x.size() == 1; } },
        { "Reading", [&] {
              SQLiteSession::Reading reading (*session);
              std::int64_t n = 0;
              // Returning false ends the iteration; the count has just one row.
              forEachRow (reading.connection(), "SELECT count(*) FROM T", [&n] (sqlite3_stmt* row) { n = sqlite3_column_int64 (row, 0); return false; });
              return n == 31; } },
    };
    std::vector<std::string> stale;
    for (const auto& each : reads)
    {
        // From this thread and from a new one, which has never read before.
        if (! each.seesTheNewRow())
            stale.push_back (each.read);
        // A plain bool is enough, as the thread is joined before the value is read.
        bool seen = false;
        std::thread ([&] { seen = each.seesTheNewRow(); }).join();
        if (! seen)
            stale.push_back (std::string (each.read) + " on a new thread");
    }
    {
        const std::lock_guard lock (mutex);
        checked = true;
        changed.notify_all();
    }
    lister.join();
    EXPECT_EQ (stale, std::vector<std::string>());
    EXPECT_EQ (listed, 30) << "the listing reads the state of its start";
}

TEST_F (SessionFixture, ReadingsOfOneThreadShareAConnectionAndThoseOfOthersHaveTheirOwnWhichAreKeptForLater)
{
    // Two readings use the same connection exactly when their sqlite3 handles are equal.
    const auto handleOf = [] (SQLiteSession::Reading& reading) { return Poco::Data::SQLite::Utility::dbHandle (reading.connection()); };
    SQLiteSession::Reading outer (*session);
    {
        SQLiteSession::Reading inner (*session);
        EXPECT_EQ (handleOf (inner), handleOf (outer));
    }
    // The writer's connection while the thread holds the write lock: it reads its own transaction.
    {
        const auto writing = session->lockForWriting();
        SQLiteSession::Reading inner (*session);
        EXPECT_EQ (handleOf (inner), Poco::Data::SQLite::Utility::dbHandle (session->getWriteConnection()));
    }

    // Eight threads reading at once each read through a connection of their own.
    constexpr int threads = 8;
    std::mutex mutex;
    std::condition_variable changed;
    int holding = 0;
    std::size_t atOnce = 0;
    // Begins with the outer reading's connection, which stays in use to the end of the test. Eight
    // further threads must therefore bring the set to nine handles.
    std::set<sqlite3*> handles { handleOf (outer) };
    std::vector<std::thread> readers;
    for (int t = 0; t < threads; ++t)
        readers.emplace_back ([&]
        {
            SQLiteSession::Reading reading (*session);
            auto* handle = handleOf (reading);
            std::unique_lock lock (mutex);
            handles.insert (handle);
            // The last thread to arrive takes the count while all the others still hold their
            // readings, so it covers eight connections and the outer one.
            if (++holding == threads)
                atOnce = session->getNumReadConnections();
            changed.notify_all();
            // No thread may leave before all eight have arrived. One that gave its connection back
            // early could pass it on to a later thread, and the set would come out smaller.
            changed.wait_for (lock, std::chrono::seconds (30), [&] { return holding == threads; });
        });
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ (handles.size(), std::size_t (threads + 1));
    EXPECT_EQ (atOnce, std::size_t (threads + 1));

    // Of those given back a few stay open, and the next readings take them instead of opening more.
    EXPECT_EQ (session->getNumReadConnections(), SQLiteSession::keptReadConnections + 1);
    // A new thread each round, so nothing can be reused by virtue of being the same thread. The
    // number of connections must still be the same after 20 of them.
    for (int round = 0; round < 20; ++round)
        std::thread ([&] { std::int64_t n = 0; session->selectInt64 ("SELECT count(*) FROM T", n); }).join();
    EXPECT_EQ (session->getNumReadConnections(), SQLiteSession::keptReadConnections + 1);
}
