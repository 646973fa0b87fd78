// Paths over 127.0.0.1 while someone who can write inside the data folder swaps a folder the
// requests name for a link to a folder outside it, again and again: what a request checked is
// what it opens, so nothing outside is read, listed, written, deleted or left behind.

#include "RunningInstrument.h"
#include "SampleBankBuilder.h"
#include "StoredSoundFolder.h"

#include "Library/SoundTypes.h"
#include "Utility/ReservedUuid.h"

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
    // The throwing overload of the iterator is used, so a missing folder ends the test. The walk
    // lists a linked folder but does not enter it, since recursive_directory_iterator follows no
    // folder links by default. The callers take one map before the swaps and one after the threads
    // have ended, and compare the two.
    std::map<std::string, std::string> entries;
    // The keys are relative to the folder, so two maps of the same folder can be matched by name.
    // is_regular_file() follows a link, hence the extra is_symlink() test, without which a link's
    // target would be read as if it were the entry's own content.
    for (const auto& entry : fs::recursive_directory_iterator (folder))
        entries[fs::relative (entry.path(), folder).string()] =
            entry.is_regular_file() && ! entry.is_symlink() ? CorvaneTest::TemporaryFolder::readFile (entry.path().string()) : std::string();
    return entries;
}

/** How many entries one map has that the other has not, or has with other bytes. */
std::size_t differences (const std::map<std::string, std::string>& before, const std::map<std::string, std::string>& after)
{
    // Example: before {a: 1, b: 2} and after {a: 1, b: 3, c: 4} give 2, one for b's new bytes and
    // one for the added c. A renamed file counts twice, once as missing and once as new.
    std::size_t count = 0;
    // The count() test comes first, so at() is not reached for a path that is gone, where it would
    // throw.
    for (const auto& [path, bytes] : before)
        count += after.count (path) == 0 || after.at (path) != bytes ? 1 : 0;
    // Only names new to `after` are counted here; a shared name with other bytes was already
    // counted above.
    for (const auto& [path, bytes] : after)
        count += before.count (path) == 0 ? 1 : 0;
    return count;
}

/** Swaps the folder for a link to `outside` and back, again and again, at random moments, counting
    the rounds, until it is asked to stop. */
std::jthread swapAgainAndAgain (const fs::path& swapped, const fs::path& aside, const fs::path& outside, unsigned seed,
                                std::atomic<int>& swaps)
{
    // The paths and the seed are copied into the thread, so the caller's arguments may be
    // temporaries. The counter is captured by reference and must outlive the thread.
    return std::jthread ([=, &swaps] (std::stop_token stop)
    {
        // A fixed seed repeats the same sequence of pauses in each run, though not the same
        // interleaving with the program's requests.
        std::mt19937 random (seed);
        // The stop is looked at only between rounds, so a requested stop lets the current round
        // finish and leaves the original back under its own name.
        while (! stop.stop_requested())
        {
            // The name has to be freed first, because symlink() fails on a name that exists.
            // Between the two calls the name leads nowhere, so a request may rightly fail to find
            // it. If either call fails the thread ends without a retry, which the tests can notice
            // by a low round count.
            if (::rename (swapped.c_str(), aside.c_str()) != 0 || ::symlink (outside.c_str(), swapped.c_str()) != 0)
                break;
            // The link stays for 0 to 499 microseconds plus the scheduler's delay, and the
            // original for as long after the swap back. Varying both lets the swap fall at
            // different points of a request.
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 500));
            // unlink() removes the link itself and leaves its target alone, so the swapper changes
            // nothing outside. The rename then restores the original, with whatever requests have
            // put into it so far.
            if (::unlink (swapped.c_str()) != 0 || ::rename (aside.c_str(), swapped.c_str()) != 0)
                break;
            std::this_thread::sleep_for (std::chrono::microseconds (random() % 500));
            // Only a complete round counts: out to the link and back again.
            ++swaps;
        }
    });
}

using InstrumentLinkSwapTest = RunningInstrument;
} // namespace

// Four clients each cycle through eight kinds of request while the folder is being swapped. Leaks
// show in two ways: answers that could only come from outside are counted as they arrive, and
// changes are found by comparing the outside folder before and after. Most requests may fail
// without failing the test, since the name is missing at moments.
TEST_F (InstrumentLinkSwapTest, AFolderSwappedForALinkLeadsNoRequestOutside)
{
    // The number of files laid out on each side for the delete requests. It is a multiple of the
    // four clients, which keeps their choices of file apart even after the index wraps round.
    constexpr int deletable = 400;
    const auto swapped = dataFolder() / "External/Swap";
    // A sibling of the swapped folder: the rename stays within one file system, and a path through
    // "External/Swap" does not lead here.
    const auto aside = dataFolder() / "External/Swap-aside";
    const auto outside = data.path() / "Outside";
    // Both sides get the same file names, so a request that followed the link would find what it
    // asks for and succeed, instead of failing for a missing file. Only the content tells the
    // sides apart.
    for (const auto& [folder, mark] : { std::pair (swapped, std::string ("inside")), std::pair (outside, std::string ("OUTSIDE")) })
    {
        fs::create_directories (folder);
        data.writeFile (fs::relative (folder / "read.bin", data.path()).string(), mark);
        // Outside this is 64 times "O", a letter that does not occur in the text the clients
        // write, so bytes written there show up in the comparison.
        data.writeFile (fs::relative (folder / "write.bin", data.path()).string(), std::string (64, mark[0]));
        for (int i = 0; i < deletable; ++i)
            data.writeFile (fs::relative (folder / ("delete-" + std::to_string (i)), data.path()).string(), mark);
    }
    // This name exists on one side only, so a listing that contains it, or a size answered for it,
    // must have come through the link.
    data.writeFile ("Outside/only-outside.bin", "outside only");
    data.writeFile ("Outside/hard.bin", "hard-linked");
    // Both names now share one file's data, so writing in place through the inside name would
    // change the outside file as well, with no symbolic link involved. "External" exists already,
    // made together with the swapped folder above.
    fs::create_hard_link (outside / "hard.bin", dataFolder() / "External/hard.bin");
    // Taken once all the outside files are laid out and before the first request, so any later
    // difference arose during the test.
    const auto before = entriesBelow (outside);

    auto setup = connect ("Setup");
    // The saved row gives the export requests below something to export.
    const auto saved = setup->writeToDatabase ("|Current Performance|Object");
    ASSERT_EQ (saved.result(), RESULT_OK);

    // A file that shares its data with one outside is never written in place.
    EXPECT_EQ (setup->writeFile ("External/hard.bin", 2, "XX"), RESULT_FILE_IO_ERROR);

    // Declared before the swapper, so it is destroyed after it: on an early exit the jthread's
    // destructor still joins while the counter exists.
    std::atomic<int> swaps { 0 };
    auto swapper = swapAgainAndAgain (swapped, aside, outside, 6, swaps);

    std::atomic<int> requests { 0 }, outsideReads { 0 }, outsideListed { 0 };
    std::vector<std::jthread> clients;
    // One end time for all the clients. It is checked between requests, so a client may run past
    // it until its last call is answered or reaches its own deadline.
    const auto until = std::chrono::steady_clock::now() + 8s;
    for (int t = 0; t < 4; ++t)
        clients.emplace_back ([&, t]
        {
            // Each thread has its own connection.
            auto client = connect ("Swapped " + std::to_string (t), 20000);
            // The client's number in the name keeps the clients from writing to each other's new
            // files and export folders.
            const auto in = [t] (const std::string& name) { return "External/Swap/" + name + "-" + std::to_string (t); };
            // The try block is the loop's body. A request that throws leaves through the catch, so
            // `requests` counts only those that were answered, whatever their result.
            for (int i = 0; std::chrono::steady_clock::now() < until; ++i, ++requests)
            try
            {
                // i % 8 picks the kind of request and i / 8 is the client's round.
                switch (i % 8)
                {
                    case 0:
                    {
                        ReadFileRequest request;
                        request.set_file_path ("External/Swap/read.bin");
                        // Six bytes are exactly "inside"; the same read of the outside file would
                        // give "OUTSID".
                        request.set_read_bytes (6);
                        ReadFileResponse response;
                        client->files().ReadFile (request, &response, 20000);
                        // A refused or failed read is acceptable, because the name may be missing
                        // or a link at that moment. Only a successful answer with other bytes
                        // counts as a leak.
                        outsideReads += response.result() == RESULT_OK && response.buffer() != "inside" ? 1 : 0;
                        break;
                    }
                    case 1:
                        // The result is ignored on purpose: whether the write was refused or done,
                        // what matters is that the outside file keeps its bytes.
                        client->writeFile ("External/Swap/write.bin", 8, "a client's bytes");
                        break;
                    case 2:
                        // A name not used before, such as "new-2-10" for client 2 at i = 10, so a
                        // file created through the link would be an additional entry outside.
                        client->writeFile (in ("new") + "-" + std::to_string (i), 0, "a client's bytes");
                        break;
                    case 3:
                        // Client 2 asks for delete-2 at i = 3 and delete-6 at i = 11. Each client
                        // keeps to the indexes that leave its own number when divided by 4, so no
                        // two clients compete for a file. After 100 rounds a client starts again
                        // at names it has already tried.
                        client->deleteFile ("External/Swap/delete-" + std::to_string ((i / 8 * 4 + t) % deletable), false);
                        break;
                    case 4:
                        client->writeToFile ("|Current Performance|Object", in ("performance"));
                        break;
                    case 5:
                    {
                        ExportLibraryRequest request;
                        // Row ids travel as pairs of a first id and an end that is not included,
                        // so this pair names exactly the one saved row: 7 and 8 would mean row 7.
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
                        // The file does not exist inside, so an OK answer can only be about the
                        // outside one.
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
                // An exception means the call got no answer, which is a failure here, unlike an
                // answer with an error result. This client stops and the others go on.
                ADD_FAILURE() << "request " << i << " of client " << t << " was not answered: " << error.what();
                return;
            }
        });
    // Destroying the jthreads joins them. The swapper is stopped only afterwards, so the last
    // requests still run beside swaps.
    clients.clear();
    swapper.request_stop();
    swapper.join();

    // Compared after the clients and the swapper have ended. New, deleted and rewritten entries
    // outside all count.
    const auto changed = differences (before, entriesBelow (outside));
    std::cout << "link swaps: " << swaps.load() << " swaps beside " << requests.load() << " requests: " << outsideReads.load()
              << " reads and " << outsideListed.load() << " listings or sizes from outside, " << changed << " entries outside changed"
              << std::endl;
    // Guards the zeros below: with hardly any swaps they would prove nothing.
    EXPECT_GT (swaps.load(), 100);
    EXPECT_EQ (outsideReads.load(), 0);
    EXPECT_EQ (outsideListed.load(), 0);
    EXPECT_EQ (changed, 0u);
    // symlink_status() does not follow a link, so this fails if the name was left as a link or
    // left missing.
    EXPECT_TRUE (fs::is_directory (fs::symlink_status (swapped)));
    EXPECT_TRUE (connect ("After")->identifies());
}

// Here the library is the evidence. The imports' own results are ignored; afterwards each stored
// row is read, and a row named "Canary" shows that an import read outside.
TEST_F (InstrumentLinkSwapTest, AFolderSwappedForALinkLeadsNoImportOutside)
{
    const auto swapped = dataFolder() / "External/Swap";
    const auto aside = dataFolder() / "External/Swap-aside";
    const auto outside = data.path() / "Outside";
    std::mt19937_64 random (132);
    // Draws a new id for each sound, so the files on the two sides do not share ids. The cast
    // keeps the low 8 bits of each 64-bit draw, and the fixed seed repeats the ids from run to
    // run.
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
        // One file for each of the four clients, at both levels; client t imports "sound-t" by
        // name.
        for (int i = 0; i < 4; ++i)
        {
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before the snapshot and before the first import.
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
                    // Only multiples of 3 get here, and they alternate between even and odd: i = 0
                    // takes the upper file, i = 3 the one in "Sub", i = 6 the upper one again.
                    // With "Sub" the swapped folder lies in the middle of the path rather than
                    // directly above the file.
                    request.set_path ("External/Swap/" + std::string (i % 2 == 0 ? "" : "Sub/") + "sound-" + std::to_string (t) + ".slst");
                    ImportFileResponse response;
                    client->sounds().ImportFile (request, &response, 20000);
                }
                else
                {
                    ImportFolderRequest request;
                    // With "External" the swapped folder lies below the folder the request names;
                    // with "External/Swap" it is the named folder itself.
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
    // Walks the pairs of first id and excluded end: {3, 5, 9, 10} reads rows 3, 4 and 9. The r + 1
    // test also covers an empty answer.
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
    // Shows that imports did store sounds; without it, zero canaries could simply mean that no
    // import worked.
    EXPECT_GT (inside, 0);
    EXPECT_EQ (canaries, 0);
    EXPECT_EQ (changed, 0u);
}
} // namespace CorvaneServerTest

namespace CorvaneServerTest
{
// The last part of the path is swapped here, not a folder above it, and each file has a swapper of
// its own, so a folder import can meet several names in different states.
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
    // Sized once and never grown: an atomic can be neither copied nor moved, and each swapper
    // holds a reference to its own element.
    std::vector<std::atomic<int>> swaps (files);
    for (int i = 0; i < files; ++i)
    {
        const auto name = "sound-" + std::to_string (i) + ".slst";
        std::ofstream (folder / name, std::ios::binary) << StoredSoundFolder::makeSetList ("Inside", newUuid(), 10);
        std::ofstream (outside / name, std::ios::binary) << StoredSoundFolder::makeSetList ("Canary", newUuid(), 10);
    }
    const auto before = entriesBelow (outside);
    // A second loop, so that all the files are written and the snapshot is taken before any name
    // starts to change.
    for (int i = 0; i < files; ++i)
    {
        const auto name = "sound-" + std::to_string (i) + ".slst";
        // The swap works on a file as it does on a folder, since rename, symlink and unlink act on
        // the name. The original waits in the same folder, for example as ".sound-0.slst-aside".
        // Different seeds keep the four swappers out of step.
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
                // Even turns import the client's own file by name, odd turns the whole folder with
                // all the swapped names in it.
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
        // Read after the join, so the number is final. The check below is on the sum over the four
        // files, not on each one.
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

namespace CorvaneServerTest
{
namespace
{
/** One file an import reads itself, beside the sounds: inside and outside the same name, the
    canary's content told apart from the inside one's. */
struct ReadByItsImport
{
    const char* what;
    std::string name;
    // `inside` is written into the data folder under `name`, `canary` to the file outside that the
    // link leads to.
    std::string inside, canary;
    /** Files the import needs beside it (a bank's PCM files), by name. */
    std::map<std::string, std::string> beside;
};

/** The user bank's metadata with one multisample named so, and its PCM files. */
ReadByItsImport userBank (const std::string& folder)
{
    // The metadata file is named after the bank's id, the reserved one for the user's bank 0. It
    // matches the owner and index given to the builder below, and both contents use it.
    const auto bankUuid = Corvane::ReservedUuid::forSampleBank (Corvane::ReservedUuid::user, 0).toUuid();
    ReadByItsImport bank { "a sample bank's metadata", bankUuid.toString(), {}, {}, {} };
    // The loop fills both fields through pointers, and comparing the pointer tells which one is
    // being built. The two banks differ only in the name of their first multisample.
    for (auto* content : { &bank.inside, &bank.canary })
    {
        SampleBankTest::BankBuilder builder;
        builder.owner = "User";
        builder.index = 0;
        builder.name = "Swapped Bank";
        builder.multiSamples.front().name = content == &bank.inside ? "Inside" : "Canary";
        const auto bytes = builder.metadata();
        *content = std::string (bytes.begin(), bytes.end());
        // The canary is needed only as metadata bytes, so just the inside bank is written to disk,
        // from where its other files are collected.
        if (content != &bank.inside)
            continue;
        builder.write (folder);
        for (const auto& entry : fs::directory_iterator (builder.folder (folder)))
            if (entry.path().filename() != bank.name)
                bank.beside[entry.path().filename().string()] = CorvaneTest::TemporaryFolder::readFile (entry.path().string());
    }
    return bank;
}

/** How many rows have the name. */
int rowsNamed (InstrumentConnection& client, const std::string& name)
{
    // The ids are fetched once and then read one by one, so a row stored during the walk is missed
    // until the next call.
    GetIdsMatchingDataTypesResponse ids;
    client.sounds().GetIdsMatchingDataTypes ({}, &ids, InstrumentConnection::deadlineMs);
    int named = 0;
    for (int r = 0; r + 1 < ids.row_id_sparse_set_size(); r += 2)
        for (auto id = ids.row_id_sparse_set (r); id < ids.row_id_sparse_set (r + 1); ++id)
        {
            ReadRecordRequest request;
            request.set_row_id (id);
            ReadRecordResponse response;
            client.sounds().ReadRecord (request, &response, InstrumentConnection::deadlineMs);
            named += response.record().info().name() == name ? 1 : 0;
        }
    return named;
}

/** The instrument's whole program (with an empty library), whose imports load sample banks. */
class InstrumentLinkSwapOfImportedFiles : public RunningInstrument
{
protected:
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }
};
} // namespace

// The cases run one after the other against the same program and library. The canary is looked for
// in three places: the records an import answers with, the rows of the library and the defaults
// file.
TEST_F (InstrumentLinkSwapOfImportedFiles, AFileTheImportReadsItselfSwappedForALinkLeadsNothingOutsideIntoTheLibrary)
{
    const auto outside = data.path() / "Outside";
    const auto defaultsFile = dataFolder() / "Internal/Defaults/User/SoundList.defaults";
    fs::create_directories (outside);
    std::mt19937_64 random (1322);
    const auto newUuid = [&random]
    {
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Corvane::Uuid (bytes);
    };
    // The ".defaults" case must stay last: the final check compares the defaults folder with
    // cases.back(). The bank is built in "Built", beside the outside folder, so its files do not
    // enter the snapshots.
    const std::vector<ReadByItsImport> cases {
        userBank ((data.path() / "Built").string()),
        { "a \".defaults\" file", "SoundList.defaults", StoredSoundFolder::makeSetList ("Inside", newUuid(), 10),
          StoredSoundFolder::makeSetList ("Canary", newUuid(), 10), {} },
    };

    for (std::size_t c = 0; c < cases.size(); ++c)
    {
        const auto& file = cases[c];
        SCOPED_TRACE (file.what);
        // Each case has its own folder, so the second case's folder imports do not pick up the
        // first case's files.
        const auto relative = "External/Read-" + std::to_string (c);
        const auto folder = dataFolder() / relative;
        fs::create_directories (folder);
        fs::create_directories (outside / std::to_string (c));
        std::ofstream (folder / file.name, std::ios::binary) << file.inside;
        // These files stay in place throughout; only the file named `file.name` is swapped.
        for (const auto& [name, bytes] : file.beside)
            std::ofstream (folder / name, std::ios::binary) << bytes;
        const auto canary = outside / std::to_string (c) / file.name;
        std::ofstream (canary, std::ios::binary) << file.canary;
        const auto before = entriesBelow (outside);
        std::atomic<int> swaps { 0 };
        auto swapper = swapAgainAndAgain (folder / file.name, folder / ("." + file.name + "-aside"), canary, 90 + static_cast<unsigned> (c), swaps);
        // The defaults folder and the rows are looked at all along: each import replaces what the
        // one before it left there.
        std::atomic<int> canaryDefaults { 0 }, canaryRows { 0 };
        std::jthread watcher ([&] (std::stop_token stop)
        {
            auto client = connect ("Watcher", 20000);
            while (! stop.stop_requested())
            {
                // The whole file is compared, so only a complete copy of the canary counts.
                canaryDefaults += CorvaneTest::TemporaryFolder::readFile (defaultsFile.string()) == file.canary ? 1 : 0;
                // A row that stays is counted again on each pass, so this is a number of
                // sightings, not of rows. The test only needs it to be zero.
                canaryRows += rowsNamed (*client, "Canary");
            }
        });

        std::atomic<int> imports { 0 }, canaryAnswers { 0 }, imported { 0 };
        std::vector<std::jthread> clients;
        const auto until = std::chrono::steady_clock::now() + 6s;
        for (int t = 0; t < 4; ++t)
            clients.emplace_back ([&, t]
            {
                auto client = connect ("Importer " + std::to_string (t), 20000);
                // Generic in `records`, because the file import and the folder import answer with
                // different response types.
                const auto count = [&] (QueryResult result, const auto& records)
                {
                    imported += result == RESULT_OK ? 1 : 0;
                    for (const auto& record : records)
                        canaryAnswers += record.name() == "Canary" ? 1 : 0;
                };
                for (int i = 0; std::chrono::steady_clock::now() < until; ++i, ++imports)
                try
                {
                    // Adding t staggers the clients: at i = 0 clients 0 and 2 import the file
                    // while 1 and 3 import the folder, and they trade places on the next turn.
                    if ((i + t) % 2 == 0)
                    {
                        ImportFileRequest request;
                        request.set_path (relative + "/" + file.name);
                        ImportFileResponse response;
                        client->sounds().ImportFile (request, &response, 20000);
                        count (response.result(), response.imported_record());
                    }
                    else
                    {
                        ImportFolderRequest request;
                        request.set_path (relative);
                        ImportFolderResponse response;
                        client->sounds().ImportFolder (request, &response, 20000);
                        count (response.result(), response.imported_record());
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
        // The watcher ends last, so it keeps looking for as long as imports and swaps run.
        watcher.request_stop();
        watcher.join();

        auto client = connect ("Counter");
        // One more look after the imports have ended, for a row stored after the watcher's last
        // pass.
        canaryRows += rowsNamed (*client, "Canary");
        const auto insideRows = rowsNamed (*client, "Inside");
        const auto changed = differences (before, entriesBelow (outside));
        std::cout << "imported file swaps (" << file.what << "): " << swaps.load() << " swaps beside " << imports.load() << " imports ("
                  << imported.load() << " answered OK, " << insideRows << " rows of the inside file): the canary in " << canaryAnswers.load() << " answers, " << canaryRows.load() << " rows and "
                  << canaryDefaults.load() << " looks at the defaults folder, " << changed << " entries outside changed" << std::endl;
        EXPECT_GT (swaps.load(), 100);
        EXPECT_GT (imported.load(), 0);
        // Rows named "Inside" are required only of the case that has files beside it, the bank;
        // for the defaults file the number is only printed.
        EXPECT_TRUE (file.beside.empty() || insideRows > 0);
        EXPECT_EQ (canaryAnswers.load(), 0);
        EXPECT_EQ (canaryRows.load(), 0);
        EXPECT_EQ (canaryDefaults.load(), 0);
        EXPECT_EQ (changed, 0u);
    }
    // What the imports left in the defaults folder is the inside file.
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (defaultsFile.string()), cases.back().inside);
}
} // namespace CorvaneServerTest
