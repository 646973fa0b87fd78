// Collection files: one row per object-information record of their (type, records) payload pairs.
#include "StoredSoundLibrary.h"

#include "Database/SQLiteSession.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/CollectionFileCacheManager.h"
#include "Storage/StorageFileHeader.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Path.h>

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

using namespace Corvane;
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
// The maker's performance collection 3 and its item i.
const Uuid collection = ReservedUuid (0, ReservedUuid::performance, 3, ReservedUuid::bankValue).toUuid();
// Items share the collection's first three values and differ from it in the last one, so item (0),
// item (1) and so on are the UUIDs the rows of this collection are looked up by.
Uuid item (std::uint32_t i) { return ReservedUuid (0, ReservedUuid::performance, 3, i).toUuid(); }

class CollectionFileImportTest : public CorvaneTest::StoredSoundLibrary
{
protected:
    // The tests here import different bytes under one and the same collection UUID, so the
    // process-wide cache manager is dropped when a test ends and no collection file is carried
    // into the next.
    ~CollectionFileImportTest() override { delete CollectionFileCacheManager::getInstance(); }

    /** Payload pairs of (type name, information records); `declared` overrides a records
        payload's count when set. */
    struct Pair
    {
        std::string typeName;
        std::vector<std::string> names;
        // Any value from 0 up is taken as the count, so 0 can be declared too; -1 means the number
        // of names.
        int declared = -1;
    };

    // Builds the file in two passes over the pairs: the header with its counts has to stand before
    // the first string, and the strings must then follow in the order in which the header lists
    // their payloads.
    static std::string collectionBytes (const std::vector<Pair>& pairs)
    {
        ZubiProtocolMessage::FileInfo fileInfo;
        fileInfo.set_zubi_file_version (1);
        for (const auto& pair : pairs)
        {
            addPayloadInfo (fileInfo, pair.typeName, 0, static_cast<std::int32_t> (pair.names.size()));
            // The override changes the number in the header alone. With two names and declared = 1
            // the header says 2 contents and 1 record, while both records are still written below.
            addPayloadInfo (fileInfo, "ObjectInfo", 0, pair.declared >= 0 ? pair.declared : static_cast<std::int32_t> (pair.names.size()));
        }
        std::ostringstream bytes;
        // Runs on across the pairs, so item numbers belong to the file and not to a pair: after
        // P0, P1 and P2 (items 0 to 2) a second pair starts at item 3.
        std::uint32_t next = 0;
        CodedStreamOutput output;
        output.openStdStream (bytes);
        writeFileHeader (fileInfo, output);
        for (const auto& pair : pairs)
        {
            // All contents of a pair come before its records, matching the two payload entries
            // made for it above.
            for (std::size_t i = 0; i < pair.names.size(); ++i)
                output.writeString ("content");
            for (const auto& name : pair.names)
            {
                Info info;
                info.set_name (name);
                info.set_uuid (uuidToBinaryString (item (next++)));
                output.writeString (info.SerializeAsString());
            }
        }
        // Closed before the text is taken, so that the returned bytes are the finished file.
        output.close();
        return bytes.str();
    }

    /** Writes the bytes as the collection's file outside the library and imports it. */
    bool importCollection (const std::string& bytes, Result& result, bool dryRun = false)
    {
        // The file has to be named by the collection's UUID, so repeated imports in one test are
        // kept apart by their folder: drop-0, then drop-1.
        const auto path = folder.path() / "External" / ("drop-" + std::to_string (drops++)) / collection.toString();
        fs::create_directories (path.parent_path());
        // The stream is a temporary that closes at the end of this statement, which puts the whole
        // file on disk before the import opens it.
        std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
        Options options;
        options.path = Poco::Path (path.string());
        // The fixture's root receives the progress items, which a test can then read from
        // root.items.
        options.systemRoot = &root;
        options.dryRun = dryRun;
        return library.importFile (options, result);
    }

    // Tries the row ids 1 to 100 in turn and skips the gaps that replaced rows leave, so names
    // come in id order; a row with a higher id would not be listed.
    std::vector<std::string> rowNames()
    {
        std::vector<std::string> names;
        for (std::int64_t id = 1; id <= 100; ++id)
        {
            Record record;
            if (library.readRecord (id, record))
                names.push_back (record.info().name());
        }
        return names;
    }

    int drops = 0;
};
} // namespace

TEST_F (CollectionFileImportTest, EachPairGivesItsRowsUnderItsProgressItemUntilTheCountsDiffer)
{
    // The second pair declares one record for two contents. That mismatch ends the import there,
    // so the three performances are expected and no program.
    const auto bytes = collectionBytes ({ { "Performance", { "P0", "P1", "P2" } }, { "Program", { "G0", "G1" }, 1 } });

    Result dry;
    // The dry run goes first, while the library is still empty: it counts the file, and a row
    // count of 0 shows that it stored nothing.
    ASSERT_TRUE (importCollection (bytes, dry, true));
    EXPECT_EQ (dry.numPcmBankFilesImported, 1);
    EXPECT_EQ (rowCount(), 0);

    Result result;
    ASSERT_TRUE (importCollection (bytes, result));
    EXPECT_EQ (result.numPcmBankFilesImported, 1);
    EXPECT_EQ (result.numRecordsImported, 3);
    EXPECT_EQ (rowNames(), (std::vector<std::string> { "P0", "P1", "P2" }));
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        Record record;
        // Found by the UUID in the information record, with the data type that follows from the
        // pair's type name.
        ASSERT_TRUE (library.getDatabase()->readRecordByUuid (item (i), record)) << i;
        EXPECT_EQ (record.data_type(), SD::DATA_TYPE_PERFORMANCE);
    }
    EXPECT_TRUE (fs::exists (library.getFilePathForUuid (collection)));

    // Keeps the items whose name begins with "Importing " (rfind at position 0 is a prefix test)
    // and leaves out the one that counts files, so what remains is one item per imported type.
    std::vector<CorvaneTest::RecordingLibraryRoot::Item> items;
    for (const auto& entry : root.items)
        if (entry.name.rfind ("Importing ", 0) == 0 && entry.name.find ("Files") == std::string::npos)
            items.push_back (entry);
    ASSERT_EQ (items.size(), 1u);
    EXPECT_EQ (items[0].name, "Importing Performances");
    EXPECT_EQ (items[0].total, 3);
    // One step per record, adding up to the total of 3; the refused program pair has no item at
    // all.
    EXPECT_EQ (items[0].steps, (std::vector<std::int64_t> { 1, 1, 1 }));
    EXPECT_TRUE (items[0].removed);
}

TEST_F (CollectionFileImportTest, AnImportReplacesEveryRowOfTheCollectionAndNoOther)
{
    Result first;
    ASSERT_TRUE (importCollection (collectionBytes ({ { "Performance", { "Old0", "Old1", "Old2" } } }), first));
    const auto other = addSound ("Unrelated");

    // The new file holds fewer records: the third row of the earlier import must go too.
    Result second;
    ASSERT_TRUE (importCollection (collectionBytes ({ { "Performance", { "New0", "New1" } } }), second));
    EXPECT_EQ (second.numRecordsImported, 2);
    // Items 0 and 1 had rows before, yet their new rows count as imported, not updated, because
    // the old rows are removed first.
    EXPECT_EQ (second.numRecordsUpdated, 0);
    // Two new rows and the unrelated sound: 2 + 1 = 3. A leftover Old2 would make it 4.
    EXPECT_EQ (rowCount(), 3);
    Record gone;
    EXPECT_FALSE (library.getDatabase()->readRecordByUuid (item (2), gone));
    EXPECT_EQ (row (other).info().name(), "Unrelated");
    Record renamed;
    ASSERT_TRUE (library.getDatabase()->readRecordByUuid (item (1), renamed));
    EXPECT_EQ (renamed.info().name(), "New1");
}

TEST_F (CollectionFileImportTest, DamagedCollectionFilesAreRefusedWithoutHarm)
{
    const auto good = collectionBytes ({ { "Performance", { "P0", "P1", "P2" } } });
    // A fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 random (57);
    std::vector<std::string> damaged;
    // Cuts the good file at 0, 3, 6 and so on bytes, which covers the empty file and ends inside
    // the header as well as inside strings.
    for (std::size_t length = 0; length < good.size(); length += 3)
        damaged.push_back (good.substr (0, length));
    for (int i = 0; i < 40; ++i)
    {
        std::string noise (static_cast<std::size_t> (random() % 300), '\0');
        for (auto& c : noise)
            c = static_cast<char> (random());
        damaged.push_back (noise);
    }

    for (const auto& bytes : damaged)
    {
        Result result;
        // The answer is left unchecked on purpose of the loop below: what counts here is the state
        // of the rows, which add up in one library over all the damaged files.
        importCollection (bytes, result);
        // Whatever was taken is a whole, readable row of the collection.
        for (std::int64_t id = 1; id <= rowCount() + 10; ++id)
        {
            Record record;
            if (library.readRecord (id, record))
            {
                EXPECT_EQ (record.data_type(), SD::DATA_TYPE_PERFORMANCE);
            }
        }
    }
    // A truncated file is not a collection: its import fails and lists it as skipped in a folder.
    const auto dropFolder = folder.path() / "External" / "drop-bad";
    fs::create_directories (dropFolder);
    // Half of a good file under a valid collection name, so its content and not its name is the
    // reason for the skip.
    std::ofstream (dropFolder / collection.toString(), std::ios::binary) << good.substr (0, good.size() / 2);
    Options options;
    options.path = Poco::Path (dropFolder.string());
    options.systemRoot = &root;
    Result result;
    library.importFolder (options, result);
    EXPECT_EQ (result.skippedFiles, (std::vector<std::string> { collection.toString() }));
}

TEST_F (CollectionFileImportTest, ARefusedCommitLeavesTheCollectionsRowsAndFileAsTheyWere)
{
    const auto stored = collectionBytes ({ { "Performance", { "Old0", "Old1" } } });
    Result first;
    ASSERT_TRUE (importCollection (stored, first));
    const auto target = library.getFilePathForUuid (collection);
    // Taken after the first import and before the refusal is set, as the state the second import
    // must leave behind.
    const auto names = rowNames();

    // The refusal is static state of the session class, so it is set just before the import under
    // test and put back to 0 right after it, whether or not the import used it up.
    Corvane::SQLiteSession::refuseNextCommits (1);
    Result second;
    EXPECT_FALSE (importCollection (collectionBytes ({ { "Performance", { "New0", "New1", "New2" } } }), second));
    Corvane::SQLiteSession::refuseNextCommits (0);
    EXPECT_EQ (rowNames(), names);
    std::ifstream input (target, std::ios::binary);
    // Compares the whole file byte for byte. The refused import held three records and the stored
    // one two, so a replaced file cannot pass.
    EXPECT_EQ (std::string (std::istreambuf_iterator<char> (input), {}), stored) << "the collection's file went with a commit that never came";
    // Any second entry in the folder, such as a temporary or a backup copy of the file, would fail
    // here.
    for (const auto& entry : fs::directory_iterator (fs::path (target).parent_path()))
        EXPECT_EQ (entry.path().string(), target) << "nothing is left beside it";
}
