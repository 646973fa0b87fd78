/*
 * Runs a SoundDatabaseView against a SQLite file in a temporary folder and checks its row ids,
 * records, positions and the SQL it sends. Tests write rows straight into the database, then
 * announce them by hand through a library stub, because a written row stays unnoticed by the view
 * until the library tells it. A trace of the statements run separates answers the view already
 * held from new queries. Each take() is expected to hold just what ran since the one before, so
 * the order of reads, announcements and takes within a test matters.
 */
#include "Database/SQLiteRows.h"
#include "Database/SoundDatabaseView.h"
#include "Library/SoundDatabaseViewCache.h"

#include "LiveTree.h"
#include "SoundLibraryStub.h"
#include "StatementTrace.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Corvane;
using CorvaneTest::StatementTrace;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using SortCondition = SD::SortCondition;
using SearchCondition = SD::SearchCondition;
using Records = SoundDatabaseViewBase::Records;

namespace
{
// Writing a row through the fixture does not call these methods, so a test decides when, and with
// which row ids, the view hears of a change.
class AnnouncingLibrary : public CorvaneTest::SoundLibraryStub
{
public:
    // The default empty set announces a change without naming rows. Tests that check how a known
    // count is carried forward pass the new row ids instead.
    void announceAdded (const RowIdSet& rows = {})
    {
        callListeners ([this, &rows] (Listener& listener) { listener.soundsAdded (*this, rows); });
    }

    // Call it after the rows have been deleted from the database, as the removal test does.
    void announceRemoved (const RowIdSet& rows)
    {
        callListeners ([this, &rows] (Listener& listener) { listener.soundsRemoved (*this, rows); });
    }
};

struct CountingListener : SoundDatabaseViewBase::Listener
{
    void viewUpdated (SoundDatabaseViewBase&) override { ++calls; }
    int calls = 0;
};

// A set-list item: its value is the row id of the sound it names.
class Item : public CorvaneTest::Node
{
public:
    explicit Item (std::int64_t rowId) : Node ("Item"), id (rowId) {}
    // An id of 0 stands for an item without a sound. It yields an int rather than an int64, and
    // the set-list test expects the view to report row id 0 for it, not 7.
    Value getValue() const override { return id != 0 ? Value::makeInt64 (id) : Value::makeInt (7); }
    std::int64_t id;
};

class SoundDatabaseViewFixture : public ::testing::Test
{
protected:
    SoundDatabaseViewFixture() { database.open (folder / "corvane.db", false, true); }

    // Sets no id, so the database assigns one. The id has to be fetched straight after the write,
    // before another insert replaces it.
    std::int64_t add (SD::DataType type, const std::string& name)
    {
        SoundDatabase::Record record;
        record.set_data_type (type);
        record.mutable_info()->set_name (name);
        database.writeRecord (record);
        return database.getLastInsertRowId();
    }

    // Gives the name key alone. The view adds the tie-break itself, which shows as ", ID ASC" in
    // the expected queries.
    static SortCondition byName()
    {
        SortCondition sort;
        auto* key = sort.add_sort_key_order();
        key->set_key (SortCondition::KEY_NAME);
        key->set_order (SortCondition::ORDER_ASCENDING);
        return sort;
    }

    static SearchCondition ofType (SD::DataType type)
    {
        SearchCondition search;
        search.add_data_type (type);
        return search;
    }

    // Keeps the order of the records. A record without a name gives an empty string, so list
    // lengths still match.
    static std::vector<std::string> names (const Records& records)
    {
        std::vector<std::string> list;
        for (const auto& record : records)
            list.push_back (record.info().name());
        return list;
    }

    // The range deliberately starts below 0 and ends far beyond the views used here, so each call
    // also checks that indices outside the view add nothing to the result.
    std::vector<std::int64_t> allRowIds (SoundDatabaseViewBase& view)
    {
        SoundDatabaseViewBase::IndexSet indices;
        indices.addRange (-5, 1000);
        std::vector<std::int64_t> ids;
        view.getRowIdVectorOfIndices (indices, ids);
        return ids;
    }

    // Must stay declared before the database: members are destroyed in reverse order, so the
    // folder outlives the database whose file lies in it.
    CorvaneTest::TemporaryFolder folder;
    SoundDatabase database;
    AnnouncingLibrary library;
};
} // namespace

TEST_F (SoundDatabaseViewFixture, ThePlainViewReadsEveryRowInRowIdOrder)
{
    // Neither name order, so that a read of a name index would show.
    const auto b = add (SD::DATA_TYPE_PROGRAM, "b");
    const auto a = add (SD::DATA_TYPE_PERFORMANCE, "a");
    const auto c = add (SD::DATA_TYPE_PROGRAM, "c");
    SoundDatabaseView view (database, library);
    EXPECT_EQ (view.getRowIdQuery(), "SELECT rowid FROM SoundDatabase ORDER BY rowid");
    EXPECT_EQ (view.getRecordQuery(), "SELECT * FROM SoundDatabase WHERE rowid IN ");
    // The order clause is empty although the row id query sorts by rowid, so the clause alone does
    // not tell how a plain view is ordered.
    EXPECT_EQ (view.getOrderClause(), "");
    EXPECT_EQ (view.countResults(), 3);
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { b, a, c }));

    Records records;
    // Asks for 5 rows where 3 exist. A short read returns what there is.
    view.readRecords (records, 5, 0);
    EXPECT_EQ (names (records), (std::vector<std::string> { "b", "a", "c" }));
    EXPECT_EQ (records.Get (1).data_type(), SD::DATA_TYPE_PERFORMANCE);
    EXPECT_EQ (view.getSoundListObject(), nullptr);
}

TEST_F (SoundDatabaseViewFixture, AQueryViewReadsPagesInItsOrder)
{
    std::vector<std::int64_t> ids;
    for (const char* name : { "delta", "Alpha", "charlie", "Bravo", "echo" })
        ids.push_back (add (SD::DATA_TYPE_PROGRAM, name));
    // Would sort before "Alpha", so a missing type filter would shift each position checked below.
    add (SD::DATA_TYPE_PERFORMANCE, "aaa");

    // 99 leaves no trace in the SELECT checked below, which reads Name and ID alone.
    SoundDatabaseView view (database, library, nullptr, { SD::COLUMN_NAME, SD::COLUMN_ID, 99 }, byName(), ofType (SD::DATA_TYPE_PROGRAM));
    EXPECT_EQ (view.getRowIdQuery(), "SELECT rowid FROM SoundDatabase WHERE DataType IN (4) ORDER BY Name COLLATE NOCASE ASC, ID ASC");
    EXPECT_EQ (view.countResults(), 5);
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { ids[1], ids[3], ids[2], ids[0], ids[4] }));

    // Starts after allRowIds has made the view list its rows, so the trace holds the reading of
    // records without the listing.
    StatementTrace trace (*database.getSession());
    Records records;
    // The count comes first, then the start: 2 rows from index 1 are Bravo and charlie. The IN
    // list alone would not fix their order, so the statement repeats the ORDER BY.
    view.readRecords (records, 2, 1);
    EXPECT_EQ (names (records), (std::vector<std::string> { "Bravo", "charlie" }));
    EXPECT_EQ (records.Get (0).id(), ids[3]);
    EXPECT_EQ (records.Get (0).data_type(), 0) << "only the read columns are filled";
    EXPECT_EQ (trace.take(), (std::vector<std::string> { "SELECT Name,ID FROM SoundDatabase WHERE rowid IN(" + std::to_string (ids[3]) + ","
                                                          + std::to_string (ids[2]) + ") ORDER BY Name COLLATE NOCASE ASC, ID ASC" }));

    view.readRecords (records, 10, 3);
    EXPECT_EQ (names (records), (std::vector<std::string> { "delta", "echo" })) << "fewer at the end";
    // The three cases are a start equal to the row count, a count of zero and a negative start.
    // The records still hold "delta" and "echo" before the first one, so this also shows that an
    // empty read clears its output.
    for (const auto& [count, start] : { std::pair { 3, 5 }, { 0, 0 }, { 2, -1 } })
    {
        view.readRecords (records, count, start);
        EXPECT_TRUE (records.empty()) << count << " from " << start;
    }
    // The one statement belongs to the read of 10 rows from index 3.
    EXPECT_EQ (trace.take().size(), 1u) << "empty reads run no statement";

    EXPECT_EQ (view.getIndexOfRowId (ids[2]), 2);
    // The two lookups signal a miss differently: an unknown row id gives index -1, an index
    // outside the view gives row id 0.
    EXPECT_EQ (view.getIndexOfRowId (9999), -1);
    EXPECT_EQ (view.getRowIdOfIndex (4), ids[4]);
    EXPECT_EQ (view.getRowIdOfIndex (5), 0);
    EXPECT_EQ (view.getRowIdOfIndex (-1), 0);

    SoundDatabaseViewBase::RowIdSet wanted;
    // Ranges are half-open, hence the + 1. This one covers delta, Alpha and charlie, while 9999
    // matches no row and must add no index.
    wanted.addRange (ids[0], ids[2] + 1);
    wanted.addValue (9999);
    SoundDatabaseViewBase::IndexSet indices;
    view.getIndicesOfRowIds (wanted, indices);
    // Boundaries are pairs of start and end, the end excluded: 0 to 1 is index 0, and 2 to 4 is
    // indices 2 and 3.
    EXPECT_EQ (indices.getBoundaries(), (std::vector<std::int32_t> { 0, 1, 2, 4 })) << "Alpha at 0, charlie at 2, delta at 3";
}

TEST_F (SoundDatabaseViewFixture, ByNameDescendingEqualNamesKeepRowIdOrderAndNothingIsSortedAfterTheIndex)
{
    const auto a1 = add (SD::DATA_TYPE_PROGRAM, "same");
    const auto z = add (SD::DATA_TYPE_PROGRAM, "Zed");
    // Differs from its neighbours in case and data type but is equal to them under NOCASE, so its
    // place between them rests on the row id alone.
    const auto a2 = add (SD::DATA_TYPE_PERFORMANCE, "SAME");
    const auto b = add (SD::DATA_TYPE_PROGRAM, "alpha");
    const auto a3 = add (SD::DATA_TYPE_PROGRAM, "Same");

    auto sort = byName();
    sort.mutable_sort_key_order (0)->set_order (SortCondition::ORDER_DESCENDING);
    SoundDatabaseView view (database, library, nullptr, {}, sort, {});
    // Names run downwards but the ties a1, a2, a3 run upwards by row id, so the tie-break does not
    // follow the direction of the name key.
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { z, a1, a2, a3, b }));

    // A temporary B-tree would mean a sort of every row after the index scan, at each re-sort.
    std::vector<std::string> plan;
    SQLiteSession::Reading reading (*database.getSession());
    forEachRow (reading.connection(), "EXPLAIN QUERY PLAN " + view.getRowIdQuery(), [&] (sqlite3_stmt* row) {
        // Column 3 of EXPLAIN QUERY PLAN holds the readable detail. SQLite's text pointer does not
        // outlast the row, so the text is copied into a string here.
        plan.emplace_back (reinterpret_cast<const char*> (sqlite3_column_text (row, 3)));
        return true;
    });
    // A separate sort would appear as a second plan row. A covering index means the row ids come
    // from the index without a visit to the table.
    ASSERT_EQ (plan.size(), 1u) << (plan.empty() ? "" : plan.back());
    EXPECT_NE (plan[0].find ("COVERING INDEX NameDescending"), std::string::npos) << plan[0];
}

TEST_F (SoundDatabaseViewFixture, ANewListCountsAndReadsItsTopRowsWithoutListingEveryRow)
{
    std::vector<std::int64_t> programs;
    for (int i = 0; i < 150; ++i)
    {
        add (SD::DATA_TYPE_PERFORMANCE, "p" + std::to_string (i));
        // The numbers run from 500 down to 351, all with three digits, so text order equals number
        // order and the row written last comes first by name.
        programs.push_back (add (SD::DATA_TYPE_PROGRAM, "n" + std::to_string (500 - i)));
    }
    std::reverse (programs.begin(), programs.end()); // by name: n351 first
    // Takes the start before the count, the reverse of readRecords.
    const auto byNameOfPrograms = [&] (int start, int count) {
        return std::vector<std::int64_t> (programs.begin() + start, programs.begin() + start + count);
    };
    const auto ids = [] (const Records& records) {
        std::vector<std::int64_t> list;
        for (const auto& record : records)
            list.push_back (record.id());
        return list;
    };

    SoundDatabaseView view (database, library, nullptr, { SD::COLUMN_ID }, byName(), ofType (SD::DATA_TYPE_PROGRAM));
    StatementTrace trace (*database.getSession());
    Records records;
    EXPECT_EQ (view.countResults(), 150);
    view.readRecords (records, 20, 0);
    EXPECT_EQ (ids (records), byNameOfPrograms (0, 20));
    view.readRecords (records, 20, 80);
    EXPECT_EQ (ids (records), byNameOfPrograms (80, 20));
    const auto statements = trace.take();
    // Two statements for the count, then two for each of the two pages: one for the row ids and
    // one for their records.
    ASSERT_EQ (statements.size(), 6u);
    EXPECT_EQ (statements[0], "SELECT count(*) FROM SoundDatabase WHERE DataType IN (4)");
    EXPECT_EQ (statements[1], "SELECT IFNULL(max(rowid),0) FROM SoundDatabase") << "what the count holds";
    EXPECT_EQ (statements[2], view.getRowIdQuery() + " LIMIT 20 OFFSET 0");
    EXPECT_EQ (statements[4], view.getRowIdQuery() + " LIMIT 20 OFFSET 80");

    // Further down, and for positions, every row is listed once; the answers agree.
    view.readRecords (records, 20, 90);
    EXPECT_EQ (ids (records), byNameOfPrograms (90, 20));
    EXPECT_EQ (trace.take().front(), view.getRowIdQuery());
    EXPECT_EQ (view.getIndexOfRowId (programs[95]), 95);
    view.readRecords (records, 20, 0);
    EXPECT_EQ (ids (records), byNameOfPrograms (0, 20));
    // The one statement reads the records. Neither the position lookup nor the row ids of the page
    // needed a query.
    EXPECT_EQ (trace.take().size(), 1u) << "the listed rows serve the top rows too";

    // A change is counted again, and a count never answers from an older state.
    add (SD::DATA_TYPE_PROGRAM, "a");
    library.announceAdded();
    EXPECT_EQ (view.countResults(), 151);
    view.readRecords (records, 1, 0);
    ASSERT_EQ (records.size(), 1);
    EXPECT_EQ (records.Get (0).id(), database.getLastInsertRowId());
    // "a" takes index 0 and moves the older programs down by one, so the last of them goes from
    // index 149 to 150.
    EXPECT_EQ (view.getRowIdOfIndex (150), programs.back());
}

TEST_F (SoundDatabaseViewFixture, AddedRowsCarryAKnownCountForwardWithoutCountingEveryRowAgain)
{
    for (int i = 0; i < 5; ++i)
        add (SD::DATA_TYPE_PROGRAM, "p" + std::to_string (i));
    SoundDatabaseView view (database, library, nullptr, { SD::COLUMN_ID }, byName(), ofType (SD::DATA_TYPE_PROGRAM));
    const auto wholeCount = std::string ("SELECT count(*) FROM SoundDatabase WHERE DataType IN (4)");
    StatementTrace trace (*database.getSession());
    ASSERT_EQ (view.countResults(), 5);
    // Writes all the rows first and announces them together, so one announcement can mix data
    // types.
    const auto addAndAnnounce = [&] (std::vector<SD::DataType> types) {
        SoundDatabaseViewBase::RowIdSet rows;
        for (const auto type : types)
            rows.addValue (add (type, "new"));
        library.announceAdded (rows);
    };
    std::vector<std::string> addedCounts;
    // Empties the trace, returns how often the whole table was counted, and keeps the counts
    // limited to a rowid range in addedCounts for the plan check. Call it once per step, as a
    // second call would find nothing.
    const auto countedWhole = [&] {
        const auto statements = trace.take();
        for (const auto& statement : statements)
            if (statement.find ("rowid BETWEEN") != std::string::npos)
                addedCounts.push_back (statement);
        return std::count (statements.begin(), statements.end(), wholeCount);
    };
    // Discards the first count, which has to be a whole one, so that the next check sees later
    // statements alone.
    countedWhole();

    // Rows of other types in the same announcement are left out; the view still reads its rows again.
    addAndAnnounce ({ SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_PERFORMANCE, SD::DATA_TYPE_PROGRAM });
    // 5 known rows plus the 2 new programs; the performance between them is not counted.
    EXPECT_EQ (view.countResults(), 7);
    EXPECT_EQ (countedWhole(), 0);

    // The new rows are found by their row ids: through the data type's index the count would walk
    // every row of the type, on a large library most of an import's time.
    ASSERT_EQ (addedCounts.size(), 1u);
    std::string plan;
    SQLiteSession::Reading reading (*database.getSession());
    forEachRow (reading.connection(), "EXPLAIN QUERY PLAN " + addedCounts[0], [&] (sqlite3_stmt* row) {
        plan += reinterpret_cast<const char*> (sqlite3_column_text (row, 3)) + std::string ("\n");
        return true;
    });
    // A search by the integer primary key goes straight to the new row ids. The two checks after
    // it rule out any other index.
    EXPECT_NE (plan.find ("USING INTEGER PRIMARY KEY"), std::string::npos) << plan;
    EXPECT_EQ (plan.find ("USING INDEX"), std::string::npos) << plan;
    EXPECT_EQ (plan.find ("COVERING INDEX"), std::string::npos) << plan;
    // Besides checking the 7 rows, this makes the view list them, which sets up the next step.
    EXPECT_EQ (allRowIds (view).size(), 7u);

    // From listed rows too.
    addAndAnnounce ({ SD::DATA_TYPE_PERFORMANCE, SD::DATA_TYPE_PROGRAM });
    EXPECT_EQ (view.countResults(), 8);
    EXPECT_EQ (countedWhole(), 0);

    // A row announced that may be counted already (not above the counted ones) is counted afresh,
    // and so is a row announced while a transaction could still take it back.
    add (SD::DATA_TYPE_PROGRAM, "unannounced");
    SoundDatabaseViewBase::RowIdSet old;
    // Row 1 is already part of the count. Adding the announced rows to the known 8 could not
    // reveal the unannounced one, so 9 needs a whole count.
    old.addValue (1);
    library.announceAdded (old);
    EXPECT_EQ (view.countResults(), 9);
    EXPECT_EQ (countedWhole(), 1);
    {
        // The scope ends without a commit, so the row announced inside it is gone again and the
        // count stays at 9.
        SQLiteDatabase::ScopedTransaction transaction (database);
        addAndAnnounce ({ SD::DATA_TYPE_PROGRAM });
    }
    EXPECT_EQ (view.countResults(), 9);
    EXPECT_EQ (countedWhole(), 1);
}

TEST_F (SoundDatabaseViewFixture, RemovedRowsLeaveAListedViewInOrderWithoutListingItAgain)
{
    const auto c = add (SD::DATA_TYPE_PROGRAM, "c");
    const auto a = add (SD::DATA_TYPE_PROGRAM, "a");
    const auto other = add (SD::DATA_TYPE_PERFORMANCE, "b");
    const auto d = add (SD::DATA_TYPE_PROGRAM, "d");
    const auto b = add (SD::DATA_TYPE_PROGRAM, "b");
    SoundDatabaseView view (database, library, nullptr, { SD::COLUMN_ID }, byName(), ofType (SD::DATA_TYPE_PROGRAM));
    // The view has to have listed its rows first: this test is about taking rows out of an
    // existing list. Row ids run c, a, d, b, so name order cannot be mistaken for row id order.
    ASSERT_EQ (allRowIds (view), (std::vector<std::int64_t> { a, b, c, d }));
    // Deletes before announcing, so a view that did query again on the announcement would already
    // find the rows gone.
    const auto removeAndAnnounce = [&] (std::vector<std::int64_t> ids) {
        SoundDatabaseViewBase::RowIdSet rows;
        for (const auto id : ids)
            rows.addValue (id);
        database.deleteRows (rows);
        library.announceRemoved (rows);
    };

    // Rows of other types in the same announcement change nothing; positions follow the removal.
    StatementTrace trace (*database.getSession());
    removeAndAnnounce ({ b, other });
    EXPECT_EQ (view.countResults(), 3);
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { a, c, d }));
    EXPECT_EQ (view.getIndexOfRowId (d), 2);
    SoundDatabaseViewBase::RowIdSet wanted;
    wanted.addValue (d);
    SoundDatabaseViewBase::IndexSet indices;
    view.getIndicesOfRowIds (wanted, indices);
    // With b gone, d moves from index 3 to 2, given as the half-open pair 2 to 3.
    EXPECT_EQ (indices.getBoundaries(), (std::vector<std::int32_t> { 2, 3 }));
    Records records;
    view.readRecords (records, 3, 0);
    ASSERT_EQ (records.size(), 3);
    EXPECT_EQ (records.Get (2).id(), d);
    // rfind with position 0 finds a match at the very start alone, so this rejects any statement
    // that lists row ids but lets the reading of records pass.
    for (const auto& statement : trace.take())
        EXPECT_NE (statement.rfind ("SELECT rowid", 0), 0u) << statement;

    // A removal a transaction takes back is not believed: the view reads its rows again.
    {
        // The row is deleted and announced, then comes back when the scope ends without a commit.
        // A view that simply dropped it from its list would show c and d alone.
        SQLiteDatabase::ScopedTransaction transaction (database);
        removeAndAnnounce ({ a });
    }
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { a, c, d }));
}

TEST_F (SoundDatabaseViewFixture, ChangesMakeTheViewReadItsRowsAgain)
{
    add (SD::DATA_TYPE_PROGRAM, "one");
    SoundDatabaseView view (database, library, nullptr, {}, byName(), ofType (SD::DATA_TYPE_PROGRAM));
    CountingListener heard;
    view.addListener (&heard);
    // The pointer is kept through the changes below, so the same cache has to follow the view
    // without being fetched again.
    auto* cache = view.getCache (20, 10);
    EXPECT_EQ (cache->getNumRows(), 1);

    add (SD::DATA_TYPE_PROGRAM, "two");
    EXPECT_EQ (view.countResults(), 1) << "not told yet";
    library.announceAdded();
    EXPECT_EQ (view.countResults(), 2);
    EXPECT_EQ (cache->getNumRows(), 2);
    // One notification for the announcement; the unannounced write before it caused none.
    EXPECT_EQ (heard.calls, 1);

    view.setSearchCondition (ofType (SD::DATA_TYPE_PERFORMANCE));
    EXPECT_EQ (view.countResults(), 0);
    // Index 0 held a record under the old condition. With no rows left, the cache must give null
    // instead of that old record.
    EXPECT_EQ (cache->getRecord (0), nullptr);
    EXPECT_EQ (heard.calls, 2);

    view.setReadColumns ({ SD::COLUMN_NAME });
    EXPECT_EQ (view.getRecordQuery(), "SELECT Name FROM SoundDatabase WHERE rowid IN");
    // The listener is declared after the view and so destroyed before it. Without this call the
    // view would be left with a pointer to a dead listener.
    view.removeListener (&heard);
}

TEST_F (SoundDatabaseViewFixture, ASetListViewFollowsItsItemsUntilTheyGo)
{
    const auto first = add (SD::DATA_TYPE_PROGRAM, "first");
    const auto second = add (SD::DATA_TYPE_PERFORMANCE, "second");
    const auto third = add (SD::DATA_TYPE_PROGRAM, "third");

    CorvaneTest::TestProductContext product;
    CorvaneTest::TestServer server { product };
    CorvaneTest::Node setList ("Set List");
    server.addChild (&setList);
    auto* items = new CorvaneTest::Node ("Items");
    setList.addChild (items);
    // new1 names the same sound as i2, so one row id can stand at two positions, and new2 names
    // none.
    Item i0 (first), i1 (second), i2 (third), new1 (third), new2 (0);
    for (auto* item : { &i0, &i1, &i2 })
        items->addChild (item);

    SoundDatabaseView view (database, library, &setList, {}, byName(), ofType (SD::DATA_TYPE_PROGRAM));
    CountingListener heard;
    view.addListener (&heard);
    EXPECT_EQ (view.getSoundListObject(), &setList);
    // The view was given a sort and a filter for programs, yet "second", a performance, is listed:
    // while the items exist, they alone decide rows and order.
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { first, second, third }));

    ServerObject* added[] = { &new1, &new2 };
    items->insertChildren (added, 2, 1);
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { first, third, 0, second, third })) << "rows 1 and 2 moved to 3 and 4";
    EXPECT_EQ (heard.calls, 1);
    // The row id now stands at indices 1 and 4, and the lower one is returned.
    EXPECT_EQ (view.getIndexOfRowId (third), 1);

    Records records;
    // Reads indices 1 to 3. The item without a sound keeps its place, so records stay in step with
    // positions.
    view.readRecords (records, 3, 1);
    EXPECT_EQ (names (records), (std::vector<std::string> { "third", "", "second" })) << "an item without a row gives an empty record";

    items->removeChildren (1, 2, false);
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { first, second, third }));
    // Entry i is the new index of old row i: first goes to 2, second to 0 and third to 1.
    items->rearrangeChildren ({ 2, 0, 1 });
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { second, third, first })) << "the first row went to index 2";
    // One notification each for the insertion, the removal and the rearrangement.
    EXPECT_EQ (heard.calls, 3);

    // The last argument is true for the node made with new and false where nodes on the stack are
    // taken out.
    setList.removeChildren (0, 1, true);
    // Sort and filter now apply: "second" drops out as a performance and the two programs come in
    // name order.
    EXPECT_EQ (allRowIds (view), (std::vector<std::int64_t> { first, third })) << "the query answers once the items are gone";
    view.removeListener (&heard);
    // The set list is destroyed before the server, being declared later, so it must leave the tree
    // first.
    server.removeChildren (0, 1, false);
}

TEST_F (SoundDatabaseViewFixture, IndexesOfRowIdsMatchTheOneByOneAnswer)
{
    // Sparse row ids take the hash table, dense ones the array; both must answer as the
    // interface's one-by-one default does, also for runs far wider than the view.
    for (const bool sparse : { false, true })
    {
        // Both rounds use row id 1000 for their first row, so the table has to be emptied in
        // between.
        database.getSession()->execute ("DELETE FROM SoundDatabase");
        std::vector<std::int64_t> ids;
        for (int i = 0; i < 40; ++i)
        {
            SoundDatabase::Record record;
            // Dense ids run from 1000 to 1039, sparse ones from 1000 to 3901000 in steps of
            // 100000.
            record.set_id (sparse ? 1000 + i * 100000 : 1000 + i);
            record.set_data_type (SD::DATA_TYPE_PROGRAM);
            // 7 and 40 share no factor, so each of the names n0 to n39 occurs once, in an order
            // unlike that of the row ids.
            record.mutable_info()->set_name ("n" + std::to_string ((i * 7) % 40));
            database.writeRecord (record);
        }
        SoundDatabaseView view (database, library, nullptr, {}, byName(), ofType (SD::DATA_TYPE_PROGRAM));
        for (const auto& [start, end] : { std::pair<std::int64_t, std::int64_t> { 0, 2000 }, { 1005, 1006 }, { 1000, 500000 },
                                          { -5, std::int64_t (1) << 62 } })
        {
            SoundDatabaseViewBase::RowIdSet wanted;
            // In the sparse round, 0 to 2000 holds one row, 1005 to 1006 none, and 1000 to 500000
            // five. The last range ends at 2 to the power of 62, so walking it id by id would not
            // finish.
            wanted.addRange (start, end);
            SoundDatabaseViewBase::IndexSet fast, slow;
            view.getIndicesOfRowIds (wanted, fast);
            const auto count = view.countResults();
            // Builds the reference answer from the index side: it asks the row id at each position
            // and tests whether that id is wanted.
            for (int index = 0; index < count; ++index)
                if (wanted.contains (view.getRowIdOfIndex (index)))
                    slow.addValue (index);
            EXPECT_EQ (fast, slow) << (sparse ? "sparse " : "dense ") << start << ".." << end;
        }
    }
}

TEST_F (SoundDatabaseViewFixture, ListFiltersMatchWholeItemsOnly)
{
    // Each row's genres, tags and additional types as the library writes them.
    const auto addWithLists = [this] (const std::string& name, std::initializer_list<const char*> genres, std::initializer_list<const char*> tags,
                                      std::initializer_list<const char*> types)
    {
        SoundDatabase::Record record;
        record.set_data_type (SD::DATA_TYPE_PROGRAM);
        auto& info = *record.mutable_info();
        info.set_name (name);
        for (const char* genre : genres)
            info.add_genre (genre);
        for (const char* tag : tags)
            info.add_tag (tag);
        for (const char* type : types)
            info.add_additional_type (type);
        database.writeRecord (record);
    };
    addWithLists ("bass", { "Bass" }, { "Dark" }, { "Volume Lane" });
    addWithLists ("synth bass", { "Synth Bass" }, { "Very Dark" }, { "Big Volume Lane" });
    addWithLists ("both", { "Pop", "Bass" }, { "Dark", "Wide" }, {});
    // Holds the characters that could upset a text match: both LIKE wildcards and a ";" inside a
    // single item.
    addWithLists ("wild", { "100%" }, { "a_b" }, { "A;B" });

    struct Case
    {
        const char* what;
        std::function<void (SearchCondition&)> set;
        std::vector<std::string> expected;
    };
    // "Bass" must match as a later item ("Pop", "Bass") but not inside "Synth Bass". "100_" and
    // "aXb" would find the "wild" row if an underscore were taken as a wildcard, in the filter or
    // in the stored tag. Excluding "Volume Lane" must keep "synth bass", whose type merely ends
    // that way, and "both", which has no types. "A;B" is found as "AB", so the ";" does not split
    // it.
    const Case cases[] = {
        { "genre", [] (SearchCondition& s) { s.set_genre ("Bass"); }, { "bass", "both" } },
        { "genre that is the end of another item", [] (SearchCondition& s) { s.set_genre ("ass"); }, {} },
        { "genre whose LIKE wildcards are its own", [] (SearchCondition& s) { s.set_genre ("100_"); }, {} },
        { "genre with a percent sign", [] (SearchCondition& s) { s.set_genre ("100%"); }, { "wild" } },
        { "tag", [] (SearchCondition& s) { s.add_tag_group()->add_tag ("Dark"); }, { "bass", "both" } },
        { "tag with an underscore", [] (SearchCondition& s) { s.add_tag_group()->add_tag ("a_b"); }, { "wild" } },
        { "tag underscore as wildcard", [] (SearchCondition& s) { s.add_tag_group()->add_tag ("aXb"); }, {} },
        { "additional type", [] (SearchCondition& s) { s.add_additional_type ("Volume Lane"); }, { "bass" } },
        { "excluded additional type", [] (SearchCondition& s) { s.add_exclude_additional_type ("Volume Lane"); },
          { "both", "synth bass", "wild" } },
        { "an item stored with its \";\" is one item", [] (SearchCondition& s) { s.add_additional_type ("AB"); }, { "wild" } },
        { "nor two items", [] (SearchCondition& s) { s.add_additional_type ("A"); }, {} },
    };
    for (const auto& c : cases)
    {
        SearchCondition search;
        c.set (search);
        // Each case gets a new condition and a new view, so one filter is tested at a time and
        // nothing carries over from the case before.
        SoundDatabaseView view (database, library, nullptr, {}, byName(), search);
        Records records;
        view.readRecords (records, 10, 0);
        EXPECT_EQ (names (records), c.expected) << c.what;
    }
}
