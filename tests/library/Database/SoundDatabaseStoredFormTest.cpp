/*
 * Checks how sound records turn into the values that table columns hold and back again, without
 * opening a database. The first tests cover the text helpers for lists and UUIDs; the later ones
 * send records through getColumnValue and setColumnValue, which meet in a column number and a
 * StoredValue. Round trips show that the two directions agree, while fixed texts, such as the
 * base64 of uuidA, pin the stored form itself, which a change made in both directions would
 * otherwise slip past.
 */
#include "Database/SoundDatabaseStoredForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Corvane::SoundDatabaseStoredForm;
using ZubiProtocolMessage::SoundDatabase::Record;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using Stored = SoundDatabaseStoredForm::StoredValue;

namespace
{
// Takes ints because values such as 0x9a do not fit a signed char and would be refused as
// narrowing inside braces. Appending one char at a time keeps zero bytes, at which a C string
// would end.
std::string bytes (std::initializer_list<int> values)
{
    std::string b;
    for (int v : values)
        b += static_cast<char> (v);
    return b;
}

const std::string uuidA = bytes ({ 0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0, 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef });
// Its text contains both "/" and "+", the base64 symbols that uuidA's text does not reach.
const std::string uuidB = bytes ({ 0xff, 0xfe, 0xfd, 0xfc, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xfb });

// Moves just the listed columns into an empty record, so a field outside the list must still have
// its default in the result.
Record readBack (const Record& written, std::initializer_list<int> columns)
{
    Record read;
    for (int column : columns)
        SoundDatabaseStoredForm::setColumnValue (read, column, SoundDatabaseStoredForm::getColumnValue (written, column));
    return read;
}
} // namespace

TEST (SoundDatabaseStoredForm, TextListsEndEveryItemWithASemicolon)
{
    google::protobuf::RepeatedPtrField<std::string> genres;
    EXPECT_EQ (SoundDatabaseStoredForm::joinTextList (genres), "");
    *genres.Add() = "Pop";
    *genres.Add() = "Rock";
    EXPECT_EQ (SoundDatabaseStoredForm::joinTextList (genres), "Pop;Rock;");

    struct Case
    {
        std::string text;
        std::vector<std::string> items;
    };
    // Each ";" closes one item: "a;;b;" has three and gives "a", "" and "b", while "Pop;Rock" has
    // one and gives "Pop" alone.
    const Case cases[] = {
        { "Pop;Rock;", { "Pop", "Rock" } },
        { "a;;b;", { "a", "", "b" } },
        { "Pop;Rock", { "Pop" } }, // text after the last ";" is no item
        { "A;B;", { "A", "B" } }, // an item "A;B" does not survive the trip
        { "", {} },
        { ";", { "" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SoundDatabaseStoredForm::splitTextList (c.text), c.items) << c.text;

    google::protobuf::RepeatedPtrField<std::string> appended;
    *appended.Add() = "kept";
    SoundDatabaseStoredForm::splitTextList ("x;", &appended);
    EXPECT_EQ (appended.size(), 2) << "splitting appends";
}

TEST (SoundDatabaseStoredForm, UuidsAreTwentyFourBase64Characters)
{
    // Sixteen bytes are 128 bits, which take 22 base64 characters of 6 bits; two "=" fill the last
    // group up to 24.
    EXPECT_EQ (SoundDatabaseStoredForm::uuidToBase64 (std::string (16, '\0')), "AAAAAAAAAAAAAAAAAAAAAA==");
    EXPECT_EQ (SoundDatabaseStoredForm::uuidToBase64 (uuidA), "EjRWeJq83vABI0VniavN7w==");
    // A wrong length is answered with empty text, not an exception; 15 and 17 probe both sides of
    // 16.
    EXPECT_EQ (SoundDatabaseStoredForm::uuidToBase64 (std::string (15, 'x')), "");
    EXPECT_EQ (SoundDatabaseStoredForm::uuidToBase64 (std::string (17, 'x')), "");

    std::string out;
    for (const auto& uuid : { uuidA, uuidB, std::string (16, '\xff') })
    {
        ASSERT_TRUE (SoundDatabaseStoredForm::base64ToUuidBytes (SoundDatabaseStoredForm::uuidToBase64 (uuid), out));
        EXPECT_EQ (out, uuid);
    }

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
        std::string expected;
    };
    // Refusals differ in what they leave behind: after a wrong length the output is sixteen zero
    // bytes, after a bad character its content is left open. An "=" among the first 20 characters
    // is no error.
    const Case cases[] = {
        { "empty text is the null UUID", "", true, std::string (16, '\0') },
        { "23 characters", "EjRWeJq83vABI0VniavN7w=", false, std::string (16, '\0') },
        { "25 characters", "EjRWeJq83vABI0VniavN7w===", false, std::string (16, '\0') },
        { "'-' in the first 20", "EjRWeJq83vABI0Vn-avN7w==", false, {} },
        { "'_' in the first 20", "_jRWeJq83vABI0VniavN7w==", false, {} },
        { "'=' in the first 20 decodes as zero bits", "====================AA==", true, std::string (16, '\0') },
    };
    for (const auto& c : cases)
    {
        // Reset for each case, so sixteen zero bytes must come from the call and not from the case
        // before.
        out = "junk";
        EXPECT_EQ (SoundDatabaseStoredForm::base64ToUuidBytes (c.text, out), c.accepted) << c.what;
        // An empty expectation means that just the return value is checked for this case.
        if (! c.expected.empty())
        {
            EXPECT_EQ (out, c.expected) << c.what;
        }
    }
}

TEST (SoundDatabaseStoredForm, ReferenceUuidsKeepTheirOrderAndSkipBadPieces)
{
    google::protobuf::RepeatedPtrField<std::string> refs;
    *refs.Add() = uuidA;
    *refs.Add() = uuidB;
    const auto text = SoundDatabaseStoredForm::referenceUuidsToText (refs);
    // Two UUIDs of 24 characters, each closed by ";", make 2 * 25 = 50.
    EXPECT_EQ (text.size(), 50u);
    EXPECT_EQ (text, "EjRWeJq83vABI0VniavN7w==;//79/AABAgMEBQYHCAkK+w==;");

    // The stale entry is gone afterwards: this reader replaces the list, whereas splitTextList
    // adds to it.
    google::protobuf::RepeatedPtrField<std::string> back;
    *back.Add() = "stale";
    // The text now holds an empty piece, uuidA, "short" and uuidB. The empty piece is dropped
    // here, although base64ToUuidBytes alone reads empty text as the null UUID.
    SoundDatabaseStoredForm::textToReferenceUuids (";" + text.substr (0, 25) + "short;" + text.substr (25), &back);
    ASSERT_EQ (back.size(), 2);
    EXPECT_EQ (back[0], uuidA);
    EXPECT_EQ (back[1], uuidB);
}

TEST (SoundDatabaseStoredForm, ColumnValuesOfARecord)
{
    Record record;
    record.set_id (42);
    record.set_data_type (SD::DATA_TYPE_PERFORMANCE);
    auto& info = *record.mutable_info();
    info.set_uuid (uuidA);
    info.set_name ("Pad's");
    *info.add_genre() = "Pop";
    *info.add_genre() = "Rock";
    info.set_created_unix_time (1700000000);
    info.set_rating (5);
    info.set_collection_name ("Factory");
    info.set_is_in_program_bank (true);
    // The top bit is set to show the signed stored form: 0x80000001 is 2147483649, and less 2^32
    // that is -2147483647.
    info.set_bank_and_program (0x80000001u);
    info.set_write_protected (true);

    struct Case
    {
        int column;
        Stored expected;
    };
    // Flags become 1, an enum its number, and an unset text or list an empty string. Columns 29
    // and -1 do not exist and give a default StoredValue, not an error.
    const Case cases[] = {
        { SD::COLUMN_ID, std::int64_t { 42 } },
        { SD::COLUMN_UUID, std::string ("EjRWeJq83vABI0VniavN7w==") },
        { SD::COLUMN_DATA_TYPE, std::int64_t { 5 } },
        { SD::COLUMN_NAME, std::string ("Pad's") },
        { SD::COLUMN_GENRE, std::string ("Pop;Rock;") },
        { SD::COLUMN_TAG, std::string() },
        { SD::COLUMN_CREATED_DATE_TIME, std::int64_t { 1700000000 } },
        { SD::COLUMN_RATING, std::int64_t { 5 } },
        { SD::COLUMN_COLLECTION_NAME, std::string ("Factory") },
        { SD::COLUMN_IS_IN_PROGRAM_BANK, std::int64_t { 1 } },
        { SD::COLUMN_BANK_AND_PROGRAM, std::int64_t { -2147483647 } },
        { SD::COLUMN_WRITE_PROTECTED, std::int64_t { 1 } },
        { SD::COLUMN_NOTE, std::string() },
        { 29, Stored {} },
        { -1, Stored {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SoundDatabaseStoredForm::getColumnValue (record, c.column), c.expected) << "column " << c.column;

    // A UUID of the wrong length becomes empty text, a different value from the default
    // StoredValue of an unknown column.
    info.set_uuid (std::string (15, 'x'));
    EXPECT_EQ (SoundDatabaseStoredForm::getColumnValue (record, SD::COLUMN_UUID), Stored (std::string()));
}

TEST (SoundDatabaseStoredForm, StoredValuesReadBackIntoARecord)
{
    const auto read = [] (int column, const Stored& stored)
    {
        Record record;
        SoundDatabaseStoredForm::setColumnValue (record, column, stored);
        return record;
    };

    // Numbers outside the known types become DATA_TYPE_UNKNOWN instead of an invalid enum value.
    EXPECT_EQ (read (SD::COLUMN_DATA_TYPE, std::int64_t { 25 }).data_type(), SD::DATA_TYPE_UNKNOWN);
    EXPECT_EQ (read (SD::COLUMN_DATA_TYPE, std::int64_t { -1 }).data_type(), SD::DATA_TYPE_UNKNOWN);
    EXPECT_EQ (read (SD::COLUMN_DATA_TYPE, std::int64_t { 19 }).data_type(), SD::DATA_TYPE_WAVE_TABLE);

    EXPECT_EQ (read (SD::COLUMN_UUID, std::string()).info().uuid(), std::string (16, '\0')) << "empty text is the null UUID";
    EXPECT_EQ (read (SD::COLUMN_UUID, Stored {}).info().uuid(), std::string (16, '\0')) << "NULL is the null UUID";
    EXPECT_EQ (read (SD::COLUMN_UUID, std::string (23, 'A')).info().uuid(), "") << "23 characters give no UUID";
    // The info part is created even when the UUID text is refused, so has_info does not tell
    // whether the UUID is usable.
    EXPECT_TRUE (read (SD::COLUMN_UUID, std::string (23, 'A')).has_info());

    // The low 32 bits are kept, so -1 reads as 4294967295 and, further down, -2147483647 turns
    // back into 0x80000001.
    EXPECT_EQ (read (SD::COLUMN_RATING, std::int64_t { -1 }).info().rating(), 4294967295u);
    EXPECT_EQ (read (SD::COLUMN_RATING, std::string ("5")).info().rating(), 0u) << "text in an integer column reads as zero";
    EXPECT_EQ (read (SD::COLUMN_BANK_AND_PROGRAM, std::int64_t { -2147483647 }).info().bank_and_program(), 2147483649u);
    EXPECT_TRUE (read (SD::COLUMN_WRITE_PROTECTED, std::int64_t { 7 }).info().write_protected());
    EXPECT_FALSE (read (SD::COLUMN_IS_IN_PROGRAM_BANK, std::int64_t { 0 }).info().is_in_program_bank());
    EXPECT_EQ (read (SD::COLUMN_NAME, Stored {}).info().name(), "");
    EXPECT_EQ (read (SD::COLUMN_GENRE, std::string ("Pop;Rock")).info().genre_size(), 1);
}

TEST (SoundDatabaseStoredForm, PartialReadsFillOnlyTheirFields)
{
    Record written;
    written.set_id (9);
    written.set_data_type (SD::DATA_TYPE_PROGRAM);
    written.mutable_info()->set_name ("Lead");
    written.mutable_info()->set_rating (3);
    written.mutable_info()->set_author ("Someone");

    const Record nameAndRating = readBack (written, { SD::COLUMN_NAME, SD::COLUMN_RATING });
    EXPECT_EQ (nameAndRating.id(), 0);
    EXPECT_EQ (nameAndRating.data_type(), SD::DATA_TYPE_UNKNOWN);
    ZubiProtocolMessage::ObjectInfo expected;
    expected.set_name ("Lead");
    expected.set_rating (3);
    // Comparing serialised bytes also catches a field that was filled without being asked for,
    // such as the author.
    EXPECT_EQ (nameAndRating.info().SerializeAsString(), expected.SerializeAsString());

    const Record idAndType = readBack (written, { SD::COLUMN_ID, SD::COLUMN_DATA_TYPE });
    EXPECT_EQ (idAndType.id(), 9);
    EXPECT_EQ (idAndType.data_type(), SD::DATA_TYPE_PROGRAM);
    EXPECT_FALSE (idAndType.has_info());

    Record untouched;
    SoundDatabaseStoredForm::setColumnValue (untouched, 29, std::string ("x"));
    // Zero bytes means that not even an empty info part was created for the unknown column.
    EXPECT_EQ (untouched.ByteSizeLong(), 0u);
}

TEST (SoundDatabaseStoredForm, AWholeRecordSurvivesAllColumnsButTheUnstoredFields)
{
    Record written;
    written.set_id (1234567890123);
    written.set_data_type (SD::DATA_TYPE_WAVE_TABLE);
    written.add_reference_id (77);
    auto& info = *written.mutable_info();
    info.set_uuid (uuidB);
    info.set_name ("Name");
    info.set_original_file_path ("a/b.qxperf");
    *info.add_reference_uuid() = uuidA;
    *info.add_genre() = "G";
    *info.add_instrument_main_category() = "Bass";
    *info.add_instrument_sub_category() = "";
    info.set_author ("Author");
    *info.add_song_title() = "T1";
    *info.add_song_title() = "T2";
    *info.add_song_artist() = "Ar";
    info.set_created_unix_time (1);
    // Needs 40 bits, so a 32-bit step on the way would show.
    info.set_last_modified_unix_time (0xffffffffffull);
    info.set_last_accessed_unix_time (3);
    info.set_total_play_second (4000000000u);
    *info.add_tag() = "t";
    info.set_rating (2);
    info.set_collection_name ("C");
    info.set_index_in_collection (7);
    info.set_pcm_memory_size (8);
    info.set_system_memory_size (9);
    info.set_color_ahsv (0xFF19DDFFu);
    info.set_note ("N");
    info.set_is_in_program_bank (true);
    // Stored as -2, since 4294967294 less 2^32 is -2, and must come back unsigned.
    info.set_bank_and_program (0xfffffffeu);
    info.set_product ("P");
    *info.add_additional_type() = "Volume Lane";
    info.set_write_protected (true);
    info.set_product_version_major (1);

    Record read;
    // Visits columns 0 to 28; a column numbered 29 or above is covered here once this bound is
    // raised.
    for (int column = 0; column < 29; ++column)
        SoundDatabaseStoredForm::setColumnValue (read, column, SoundDatabaseStoredForm::getColumnValue (written, column));

    // Starts from the written record and clears the two fields without a column, so another field
    // that is set above but lost on the way fails the comparison.
    Record expected = written;
    expected.clear_reference_id();
    expected.mutable_info()->clear_product_version_major();
    EXPECT_EQ (read.SerializeAsString(), expected.SerializeAsString());
}
