/*
 * Each test lays out folders, files or rows on disk, opens the sound library on that folder and
 * then checks what the library reports and what the disk holds. The fixture joins three things for
 * every test: the one shared library instance, a temporary folder as its root, and a recording
 * root object that supplies bank sizes. Several tests open the library twice, because the first
 * open creates the database they need to fill and the second has to react to what was put there.
 * Files that should influence an open, such as preferences or a damaged database, must be in place
 * before that open.
 */
#include "Catalogue/GenericDescriptors.h"
#include "Database/SQLiteSession.h"
#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "Library/DatabaseObject.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Storage/ObjectDescription.h"
#include "Storage/ObjectFile.h"
#include "Storage/StorableServerObject.h"
#include "Utility/ReservedUuid.h"

#include "Database/SoundList.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include "RecordingLibraryRoot.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace Corvane;
namespace fs = std::filesystem;

namespace
{
// A stored set list, enough to give a row its file.
class StoredList : public StorableServerObject<ZubiProtocolMessage::SoundList, DatabaseObject<ServerObject>, 0>
{
public:
    StoredList() : StorableServerObject ("List") {}
    const std::int32_t* getDatabaseDataTypes() const override
    {
        // Only a pointer is handed back, with no length, so the trailing 0 marks the end of the
        // list.
        static const std::int32_t types[] = { ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST, 0 };
        return types;
    }
    void writeToMessage (ZubiProtocolMessage::SoundList& message) override { message.set_name ("List"); }
    void readFromMessage (const ZubiProtocolMessage::SoundList&) override {}
};

class SoundLibraryOpeningTest : public ::testing::Test
{
protected:
    // A destructor's body runs before the members are destroyed, so the library closes while root
    // and folder still exist. The library is a singleton that outlives the test, and without this
    // close it would carry an open database into the next one.
    ~SoundLibraryOpeningTest() override { library.close(); }

    // Can be called again within a test. The same root object is passed each time, so sizes set on
    // it between two calls are there for the later open.
    bool open() { return library.open (folder.path().string(), &root); }
    fs::path internal() const { return folder.path() / "Internal"; }
    fs::path sampleCollections() const { return internal() / "Collections" / "Sample"; }

    SoundLibrary& library = *SoundLibrary::getInstance();
    CorvaneTest::TemporaryFolder folder;
    CorvaneTest::RecordingLibraryRoot root;
};
} // namespace

TEST_F (SoundLibraryOpeningTest, AnEmptyRootGetsItsDataFoldersAndDatabaseAndNoCollections)
{
    ASSERT_TRUE (open());
    // The data folders run from 00 to FF in upper-case hex. The buffer takes two digits and the
    // terminator, so i = 255 gives "FF" and fits exactly.
    for (unsigned i = 0; i < 256; ++i)
    {
        char name[3];
        std::snprintf (name, sizeof (name), "%02X", i);
        ASSERT_TRUE (fs::is_directory (internal() / "Database" / "Data" / name)) << name;
    }
    EXPECT_TRUE (fs::exists (internal() / "Database" / "corvane.db"));
    std::vector<std::string> indexes;
    library.getDatabase()->getIndexNames (indexes);
    EXPECT_EQ (indexes.size(), 10u);
    EXPECT_TRUE (library.getSampleCollections().empty());
    // Opening alone must not create the preferences file.
    EXPECT_FALSE (fs::exists (internal() / "SoundLibrary.preferences"));

    // Opening the file again with recreate empties a filled table and keeps its indexes.
    StoredList list;
    // A row has to exist first, otherwise the count of 0 after the recreate would prove nothing.
    ASSERT_GT (list.writeToDatabase (0, nullptr), 0);
    library.openDatabase (true);
    // Starts at -1 so that a query that never sets the value cannot pass for an empty table.
    std::int64_t rows = -1;
    library.getDatabase()->getSession()->selectInt64 ("SELECT COUNT(*) FROM SoundDatabase", rows);
    EXPECT_EQ (rows, 0);
    // Emptied so that the second count of 10 comes from this call alone and not from names left by
    // the first.
    indexes.clear();
    library.getDatabase()->getIndexNames (indexes);
    EXPECT_EQ (indexes.size(), 10u);
}

TEST_F (SoundLibraryOpeningTest, CollectionFoldersAreRegisteredByTheirNames)
{
    // Only the first two names have the full form of two digits, a dash and four digits. "1-0001"
    // is a digit short and "01" has no second part, so two collections are expected below.
    for (const auto* name : { "01-000A", "00-0002", "1-0001", "01" })
        fs::create_directories (sampleCollections() / name);
    // The name is well formed, but the folder lies beside the sample folder and must not count as
    // a sample collection.
    fs::create_directories (sampleCollections().parent_path() / "Performance" / "00-0001");

    // Both parts of a folder name are read as hex: "01-000A" belongs to bank 1, 0x000A, and
    // "00-0002" to bank 0, 0x0002.
    const auto withPcm = ReservedUuid::forSampleBank (1, 0x000A).toUuid();
    const auto withoutPcm = ReservedUuid::forSampleBank (0, 0x0002).toUuid();
    root.ramSizes[withPcm] = 4096; // only this one has a monolithic PCM file

    // The collection's name is its first multisample's.
    {
        // This first open provides the database that the multisample's row is written to. The
        // collection name is checked only after the second open, which finds the row in place.
        ASSERT_TRUE (open());
        ZubiProtocolMessage::SoundDatabase::Record record;
        record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_MULTISAMPLE);
        // The row belongs to the bank because it shares the numbers 1 and 0x000A with it; the
        // final 0 makes it the first multisample.
        record.mutable_info()->set_uuid (uuidToBinaryString (ReservedUuid (1, ReservedUuid::multiSample, 0x000A, 0).toUuid()));
        record.mutable_info()->set_collection_name ("Keys");
        library.getDatabase()->writeRecord (record);
    }
    ASSERT_TRUE (open());

    const auto collections = library.getSampleCollections();
    ASSERT_EQ (collections.size(), 2u);
    const auto& keys = collections.at (withPcm);
    EXPECT_EQ (keys.name, "Keys");
    EXPECT_EQ (keys.ownerName, "Pellin");
    EXPECT_EQ (keys.storageSizeBytes, 1234u);
    EXPECT_EQ (keys.ramSizeBytes, 4096u);
    EXPECT_TRUE (keys.preload);
    const auto& plain = collections.at (withoutPcm);
    // No multisample row was written for this bank, so its name stays empty.
    EXPECT_EQ (plain.name, "");
    EXPECT_EQ (plain.ownerName, "Zubi");
    EXPECT_FALSE (plain.preload) << "a bank without a monolithic PCM file is not preloaded";
    EXPECT_EQ (plain.ramSizeBytes, 0u);

    // Once the banks are loaded, their sample memory is the bank manager's.
    root.loadedSizes[withPcm] = 8192;
    // 8192 differs from the 4096 set earlier, so the result shows which source was used. The other
    // bank has no loaded size and still reports 0.
    library.attachSampleBanks (root);
    const auto attached = library.getSampleCollections();
    EXPECT_EQ (attached.at (withPcm).ramSizeBytes, 8192u);
    EXPECT_EQ (attached.at (withoutPcm).ramSizeBytes, 0u);
}

TEST_F (SoundLibraryOpeningTest, ThePreferencesFileSetsPreloadFlagsWithoutBeingWrittenAgain)
{
    const auto bank = ReservedUuid::forSampleBank (0, 0x0003).toUuid();
    // No folder is made for this one, so it exists only as an entry in the preferences file.
    const auto unknown = ReservedUuid::forSampleBank (2, 0x0099).toUuid();
    fs::create_directories (sampleCollections() / "00-0003");
    // A bank with a RAM size is preloaded by default, as the last check of this test shows. The
    // false found after the first open must therefore come from the file.
    root.ramSizes[bank] = 100;

    ZubiProtocolMessage::SoundLibraryPreferences stored;
    for (const auto& uuid : { bank, unknown })
    {
        auto* entry = stored.add_preload_collection();
        entry->set_uuid (uuidToBinaryString (uuid));
        entry->set_preload (false);
    }
    // Adapter that lets ObjectFile write a ready-made message: writing copies the message out, and
    // reading is never needed.
    struct File : TypedStorableObjectBase<ZubiProtocolMessage::SoundLibraryPreferences, StorableObjectBase>
    {
        ZubiProtocolMessage::SoundLibraryPreferences message;
        void writeToMessage (ZubiProtocolMessage::SoundLibraryPreferences& m) override { m = message; }
        void readFromMessage (const ZubiProtocolMessage::SoundLibraryPreferences&) override {}
    } file;
    file.message = stored;
    const auto path = (internal() / "SoundLibrary.preferences").string();
    fs::create_directories (internal());
    ASSERT_TRUE (ObjectFile::writeToFile (file, path, nullptr));
    const auto before = CorvaneTest::TemporaryFolder::readFile (path);

    ASSERT_TRUE (open());
    EXPECT_FALSE (library.getSampleCollections().at (bank).preload);
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (path), before) << "applying the file does not write it";

    // A later call writes it, even without a change; the unknown collection's entry goes.
    EXPECT_TRUE (library.setSampleCollectionPreload (bank, false));
    // The flag was already false, so the bytes differ because the entry for the unknown collection
    // is dropped: two entries become one.
    EXPECT_NE (CorvaneTest::TemporaryFolder::readFile (path), before);
    EXPECT_TRUE (library.setSampleCollectionPreload (bank, true));
    ZubiProtocolMessage::SoundLibraryPreferences written;
    // Counterpart of File that copies the message read into the target. The pointer starts as null
    // and must be set before the read.
    struct Reader : TypedStorableObjectBase<ZubiProtocolMessage::SoundLibraryPreferences, StorableObjectBase>
    {
        ZubiProtocolMessage::SoundLibraryPreferences* into = nullptr;
        void writeToMessage (ZubiProtocolMessage::SoundLibraryPreferences&) override {}
        void readFromMessage (const ZubiProtocolMessage::SoundLibraryPreferences& m) override { *into = m; }
    } reader;
    reader.into = &written;
    ASSERT_TRUE (ObjectFile::readFromFile (reader, path, nullptr));
    ASSERT_EQ (written.preload_collection_size(), 1);
    EXPECT_EQ (written.preload_collection (0).uuid(), uuidToBinaryString (bank));
    EXPECT_TRUE (written.preload_collection (0).preload());

    // A damaged file is skipped: the library opens with the flags the folders gave.
    std::ofstream (path, std::ios::binary | std::ios::trunc) << "damaged";
    // The file no longer holds readable flags, so preload is true because the bank has a RAM size
    // of 100.
    ASSERT_TRUE (open());
    EXPECT_TRUE (library.getSampleCollections().at (bank).preload);
}

TEST_F (SoundLibraryOpeningTest, NegativeColoursBecomeTheirUnsignedValueInRowAndFile)
{
    ASSERT_TRUE (open());
    StoredList list;
    const auto id = list.writeToDatabase (0, nullptr);
    ASSERT_GT (id, 0);
    const auto path = library.getFilePathForUuid (list.getLoadedUuid());
    // Plain SQL puts the negative number straight into the row. The next open has to add 2^32 to
    // it: -16777216 + 4294967296 = 4278190080.
    library.getDatabase()->getSession()->execute ("UPDATE SoundDatabase SET Color=-16777216 WHERE ID=" + std::to_string (id));

    ASSERT_TRUE (open());
    std::int64_t colour = 0;
    library.getDatabase()->getSession()->selectInt64 ("SELECT Color FROM SoundDatabase WHERE ID=" + std::to_string (id), colour);
    EXPECT_EQ (colour, 4278190080);
    ZubiProtocolMessage::ObjectInfo info;
    // The stored file is read without the database, which shows that the open corrected it along
    // with the row.
    ASSERT_TRUE (readObjectInfoFromFile (path, info));
    EXPECT_EQ (info.color_ahsv(), 4278190080u);
}

TEST_F (SoundLibraryOpeningTest, ADamagedDatabaseIsSetAsideAndTheLibraryOpensWithANewOne)
{
    fs::create_directories (internal() / "Database");
    // 4096 times 'x' has no SQLite header, so the file exists but cannot be used as a database.
    std::ofstream (internal() / "Database" / "corvane.db", std::ios::binary) << std::string (4096, 'x');
    std::string error;
    ASSERT_TRUE (library.open (folder.path().string(), &root, &error)) << error;
    EXPECT_EQ (library.getDatabase()->getNumRows(), 0u);
    std::vector<std::string> setAside;
    for (const auto& entry : fs::directory_iterator (internal() / "Set Aside"))
        setAside.push_back (entry.path().filename().string());
    ASSERT_EQ (setAside.size(), 1u);
    // The rest of the name is left open. rfind with position 0 can match only at the start, so
    // this is a prefix test.
    EXPECT_EQ (setAside.front().rfind ("corvane-damaged ", 0), 0u) << setAside.front();
    std::ifstream kept (internal() / "Set Aside" / setAside.front(), std::ios::binary);
    // The damaged file must be kept byte for byte, not emptied or replaced.
    EXPECT_EQ (std::string (std::istreambuf_iterator<char> (kept), {}), std::string (4096, 'x'));
}

TEST_F (SoundLibraryOpeningTest, ADatabaseThatCannotBeOpenedIsReportedAndLeavesTheLibraryClosed)
{
    // A file where the database's folder should be: nothing damaged to set aside.
    fs::create_directories (internal());
    // With a regular file named "Database", no path below it can be created, so the open has to
    // fail instead of starting a new database.
    std::ofstream (internal() / "Database", std::ios::binary) << "not a folder";
    std::string error;
    EXPECT_FALSE (library.open (folder.path().string(), &root, &error));
    EXPECT_NE (error.find ("corvane.db"), std::string::npos) << error;
    EXPECT_EQ (library.getDatabase(), nullptr);
    // The UUID is well formed, so the empty path comes from the library being closed.
    EXPECT_TRUE (library.getFilePathForUuid (Uuid::parseOrNull ("01234567-89ab-4def-8123-456789abcdef")).empty());
}
