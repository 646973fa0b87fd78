// Sample-bank files imported into the sound library through the system root's bank manager.
#include "SampleBankBuilder.h"

#include "Database/SoundDatabase.h"
#include "File/FileSystem.h"
#include "File/HeldFolders.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "SampleBank/SampleBankManager.h"
#include "System/Context.h"
#include "Utility/ReservedUuid.h"

#include <Poco/Path.h>
#include <gtest/gtest.h>

#include <random>

#include <sys/stat.h>

using namespace Corvane;
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
// Each test works on its own storage and library below a temporary folder. The fixture listens to
// the library itself, so that tests can count the rows an import removes.
class ContextBankImportTest : public ::testing::Test, public SoundLibraryBase::Listener
{
protected:
    ContextBankImportTest()
    {
        // The file system must know its storage folder before the system root is built. The
        // library then opens with that root, and its folder must exist by then.
        EXPECT_TRUE (FileSystem::getInstance()->initialise ((folder.path / "storage").string(), true));
        context = std::make_unique<Context>();
        fs::create_directories (folder.path / "library");
        EXPECT_TRUE (library.open ((folder.path / "library").string(), context.get()));
        library.addListener (this);
        bank.owner = "User";
        bank.index = 5;
        bank.name = "My Bank";
        // Two multisamples at positions 0 and 1. Several tests shrink this list to one to see what
        // happens to the second row.
        bank.multiSamples = { { "Keys", { {} }, 0 }, { "Bass", { {} }, 0 } };
    }

    ~ContextBankImportTest() override
    {
        // The library is a single shared object that outlives the fixture, so the listener must be
        // taken off it. It is closed before the root is destroyed, because it was opened with a
        // pointer to that root.
        library.removeListener (this);
        library.close();
        context.reset();
    }

    /** Writes the bank below a drop folder and imports its metadata file. */
    bool importBank (SoundLibraryBase::ImportResult& result)
    {
        // The counter gives each import a new folder, drop-0 and then drop-1, so importing again
        // never writes over the files of the earlier import.
        const auto drop = (folder.path / ("drop-" + std::to_string (drops++))).string();
        bank.write (drop);
        return importFile (bank.metadataPath (drop), result);
    }

    bool importFile (const std::string& path, SoundLibraryBase::ImportResult& result)
    {
        SoundLibraryBase::ImportOptions options;
        options.path = Poco::Path (path);
        // The importer reaches the bank manager through this root, which is why tests can look for
        // the bank in the same context afterwards.
        options.systemRoot = context.get();
        return library.importFile (options, result);
    }

    /** The row of a multisample position of the bank, or an empty record. */
    SoundLibraryBase::Record rowOf (std::uint32_t position)
    {
        SoundLibraryBase::Record record;
        // The result of the read is ignored on purpose: with no such row the record stays empty,
        // and tests recognise that by its id of 0.
        library.getDatabase()->readRecordByUuid (ReservedUuid (2, ReservedUuid::multiSample, 5, position).toUuid(), record);
        return record;
    }

    std::int64_t rowCount()
    {
        // Starting at -1 keeps a failed query from looking like an empty table.
        std::int64_t rows = -1;
        library.getDatabase()->getSession()->selectInt64 ("SELECT COUNT(*) FROM SoundDatabase", rows);
        return rows;
    }

    // Adds up over all calls, so a test sets the counter to 0 just before the import it wants to
    // measure.
    void soundsRemoved (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rows) override { removed += rows.size(); }

    // Declared first and so destroyed last, after the root and everything else that may use files
    // below it.
    SampleBankTest::TemporaryFolder folder;
    std::unique_ptr<Context> context;
    SoundLibrary& library = *SoundLibrary::getInstance();
    SampleBankTest::BankBuilder bank;
    // The upper half holds 2 and the lower half the bank index 5, giving 131077. The same pair
    // makes up the bank's reserved UUIDs in these tests.
    const std::int32_t key = 2 << 16 | 5;
    std::uint64_t removed = 0;
    int drops = 0;
};
} // namespace

TEST_F (ContextBankImportTest, AUserBankGivesOneTaggedRowPerMultiSampleAndIsRegistered)
{
    SoundLibraryBase::ImportResult result;
    ASSERT_TRUE (importBank (result));
    // Only the metadata file is imported here, so one file is counted although the bank gives two
    // rows.
    EXPECT_EQ (result.numPcmBankFilesImported, 1);
    EXPECT_EQ (result.numRecordsImported, 2);
    EXPECT_TRUE (context->getSampleBankManager()->hasSampleBank (key));

    const std::vector<std::string> names { "Keys", "Bass" };
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        // The loop index serves three times: as the position in the reserved UUID, as the index in
        // the collection and as the place in the list of names.
        const auto record = rowOf (i);
        ASSERT_NE (record.id(), 0) << i;
        EXPECT_EQ (record.data_type(), SD::DATA_TYPE_MULTISAMPLE);
        EXPECT_EQ (record.info().name(), names[i]);
        EXPECT_EQ (record.info().collection_name(), "My Bank");
        EXPECT_EQ (record.info().index_in_collection(), i);
        ASSERT_EQ (record.info().tag_size(), 1);
        EXPECT_EQ (record.info().tag (0), "UserBank");
        ASSERT_EQ (record.info().reference_uuid_size(), 1);
        EXPECT_EQ (record.info().reference_uuid (0), uuidToBinaryString (ReservedUuid (2, ReservedUuid::multiSample, 5, i).toUuid()));
    }
}

TEST_F (ContextBankImportTest, ImportingABankAgainReplacesExactlyItsRows)
{
    SoundLibraryBase::ImportResult first;
    ASSERT_TRUE (importBank (first));

    // Another user bank's multisample and an ordinary sound stay.
    SoundLibraryBase::Record other;
    other.set_data_type (SD::DATA_TYPE_MULTISAMPLE);
    other.mutable_info()->set_name ("Other Bank Keys");
    other.mutable_info()->set_uuid (uuidToBinaryString (ReservedUuid (2, ReservedUuid::multiSample, 6, 0).toUuid()));
    // Written straight into the database, without a bank being registered. Its UUID differs from
    // the imported bank's only in the bank index, 6 instead of 5, so a removal that matched too
    // widely would take it.
    library.getDatabase()->writeRecord (other);
    ASSERT_EQ (rowCount(), 3);

    // The bank now holds one multisample: the second position's row must go.
    bank.multiSamples = { { "Piano", { {} }, 0 } };
    removed = 0;
    SoundLibraryBase::ImportResult second;
    ASSERT_TRUE (importBank (second));
    // Both old rows go, also the one at position 0 whose UUID the new multisample takes over. That
    // is why the new row counts as imported and not as updated.
    EXPECT_EQ (removed, 2u);
    EXPECT_EQ (second.numRecordsImported, 1);
    EXPECT_EQ (second.numRecordsUpdated, 0);
    // Three rows, less the two old ones, plus the new one.
    EXPECT_EQ (rowCount(), 2);
    EXPECT_EQ (rowOf (0).info().name(), "Piano");
    EXPECT_EQ (rowOf (1).id(), 0);
    SoundLibraryBase::Record kept;
    EXPECT_TRUE (library.getDatabase()->readRecordByUuid (ReservedUuid (2, ReservedUuid::multiSample, 6, 0).toUuid(), kept));
    auto* registered = context->getSampleBankManager()->findSampleBank (ReservedUuid::forSampleBank (2, 5).toUuid());
    ASSERT_NE (registered, nullptr);
    EXPECT_EQ (registered->getNumMultiSamples(), 1);
}

TEST_F (ContextBankImportTest, ABankWhoseMultiSamplesCarryTheirOwnUuidsIsReplacedRowByRow)
{
    // Own UUIDs share no prefix with the bank, so only the registered bank can name the old rows.
    const auto keys = Uuid::parseOrNull ("3f2a8c10-0b6e-4d1a-9c55-5a1e2b7c9d01");
    const auto bass = Uuid::parseOrNull ("81d4e7a2-66f0-4b3c-a0e9-c47f12d8b302");
    const auto piano = Uuid::parseOrNull ("c05b9e3d-2a71-4f86-8b1c-e9d36a40f503");
    // The reserved UUIDs of the other tests are replaced by unrelated ones, so rows can't be found
    // by computing them from the bank index.
    bank.multiSamples[0].uuid = keys;
    bank.multiSamples[1].uuid = bass;
    SoundLibraryBase::ImportResult first;
    ASSERT_TRUE (importBank (first));
    ASSERT_EQ (first.numRecordsImported, 2);

    // Another registered bank of own UUIDs keeps its row.
    SampleBankTest::BankBuilder other = bank;
    other.index = 6;
    other.name = "Other Bank";
    const auto otherKeys = Uuid::parseOrNull ("5e0c7b41-9d28-4a6f-b3e2-18f4c6a7d904");
    other.multiSamples = { { "Other Keys", { {} }, 0, otherKeys } };
    const auto otherDrop = (folder.path / "other").string();
    other.write (otherDrop);
    SoundLibraryBase::ImportResult otherResult;
    // This bank goes through a real import, so it is registered as well. The replacement below
    // must pick the rows of the right bank among two.
    ASSERT_TRUE (importFile (other.metadataPath (otherDrop), otherResult));
    ASSERT_EQ (rowCount(), 3);

    // The new list names neither of the old UUIDs, so nothing in the new file tells which rows are
    // outdated.
    bank.multiSamples = { { "Piano", { {} }, 0, piano } };
    removed = 0;
    SoundLibraryBase::ImportResult second;
    ASSERT_TRUE (importBank (second));
    EXPECT_EQ (removed, 2u);
    EXPECT_EQ (second.numRecordsImported, 1);
    EXPECT_EQ (rowCount(), 2);

    // Like rowOf, but for any UUID. A missing row again gives an empty record with id 0.
    const auto rowOfUuid = [this] (const Uuid& uuid)
    {
        SoundLibraryBase::Record record;
        library.getDatabase()->readRecordByUuid (uuid, record);
        return record;
    };
    EXPECT_EQ (rowOfUuid (keys).id(), 0);
    EXPECT_EQ (rowOfUuid (bass).id(), 0);
    EXPECT_EQ (rowOfUuid (piano).info().name(), "Piano");
    EXPECT_EQ (rowOfUuid (otherKeys).info().name(), "Other Keys");
}

TEST_F (ContextBankImportTest, DamagedBankFilesAreSkippedWithoutRowsOrRegistration)
{
    const auto drop = (folder.path / "good").string();
    // The whole bank is written once and only its metadata file is replaced later, so the PCM
    // files beside it stay intact.
    bank.write (drop);
    std::string good;
    {
        std::ifstream input (bank.metadataPath (drop), std::ios::binary);
        good.assign (std::istreambuf_iterator<char> (input), {});
    }
    ASSERT_FALSE (good.empty());

    // A fixed seed gives the same damage on every run, so a failure can be repeated.
    std::mt19937 random (57);
    std::vector<std::string> damaged;
    // Cuts the file at lengths 0, 7, 14 and so on, beginning with an empty file. The bound leaves
    // out the full length, so each of these is truly shortened.
    for (std::size_t length = 0; length < good.size(); length += 7)
        damaged.push_back (good.substr (0, length));
    for (int i = 0; i < 30; ++i)
    {
        std::string noise = good;
        // One byte is replaced. The new value can equal the old one by chance or fall where it
        // does no harm, so such a file may be accepted, and the checks below allow for that.
        noise[random() % noise.size()] = static_cast<char> (random());
        damaged.push_back (noise);
        std::string bytes (static_cast<std::size_t> (random() % 400), '\0');
        for (auto& c : bytes)
            c = static_cast<char> (random());
        damaged.push_back (bytes);
    }

    bool accepted = false;
    for (const auto& bytes : damaged)
    {
        {
            // The stream is a temporary that closes at the end of the statement, so all bytes are
            // in the file before the import reads it.
            std::ofstream (bank.metadataPath (drop), std::ios::binary | std::ios::trunc) << bytes;
        }
        SoundLibraryBase::ImportResult result;
        if (importFile (bank.metadataPath (drop), result))
            accepted = true;
        else
            EXPECT_EQ (result.numRecordsImported, 0);
        // Once a file has been accepted this stays true: later damaged files must not drop the
        // bank already registered. Until then no failed import may register one.
        EXPECT_EQ (context->getSampleBankManager()->hasSampleBank (key), accepted);
    }
    // Whatever was taken is a whole bank of the two multisamples (a mutation the verifier accepts).
    EXPECT_TRUE (rowCount() == 0 || rowCount() == 2) << rowCount();
}

TEST_F (ContextBankImportTest, ABankImportedAgainTakesThePlaceOfTheOldOneOnlyOnceItsRowsAreCommitted)
{
    // The bank's listeners (the performance pool among them) take the tree lock, which no thread
    // in the library's write may wait for.
    struct Watcher : SampleBankManager::Listener
    {
        explicit Watcher (SoundLibrary& soundLibrary) : library (soundLibrary) {}
        // Called while the old bank is being taken out, which is the moment to test: the library
        // must be out of its write, and the new bank's row must already be readable.
        void sampleBankWillBeRemoved (SampleBankManager&, const Uuid&) override
        {
            ++told;
            // Keeps a true value once seen, so a later call can't hide an earlier one made during
            // the write.
            toldInWrite = toldInWrite || library.isInWrite();
            std::int64_t rows = 0;
            library.getDatabase()->getSession()->selectInt64 ("SELECT COUNT(*) FROM SoundDatabase WHERE Name = 'Piano'", rows);
            newRowsThere = rows == 1;
        }
        SoundLibrary& library;
        int told = 0;
        bool toldInWrite = false;
        bool newRowsThere = false;
    } watcher (library);

    SoundLibraryBase::ImportResult first;
    ASSERT_TRUE (importBank (first));
    // Added after the first import, so the single call expected below belongs to the replacement.
    // It comes off again before the local watcher is destroyed.
    context->getSampleBankManager()->addListener (&watcher);
    bank.multiSamples = { { "Piano", { {} }, 0 } };
    SoundLibraryBase::ImportResult second;
    EXPECT_TRUE (importBank (second));
    context->getSampleBankManager()->removeListener (&watcher);
    EXPECT_EQ (watcher.told, 1);
    EXPECT_FALSE (watcher.toldInWrite);
    EXPECT_TRUE (watcher.newRowsThere);
}

TEST_F (ContextBankImportTest, ABankImportedWithItsFolderPlaysItsFilesFromTheLibraryOnceTheImportIsOver)
{
    // The walk's folder is gone after the import: held, it was named through a descriptor that
    // is closed by then; plain, it is deleted. A start would play the files in the library.
    bank.samples[0].source.caches = { { 0, 0, 64 } };
    // Both rounds import the same bank, so the second also replaces the bank registered by the
    // first. The counter still gives each its own folder.
    for (const bool held : { true, false })
    {
        SCOPED_TRACE (held ? "held folder" : "plain folder");
        const auto drop = (folder.path / ("walk-" + std::to_string (drops++))).string();
        bank.write (drop);
        SoundLibraryBase::ImportResult result;
        {
            auto walk = std::make_unique<HeldFolders> (FolderDescriptor::open (drop), drop);
            SoundLibraryBase::ImportOptions options;
            // The held case names the folder through the walk object and passes that object along.
            // In the plain case the walk exists too, but the importer isn't told of it.
            options.path = Poco::Path (held ? walk->getTopPath() : drop);
            options.systemRoot = context.get();
            options.heldFolders = held ? walk.get() : nullptr;
            ASSERT_TRUE (library.importFolder (options, result));
        }
        // The walk was destroyed at the end of the block above, and now the files go too, so
        // anything still reading from the dropped folder would show up below.
        fs::remove_all (drop);
        EXPECT_EQ (result.numPcmBankFilesImported, 3) << "the metadata, the PCM file and the precache file";

        auto registered = context->getSampleBankManager()->holdSampleBank (ReservedUuid::forSampleBank (2, 5).toUuid());
        ASSERT_NE (registered, nullptr);
        EXPECT_EQ (registered->getNumMultiSamples(), 2);
        const auto stored = library.getFilePathForUuid (ReservedUuid (2, ReservedUuid::pcmFile, 5, 0).toUuid());
        struct stat inLibrary {}, opened {};
        ASSERT_EQ (::stat (stored.c_str(), &inLibrary), 0) << stored;
        const int descriptor = registered->getPcmFileDescriptor (0);
        ASSERT_GE (descriptor, 0) << registered->getPcmFilePath (0);
        ASSERT_EQ (::fstat (descriptor, &opened), 0);
        // Device and inode numbers say whether two files are the same one, whatever path each was
        // opened by. Comparing paths would not prove that the open descriptor leads to the
        // library's file.
        EXPECT_TRUE (opened.st_dev == inLibrary.st_dev && opened.st_ino == inLibrary.st_ino) << registered->getPcmFilePath (0);
        EXPECT_GT (context->getSampleBankMemorySize (ReservedUuid::forSampleBank (2, 5).toUuid()), 0u) << "its precache file's size";
    }
}
