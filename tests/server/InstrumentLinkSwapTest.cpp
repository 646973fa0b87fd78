// Paths over 127.0.0.1 while someone who can write inside the data folder swaps a folder the
// requests name for a link to a folder outside it, again and again: what a request checked is
// what it opens, so nothing outside is read, listed, written, deleted or left behind.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "Library/SoundTypes.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <stop_token>
#include <thread>
#include <vector>

#include <unistd.h>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;

/** Every entry below the folder: a file with its bytes, a folder or a link with an empty text. */
std::map<std::string, std::string> entriesBelow (const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator (folder))
        entries[fs::relative (entry.path(), folder).string()] =
            entry.is_regular_file() && ! entry.is_symlink() ? CorvaneTest::TemporaryFolder::readFile (entry.path().string()) : std::string();
    return entries;
}

/** How many entries one map has that the other has not, or has with other bytes. */
std::size_t differences (const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    std::size_t count = 0;
    for (const auto& [path, bytes] : before)
        count += after.count (path) == 0 || after.at (path) != bytes ? 1 : 0;
    for (const auto& [path, bytes] : after)
        count += before.count (path) == 0 ? 1 : 0;
    return count;
}

/** Swaps the folder for a link to `outside` and back, again and again, at random moments, counting
    the rounds, until it is asked to stop. */
std::jthread swapAgainAndAgain (const fs::path& swapped, const fs::path& aside, const fs::path& outside, unsigned seed,
                                std::atomic<int>& swaps)
{
    return std::jthread ([=, &swaps] (std::stop_token stop)
    {
        std::mt19937 random (seed);
        while (! stop.stop_requested())
        {
            if (::rename (swapped.c_str(), aside.c_str()) != 0 || ::symlink (outside.c_str(), swapped.c_str()) != 0)
                break;
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 500));
            if (::unlink (swapped.c_str()) != 0 || ::rename (aside.c_str(), swapped.c_str()) != 0)
                break;
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 500));
            ++swaps;
        }
    });
}

using InstrumentLinkSwapTest = RunningInstrument;
} // namespace

TEST_F (InstrumentLinkSwapTest, AFolderSwappedForALinkLeadsNoRequestOutside)
{
    constexpr int deletable = 400;
    const auto swapped = dataFolder() / "External/Swap";
    const auto aside = dataFolder() / "External/Swap-aside";
    const auto outside = data.path() / "Outside";
    for (const auto& [folder, mark] : { std::pair (swapped, std::string ("inside")), std::pair (outside, std::string ("OUTSIDE")) })
    {
        fs::create_directories (folder);
        data.writeFile (fs::relative (folder / "read.bin", data.path()).string(), mark);
        data.writeFile (fs::relative (folder / "write.bin", data.path()).string(), std::string (64, mark[0]));
        for (int i = 0; i < deletable; ++i)
            data.writeFile (fs::relative (folder / ("delete-" + std::to_string (i)), data.path()).string(), mark);
    }
    data.writeFile ("Outside/only-outside.bin", "outside only");
    data.writeFile ("Outside/hard.bin", "hard-linked");
    fs::create_hard_link (outside / "hard.bin", dataFolder() / "External/hard.bin");
    const auto before = entriesBelow (outside);

    auto setup = connect ("Setup");
    const auto saved = setup->writeToDatabase ("|Current Performance|Object");
    ASSERT_EQ (saved.result(), RESULT_OK);

    // A file that shares its data with one outside is never written in place.
    EXPECT_EQ (setup->writeFile ("External/hard.bin", 2, "XX"), RESULT_FILE_IO_ERROR);

    std::atomic<int> swaps { 0 };
    auto swapper = swapAgainAndAgain (swapped, aside, outside, 6, swaps);

    std::atomic<int> requests { 0 }, outsideReads { 0 }, outsideListed { 0 };
    std::vector<std::jthread> clients;
    const auto until = std::chrono::steady_clock::now() + 8s;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back ([&, t]
        {
            auto client = connect ("Swapped " + std::to_string (t), 20000);
            const auto in = [t] (const std::string& name) { return "External/Swap/" + name + "-" + std::to_string (t); };
            for (int i = 0; std::chrono::steady_clock::now() < until; ++i, ++requests)
            try
            {
                switch (i % 8)
                {
                    case 0:
                    {
                        ReadFileRequest request;
                        request.set_file_path ("External/Swap/read.bin");
                        request.set_read_bytes (6);
                        ReadFileResponse response;
                        client->files().ReadFile (request, &response, 20000);
                        outsideReads += response.result() == RESULT_OK && response.buffer() != "inside" ? 1 : 0;
                        break;
                    }
                    case 1:
                        client->writeFile ("External/Swap/write.bin", 8, "a client's bytes");
                        break;
                    case 2:
                        client->writeFile (in ("new") + "-" + std::to_string (i), 0, "a client's bytes");
                        break;
                    case 3:
                        client->deleteFile ("External/Swap/delete-" + std::to_string ((i / 8 * 4 + t) % deletable), false);
                        break;
                    case 4:
                        client->writeToFile ("|Current Performance|Object", in ("performance"));
                        break;
                    case 5:
                    {
                        ExportLibraryRequest request;
                        request.add_row_id_sparse_set (saved.database_row_id());
                        request.add_row_id_sparse_set (saved.database_row_id() + 1);
                        request.set_folder_path (in ("export"));
                        ExportLibraryResponse response;
                        client->sounds().ExportLibrary (request, &response, 20000);
                        break;
                    }
                    case 6:
                    {
                        GetFileListRequest request;
                        request.set_folder_path ("External/Swap");
                        GetFileListResponse response;
                        client->files().GetFileList (request, &response, 20000);
                        for (const auto& node : response.file_node())
                            outsideListed += node.name().find ("only-outside") != std::string::npos ? 1 : 0;
                        break;
                    }
                    default:
                    {
                        GetFileSizeRequest request;
                        request.set_file_path ("External/Swap/only-outside.bin");
                        GetFileSizeResponse response;
                        client->files().GetFileSize (request, &response, 20000);
                        outsideListed += response.result() == RESULT_OK ? 1 : 0;
                        break;
                    }
                }
            }
            catch (const std::exception& error)
            {
                ADD_FAILURE() << "request " << i << " of client " << t << " was not answered: " << error.what();
                return;
            }
        });
    clients.clear();
    swapper.request_stop();
    swapper.join();

    const auto changed = differences (before, entriesBelow (outside));
    std::cout << "link swaps: " << swaps.load() << " swaps beside " << requests.load() << " requests: " << outsideReads.load()
              << " reads and " << outsideListed.load() << " listings or sizes from outside, " << changed << " entries outside changed"
              << std::endl;
    EXPECT_GT (swaps.load(), 100);
    EXPECT_EQ (outsideReads.load(), 0);
    EXPECT_EQ (outsideListed.load(), 0);
    EXPECT_EQ (changed, 0u);
    EXPECT_TRUE (fs::is_directory (fs::symlink_status (swapped)));
    EXPECT_TRUE (connect ("After")->identifies());
}

TEST_F (InstrumentLinkSwapTest, AFolderSwappedForALinkLeadsNoImportOutside)
{
    const auto swapped = dataFolder() / "External/Swap";
    const auto aside = dataFolder() / "External/Swap-aside";
    const auto outside = data.path() / "Outside";
    std::mt19937_64 random (132);
    const auto newUuid = [&random]
    {
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Corvane::Uuid (bytes);
    };
    // The same names on both sides: what an import reads outside is the canary's sound.
    for (const auto& [folder, name] : { std::pair (swapped, std::string ("Inside")), std::pair (outside, std::string ("Canary")) })
    {
        fs::create_directories (folder / "Sub");
        for (int i = 0; i < 4; ++i)
        {
            std::ofstream (folder / ("sound-" + std::to_string (i) + ".slst"), std::ios::binary) << StoredSoundFolder::makeSetList (name, newUuid(), 10);
            std::ofstream (folder / ("Sub/sound-" + std::to_string (i) + ".slst"), std::ios::binary) << StoredSoundFolder::makeSetList (name, newUuid(), 10);
        }
    }
    const auto before = entriesBelow (outside);

    std::atomic<int> swaps { 0 };
    auto swapper = swapAgainAndAgain (swapped, aside, outside, 7, swaps);

    std::atomic<int> imports { 0 };
    std::vector<std::jthread> clients;
    const auto until = std::chrono::steady_clock::now() + 8s;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back ([&, t]
        {
            auto client = connect ("Importer " + std::to_string (t), 20000);
            for (int i = 0; std::chrono::steady_clock::now() < until; ++i, ++imports)
            try
            {
                if (i % 3 == 0)
                {
                    ImportFileRequest request;
                    request.set_path ("External/Swap/" + std::string (i % 2 == 0 ? "" : "Sub/") + "sound-" + std::to_string (t) + ".slst");
                    ImportFileResponse response;
                    client->sounds().ImportFile (request, &response, 20000);
                }
                else
                {
                    ImportFolderRequest request;
                    request.set_path (i % 3 == 1 ? "External" : "External/Swap");
                    ImportFolderResponse response;
                    client->sounds().ImportFolder (request, &response, 20000);
                }
            }
            catch (const std::exception& error)
            {
                ADD_FAILURE() << "import " << i << " of client " << t << " was not answered: " << error.what();
                return;
            }
        });
    clients.clear();
    swapper.request_stop();
    swapper.join();

    auto client = connect ("Counter");
    GetIdsMatchingDataTypesResponse ids;
    client->sounds().GetIdsMatchingDataTypes ({}, &ids, InstrumentConnection::deadlineMs);
    int inside = 0, canaries = 0;
    for (int r = 0; r + 1 < ids.row_id_sparse_set_size(); r += 2)
        for (auto id = ids.row_id_sparse_set (r); id < ids.row_id_sparse_set (r + 1); ++id)
        {
            ReadRecordRequest request;
            request.set_row_id (id);
            ReadRecordResponse response;
            client->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
            inside += response.record().info().name() == "Inside" ? 1 : 0;
            canaries += response.record().info().name() == "Canary" ? 1 : 0;
        }
    const auto changed = differences (before, entriesBelow (outside));
    std::cout << "import link swaps: " << swaps.load() << " swaps beside " << imports.load() << " imports: " << canaries
              << " of the canary's sounds in the library (" << inside << " of the inside ones), " << changed
              << " entries outside changed" << std::endl;
    EXPECT_GT (swaps.load(), 100);
    EXPECT_GT (inside, 0);
    EXPECT_EQ (canaries, 0);
    EXPECT_EQ (changed, 0u);
}
} // namespace CorvaneServerTest

namespace CorvaneServerTest
{
TEST_F (InstrumentLinkSwapTest, AFileSwappedForALinkLeadsNoImportOutside)
{
    const auto folder = dataFolder() / "External/Files";
    const auto outside = data.path() / "Outside";
    fs::create_directories (folder);
    fs::create_directories (outside);
    std::mt19937_64 random (1321);
    const auto newUuid = [&random]
    {
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Corvane::Uuid (bytes);
    };
    // Each file's name is swapped for a link to a canary beside the data folder, whose sound is
    // the one found in the library when an import follows the link.
    constexpr int files = 4;
    std::vector<std::jthread> swappers;
    std::vector<std::atomic<int>> swaps (files);
    for (int i = 0; i < files; ++i)
    {
        const auto name = "sound-" + std::to_string (i) + ".slst";
        std::ofstream (folder / name, std::ios::binary) << StoredSoundFolder::makeSetList ("Inside", newUuid(), 10);
        std::ofstream (outside / name, std::ios::binary) << StoredSoundFolder::makeSetList ("Canary", newUuid(), 10);
    }
    const auto before = entriesBelow (outside);
    for (int i = 0; i < files; ++i)
    {
        const auto name = "sound-" + std::to_string (i) + ".slst";
        swappers.push_back (swapAgainAndAgain (folder / name, folder / ("." + name + "-aside"), outside / name, 80 + static_cast<unsigned> (i), swaps[static_cast<std::size_t> (i)]));
    }

    std::atomic<int> imports { 0 };
    std::vector<std::jthread> clients;
    const auto until = std::chrono::steady_clock::now() + 8s;
    for (int t = 0; t < files; ++t)
        clients.emplace_back ([&, t]
        {
            auto client = connect ("Importer " + std::to_string (t), 20000);
            for (int i = 0; std::chrono::steady_clock::now() < until; ++i, ++imports)
            try
            {
                if (i % 2 == 0)
                {
                    ImportFileRequest request;
                    request.set_path ("External/Files/sound-" + std::to_string (t) + ".slst");
                    ImportFileResponse response;
                    client->sounds().ImportFile (request, &response, 20000);
                }
                else
                {
                    ImportFolderRequest request;
                    request.set_path ("External/Files");
                    ImportFolderResponse response;
                    client->sounds().ImportFolder (request, &response, 20000);
                }
            }
            catch (const std::exception& error)
            {
                ADD_FAILURE() << "import " << i << " of client " << t << " was not answered: " << error.what();
                return;
            }
        });
    clients.clear();
    int swapped = 0;
    for (std::size_t i = 0; i < swappers.size(); ++i)
    {
        swappers[i].request_stop();
        swappers[i].join();
        swapped += swaps[i].load();
    }

    auto client = connect ("Counter");
    GetIdsMatchingDataTypesResponse ids;
    client->sounds().GetIdsMatchingDataTypes ({}, &ids, InstrumentConnection::deadlineMs);
    int inside = 0, canaries = 0;
    for (int r = 0; r + 1 < ids.row_id_sparse_set_size(); r += 2)
        for (auto id = ids.row_id_sparse_set (r); id < ids.row_id_sparse_set (r + 1); ++id)
        {
            ReadRecordRequest request;
            request.set_row_id (id);
            ReadRecordResponse response;
            client->sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
            inside += response.record().info().name() == "Inside" ? 1 : 0;
            canaries += response.record().info().name() == "Canary" ? 1 : 0;
        }
    const auto changed = differences (before, entriesBelow (outside));
    std::cout << "import file swaps: " << swapped << " swaps beside " << imports.load() << " imports: " << canaries
              << " of the canary's sounds in the library (" << inside << " of the inside ones), " << changed
              << " entries outside changed" << std::endl;
    EXPECT_GT (swapped, 100);
    EXPECT_GT (inside, 0);
    EXPECT_EQ (canaries, 0);
    EXPECT_EQ (changed, 0u);
}
} // namespace CorvaneServerTest
