/*
 * Checks that a keyword search through SoundDatabaseView gives the same row ids in the same order
 * as the plain statement run over the whole table. A fixed list of sounds plus fillers is written
 * to a database in a temporary folder, and a table of searches runs against it under five sort
 * orders. The tests take the keyword index through its states: caught up, with rows pending, built
 * at open, rolled back and rebuilt. The view's query text tells whether the index took part, since
 * equal rows alone would not show it. A last test follows the count of pending rows write by
 * write.
 */
#include "Database/SQLiteRows.h"
#include "Database/SoundDatabaseQueryText.h"
#include "Database/SoundDatabaseView.h"

#include "SoundLibraryStub.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Corvane;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using SearchCondition = SD::SearchCondition;
using SortCondition = SD::SortCondition;

namespace
{
// A test row in short form, which recordOf turns into a record. The texts must have all twelve
// entries, because recordOf reads t[0] to t[11] without checking the size.
struct Sound
{
    SD::DataType type;
    // Also decides the program bank flag and the bank and program number in recordOf, which gives
    // the sort by bank and program something to order.
    std::uint32_t rating;
    // Name, Genre, InstrumentMainCategory, InstrumentSubCategory, Author, SongTitle, SongArtist,
    // Tag, Collection, Note, Product, AdditionalType; lists as ";"-separated items.
    std::vector<std::string> texts;
};

// The first test rewrites sounds()[0] and picks other rows by position, so a sound put in front or
// in between changes what that test does.
const std::vector<Sound>& sounds()
{
    // Some literals are split after an escape because a hex escape takes in every hex digit that
    // follows: in "\x89clat" the c would become part of the number. The name that starts with
    // "Caf" has a continuation byte too many after its two-byte character, so it is not UTF-8; the
    // cases about such text need it.
    static const std::vector<Sound> list {
        { SD::DATA_TYPE_PROGRAM, 5, { "Warm Pad", "Ambient", "Synth", "Pad", "Ann Example", "Night Drive", "The Testers", "Bright;Warm", "Factory",
                                      "Lush strings, 100% wet", "ZX-1", "Volume Lane" } },
        { SD::DATA_TYPE_PERFORMANCE, 3, { "WARM BASS", "Techno", "Bass", "", "Bob", "", "", "Dark", "User", "it's a bass", "", "" } },
        { SD::DATA_TYPE_PROGRAM, 1, { "\xc3\x89" "clat \xc3\x84rger", "", "", "", "", "", "", "", "User", "", "", "" } },
        { SD::DATA_TYPE_PROGRAM, 0, { "Bloom", "", "", "", "", "", "", "", "", "\xc3\xa9" "clat minuscule \xc3\xa4rger", "", "" } },
        { SD::DATA_TYPE_MULTISAMPLE, 2, { "Br_ght Lead", "", "", "", "", "", "", "", "Factory", "50%_off", "", "" } },
        { SD::DATA_TYPE_PROGRAM, 4, { "Soft Pad", "", "", "", "", "", "", "Soft", "", "", "", "" } },
        { SD::DATA_TYPE_PROGRAM, 4, { "Pad Soft", "", "", "", "", "", "", "", "", "", "", "" } },
        { SD::DATA_TYPE_PERFORMANCE, 0, { "Say \"Hi\"", "", "", "", "", "", "", "", "", "", "", "" } },
        { SD::DATA_TYPE_PROGRAM, 0, { "Sound 4242", "", "", "", "", "", "", "", "", "", "", "" } },
        { SD::DATA_TYPE_PROGRAM, 0, { "Sound 42420", "", "", "", "", "", "", "", "", "", "", "" } },
        { SD::DATA_TYPE_SCALE, 0, { "\xf0\x9f\x8e\xb9 Keys", "", "", "", "", "", "", "", "", "", "", "" } },
        { SD::DATA_TYPE_SCALE, 0, { "", "", "", "", "", "", "", "", "", "", "", "" } },
        { SD::DATA_TYPE_SCALE, 0, { "Caf\xc3\xa9\xa9 Noir", "", "", "", "", "", "", "", "", "", "", "" } },
    };
    return list;
}

// Splits at ";" and keeps empty items: "a;;b" gives three items and "a;" gives "a" and an empty
// one. An empty text adds no item, where a plain split would add one empty item.
void addItems (const std::string& text, google::protobuf::RepeatedPtrField<std::string>& list)
{
    // The test is <= so that a text ending in ";" still gets its last, empty item, which starts at
    // text.size().
    for (std::size_t start = 0; ! text.empty() && start <= text.size();)
    {
        // find answers npos, the largest value, when no ";" is left, and min turns that into the
        // end of the text. For "Bright;Warm" the ends are 6 and 11, and the next start of 12 stops
        // the loop.
        const auto end = std::min (text.find (';', start), text.size());
        *list.Add() = text.substr (start, end - start);
        start = end + 1;
    }
}

// Leaves the id unset, so that writing the record adds a row; a caller that wants to replace a row
// sets the id itself afterwards.
SoundDatabase::Record recordOf (const Sound& sound)
{
    SoundDatabase::Record record;
    record.set_data_type (sound.type);
    auto& info = *record.mutable_info();
    const auto& t = sound.texts;
    info.set_name (t[0]);
    addItems (t[1], *info.mutable_genre());
    // One filled half is enough: "WARM BASS" has a main category and no sub category. With both
    // empty the record gets no instrument at all.
    if (! t[2].empty() || ! t[3].empty())
        SoundDatabase::addInstrument ({ t[2], t[3] }, record);
    info.set_author (t[4]);
    addItems (t[5], *info.mutable_song_title());
    addItems (t[6], *info.mutable_song_artist());
    addItems (t[7], *info.mutable_tag());
    info.set_collection_name (t[8]);
    info.set_note (t[9]);
    info.set_product (t[10]);
    addItems (t[11], *info.mutable_additional_type());
    info.set_rating (sound.rating);
    // Odd ratings are in the program bank, and the number falls as the rating rises: rating 5
    // gives true and 95, rating 4 gives false and 96.
    info.set_is_in_program_bank (sound.rating % 2 == 1);
    info.set_bank_and_program (100 - sound.rating);
    return record;
}

SortCondition sortedBy (SortCondition::Key key, SortCondition::Order order)
{
    SortCondition sort;
    auto* entry = sort.add_sort_key_order();
    entry->set_key (key);
    entry->set_order (order);
    return sort;
}

// One search, and whether the index should take part in it. The expected rows are not listed here,
// because the scan supplies them for whatever state the table is in.
struct Case
{
    const char* what;
    std::string keyword;
    SearchCondition::KeywordSearchOption option = SearchCondition::KEYWORD_SEARCH_OPTION_CONTAINS;
    // COLUMN_ID is not a searchable text column, and such a column makes the keyword search cover
    // every searchable one.
    SD::Column column = SD::COLUMN_ID;
    // Whether the index narrows the search down (the keyword has a run of three characters).
    bool narrowed = true;
    // Adds further conditions once the keyword, option and column are set. It is empty unless a
    // case gives one.
    std::function<void (SearchCondition&)> more = {};
};

// The cases run in every state the tests create, so the narrowed flag has to hold for all of those
// states, not just for the table as first filled.
const std::vector<Case>& cases()
{
    using Option = SearchCondition;
    // "%" and "_" in a keyword are wildcards and split it into runs. "Br_ght" has the run "ght"
    // and "50%_off" has "off", so both are narrowed; "ar%ed" has two runs of two characters and
    // scans. "filler" is long enough but sits in 40 of the 53 rows, so a scan is expected there
    // too.
    static const std::vector<Case> list {
        { "case", "warm" },
        { "upper case", "WARM" },
        { "three characters", "arm" },
        { "two characters scan", "ar", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, false },
        { "one character scan", "p", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, false },
        { "Name", "Pad" },
        { "Genre", "mbien" },
        { "InstrumentMainCategory", "synth" },
        { "InstrumentSubCategory", "pad;" },
        { "Author", "Ann Ex" },
        { "SongTitle", "night dr" },
        { "SongArtist", "Testers" },
        { "Tag", "Dark;" },
        { "Collection", "Factory" },
        { "Note", "strings" },
        { "Product", "zx-1" },
        { "AdditionalType", "Volume Lane" },
        { "across two tags", "t;W" },
        { "across two columns matches nothing", "Pad\nAmbient" },
        { "accented letters only as stored", "\xc3\xa9" "clat" },
        { "accented capital, ASCII letters folded", "\xc3\x89" "CLAT" },
        { "no folding of non-ASCII capitals", "\xc3\xa4rger" },
        { "four-byte character", "\xf0\x9f\x8e\xb9 K" },
        { "text not UTF-8, trigram ends in a longer character: scan", "af\xc3\xa9", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, false },
        { "text not UTF-8, trigram ends in ASCII", "\xc3\xa9\xa9 No", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, false },
        { "text not UTF-8, ASCII trigrams", "Caf", Option::KEYWORD_SEARCH_OPTION_CONTAINS },
        { "not UTF-8 scans", "\xc3(ey", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, false },
        { "underscore is a wildcard", "Br_ght" },
        { "percent is a wildcard", "So%d 42" },
        { "percent and underscore as stored", "50%_off" },
        { "wildcards alone scan", "%_", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, false },
        { "short runs between wildcards scan", "ar%ed", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, false },
        { "several words as one text", "soft pad" },
        { "words in another order", "pad warm" },
        { "apostrophe", "it's" },
        { "double quote", "Say \"Hi" },
        { "no such text", "zzzzz" },
        { "most rows hold it: scan", "filler", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, false },
        { "starts with", "warm", Option::KEYWORD_SEARCH_OPTION_STARTS_WITH },
        { "ends with", "PAD", Option::KEYWORD_SEARCH_OPTION_ENDS_WITH },
        { "ends with, wildcard", "S_ft Pad", Option::KEYWORD_SEARCH_OPTION_ENDS_WITH },
        { "exactly, every column", "warm pad", Option::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY },
        { "exactly, Name as stored", "Warm Pad", Option::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY, SD::COLUMN_NAME },
        { "exactly, Name in another case", "warm pad", Option::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY, SD::COLUMN_NAME },
        { "exactly, Name with an underscore", "Br_ght Lead", Option::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY, SD::COLUMN_NAME },
        { "Name only", "pad", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_NAME },
        { "Tag only", "soft", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_TAG },
        { "Note only, starts with", "lush", Option::KEYWORD_SEARCH_OPTION_STARTS_WITH, SD::COLUMN_NOTE },
        { "a number column searches every column", "bass", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_RATING },
        { "with a data type", "pad", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, true,
          [] (SearchCondition& s) { s.add_data_type (SD::DATA_TYPE_PROGRAM); } },
        { "with a rating", "warm", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, true,
          [] (SearchCondition& s) {
              // Of the two sounds with "warm" as first written, this keeps "Warm Pad" with rating
              // 5 and drops "WARM BASS" with rating 3.
              s.mutable_rating()->set_rating (4);
              s.mutable_rating()->set_comparison_operator (SearchCondition::INT_OPERATOR_GREATER_THAN_OR_EQUAL_TO);
          } },
        { "with a tag group", "pad", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, true,
          [] (SearchCondition& s) { s.add_tag_group()->add_tag ("Bright"); } },
        { "with a collection", "ar", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, false,
          [] (SearchCondition& s) { s.add_collection_name ("Factory"); } },
        { "with an excluded type", "warm", Option::KEYWORD_SEARCH_OPTION_CONTAINS, SD::COLUMN_ID, true,
          [] (SearchCondition& s) { s.add_exclude_additional_type ("Volume Lane"); } },
    };
    return list;
}

class KeywordIndexFixture : public ::testing::Test
{
protected:
    KeywordIndexFixture() { open(); }

    // The path is the same on every call, so a second call within a test opens the file that the
    // first one left.
    void open()
    {
        database = std::make_unique<SoundDatabase>();
        database->open (folder / "corvane.db", false, true);
    }

    // The sounds, and fillers that hold none of the keywords but one.
    void addSounds()
    {
        // Undone at the end of the scope unless commit is set. The rebuild test calls this inside
        // a transaction of its own, so the two nest.
        SQLiteDatabase::ScopedTransaction transaction (*database);
        for (const auto& sound : sounds())
            database->writeRecord (recordOf (sound));
        for (int n = 0; n < fillers; ++n)
            database->writeRecord (recordOf ({ SD::DATA_TYPE_PROGRAM, 1, { "Filler " + std::to_string (n), "", "", "", "", "", "", "", "", "", "", "" } }));
        transaction.commit = true;
    }

    // Must stay a large share of the table, as the "filler" case expects a scan because so many
    // rows hold the word. The row counts in the rebuild test use it too.
    static constexpr int fillers = 40;

    // The value starts at -1, which count(*) cannot give, so a result that was not filled in is
    // not taken for an empty table.
    std::int64_t count (const std::string& sql)
    {
        std::int64_t value = -1;
        database->getSession()->selectInt64 (sql, value);
        return value;
    }

    // Rows changed since the index last caught up. Zero means that the index is level with the
    // table.
    std::int64_t pendingRows() { return count ("SELECT count(*) FROM SoundDatabaseKeywordsPending"); }

    // The row ids that the search gives without the index, as the statement runs on every row.
    std::vector<std::int64_t> scanned (const SearchCondition& search, const SortCondition& sort)
    {
        std::vector<std::int64_t> ids;
        // Lives until the function returns, so it covers the whole loop over its connection.
        SQLiteSession::Reading reading (*database->getSession());
        forEachRow (reading.connection(), SoundDatabaseQueryText::rowStatement ("SoundDatabase", search, sort),
                    [&ids] (sqlite3_stmt* statement) {
                        // Columns count from 0 here, and rowid is the one column that the row
                        // statement selects.
                        ids.push_back (sqlite3_column_int64 (statement, 0));
                        return true;
                    });
        return ids;
    }

    // Every case with every sort order, through a view, against the scan; answers how many cases
    // gave rows.
    int expectSameRowsAsTheScan (const std::string& state)
    {
        // The empty condition orders by ID, and the others end with ID to break ties. The fillers
        // all share rating 1, so without that last term the order of their ids would be open and
        // comparing the lists would mean nothing.
        const std::vector<SortCondition> sorts { {},
                                                 sortedBy (SortCondition::KEY_NAME, SortCondition::ORDER_ASCENDING),
                                                 sortedBy (SortCondition::KEY_NAME, SortCondition::ORDER_DESCENDING),
                                                 sortedBy (SortCondition::KEY_RATING, SortCondition::ORDER_DESCENDING),
                                                 sortedBy (SortCondition::KEY_BANK_AND_PROGRAM, SortCondition::ORDER_ASCENDING) };
        int withRows = 0;
        for (const auto& c : cases())
        {
            SearchCondition search;
            search.set_keyword (c.keyword);
            search.set_keyword_search_option (c.option);
            search.set_column_to_search (c.column);
            // Calling an empty std::function throws, hence the test.
            if (c.more)
                c.more (search);
            for (std::size_t s = 0; s < sorts.size(); ++s)
            {
                SoundDatabaseView view (*database, library, nullptr, {}, sorts[s], search);
                const auto expected = scanned (search, sorts[s]);
                const int counted = view.countResults();
                std::vector<std::int64_t> ids;
                // Asks for one index more than expected. With three expected rows, index 3 should
                // answer 0, which stands for no row; a real id there makes the lists differ.
                for (int i = 0; i < static_cast<int> (expected.size()) + 1; ++i)
                    if (const auto id = view.getRowIdOfIndex (i); id != 0)
                        ids.push_back (id);
                EXPECT_EQ (ids, expected) << state << ": " << c.what << ", sort " << s;
                EXPECT_EQ (counted, static_cast<int> (expected.size())) << state << ": " << c.what << ", sort " << s;
                // The scan gives the same rows, so this is what proves that the index was used or
                // left alone. The search is case-sensitive and includes the spaces, so
                // keyword_match( in a statement does not count as MATCH.
                EXPECT_EQ (view.getRowIdQuery().find (" MATCH ") != std::string::npos, c.narrowed) << state << ": " << c.what;
                // Counts a case under the first sort alone, or each would count five times.
                withRows += s == 0 && ! expected.empty() ? 1 : 0;
            }
        }
        return withRows;
    }

    // Declared before database and so destroyed after it: the database goes while its folder is
    // still there.
    CorvaneTest::TemporaryFolder folder;
    CorvaneTest::SoundLibraryStub library;
    std::unique_ptr<SoundDatabase> database;
};
} // namespace

// Indexed, then with rows written since (replaced, deleted, changed by column and by a statement
// of its own, added), then caught up again: the rows and their order are the scan's every time.
TEST_F (KeywordIndexFixture, SearchesFindTheRowsOfTheScanInTheirOrder)
{
    // With the index off, every narrowed case would fail for that one reason, so the test stops
    // here instead.
    ASSERT_TRUE (database->getKeywordIndex().isOn());
    addSounds();
    database->catchUpKeywordIndex();
    ASSERT_EQ (pendingRows(), 0);
    // Two empty lists are equal as well, so the comparison would pass if neither side found
    // anything. The minimum guards against that.
    EXPECT_GT (expectSameRowsAsTheScan ("indexed"), 35) << "the cases find rows";

    std::vector<std::int64_t> ids;
    database->getRowIds (ids);
    auto renamed = recordOf (sounds()[0]);
    renamed.set_id (ids[0]);
    // The new name and the cleared tags take "warm" out of this record, so a search that trusted
    // old index entries for the row would go wrong.
    renamed.mutable_info()->set_name ("Cold Lead");
    renamed.mutable_info()->clear_tag();
    database->writeRecord (renamed);
    database->deleteRow (ids[1]);
    SoundDatabase::Record example;
    // Works the other way from the rename: text that the index does not hold yet has to be found
    // in a pending row.
    example.mutable_info()->set_note ("warm strings");
    SoundDatabase::RowIdSet changed;
    changed.addValue (ids[7]);
    database->updateColumns (changed, { SD::COLUMN_NOTE }, example);
    database->getSession()->execute ("UPDATE SoundDatabase SET Author='Pad Maker' WHERE ID=" + std::to_string (ids[3]));
    database->writeRecord (recordOf ({ SD::DATA_TYPE_PROGRAM, 2, { "Warm Keys", "", "", "", "", "", "", "", "", "", "", "" } }));
    // One for each row touched: ids[0] replaced, ids[1] deleted, ids[7] and ids[3] updated, and
    // one added. The plain UPDATE goes past the methods that write records, so it is noted by the
    // trigger on the table.
    EXPECT_EQ (pendingRows(), 5);
    expectSameRowsAsTheScan ("rows written since");

    database->catchUpKeywordIndex();
    EXPECT_EQ (pendingRows(), 0);
    // A deleted row that stayed in the index would make the first count one higher.
    EXPECT_EQ (count ("SELECT count(*) FROM SoundDatabaseKeywords"), count ("SELECT count(*) FROM SoundDatabase")) << "the deleted row left";
    expectSameRowsAsTheScan ("caught up");
}

// A file from before the index gets it at open, filled from its rows; a rebuild of the table
// empties it with the table, and a rebuild rolled back leaves the old rows and their index.
TEST_F (KeywordIndexFixture, AFileWithoutTheIndexGetsItAtOpenAndARebuildKeepsItInStep)
{
    addSounds();
    auto& session = *database->getSession();
    // Removes SoundDatabaseKeywordsAfterInsert, AfterUpdate and AfterDelete; with the two tables
    // dropped as well, the file has nothing left of the index.
    for (const char* name : { "Insert", "Update", "Delete" })
        session.execute (std::string ("DROP TRIGGER SoundDatabaseKeywordsAfter") + name);
    session.execute ("DROP TABLE SoundDatabaseKeywords");
    session.execute ("DROP TABLE SoundDatabaseKeywordsPending");
    // Closes the file so that open() starts from what was stored. The session reference belongs to
    // this object and must not be used below; count() fetches the session anew each time.
    database.reset();

    open();
    ASSERT_TRUE (database->getKeywordIndex().isOn());
    // 13 sounds and 40 fillers make 53. The index is complete right after opening, without a call
    // to catch up.
    EXPECT_EQ (count ("SELECT count(*) FROM SoundDatabaseKeywords"), static_cast<std::int64_t> (sounds().size()) + fillers);
    EXPECT_EQ (pendingRows(), 0);
    expectSameRowsAsTheScan ("built at open");

    SearchCondition fresh;
    fresh.set_keyword ("fresh");
    const auto add = [this] (const char* name) {
        database->writeRecord (recordOf ({ SD::DATA_TYPE_PROGRAM, 0, { name, "", "", "", "", "", "", "", "", "", "", "" } }));
    };
    {
        // Left without commit on purpose: the end of the scope takes back the new table, its row
        // and the index work done by the catch-up inside it.
        SQLiteDatabase::ScopedTransaction transaction (*database);
        database->recreateTable();
        add ("Fresh Start");
        database->catchUpKeywordIndex();
    }
    database->readHighestRowId();
    expectSameRowsAsTheScan ("rebuild rolled back");
    // No case looks for "fresh", so the row that was rolled back needs a check of its own.
    EXPECT_TRUE (scanned (fresh, {}).empty());

    {
        SQLiteDatabase::ScopedTransaction transaction (*database);
        database->recreateTable();
        add ("Fresh Start");
        addSounds();
        database->catchUpKeywordIndex();
        transaction.commit = true;
    }
    // The extra one is "Fresh Start", written after the table was recreated.
    EXPECT_EQ (count ("SELECT count(*) FROM SoundDatabaseKeywords"), static_cast<std::int64_t> (sounds().size()) + fillers + 1);
    SoundDatabaseView view (*database, library, nullptr, {}, {}, fresh);
    EXPECT_EQ (view.countResults(), 1);
    EXPECT_NE (view.getRowIdQuery().find (" MATCH "), std::string::npos);
    expectSameRowsAsTheScan ("rebuilt");
}

// Writes add to the pending rows until a batch is full; the write that catches up still leaves
// the id of the row it wrote for its caller to read.
TEST_F (KeywordIndexFixture, CatchesUpAfterABatchOfWritesAndKeepsTheLastRowId)
{
    constexpr auto batch = static_cast<int> (SoundDatabaseKeywordIndex::catchUpAfterRows);
    // Covers the whole loop, so the rows are not committed one by one.
    SQLiteDatabase::ScopedTransaction transaction (*database);
    for (int n = 1; n <= batch; ++n)
    {
        database->writeRecord (recordOf ({ SD::DATA_TYPE_PROGRAM, 0, { "Row " + std::to_string (n), "", "", "", "", "", "", "", "", "", "", "" } }));
        // Checked after every write, the last one above all: in SQLite an insert into another
        // table on the same connection moves the last insert row id, and catching up writes to the
        // index. The table is new, so the nth row has id n.
        ASSERT_EQ (database->getLastInsertRowId(), n);
        // Pending rows grow 1, 2, 3 up to batch - 1, and the write that fills the batch brings
        // them to 0.
        ASSERT_EQ (pendingRows(), n < batch ? n : 0) << n;
    }
    transaction.commit = true;
}
