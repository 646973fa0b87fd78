// The sound library's reads and queries against a real database file and real stored files.

#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

using namespace Corvane;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
// The length is passed explicitly because the bytes may contain zeros, at which a string built
// from the pointer alone would end.
std::string bytesOf (const Uuid& uuid) { return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size); }

// Gives a distinct UUID for each n from 0 to 255; larger numbers lose their upper bits in the cast
// and repeat. The fixed first byte keeps even n = 0 from being the null UUID.
Uuid uuidNumber (int n)
{
    Uuid::Bytes bytes {};
    bytes[0] = 0x10;
    bytes[15] = static_cast<std::uint8_t> (n);
    return Uuid (bytes);
}

/** The library open on a folder of its own, holding rows 1 to 6:
    row  data type    name  author  rating  collection  stored file
    1    program      A     Ann     1       Red         100 bytes
    2    program      B     Ann     2       Blue        200 bytes
    3    performance  C     Bob     3       Red         300 bytes
    4    performance  D     Bob     4       (none)      none
    5    scale        E     Ann     1       Green       50 bytes
    6    scale        E     Cy      1       Green       50 bytes */
class SoundLibraryQueriesTest : public ::testing::Test
{
protected:
    // The rows go into a new database in table order, so their IDs become 1 to 6 and equal the n
    // used for their UUIDs. The tests rely on both, so a row inserted in the middle would shift
    // the expected numbers everywhere.
    void SetUp() override
    {
        ASSERT_TRUE (library.open (folder.path().string()));
        const struct
        {
            SD::DataType type;
            const char* name;
            const char* author;
            std::uint32_t rating;
            const char* collection;
            int fileSize;
        } rows[] = {
            { SD::DATA_TYPE_PROGRAM, "A", "Ann", 1, "Red", 100 },      { SD::DATA_TYPE_PROGRAM, "B", "Ann", 2, "Blue", 200 },
            { SD::DATA_TYPE_PERFORMANCE, "C", "Bob", 3, "Red", 300 },  { SD::DATA_TYPE_PERFORMANCE, "D", "Bob", 4, "", -1 },
            { SD::DATA_TYPE_SCALE, "E", "Ann", 1, "Green", 50 },      { SD::DATA_TYPE_SCALE, "E", "Cy", 1, "Green", 50 },
        };
        int n = 0;
        for (const auto& row : rows)
        {
            ++n;
            SD::Record record;
            record.set_data_type (row.type);
            auto& info = *record.mutable_info();
            info.set_name (row.name);
            info.set_author (row.author);
            info.set_rating (row.rating);
            info.set_collection_name (row.collection);
            info.set_uuid (bytesOf (uuidNumber (n)));
            library.getDatabase()->writeRecord (record);
            // -1 means that no file is written, which leaves row 4 as a row without a stored file.
            // A size of 0 would still create an empty one.
            if (row.fileSize >= 0)
            {
                const auto path = library.getFilePathForUuid (uuidNumber (n));
                // The file stream does not create folders, so the parent must exist before the
                // write.
                std::filesystem::create_directories (std::filesystem::path (path).parent_path());
                std::ofstream (path, std::ios::binary) << std::string (static_cast<std::size_t> (row.fileSize), 'x');
            }
        }
    }

    // Runs before the folder member is destroyed, and also when an assertion in SetUp has failed.
    void TearDown() override { library.close(); }

    // The end of each range is exclusive: { 1, 3 } stands for rows 1 and 2, and { 5, 6 } for row 5
    // alone.
    static SoundLibraryBase::RowIdSet rows (std::initializer_list<std::pair<std::int64_t, std::int64_t>> ranges)
    {
        SoundLibraryBase::RowIdSet set;
        for (const auto& [first, end] : ranges)
            set.addRange (first, end);
        return set;
    }

    SoundLibrary& library = *SoundLibrary::getInstance();
    CorvaneTest::TemporaryFolder folder;
};
} // namespace

TEST_F (SoundLibraryQueriesTest, ManyRecordsAreReadFromRangesAndSingleRows)
{
    google::protobuf::RepeatedPtrField<SD::Record> records;
    // A range of two, a single row and a row that does not exist.
    ASSERT_TRUE (library.readMultipleRecords (rows ({ { 1, 3 }, { 5, 6 }, { 40, 41 } }), records));
    std::vector<std::string> names;
    for (const auto& record : records)
        names.push_back (record.info().name());
    EXPECT_EQ (names, (std::vector<std::string> { "A", "B", "E" }));
    // Row 5 comes third, after rows 1 and 2. Row 40 adds no record and does not make the call
    // fail.
    EXPECT_EQ (records.Get (2).id(), 5);

    records.Clear();
    EXPECT_FALSE (library.readMultipleRecords (SoundLibraryBase::RowIdSet(), records));
    EXPECT_TRUE (records.empty());
}

TEST_F (SoundLibraryQueriesTest, AnExampleRecordKeepsTheColumnsItsRowsShare)
{
    // 400 survives only when a single row is asked for. As soon as two rows are compared it drops
    // out, as the expected sets below show.
    const std::set<std::int32_t> asked { SD::COLUMN_AUTHOR, SD::COLUMN_RATING, SD::COLUMN_DATA_TYPE, 400 };
    // The example takes its name from the first row of the set. A missing first row fails the call
    // and clears the columns, even though row 1 exists in { 0, 2 }, while missing rows later in
    // the set are passed over.
    const struct
    {
        const char* what;
        SoundLibraryBase::RowIdSet ids;
        bool result;
        std::set<std::int32_t> kept;
        const char* name;
    } cases[] = {
        { "rating differs, author and type shared", rows ({ { 3, 5 } }), true, { SD::COLUMN_AUTHOR, SD::COLUMN_DATA_TYPE }, "C" },
        { "one row keeps every column", rows ({ { 2, 3 } }), true, asked, "B" },
        { "author differs", rows ({ { 5, 7 } }), true, { SD::COLUMN_DATA_TYPE, SD::COLUMN_RATING }, "E" },
        { "a span far past the table counts the rows there are", rows ({ { 3, 5 }, { 100, 4000000000000LL } }), true,
          { SD::COLUMN_AUTHOR, SD::COLUMN_DATA_TYPE }, "C" },
        { "empty set", {}, false, {}, "" },
        { "missing first row", rows ({ { 0, 2 } }), false, {}, "" },
    };
    for (const auto& c : cases)
    {
        // The call narrows the set in place, so each case needs a fresh copy.
        auto columns = asked;
        SD::Record example;
        EXPECT_EQ (library.getExampleRecord (c.ids, columns, example), c.result) << c.what;
        EXPECT_EQ (columns, c.kept) << c.what;
        EXPECT_EQ (example.info().name(), c.name) << c.what;
    }
}

TEST_F (SoundLibraryQueriesTest, RowsAreFoundByDataTypeAndUuid)
{
    SoundLibraryBase::RowIdSet found;
    ASSERT_TRUE (library.getIdsMatchingDataTypes ({ SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_SCALE }, found));
    // Boundaries come in pairs of first and exclusive end: 1, 3 are the programs in rows 1 and 2,
    // and 5, 7 the scales in rows 5 and 6.
    EXPECT_EQ (found.getBoundaries(), (std::vector<std::int64_t> { 1, 3, 5, 7 }));
    ASSERT_TRUE (library.getIdsMatchingDataTypes ({}, found));
    EXPECT_EQ (found.size(), 6u) << "no type is every row";

    // The 99 must be gone afterwards, since the result replaces what the vector held.
    std::vector<std::int64_t> ids { 99 };
    ASSERT_TRUE (library.getRowIdsForUuids ({ uuidNumber (4), uuidNumber (77), Uuid(), uuidNumber (1) }, ids));
    EXPECT_EQ (ids, (std::vector<std::int64_t> { 4, 0, 0, 1 })) << "in order, 0 where no row holds the UUID";
}

TEST_F (SoundLibraryQueriesTest, DistinctTextsAndCollectionNames)
{
    std::set<std::string> values;
    // Rows 1 and 2 are the programs, both by Ann, so two rows give one value.
    ASSERT_TRUE (library.getUniqueStringValues (SD::COLUMN_AUTHOR, values, SD::DATA_TYPE_PROGRAM));
    EXPECT_EQ (values, (std::set<std::string> { "Ann" }));
    values.clear();
    ASSERT_TRUE (library.getUniqueStringValues (SD::COLUMN_AUTHOR, values, 0));
    EXPECT_EQ (values, (std::set<std::string> { "Ann", "Bob", "Cy" })) << "type 0 is the whole table";
    values.clear();
    EXPECT_FALSE (library.getUniqueStringValues (29, values, 0)) << "no such column";
    EXPECT_TRUE (values.empty());

    std::vector<std::string> names;
    // Rows 1, 2, 5 and 6 hold Red, Blue, Green and Green. The result has each name once and in
    // alphabetical order, not in row order.
    ASSERT_TRUE (library.getCollectionNames ({ SD::DATA_TYPE_PROGRAM, SD::DATA_TYPE_SCALE }, names));
    EXPECT_EQ (names, (std::vector<std::string> { "Blue", "Green", "Red" }));
}

TEST_F (SoundLibraryQueriesTest, StorageSizeAddsTheStoredFilesOfTheRowsThereAre)
{
    // Starts at 7 to show that the call sets the total and does not add to it.
    std::uint64_t total = 7;
    EXPECT_TRUE (library.getStorageSize ({}, total));
    EXPECT_EQ (total, 0u) << "an empty set";

    // 100 + 200 + 300 + 50 = 650. The last range runs to the largest 64-bit number, so the call
    // must go by the rows present; counting through the IDs would not end in reasonable time.
    EXPECT_TRUE (library.getStorageSize (rows ({ { 1, 4 }, { 5, 6 }, { 50, std::numeric_limits<std::int64_t>::max() } }), total));
    EXPECT_EQ (total, 650u) << "rows 1 to 3 and 5; rows that do not exist add nothing";

    // Row 3 adds 300, then row 4 ends the sum. The total is left at the partial value, so callers
    // have to look at the result first.
    EXPECT_FALSE (library.getStorageSize (rows ({ { 3, 5 } }), total)) << "row 4 has no stored file";
    EXPECT_EQ (total, 300u) << "the sum up to the missing file";
}
