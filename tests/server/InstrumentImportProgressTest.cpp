// What a client of the instrument program sees in "Progress" while the sound library imports:
// the items of a large file's check and copy, and one item a level of a folder walk, each there
// while its work runs.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"
#include "WaitFor.h"

#include "Library/SoundLibrary.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;

using Snapshot = std::set<std::string>;

/** Reads the names of the "Progress" folder's items over and over on a connection of its own,
    keeping every set of names that differs from the one before. */
class ProgressWatcher
{
public:
    explicit ProgressWatcher (std::unique_ptr<InstrumentConnection> watching) : client (std::move (watching))
    {
        thread = std::thread (
            [this]
            {
                while (! done.load())
                    look();
                look();
            });
    }

    /** Ends the watch, once the folder has no item left (or after the deadline); the sets seen. */
    std::vector<Snapshot> finish()
    {
        CorvaneTest::waitFor (
            [this]
            {
                const std::lock_guard lock (mutex);
                return ! seen.empty() && seen.back().empty();
            });
        done = true;
        thread.join();
        return seen;
    }

private:
    void look()
    {
        // One digest lists the items as they are at one moment; their names are asked once each.
        const auto folder = client->digest ("|Progress");
        Snapshot names;
        for (const auto id : folder.child_id())
        {
            auto known = namesById.find (id);
            if (known == namesById.end())
            {
                GetDigestRequest request;
                request.mutable_object_path()->set_id (id);
                GetDigestResponse response;
                client->objects().GetDigest (request, &response, InstrumentConnection::deadlineMs);
                if (response.result() != RESULT_OK)
                    continue;
                known = namesById.emplace (id, response.name()).first;
            }
            names.insert (known->second);
        }
        const std::lock_guard lock (mutex);
        if (seen.empty() || seen.back() != names)
            seen.push_back (std::move (names));
    }

    std::unique_ptr<InstrumentConnection> client;
    std::map<std::int64_t, std::string> namesById;
    std::mutex mutex;
    std::vector<Snapshot> seen;
    std::atomic<bool> done { false };
    std::thread thread;
};

class InstrumentImportProgressTest : public RunningInstrument
{
protected:
    /** Far above the size that shows progress: the check and the copy take long enough to be seen. */
    static constexpr std::size_t largeSize = 24u << 20;

    void putLargeSound (const fs::path& path, const std::string& name)
    {
        fs::create_directories (path.parent_path());
        std::ofstream (path, std::ios::binary | std::ios::trunc)
            << StoredSoundFolder::makeSetList (name, Corvane::SoundLibrary::makeTimeBasedUuid(), largeSize);
    }

    static bool anyHolds (const std::vector<Snapshot>& seen, const std::string& name)
    {
        return std::any_of (seen.begin(), seen.end(), [&] (const Snapshot& names) { return names.count (name) != 0; });
    }

    static std::string level (const std::string& folder) { return "Importing Files In \"" + folder + "\""; }
};
} // namespace

TEST_F (InstrumentImportProgressTest, ALargeFileShowsItsCheckAndItsCopyWhileTheyRun)
{
    const auto file = dataFolder() / "External" / "big.bin";
    putLargeSound (file, "Big");
    ProgressWatcher watcher (connect ("watcher"));

    auto importer = connect ("importer");
    ImportFileRequest request;
    request.set_path (file.string());
    ImportFileResponse response;
    importer->sounds().ImportFile (request, &response, InstrumentConnection::deadlineMs);
    ASSERT_EQ (response.result(), RESULT_OK);
    EXPECT_EQ (response.num_records_imported(), 1);

    const auto seen = watcher.finish();
    EXPECT_TRUE (anyHolds (seen, "Checking files"));
    EXPECT_TRUE (anyHolds (seen, "Copying file"));
    ASSERT_FALSE (seen.empty());
    EXPECT_EQ (seen.back(), Snapshot()) << "every item goes";
}

TEST_F (InstrumentImportProgressTest, AFolderWalkShowsOneItemForTheLevelItIsIn)
{
    const auto drop = dataFolder() / "External" / "Drop";
    putLargeSound (drop / "a.bin", "A");
    putLargeSound (drop / "one" / "b.bin", "B");
    putLargeSound (drop / "two" / "c.bin", "C");
    ProgressWatcher watcher (connect ("watcher"));

    auto importer = connect ("importer");
    ImportFolderRequest request;
    request.set_path (drop.string());
    ImportFolderResponse response;
    importer->sounds().ImportFolder (request, &response, InstrumentConnection::deadlineMs);
    ASSERT_EQ (response.result(), RESULT_OK);
    EXPECT_EQ (response.num_files_imported(), 3);

    const auto seen = watcher.finish();
    EXPECT_TRUE (anyHolds (seen, level ("one")));
    EXPECT_TRUE (anyHolds (seen, level ("two")));
    EXPECT_TRUE (anyHolds (seen, "Copying file"));
    // The folders' own levels come after the folder's files, one after the other, inside its level.
    bool topAlone = false;
    for (const auto& names : seen)
    {
        const bool one = names.count (level ("one")) != 0, two = names.count (level ("two")) != 0;
        EXPECT_FALSE (one && two) << "both levels at once";
        if (one || two)
        {
            EXPECT_EQ (names.count (level ("Drop")), 1u) << "inside the walk's own level";
        }
        if (names.count (level ("Drop")) != 0 && ! one && ! two &&
            (names.count ("Checking files") != 0 || names.count ("Copying file") != 0))
            topAlone = true;
    }
    EXPECT_TRUE (topAlone) << "the top level's file is checked and copied before any folder's level begins";
    ASSERT_FALSE (seen.empty());
    EXPECT_EQ (seen.back(), Snapshot());
}
} // namespace CorvaneServerTest
