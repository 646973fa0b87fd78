/*
 * Runs the sound table against an SQLite file and checks what it stores, finds, reports and
 * refuses. The fixture opens a new database in a temporary folder for each test; its helpers write
 * records through the table object but inspect and alter cells with plain SQL, so the written form
 * and the read form are checked apart. Some tests also record the SQL text that is sent, which
 * pins the statements and a case where none may be sent. Several rely on row ids rising by one in
 * a fresh table, so the order in which they add rows matters.
 */
#include "Database/SoundDatabase.h"
#include "Database/SQLiteRows.h"
#include "Database/SqlText.h"

#include "StatementTrace.h"
#include "TemporaryFolder.h"

#include <Poco/Data/SQLite/SQLiteException.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Corvane;
using CorvaneTest::StatementTrace;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using Record = SoundDatabase::Record;
using RowIdSet = SparseSet<std::int64_t>;

namespace
{
// Numbers differ in the last byte alone, and the fixed first byte keeps even number 0 from being
// all zero. Rows meant to coexist take distinct numbers, because the table refuses such a UUID a
// second time.
Uuid uuidNumber (std::uint8_t n)
{
    Uuid::Bytes bytes {};
    bytes[0] = 0x10;
    bytes[15] = n;
    return Uuid (bytes);
}

// The length is passed explicitly because uuidNumber's middle bytes are zero, and a terminated
// string would end after the first byte.
std::string bytesOf (const Uuid& uuid) { return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size); }

// Keeps one copied set per call, so a test can check how often the table reported as well as which
// rows. Removals are ignored.
struct RowCalls : SQLiteDatabase::Listener
{
    void rowsAdded (SQLiteDatabase*, const RowIdSet& rows) override { added.push_back (rows); }
    void rowsChanged (SQLiteDatabase*, const RowIdSet& rows) override { changed.push_back (rows); }
    void rowsRemoved (SQLiteDatabase*, const RowIdSet&) override {}
    std::vector<RowIdSet> added, changed;
};

class SoundDatabaseFixture : public ::testing::Test
{
protected:
    SoundDatabaseFixture() { database.open (folder / "corvane.db", false, true); }

    /** Writes a record made by `fill` and answers its row id. */
    std::int64_t add (const std::function<void (Record&)>& fill)
    {
        // The id is taken from the last insert, so this fits records without an id of their own. A
        // refused write leaves by exception before that point.
        Record record;
        fill (record);
        database.writeRecord (record);
        return database.getLastInsertRowId();
    }

    // Many rows in these tests share the default uuid, so the refusal of a repeated UUID does not
    // extend to it.
    std::int64_t add (SD::DataType type, const std::string& name, const Uuid& uuid = {}, const std::string& collection = {})
    {
        return add ([&] (Record& r) {
            r.set_data_type (type);
            r.mutable_info()->set_name (name);
            r.mutable_info()->set_uuid (bytesOf (uuid));
            r.mutable_info()->set_collection_name (collection);
        });
    }

    // Answers the cell as an SQL literal by way of quote(): text comes in single quotes, numbers
    // bare and a missing value as NULL, so 5 and '5' stay distinct. The query's text ends with one
    // character after the value, which is cut off.
    std::string stored (const std::string& column, std::int64_t rowId)
    {
        std::string text;
        database.getSession()->queryToText ("SELECT quote(" + column + ") FROM SoundDatabase WHERE ID=" + std::to_string (rowId), text);
        return text.empty() ? text : text.substr (0, text.size() - 1);
    }

    // Goes past the record conversion to plant values that writeRecord would not produce. The
    // literal enters the statement as it stands, so text has to bring its own quotes, as in
    // "'Pop;Rock'", while NULL and -1 go bare.
    void setStored (const std::string& column, const std::string& literal, std::int64_t rowId)
    {
        database.getSession()->execute ("UPDATE SoundDatabase SET " + column + "=" + literal + " WHERE ID=" + std::to_string (rowId));
    }

    // A missing row marks the test as failed but does not stop it, so the caller's checks on the
    // returned record may fail as well. Column 0 is the row id.
    Record read (std::int64_t rowId)
    {
        Record record;
        EXPECT_TRUE (database.readRecordWhereInt (0, rowId, record));
        return record;
    }

    // Declared before the database so that it is built first and destroyed last: the folder exists
    // when the file is opened, and the database object is gone before the folder is.
    CorvaneTest::TemporaryFolder folder;
    SoundDatabase database;
};
} // namespace

// Each column: what the record puts in, what the table holds, and what comes back.
TEST_F (SoundDatabaseFixture, EveryColumnHasItsStoredForm)
{
    // storedForm is the literal that quote() gives, and readsBack judges the record read again. A
    // mistake made the same way in both directions passes the second check but not the first.
    struct Case
    {
        const char* column;
        std::function<void (Record&)> fill;
        std::string storedForm;
        std::function<bool (const Record&)> readsBack;
    };
    const auto uuid = uuidNumber (1);
    // Large numbers show the widths: Rating 4294967295 stays positive in its column, while
    // BankAndProgram is stored as a signed 32-bit number. The UUID "short" has the wrong length,
    // is stored as empty text and reads as sixteen zero bytes. One empty song title is stored as
    // ";", which keeps it apart from no title at all.
    const Case cases[] = {
        { "UUID", [&] (Record& r) { r.mutable_info()->set_uuid (bytesOf (uuid)); }, "'" + uuidToBase64 (uuid) + "'",
          [&] (const Record& r) { return r.info().uuid() == bytesOf (uuid); } },
        { "UUID", [] (Record& r) { r.mutable_info()->set_uuid ("short"); }, "''",
          [] (const Record& r) { return r.info().uuid() == std::string (16, '\0'); } },
        { "DataType", [] (Record& r) { r.set_data_type (SD::DATA_TYPE_WAVE_TABLE); }, "19", [] (const Record& r) { return r.data_type() == 19; } },
        { "Name", [] (Record& r) { r.mutable_info()->set_name ("It's"); }, "'It''s'", [] (const Record& r) { return r.info().name() == "It's"; } },
        { "FilePath", [] (Record& r) { r.mutable_info()->set_original_file_path ("a/b"); }, "'a/b'",
          [] (const Record& r) { return r.info().original_file_path() == "a/b"; } },
        { "ReferenceUUID",
          [] (Record& r) {
              r.mutable_info()->add_reference_uuid (bytesOf (uuidNumber (2)));
              r.mutable_info()->add_reference_uuid (bytesOf (uuidNumber (3)));
          },
          "'" + uuidToBase64 (uuidNumber (2)) + ";" + uuidToBase64 (uuidNumber (3)) + ";'",
          [] (const Record& r) { return r.info().reference_uuid_size() == 2 && r.info().reference_uuid (1) == bytesOf (uuidNumber (3)); } },
        { "Genre", [] (Record& r) { r.mutable_info()->add_genre ("Pop"); r.mutable_info()->add_genre ("Rock"); }, "'Pop;Rock;'",
          [] (const Record& r) { return r.info().genre_size() == 2 && r.info().genre (1) == "Rock"; } },
        { "InstrumentMainCategory", [] (Record& r) { SoundDatabase::addInstrument ({ "Bass", "" }, r); }, "'Bass;'",
          [] (const Record& r) { return r.info().instrument_main_category_size() == 1 && r.info().instrument_sub_category (0).empty(); } },
        { "InstrumentSubCategory", [] (Record& r) { SoundDatabase::addInstrument ({ "Bass", "E.Bass" }, r); }, "'E.Bass;'",
          [] (const Record& r) { return r.info().instrument_sub_category (0) == "E.Bass"; } },
        { "Author", [] (Record& r) { r.mutable_info()->set_author ("A"); }, "'A'", [] (const Record& r) { return r.info().author() == "A"; } },
        { "SongTitle", [] (Record& r) { r.mutable_info()->add_song_title (""); }, "';'", [] (const Record& r) { return r.info().song_title_size() == 1; } },
        { "SongArtist", [] (Record& r) { r.mutable_info()->add_song_artist ("S"); }, "'S;'", [] (const Record& r) { return r.info().song_artist (0) == "S"; } },
        { "CreatedDateTime", [] (Record& r) { r.mutable_info()->set_created_unix_time (1700000000); }, "1700000000",
          [] (const Record& r) { return r.info().created_unix_time() == 1700000000u; } },
        { "LastModifiedDateTime", [] (Record& r) { r.mutable_info()->set_last_modified_unix_time (0xffffffffffull); }, "1099511627775",
          [] (const Record& r) { return r.info().last_modified_unix_time() == 0xffffffffffull; } },
        { "LastAccessedDateTime", [] (Record& r) { r.mutable_info()->set_last_accessed_unix_time (3); }, "3",
          [] (const Record& r) { return r.info().last_accessed_unix_time() == 3u; } },
        { "TotalPlayTime", [] (Record& r) { r.mutable_info()->set_total_play_second (4000000000u); }, "4000000000",
          [] (const Record& r) { return r.info().total_play_second() == 4000000000u; } },
        { "Tag", [] (Record& r) { r.mutable_info()->add_tag ("t"); }, "'t;'", [] (const Record& r) { return r.info().tag (0) == "t"; } },
        { "Rating", [] (Record& r) { r.mutable_info()->set_rating (4294967295u); }, "4294967295",
          [] (const Record& r) { return r.info().rating() == 4294967295u; } },
        { "Collection", [] (Record& r) { r.mutable_info()->set_collection_name ("C"); }, "'C'",
          [] (const Record& r) { return r.info().collection_name() == "C"; } },
        { "IndexInCollection", [] (Record& r) { r.mutable_info()->set_index_in_collection (7); }, "7",
          [] (const Record& r) { return r.info().index_in_collection() == 7u; } },
        { "PCMMemorySize", [] (Record& r) { r.mutable_info()->set_pcm_memory_size (8); }, "8", [] (const Record& r) { return r.info().pcm_memory_size() == 8u; } },
        { "SystemMemorySize", [] (Record& r) { r.mutable_info()->set_system_memory_size (9); }, "9",
          [] (const Record& r) { return r.info().system_memory_size() == 9u; } },
        { "Color", [] (Record& r) { r.mutable_info()->set_color_ahsv (0xFF19DDFFu); }, "4279885311",
          [] (const Record& r) { return r.info().color_ahsv() == 0xFF19DDFFu; } },
        { "Note", [] (Record& r) { r.mutable_info()->set_note ("N"); }, "'N'", [] (const Record& r) { return r.info().note() == "N"; } },
        { "IsInProgramBank", [] (Record& r) { r.mutable_info()->set_is_in_program_bank (true); }, "1",
          [] (const Record& r) { return r.info().is_in_program_bank(); } },
        { "BankAndProgram", [] (Record& r) { r.mutable_info()->set_bank_and_program (0x80000001u); }, "-2147483647",
          [] (const Record& r) { return r.info().bank_and_program() == 0x80000001u; } },
        { "Product", [] (Record& r) { r.mutable_info()->set_product ("P"); }, "'P'", [] (const Record& r) { return r.info().product() == "P"; } },
        { "AdditionalType", [] (Record& r) { r.mutable_info()->add_additional_type ("Value Lane"); }, "'Value Lane;'",
          [] (const Record& r) { return r.info().additional_type (0) == "Value Lane"; } },
        { "WriteProtected", [] (Record& r) { r.mutable_info()->set_write_protected (true); }, "1", [] (const Record& r) { return r.info().write_protected(); } },
    };
    for (const auto& c : cases)
    {
        // Each case gets its own row, so a column filled by one case cannot satisfy another.
        const auto id = add (c.fill);
        EXPECT_EQ (stored (c.column, id), c.storedForm) << c.column;
        EXPECT_TRUE (c.readsBack (read (id))) << c.column;
    }

    // Stored values a record does not write read back by the columns' rules.
    struct Stored
    {
        const char* column;
        std::string literal;
        std::function<bool (const Record&)> reads;
    };
    // Lists treat a missing last ";" differently: Genre 'Pop;Rock' loses "Rock", but a lone
    // reference UUID without its ";" is still read.
    const Stored oddValues[] = {
        { "DataType", "25", [] (const Record& r) { return r.data_type() == SD::DATA_TYPE_UNKNOWN; } },
        { "DataType", "NULL", [] (const Record& r) { return r.data_type() == SD::DATA_TYPE_UNKNOWN; } },
        { "Rating", "-1", [] (const Record& r) { return r.info().rating() == 4294967295u; } },
        { "UUID", "NULL", [] (const Record& r) { return r.info().uuid() == std::string (16, '\0'); } },
        { "UUID", "'AAAAAAAAAAAAAAAAAAAAAAA'", [] (const Record& r) { return r.info().uuid().empty(); } },
        { "Genre", "'Pop;Rock'", [] (const Record& r) { return r.info().genre_size() == 1 && r.info().genre (0) == "Pop"; } },
        { "Genre", "NULL", [] (const Record& r) { return r.info().genre_size() == 0; } },
        { "WriteProtected", "7", [] (const Record& r) { return r.info().write_protected(); } },
        { "ReferenceUUID", "'" + uuidToBase64 (uuidNumber (4)) + "'", [] (const Record& r) { return r.info().reference_uuid_size() == 1; } },
    };
    // The odd values go into this one row in turn and stay there, so each check may look only at
    // the column just set.
    const auto id = add ([] (Record&) {});
    for (const auto& s : oddValues)
    {
        setStored (s.column, s.literal, id);
        EXPECT_TRUE (s.reads (read (id))) << s.column << " = " << s.literal;
    }

    // What the table does not keep is gone after the trip.
    const auto versioned = add ([] (Record& r) {
        r.add_reference_id (77);
        r.mutable_info()->set_product_version_major (1);
    });
    EXPECT_EQ (read (versioned).reference_id_size(), 0);
    EXPECT_EQ (read (versioned).info().product_version_major(), 0u);
}

TEST_F (SoundDatabaseFixture, NewRowsGetIncreasingIdsThatAreNeverHandedOutAgain)
{
    RowCalls calls;
    database.addListener (&calls);
    const auto first = add (SD::DATA_TYPE_PROGRAM, "first");
    const auto second = add (SD::DATA_TYPE_PROGRAM, "second");
    EXPECT_GT (second, first);
    EXPECT_EQ (database.getHighestRowId(), second);
    ASSERT_EQ (calls.added.size(), 2u);
    // Boundaries come in pairs, the first row and one past the last, so a single row n reads as n,
    // n + 1. Each insert is reported in a call of its own.
    EXPECT_EQ (calls.added[1].getBoundaries(), (std::vector<std::int64_t> { second, second + 1 }));

    // Deletes the row with the highest id. A plain SQLite rowid table would give that number to
    // the next insert, so this is the case that shows whether ids are reused.
    database.deleteRow (second);
    const auto third = add (SD::DATA_TYPE_PROGRAM, "third");
    EXPECT_GT (third, second);

    // A record with an id replaces its row.
    Record replacement;
    replacement.set_id (first);
    replacement.mutable_info()->set_name ("replaced");
    database.writeRecord (replacement);
    EXPECT_EQ (read (first).info().name(), "replaced");
    // Writing a record that has an id arrives as rowsChanged, and the count of rowsAdded stays at
    // the three inserts.
    ASSERT_EQ (calls.changed.size(), 1u);
    EXPECT_TRUE (calls.changed[0].contains (first));
    EXPECT_EQ (calls.added.size(), 3u);
    EXPECT_EQ (database.getHighestRowId(), third);
    EXPECT_EQ (database.getNumRows(), 2u);
    // The listener is a local of this test while the database belongs to the fixture and outlives
    // it, so it is taken off before the test ends.
    database.removeListener (&calls);

    // A fresh table object on the file knows the highest id handed out.
    SoundDatabase again;
    // This object has inserted nothing itself, so the number has to come from the file, which the
    // fixture's object still has open.
    again.open (folder / "corvane.db", false, true);
    EXPECT_EQ (again.getHighestRowId(), third);
}

TEST_F (SoundDatabaseFixture, SingleRowLookupsAnswerTheFirstOfSeveralRows)
{
    const auto uuid = uuidNumber (9);
    const auto first = add (SD::DATA_TYPE_PERFORMANCE, "Twin", uuid);
    // A second row of one UUID is refused, as an insert and as a rewrite of another row, and writes nothing.
    EXPECT_THROW (add (SD::DATA_TYPE_PROGRAM, "Twin", uuid), Poco::Data::SQLite::ConstraintViolationException);
    // Accepted with a UUID of its own; the rewrite below then tries to move this row onto the
    // first row's UUID.
    const auto other = add (SD::DATA_TYPE_PROGRAM, "Other", uuidNumber (12));
    Record taking;
    taking.set_id (other);
    taking.mutable_info()->set_uuid (bytesOf (uuid));
    EXPECT_THROW (database.writeRecord (taking), Poco::Data::SQLite::ConstraintViolationException);
    EXPECT_EQ (database.getUuidForRowId (other), uuidNumber (12));
    database.deleteRow (other);
    // One row was written, one refused, and one added and deleted, so a single row remains.
    EXPECT_EQ (database.getNumRows(), 1u);

    const auto second = add ([&] (Record& r) {
        r.set_data_type (SD::DATA_TYPE_PERFORMANCE);
        r.mutable_info()->set_name ("Twin");
        r.mutable_info()->set_uuid (bytesOf (uuidNumber (11)));
        r.mutable_info()->set_is_in_program_bank (true);
        // Packs the three numbers the way getRowIdForBankAndProgram (1, 2, 3) looks them up: the
        // first from bit 24, the second from bit 16 and the third in the low bits, here
        // 0x01020003.
        r.mutable_info()->set_bank_and_program ((1u << 24) | (2u << 16) | 3u);
    });
    // Holds the same packed number as the row before, so the lookup has two candidates and answers
    // the lower id.
    add ([&] (Record& r) {
        r.mutable_info()->set_is_in_program_bank (true);
        r.mutable_info()->set_bank_and_program ((1u << 24) | (2u << 16) | 3u);
    });

    std::int64_t rowId = -1;
    EXPECT_NO_THROW (database.selectInt64Where (SD::COLUMN_UUID, uuidToBase64 (uuid), SD::COLUMN_ID, rowId));
    EXPECT_EQ (rowId, first);
    Record record;
    ASSERT_TRUE (database.readRecordByUuid (uuid, record));
    EXPECT_EQ (record.id(), first);
    EXPECT_EQ (database.getRowIdForBankAndProgram (1, 2, 3), second);
    // A miss is answered with 0 here, unlike the lookups with an output argument, which leave it
    // alone.
    EXPECT_EQ (database.getRowIdForBankAndProgram (1, 2, 4), 0);
    std::string name = "kept";
    database.selectStringWhere (SD::COLUMN_UUID, uuidToBase64 (uuid), SD::COLUMN_NAME, name);
    EXPECT_EQ (name, "Twin");
    EXPECT_EQ (database.getUuidForRowId (second), uuidNumber (11));
    // A row that does not exist gives the null UUID rather than an error; the id is beyond 32
    // bits.
    EXPECT_TRUE (database.getUuidForRowId (5000000000LL).isNull());

    // Nothing found leaves the outputs as they were; a quote in a key is only a quote.
    rowId = -1;
    // Were the key pasted into the statement, its OR part would hold for each row and rowId would
    // change.
    database.selectInt64Where (SD::COLUMN_NAME, "Twin' OR '1'='1", SD::COLUMN_ID, rowId);
    EXPECT_EQ (rowId, -1);
    record.mutable_info()->set_name ("untouched");
    EXPECT_FALSE (database.readRecordByUuid (uuidNumber (10), record));
    EXPECT_EQ (record.info().name(), "untouched");
    database.selectColumnWhere (SD::COLUMN_ID, 5000000000LL, SD::COLUMN_NAME, name);
    EXPECT_EQ (name, "Twin");
    // Column 40 does not exist; the call does not throw and leaves rowId as it was.
    database.selectInt64Where (40, "x", SD::COLUMN_ID, rowId);
    EXPECT_EQ (rowId, -1);

    StatementTrace trace (*database.getSession());
    // The last two arguments turn into ORDER BY Name and LIMIT 1. The key is bound and shows as
    // "?" in the expected text, so its quote does not become part of the SQL.
    database.selectInt64Where (SD::COLUMN_UUID, "a'b", SD::COLUMN_ID, rowId, SD::COLUMN_NAME, 1);
    database.readRecordWhereInt (SD::COLUMN_ID, 5000000000LL, record);
    EXPECT_EQ (trace.take(), (std::vector<std::string> { "SELECT ID FROM SoundDatabase WHERE UUID=? ORDER BY Name LIMIT 1",
                                                         "SELECT * FROM SoundDatabase WHERE ID=?" }));
}

TEST_F (SoundDatabaseFixture, ColumnHandlersConvertCopyAndRefuse)
{
    // Handlers convert between a Record and a Poco Var without a table row, so this test writes
    // none.
    const auto* dataType = SoundDatabase::getColumnTypeHandler (SD::COLUMN_DATA_TYPE);
    Record record;
    for (const auto& [value, expected] : { std::pair { 20, 0 }, { -1, 0 }, { 19, 19 } })
    {
        dataType->setVar (record, Poco::Dynamic::Var (value));
        EXPECT_EQ (record.data_type(), expected) << value;
    }

    const auto* writeProtected = SoundDatabase::getColumnTypeHandler (SD::COLUMN_WRITE_PROTECTED);
    // The number 2 is kept as a flag, so it comes out as 1 and not as what was put in.
    writeProtected->setVar (record, Poco::Dynamic::Var (2));
    EXPECT_TRUE (record.info().write_protected());
    EXPECT_EQ (writeProtected->getVar (record).convert<int>(), 1);

    record.mutable_info()->set_rating (4000000000u);
    const auto rating = SoundDatabase::getColumnTypeHandler (SD::COLUMN_RATING)->getVar (record);
    // The exact type matters because extract takes the held type without converting, and
    // 4000000000 does not fit a signed 32-bit integer.
    EXPECT_EQ (rating.type(), typeid (Poco::Int64));
    EXPECT_EQ (rating.extract<Poco::Int64>(), 4000000000LL);

    const auto* genre = SoundDatabase::getColumnTypeHandler (SD::COLUMN_GENRE);
    genre->setVar (record, Poco::Dynamic::Var (std::string ("a;;b;")));
    EXPECT_EQ (record.info().genre_size(), 3);
    Record other;
    // The old item tells replacing from appending: three items after the copy, where appending
    // would give four.
    other.mutable_info()->add_genre ("old");
    genre->copy (record, other);
    EXPECT_EQ (other.info().genre_size(), 3) << "a copy replaces the list";

    const auto* references = SoundDatabase::getColumnTypeHandler (SD::COLUMN_REFERENCE_UUID);
    const auto one = uuidToBase64 (uuidNumber (5));
    references->setVar (record, Poco::Dynamic::Var (one));
    EXPECT_EQ (record.info().reference_uuid_size(), 1) << "one text without its ';'";
    // Two UUID texts run together have no ";" to part them. The count falling from 1 to 0 shows
    // that setVar empties the list even when it reads nothing.
    references->setVar (record, Poco::Dynamic::Var (one + one));
    EXPECT_EQ (record.info().reference_uuid_size(), 0) << "48 characters are no reference";

    // An empty Var cannot be converted to text and throws; the serialised bytes show that the
    // record was not half changed.
    const auto before = record.SerializeAsString();
    EXPECT_THROW (SoundDatabase::getColumnTypeHandler (SD::COLUMN_NAME)->setVar (record, Poco::Dynamic::Var()), Poco::Exception);
    EXPECT_EQ (record.SerializeAsString(), before);
}

TEST_F (SoundDatabaseFixture, QueriesOverTypesCollectionsAndNames)
{
    // The three multisamples are added in one run, so their ids are consecutive, and Piano exists
    // in both banks to give a name that is not unique.
    const auto a = add (SD::DATA_TYPE_MULTISAMPLE, "Piano", uuidNumber (1), "Bank A");
    const auto b = add (SD::DATA_TYPE_MULTISAMPLE, "Piano", uuidNumber (2), "Bank B");
    const auto c = add (SD::DATA_TYPE_MULTISAMPLE, "Strings", uuidNumber (3), "Bank B");
    const auto program = add (SD::DATA_TYPE_PROGRAM, "Pad", uuidNumber (4), "Bank A");
    const auto lane = add ([] (Record& r) {
        r.set_data_type (SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE);
        r.mutable_info()->set_name ("Lane");
        r.mutable_info()->add_additional_type ("Pitch2");
    });

    StatementTrace trace (*database.getSession());
    RowIdSet ids;
    // An empty type list means no filter, so all five rows are answered.
    database.getIdsForDataTypes ({}, ids);
    EXPECT_EQ (ids.size(), 5u);
    database.getIdsForDataTypes ({ SD::DATA_TYPE_MULTISAMPLE }, ids);
    // The set held five rows before and now holds the run a to c, so the query replaces its
    // content.
    EXPECT_EQ (ids.getBoundaries(), (std::vector<std::int64_t> { a, c + 1 }));
    database.getIdsForDataTypes ({ SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_MULTISAMPLE }, ids);
    EXPECT_EQ (ids.size(), 4u);
    // One type is written with "=", several with IN in the order of the call. Taking the
    // statements also empties the trace, so a later check starts afresh.
    EXPECT_EQ (trace.take(), (std::vector<std::string> { "SELECT ID FROM SoundDatabase", "SELECT ID FROM SoundDatabase WHERE DataType=2",
                                                         "SELECT ID FROM SoundDatabase WHERE DataType IN(4,2)" }));

    std::vector<std::string> names;
    database.getCollectionNames ({ SD::DATA_TYPE_MULTISAMPLE }, names);
    EXPECT_EQ (names, (std::vector<std::string> { "Bank A", "Bank B" }));
    trace.take();

    Uuid found = uuidNumber (99);
    bool unique = true;
    // An empty collection list matches nothing, the reverse of an empty type list. The UUID is
    // still reset to null, while the flag keeps its value.
    database.findUuidByNameInCollections (found, "Piano", {}, unique);
    EXPECT_TRUE (found.isNull());
    EXPECT_TRUE (unique) << "untouched when nothing matches";
    // Piano is in both banks, so the first match is returned and the flag turns false; the single
    // match for Strings sets it back to true.
    database.findUuidByNameInCollections (found, "Piano", { "Bank A", "Bank B" }, unique);
    EXPECT_EQ (found, uuidNumber (1));
    EXPECT_FALSE (unique);
    database.findUuidByNameInCollections (found, "Strings", { "Bank B" }, unique);
    EXPECT_TRUE (unique);
    database.findUuidByNameInCollections (found, "piano", { "Bank A" }, unique);
    EXPECT_TRUE (found.isNull()) << "names compare exactly";

    // This call appends: the kept entry and the two rows of Bank B make three, and a bank without
    // rows changes nothing.
    std::vector<SoundDatabase::MultiSampleEntry> multiSamples { { Uuid(), "kept" } };
    database.getCollectionMultiSamples ({ "Bank B" }, multiSamples);
    EXPECT_EQ (multiSamples.size(), 3u);
    database.getCollectionMultiSamples ({ "Bank C" }, multiSamples);
    EXPECT_EQ (multiSamples.size(), 3u);

    std::vector<Uuid> uuids { uuidNumber (7) };
    trace.take();
    // An empty row set clears the output without sending a statement, which is why the trace was
    // emptied just before.
    database.getUuidsForRowIds ({}, uuids);
    EXPECT_TRUE (uuids.empty());
    EXPECT_TRUE (trace.take().empty());
    RowIdSet some;
    some.addValue (b);
    some.addValue (program);
    database.getUuidsForRowIds (some, uuids);
    // The UUIDs follow the row ids, b before program.
    EXPECT_EQ (uuids, (std::vector<Uuid> { uuidNumber (2), uuidNumber (4) }));

    // Adds to the set instead of replacing it: one old UUID and three multisamples make four.
    std::set<Uuid> typeUuids { uuidNumber (50) };
    database.getUuidsForDataType (SD::DATA_TYPE_MULTISAMPLE, typeUuids);
    EXPECT_EQ (typeUuids.size(), 4u);

    // Two rows match and the lower id is answered; no match gives 0.
    EXPECT_EQ (database.getIdForTypeAndName (SD::DATA_TYPE_MULTISAMPLE, "Piano"), a);
    EXPECT_EQ (database.getIdForTypeAndName (SD::DATA_TYPE_PROGRAM, "Piano"), 0);

    // A listed additional type matches as a whole element only.
    database.getNamesLike (SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "Pitch", "La%", '$', names);
    EXPECT_TRUE (names.empty());
    // An empty additional type drops that condition, so the name pattern alone decides.
    database.getNamesLike (SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "", "La%", '$', names);
    EXPECT_EQ (names, std::vector<std::string> { "Lane" });
    // With "$" as the escape character, "$%" stands for a percent sign, so the name "Pia%" would
    // match but "Piano" does not.
    database.getNamesLike (SD::DATA_TYPE_MULTISAMPLE, "", "Pia$%", '$', names);
    EXPECT_TRUE (names.empty()) << "an escaped % is a literal";
    (void) lane;
}

TEST_F (SoundDatabaseFixture, CollectionNamesMergeTypesKeepCaseAndReadOneIndexEntryEach)
{
    add (SD::DATA_TYPE_PROGRAM, "a", {}, "Bank B");
    add (SD::DATA_TYPE_PROGRAM, "b", {}, "bank b");
    add (SD::DATA_TYPE_PERFORMANCE, "c", {}, "Alpha");
    add (SD::DATA_TYPE_PERFORMANCE, "d", {}, "Bank B");
    add (SD::DATA_TYPE_PROGRAM, "e", {}, "");
    const auto unnamed = add (SD::DATA_TYPE_PERFORMANCE, "f", {}, "x");
    add (SD::DATA_TYPE_MULTISAMPLE, "g", {}, "Zeta");
    // Set by SQL because a record without a collection stores empty text, not NULL. Such a row is
    // listed under the empty name.
    database.getSession()->execute ("UPDATE SoundDatabase SET Collection=NULL WHERE ID=" + std::to_string (unnamed));

    struct Case
    {
        std::vector<std::int32_t> types;
        std::vector<std::string> names;
    };
    // Names come in byte order, capitals before small letters, so "Zeta" stands before "bank b". A
    // type given twice adds nothing, a name shared by two types appears once, and an empty list
    // covers all types.
    const Case cases[] {
        { { SD::DATA_TYPE_PROGRAM }, { "", "Bank B", "bank b" } },
        { { SD::DATA_TYPE_PERFORMANCE }, { "", "Alpha", "Bank B" } },
        { { SD::DATA_TYPE_PERFORMANCE, SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_PERFORMANCE }, { "", "Alpha", "Bank B", "bank b" } },
        { {}, { "", "Alpha", "Bank B", "Zeta", "bank b" } },
        { { SD::DATA_TYPE_SCALE }, {} },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> names { "kept?" };
        StatementTrace trace (*database.getSession());
        database.getCollectionNames (c.types, names);
        EXPECT_EQ (names, c.names) << c.types.size();

        // No statement may visit every row or sort them: each steps through an index.
        SQLiteSession::Reading reading (*database.getSession());
        // The statements are taken once, before the loop runs, so the EXPLAIN queries sent inside
        // it are not examined in turn.
        for (const auto& sql : trace.take())
            forEachRow (reading.connection(), "EXPLAIN QUERY PLAN " + sql, [&] (sqlite3_stmt* row) {
                // Column 3 of an EXPLAIN QUERY PLAN row is the text that describes the step.
                const std::string step (reinterpret_cast<const char*> (sqlite3_column_text (row, 3)));
                // SQLite names a temporary b-tree when it has to sort or remove duplicates itself,
                // without help from an index.
                EXPECT_EQ (step.find ("TEMP B-TREE"), std::string::npos) << step;
                if (step.find ("SoundDatabase") != std::string::npos)
                {
                    // SEARCH means a jump into the index, where SCAN would walk through it, and
                    // COVERING means the table's own rows are not read. A change to the query or
                    // the index that loses either fails here.
                    EXPECT_NE (step.find ("SEARCH SoundDatabase USING COVERING INDEX"), std::string::npos) << step << "\n" << sql;
                }
                return true;
            });
    }
}

TEST_F (SoundDatabaseFixture, ColumnsOfManyRowsChangeFromAnExampleRecord)
{
    const auto a = add (SD::DATA_TYPE_PROGRAM, "A");
    const auto b = add (SD::DATA_TYPE_PROGRAM, "B");
    Record example;
    example.mutable_info()->set_name ("Same");
    // Not in the column list below, so the rows must keep rating 0 although the example has 3.
    example.mutable_info()->set_rating (3);
    RowIdSet both;
    both.addRange (a, b + 1);
    // Column 40 does not exist and is passed over without stopping the update of Name.
    database.updateColumns (both, { SD::COLUMN_NAME, 40 }, example);
    EXPECT_EQ (read (a).info().name(), "Same");
    EXPECT_EQ (read (b).info().name(), "Same");
    EXPECT_EQ (read (a).info().rating(), 0u);
}

TEST_F (SoundDatabaseFixture, InstrumentsStartWithThePresetsAndAddWhatRowsHold)
{
    std::vector<SoundDatabase::InstrumentPair> instruments;
    int presets = -1;
    // With no rows in the table, the list is the presets alone. Their count tells the caller where
    // pairs taken from rows begin, here at index 39.
    database.getInstruments (0, instruments, presets);
    EXPECT_EQ (presets, 39);
    ASSERT_EQ (instruments.size(), 39u);
    EXPECT_EQ (instruments.front(), (SoundDatabase::InstrumentPair { "Keyboard", "A.Piano" }));
    EXPECT_EQ (instruments.back(), (SoundDatabase::InstrumentPair { "Drums", "Perc" }));

    add ([] (Record& r) {
        r.set_data_type (SD::DATA_TYPE_PROGRAM);
        // Main and sub texts go into two parallel lists, so an item belongs to the one at the same
        // position in the other. The empty sub text of "b" keeps that pairing.
        SoundDatabase::addInstrument ({ "a", "x" }, r);
        SoundDatabase::addInstrument ({ "b", "" }, r);
    });
    add ([] (Record& r) {
        r.set_data_type (SD::DATA_TYPE_PROGRAM);
        // Already among the presets, so it must not be listed a second time.
        SoundDatabase::addInstrument ({ "Organ", "Pipe Organ" }, r);
    });
    add ([] (Record& r) {
        r.set_data_type (SD::DATA_TYPE_PERFORMANCE);
        // Belongs to another data type and must not appear when programs are asked for.
        SoundDatabase::addInstrument ({ "c", "y" }, r);
    });
    // Main texts "a;b;" with sub texts "x;;": a trailing empty piece adds nothing.
    instruments.clear();
    database.getInstruments (SD::DATA_TYPE_PROGRAM, instruments, presets);
    EXPECT_EQ (presets, 39);
    // The 39 presets and the two new pairs of the first row make 41.
    ASSERT_EQ (instruments.size(), 41u);
    EXPECT_EQ (instruments[39], (SoundDatabase::InstrumentPair { "a", "x" }));
    EXPECT_EQ (instruments[40], (SoundDatabase::InstrumentPair { "b", "" }));

    // A row whose texts cannot be read ends the list without an error.
    database.getSession()->execute ("INSERT INTO SoundDatabase(DataType) VALUES(4)");
    instruments.clear();
    EXPECT_NO_THROW (database.getInstruments (SD::DATA_TYPE_PROGRAM, instruments, presets));
    // Just the presets are certain here; how many pairs from rows are listed before the reading
    // stops is left open.
    EXPECT_GE (instruments.size(), 39u);
}

TEST_F (SoundDatabaseFixture, RowSetsByPrefixAndByValue)
{
    // Rows 7, 8, 9 and 12 share the first 12 bytes of their UUIDs.
    Uuid::Bytes shared {};
    shared[0] = 0x5A;
    // Starts at 1 in a fresh table, so i is also the row id, which the expected boundaries rely
    // on.
    for (int i = 1; i <= 12; ++i)
    {
        // The other rows begin with zero bytes, so the prefix tells them apart; the last byte then
        // makes each UUID unique, as the table requires.
        Uuid::Bytes bytes = i == 7 || i == 8 || i == 9 || i == 12 ? shared : Uuid::Bytes {};
        bytes[15] = static_cast<std::uint8_t> (i);
        add (SD::DATA_TYPE_MULTISAMPLE, "M", Uuid (bytes));
    }
    StatementTrace trace (*database.getSession());
    RowIdSet rows;
    // Twelve bytes are 96 bits, exactly 16 base64 characters, so the prefix ends on a character
    // border and can be searched as text with LIKE.
    const auto prefix = uuidPrefixToBase64 (Uuid (shared), 12);
    database.selectRowIdsWhereLike (rows, SD::COLUMN_UUID, prefix);
    // Rows 7 to 9 and row 12 form two runs, each given by its first row and one past its last.
    EXPECT_EQ (rows.getBoundaries(), (std::vector<std::int64_t> { 7, 10, 12, 13 }));
    EXPECT_EQ (trace.take(), std::vector<std::string> { "SELECT rowid FROM SoundDatabase WHERE UUID LIKE '" + prefix + "%' ORDER BY rowid" });

    database.selectRowIdsWhereInt (rows, SD::COLUMN_COLOR, -1);
    EXPECT_TRUE (rows.isEmpty());
    database.selectRowIdsWhereInt (rows, SD::COLUMN_DATA_TYPE, SD::DATA_TYPE_MULTISAMPLE, SD::COLUMN_NAME);
    EXPECT_EQ (rows.size(), 12u);
    std::set<std::string> texts { "old" };
    database.selectDistinctStringsWhereInt (SD::COLUMN_DATA_TYPE, 5, SD::COLUMN_NAME, texts);
    EXPECT_TRUE (texts.empty());
    database.selectDistinctStrings (SD::COLUMN_DATA_TYPE, texts);
    // The column holds numbers, but this call gives them as text.
    EXPECT_EQ (texts, std::set<std::string> { "2" });
    std::vector<std::int64_t> colours { 5 };
    database.selectDistinctInt64s (SD::COLUMN_COLOR, colours);
    // A colour that was not set is stored as 0, and twelve equal rows give one value in place of
    // the old content.
    EXPECT_EQ (colours, std::vector<std::int64_t> { 0 });
    // The integer keys stand in these statements as literals, and ORDER BY appears just where an
    // order column was passed.
    EXPECT_EQ (trace.take(), (std::vector<std::string> { "SELECT rowid FROM SoundDatabase WHERE Color=-1",
                                                         "SELECT rowid FROM SoundDatabase WHERE DataType=2 ORDER BY Name",
                                                         "SELECT DISTINCT Name FROM SoundDatabase WHERE DataType=5",
                                                         "SELECT DISTINCT DataType FROM SoundDatabase",
                                                         "SELECT DISTINCT Color FROM SoundDatabase" }));
}
