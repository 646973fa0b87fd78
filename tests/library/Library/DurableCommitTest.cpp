// The library's writes and the disk: a write returns only once the log holding its commit is
// synced, and touches no stored file that its commit lets go (renamed aside, replaced, removed)
// before that, but for a deleted bank's folder, which keeps its files aside; a commit whose sync
// fails is reported.

#include "Utility/ReservedUuid.h"

#include "JournalSyncGate.h"
#include "StoredSoundLibrary.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <thread>

namespace CorvaneTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace std::chrono_literals;
using Corvane::ReservedUuid;

/** One write of the library and what shows it. */
struct Write
{
    const char* name;
    /** Runs the write; its answer. */
    std::function<bool()> run;
    /** Whether its commit is in (a reader sees it). */
    std::function<bool()> committed;
    /** The stored files it lets go or replaces, as text. */
    std::function<std::string()> files;
};

std::string contentOf (const fs::path& path)
{
    std::error_code error;
    if (! fs::exists (path, error))
        return "(none)";
    std::ifstream input (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (input), {} };
}

/** A bank's file in its folder, or where its folder waits while the bank's deletion is not yet on
    the disk (below the collections folder's ".Removing"). */
fs::path keptBankFile (const fs::path& file)
{
    std::error_code error;
    if (fs::exists (file, error))
        return file;
    const auto bankFolder = file.parent_path();
    const auto collections = bankFolder.parent_path().parent_path();
    for (fs::directory_iterator entry (collections / ".Removing", error), end; ! error && entry != end; entry.increment (error))
        if (const auto aside = entry->path() / bankFolder.parent_path().filename() / bankFolder.filename() / file.filename(); fs::exists (aside))
            return aside;
    return file;
}

class DurableCommitTest : public StoredSoundLibrary
{
protected:
    std::string nameOf (std::int64_t id)
    {
        Record record;
        return library.readRecord (id, record) ? record.info().name() : std::string();
    }

    bool hasRow (std::int64_t id)
    {
        Record record;
        return library.readRecord (id, record);
    }

    JournalSyncGate gate;
};
} // namespace

TEST_F (DurableCommitTest, AWriteReturnsAndTouchesItsFilesOnlyOnceItsCommitIsSynced)
{
    const auto deleted = makeInfo ("Deleted");
    const auto deletedId = addSound (deleted);
    const auto edited = makeInfo ("Edited");
    const auto editedId = addSound (edited);
    const auto tagged = makeInfo ("Tagged");
    const auto taggedId = addSound (tagged);
    const auto replaced = makeInfo ("Replaced");
    const auto replacedId = addSound (replaced);
    const auto added = makeInfo ("Added");

    const auto bank = ReservedUuid::forSampleBank (2, 7).toUuid();
    const auto bankFolder = fs::path (Corvane::getReservedUuidFolder (library.getCollectionsFolder(), bank));
    fs::create_directories (bankFolder);
    std::ofstream (bankFolder / "samples.pcm") << "pcm";
    Record multiSample;
    multiSample.set_data_type (SD::DATA_TYPE_MULTISAMPLE);
    multiSample.mutable_info()->set_name ("Grand");
    multiSample.mutable_info()->set_collection_name ("User Bank");
    multiSample.mutable_info()->set_uuid (Corvane::uuidToBinaryString (ReservedUuid (2, ReservedUuid::multiSample, 7, 0).toUuid()));
    library.getDatabase()->writeRecord (multiSample);
    const auto multiSampleId = library.getDatabase()->getLastInsertRowId();
    ASSERT_TRUE (Corvane::JournalSyncer::waitForCommitsOfThisThread());

    const std::vector<Write> writes {
        { "a delete", [&] { return library.deleteSound (std::vector<std::int64_t> { deletedId }); },
          [&] { return ! hasRow (deletedId); }, [&] { return contentOf (pathOf (deleted)); } },
        { "a rename", [&] {
              Record example;
              example.mutable_info()->set_name ("Renamed");
              return library.updateMetadata (Corvane::SoundLibraryBase::toRowIdSet ({ editedId }), { SD::COLUMN_NAME }, example);
          },
          [&] { return nameOf (editedId) == "Renamed"; }, [&] { return contentOf (pathOf (edited)); } },
        { "a tag", [&] { return library.addTag (Corvane::SoundLibraryBase::toRowIdSet ({ taggedId }), { "Warm" }); },
          [&] { return row (taggedId).info().tag_size() == 1; }, [&] { return contentOf (pathOf (tagged)); } },
        { "an import over a stored sound", [&] {
              auto changed = replaced;
              changed.set_name ("Replaced again");
              Options options;
              Result result;
              return library.importFromBuffer (soundBytes (changed, "Other list"), options, result);
          },
          [&] { return nameOf (replacedId) == "Replaced again"; }, [&] { return contentOf (pathOf (replaced)); } },
        { "an import of a new sound", [&] {
              Options options;
              Result result;
              return library.importFromBuffer (soundBytes (added), options, result);
          },
          [&] {
              Corvane::Uuid uuid;
              Corvane::uuidFromBinaryString (added.uuid(), uuid);
              Record record;
              return library.getDatabase()->readRecordByUuid (uuid, record);
          },
          [] { return std::string(); } },
        // A bank's folder waits aside from before its rows' commit until that commit is synced.
        { "a sample bank's deletion", [&] { return library.deleteSampleCollection (&root, bank); },
          [&] { return ! hasRow (multiSampleId); }, [&] { return contentOf (keptBankFile (bankFolder / "samples.pcm")); } },
    };

    for (const auto& write : writes)
    {
        SCOPED_TRACE (write.name);
        const auto before = write.files();
        gate.close();
        const auto syncs = gate.getSyncsBegun();
        auto answer = std::async (std::launch::async, write.run);
        // Let go before the answer is waited for, also when the test fails here.
        const struct Release
        {
            JournalSyncGate& gate;
            ~Release() { gate.release(); }
        } releaseAtEnd { gate };

        // Its commit is in and its sync held: it has not returned, and its files are as they were.
        // (No reader sees the commit before its sync either: it is read once the answer came.)
        ASSERT_TRUE (gate.waitForSyncs (syncs + 1));
        EXPECT_EQ (answer.wait_for (100ms), std::future_status::timeout) << "returned before its commit was synced";
        EXPECT_EQ (write.files(), before);

        gate.release();
        EXPECT_TRUE (answer.get());
        EXPECT_TRUE (write.committed());
        if (! before.empty())
        {
            EXPECT_NE (write.files(), before);
        }
    }
}

TEST_F (DurableCommitTest, ADeleteWhoseSyncFailsIsReportedAndPutsItsRowBack)
{
    const auto info = makeInfo ("Kept file");
    const auto id = addSound (info);
    const auto bytes = contentOf (pathOf (info));
    ASSERT_TRUE (Corvane::JournalSyncer::waitForCommitsOfThisThread());

    gate.failNextSync();
    EXPECT_FALSE (library.deleteSound (std::vector<std::int64_t> { id }));
    EXPECT_TRUE (hasRow (id)) << "an error leaves the library as it was";
    EXPECT_EQ (contentOf (pathOf (info)), bytes);

    // Both commits are in the log: the start finds the row with its file.
    library.close();
    ASSERT_TRUE (library.open (folder.path().string(), &root));
    EXPECT_TRUE (hasRow (id));
    EXPECT_EQ (contentOf (pathOf (info)), bytes);
}
} // namespace CorvaneTest
