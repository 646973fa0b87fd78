// What a client of the instrument program sees in "Progress" while the sound library imports:
// the items of a large file's check and copy, and one item a level of a folder walk, each there
// while its work runs; and every item's name as it was made, whatever made it.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"
#include "StoredSoundSeeds.h"
#include "WaitFor.h"
#include "rpcz/rpc_error.h"

#include "Database/SoundDatabase.pb.h"

#include "Library/SoundLibrary.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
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

TEST_F (InstrumentImportProgressTest, EveryItemReadsAsItWasNamedWhileImportsExportsAndProgramUpdatesRun)
{
    // Three clients import large files, export sounds and reload the programs of stored
    // performances over and over; a fourth reads the digest of every item in "Progress" all the
    // while. Each item's name is one that the library gives, the same at every read.
    auto setup = connect ("Setup");
    const auto seeds = StoredSoundSeeds::collect (*setup);
    ASSERT_FALSE (seeds.empty());
    std::mt19937_64 random (3);
    const auto rows = StoredSoundSeeds::fill (*setup, seeds, 16 * static_cast<int> (seeds.size()), "Kept", random);
    GetIdsMatchingDataTypesRequest performancesRequest;
    performancesRequest.add_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE);
    GetIdsMatchingDataTypesResponse performances;
    setup->sounds().GetIdsMatchingDataTypes (performancesRequest, &performances, InstrumentConnection::deadlineMs);
    ASSERT_GE (performances.row_id_sparse_set_size(), 2);

    const auto isMadeName = [] (const std::string& name) {
        static const std::set<std::string> names { "Checking files", "Copying file", "Finalizing", "Export from Library",
                                                   "Update program in performance" };
        return names.count (name) != 0 || name.rfind ("Importing Files In \"", 0) == 0;
    };
    std::atomic<bool> working { true };
    std::mutex mutex;
    std::map<std::string, int> digestsByName;
    int unreadable = 0;
    std::vector<std::string> wrong;
    const auto note = [&] (const std::string& what) {
        const std::lock_guard lock (mutex);
        if (wrong.size() < 10)
            wrong.push_back (what);
    };
    // Far above any answer here, yet short enough to end soon should the program be gone.
    const auto deadlineMs = 10000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown();
    std::jthread watcher ([&, client = std::shared_ptr (connect ("Watcher", deadlineMs))] {
        std::map<std::int64_t, std::string> firstNames;
        try
        {
            while (working)
            {
                const auto folder = client->digest ("|Progress");
                for (const auto id : folder.child_id())
                {
                    GetDigestRequest request;
                    request.mutable_object_path()->set_id (id);
                    GetDigestResponse response;
                    try
                    {
                        client->objects().GetDigest (request, &response, deadlineMs);
                    }
                    catch (const rpcz::rpc_error& error)
                    {
                        // A name that is no UTF-8 text makes the answer unreadable.
                        if (error.get_status() != rpcz::status::APPLICATION_ERROR)
                            throw;
                        {
                            const std::lock_guard lock (mutex);
                            ++unreadable;
                        }
                        note ("item " + std::to_string (id) + ": " + error.what());
                        continue;
                    }
                    if (response.result() != RESULT_OK)
                        continue;
                    const auto& first = firstNames.emplace (id, response.name()).first->second;
                    if (! isMadeName (response.name()) || first != response.name())
                        note ("item " + std::to_string (id) + " read as \"" + response.name() + "\" (first \"" + first + "\")");
                    const std::lock_guard lock (mutex);
                    ++digestsByName[response.name()];
                }
            }
        }
        catch (const std::exception& error)
        {
            note (std::string ("the watcher: ") + error.what());
        }
    });

    constexpr int rounds = 8;
    const auto run = [&] (const std::string& name, auto&& work) {
        return std::jthread ([&, name, work, client = std::shared_ptr (connect (name, deadlineMs))] {
            try
            {
                for (int round = 0; round < rounds; ++round)
                    if (const auto result = work (*client, round); result != RESULT_OK)
                        note (name + " " + std::to_string (round) + " answered " + std::to_string (result));
            }
            catch (const std::exception& error)
            {
                note (name + ": " + error.what());
            }
        });
    };
    {
        std::vector<std::jthread> clients;
        clients.push_back (run ("Importer", [this, deadlineMs] (InstrumentConnection& client, int round) {
            const auto file = dataFolder() / "External" / ("large " + std::to_string (round) + ".bin");
            putLargeSound (file, "Large " + std::to_string (round));
            ImportFileRequest request;
            request.set_path (file.string());
            ImportFileResponse response;
            client.sounds().ImportFile (request, &response, deadlineMs);
            return response.result();
        }));
        clients.push_back (run ("Exporter", [&rows, deadlineMs] (InstrumentConnection& client, int round) {
            ExportLibraryRequest request;
            request.add_row_id_sparse_set (rows.front());
            request.add_row_id_sparse_set (rows.back() + 1);
            request.set_folder_path ("External/Exported " + std::to_string (round));
            ExportLibraryResponse response;
            client.sounds().ExportLibrary (request, &response, deadlineMs);
            return response.result();
        }));
        clients.push_back (run ("Updater", [&performances, deadlineMs] (InstrumentConnection& client, int) {
            UpdateProgramInPerformanceRequest request;
            // As many as one request may reload, each kept as a backup too: the item stays a while.
            for (int r = 0; r + 1 < performances.row_id_sparse_set_size() && request.id_range_size() < 64; r += 2)
                request.add_id_range (performances.row_id_sparse_set (r)), request.add_id_range (performances.row_id_sparse_set (r + 1));
            request.set_make_backup (true);
            UpdateProgramInPerformanceResponse response;
            client.sounds().UpdateProgramInPerformance (request, &response, deadlineMs);
            return response.result();
        }));
    }
    working = false;
    watcher.join();

    std::cout << "digests of the items:";
    for (const auto& [name, count] : digestsByName)
        std::cout << " \"" << name << "\": " << count;
    std::cout << "; " << unreadable << " unreadable" << std::endl;
    EXPECT_EQ (unreadable, 0);
    for (const auto& each : wrong)
        ADD_FAILURE() << each;
    // The short ones (a file's check and copy, "Finalizing") are not always met.
    for (const auto* name : { "Export from Library", "Update program in performance" })
        EXPECT_GT (digestsByName[name], 0) << name;
    const auto& output = instrument->getOutput();
    for (const auto* report : { "runtime error:", "AddressSanitizer" })
        EXPECT_EQ (output.find (report), std::string::npos) << output;
}
} // namespace CorvaneServerTest
