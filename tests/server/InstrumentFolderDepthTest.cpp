// Folder chains over 127.0.0.1: no client makes one deeper than the bound, and walks of one that
// someone else made (listings, imports) cost what they return, hold no other client up and end
// when the program stops.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "File/FileUtilities.h"
#include "Library/SoundLibrary.h"

#include <chrono>
#include <fstream>
#include <future>
#include <iostream>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Checks how a running instrument deals with folders nested up to and beyond
// Corvane::maxFolderDepth. Paths are spelled by chain(), which turns "a" and 2 into "a/d/d", while
// makeChain() puts such folders on disk without going through the program. The tests then send
// writes, exports, imports and listings at them and look at the result codes, the folders left
// behind and the time taken. Concurrent requests run in std::async threads, each with its own
// connection, and their futures are collected afterwards.
std::string chain (const std::string& top, int levels)
{
    auto path = top;
    for (int i = 0; i < levels; ++i)
        path += "/d";
    return path;
}

// The steady clock never runs backwards, so a change of the system time cannot distort a limit.
// Fractions of a millisecond are dropped.
std::int64_t msSince (Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
}

class InstrumentFolderDepthTest : public RunningInstrument
{
protected:
    /** A chain of folders "d" below the folder, made as a local program would, one level at a
        time beneath the one before. */
    static void makeChain (const fs::path& top, int levels)
    {
        // Only the top is made by path. The levels below are made relative to an open descriptor,
        // so no path grows with the depth.
        fs::create_directories (top);
        int folder = ::open (top.c_str(), O_RDONLY | O_DIRECTORY);
        ASSERT_GE (folder, 0);
        for (int i = 0; i < levels; ++i)
        {
            // An existing "d" makes this fail, so the chain has to be new.
            ASSERT_EQ (::mkdirat (folder, "d", 0777), 0);
            // The child is opened before its parent is closed, which keeps the number of open
            // descriptors at two however deep the chain is.
            const int next = ::openat (folder, "d", O_RDONLY | O_DIRECTORY);
            ::close (folder);
            ASSERT_GE (next, 0);
            folder = next;
        }
        ::close (folder);
    }

    /** Three recursive listings of the folder at once, each on a connection of its own. */
    std::vector<std::future<QueryResult>> listThrice (const std::string& folder, std::int32_t deadlineMs)
    {
        // The threads outlive this call, so they hold copies of the folder and deadline. They also
        // use the fixture, so the caller must wait for the futures before the test ends.
        std::vector<std::future<QueryResult>> listings;
        for (int i = 0; i < 3; ++i)
            listings.push_back (std::async (std::launch::async, [this, folder, deadlineMs, i]
            {
                auto lister = connect ("Lister " + std::to_string (i), deadlineMs);
                GetFileListRequest request;
                request.set_folder_path (folder);
                request.set_recurse_directories (true);
                GetFileListResponse response;
                try
                {
                    lister->files().GetFileList (request, &response, deadlineMs);
                }
                catch (const std::exception&)
                {
                    // A call that throws, as one may when the program stops under it, becomes a
                    // plain result instead of an exception stored in the future.
                    return RESULT_GENERIC_FAILURE;
                }
                return response.result();
            }));
        return listings;
    }
};
} // namespace

TEST_F (InstrumentFolderDepthTest, ClientsMakeNoFolderDeeperThanTheBound)
{
    auto client = connect ("Deep Writer");
    // The path has exactly maxFolderDepth names: "External", "t", maxFolderDepth - 3 times "d",
    // and the file "f".
    const auto deepest = chain ("External/t", Corvane::maxFolderDepth - 3) + "/f";
    EXPECT_EQ (client->writeFile (deepest, 0, "x"), RESULT_OK);
    // One more "d" takes the path one name past the bound.
    EXPECT_EQ (client->writeFile (chain ("External/t", Corvane::maxFolderDepth - 2) + "/f", 0, "x"), RESULT_FILE_IO_ERROR);
    EXPECT_FALSE (fs::exists (dataFolder() / chain ("External/t", Corvane::maxFolderDepth - 2)));
    EXPECT_EQ (client->writeFile (chain ("External/u", 800) + "/f", 0, "x"), RESULT_FILE_IO_ERROR);
    // Not even the first folder of the refused path may be left behind.
    EXPECT_FALSE (fs::exists (dataFolder() / "External/u"));

    // The deepest chain a client can make is listed in an answer that the client can parse.
    [&]
    {
        // This runs in a lambda because a fatal assertion returns only from the function it stands
        // in, so the export checks below still run.
        GetFileListRequest request;
        request.set_folder_path (dataFolder().string());
        request.set_recurse_directories (true);
        GetFileListResponse response;
        try
        {
            client->files().GetFileList (request, &response, InstrumentConnection::deadlineMs);
        }
        catch (const std::exception& error)
        {
            FAIL() << "the listing of the data folder cannot be read: " << error.what();
        }
        ASSERT_EQ (response.result(), RESULT_OK);
        // Nodes carry full paths as names, so the lookup compares whole paths.
        const auto find = [] (const auto& nodes, const fs::path& name) -> const GetFileListResponse::FileNode*
        {
            for (const auto& node : nodes)
                if (node.name() == name.string())
                    return &node;
            return nullptr;
        };
        const auto* external = find (response.file_node(), dataFolder() / "External");
        ASSERT_NE (external, nullptr);
        const auto* node = find (external->child_node(), dataFolder() / "External/t");
        ASSERT_NE (node, nullptr);
        // Starts at 2 for "External" and "t". Each folder below holds a single entry, so following
        // the first child adds maxFolderDepth - 3 folders and the file, which gives maxFolderDepth
        // in all.
        int names = 2;
        for (; node->child_node_size() > 0; node = &node->child_node (0))
            ++names;
        EXPECT_EQ (node->name(), (dataFolder() / deepest).string());
        EXPECT_EQ (names, Corvane::maxFolderDepth);
    }();

    // An export into a folder that deep is refused before it makes a folder.
    const auto saved = client->writeToDatabase ("|Current Performance|Object");
    ASSERT_EQ (saved.result(), RESULT_OK);
    // "External/x" comes on top of the levels, so the first case is just past the bound and the
    // second far past it.
    for (const int levels : { Corvane::maxFolderDepth, 800 })
    {
        ExportLibraryRequest exportRequest;
        exportRequest.add_row_id_sparse_set (saved.database_row_id());
        exportRequest.add_row_id_sparse_set (saved.database_row_id() + 1);
        exportRequest.set_folder_path (chain ("External/x", levels));
        ExportLibraryResponse exported;
        client->sounds().ExportLibrary (exportRequest, &exported, InstrumentConnection::deadlineMs);
        EXPECT_EQ (exported.result(), RESULT_FILE_IO_ERROR) << levels << " levels";
    }
    EXPECT_FALSE (fs::exists (dataFolder() / "External/x"));
}

TEST_F (InstrumentFolderDepthTest, AnImportLeavesOutWhatLiesDeeperThanTheBound)
{
    const auto top = dataFolder() / "External/Drop";
    makeChain (top, 1600);
    const auto put = [] (const fs::path& path, const std::string& name)
    {
        // Each file gets a UUID of its own, so the two set lists cannot be taken for the same
        // sound.
        std::ofstream (path, std::ios::binary) << StoredSoundFolder::makeSetList (name, Corvane::SoundLibrary::makeTimeBasedUuid(), 0);
    };
    put (top / "d/shallow.slst", "Shallow");
    // chain() with an empty top starts with a slash, and joining an absolute path would discard
    // the top folder. Dropping the first character keeps it relative.
    put (top / (chain ("", 1600).substr (1) + "/deep.slst"), "Deep");

    // Another client's save waits for the import's turn at the library; both answer soon.
    auto importer = std::async (std::launch::async, [this, &top]
    {
        auto client = connect ("Importer", 20000);
        ImportFolderRequest request;
        request.set_path (top.string());
        ImportFolderResponse response;
        client->sounds().ImportFolder (request, &response, 20000);
        return response;
    });
    auto saver = connect ("Saver", 20000);
    const auto saving = Clock::now();
    EXPECT_EQ (saver->writeToDatabase ("|Current Performance|Object").result(), RESULT_OK);
    // The limit is far below the 20 s deadline, so a save held up by a walk of all 1600 levels
    // would show.
    EXPECT_LT (msSince (saving), 2000) << "a save beside the import";

    ASSERT_EQ (importer.wait_for (20s), std::future_status::ready);
    const auto imported = importer.get();
    ASSERT_EQ (imported.result(), RESULT_OK);
    EXPECT_EQ (imported.num_files_imported(), 1) << "the shallow file only";
    ASSERT_EQ (imported.skipped_file_size(), 1);
    // The one entry is the folder where the walk gave up, relative to the imported folder:
    // maxFolderDepth times "d". The levels below it are not reported one by one.
    EXPECT_EQ (imported.skipped_file (0), chain ("", Corvane::maxFolderDepth).substr (1));
}

TEST_F (InstrumentFolderDepthTest, DeepListingsHoldNoClientAndAStopEndsThem)
{
    makeChain (dataFolder() / "External/t", 800);

    // A new client is served beside three listings of the chain, which are refused.
    auto listings = listThrice ("External/t", 60000);
    // Gives the listings time to reach the program, so that the newcomer arrives while they are
    // under way.
    std::this_thread::sleep_for (200ms);
    const auto connecting = Clock::now();
    {
        auto newcomer = connect ("Newcomer", 20000);
        EXPECT_TRUE (newcomer->identifies());
    }
    // The time covers connecting, the identification and closing the connection again.
    const auto newcomerMs = msSince (connecting);
    EXPECT_LT (newcomerMs, 2000) << "a new client's IdentifyServer beside three deep listings";
    for (auto& listing : listings)
    {
        ASSERT_EQ (listing.wait_for (20s), std::future_status::ready);
        EXPECT_EQ (listing.get(), RESULT_FILE_IO_ERROR);
    }

    // A stop beside three more ends the program within two seconds.
    listings = listThrice ("External/t", 5000);
    std::this_thread::sleep_for (200ms);
    const auto stopping = Clock::now();
    instrument->signal (SIGTERM);
    // Waits far longer than the two seconds allowed, so a slow stop is still measured and reported
    // with its real time.
    const auto status = instrument->waitForExit (60s);
    const auto stopMs = msSince (stopping);
    EXPECT_EQ (status, 0) << instrument->getOutput();
    EXPECT_LT (stopMs, 2000) << "SIGTERM beside three deep listings";
    instrument.reset();
    // The results are not checked, since the stop may cut a listing off before it is answered.
    // Only the end of the threads matters.
    for (auto& listing : listings)
        listing.wait();
    std::cout << "deep listings: a new client was answered in " << newcomerMs << " ms, SIGTERM took " << stopMs << " ms" << std::endl;
}
} // namespace CorvaneServerTest
