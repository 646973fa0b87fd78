// A client's sparse file that claims more bytes than the library's disk has free, imported over
// 127.0.0.1: the copy it would need cannot fit, so the import is refused at once, as a full disk
// refuses it, instead of reading the file whole and filling the disk with its copy.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "File/DiskSpace.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stop_token>
#include <thread>

#include <csignal>
#include <sys/stat.h>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;

/** The bytes the files below the folder take on the disk. */
std::uint64_t bytesOnDisk (const fs::path& folder)
{
    std::uint64_t used = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator entry (folder, error), end; ! error && entry != end; entry.increment (error))
        if (struct stat status {}; ::lstat (entry->path().c_str(), &status) == 0 && S_ISREG (status.st_mode))
            used += static_cast<std::uint64_t> (status.st_blocks) * 512;
    return used;
}

Corvane::Uuid uuidOf (std::uint8_t n)
{
    Corvane::Uuid::Bytes bytes {};
    bytes[0] = 0x5A;
    bytes[15] = n;
    return Corvane::Uuid (bytes);
}

using InstrumentSparseImport = RunningInstrument;
} // namespace

TEST_F (InstrumentSparseImport, AFileLargerThanTheDiskHasRoomForIsRefusedAtOnceAndNothingFillsTheDisk)
{
    const auto folder = dataFolder() / "External/Sparse";
    fs::create_directories (folder);
    const auto free = Corvane::DiskSpace::freeBytes (dataFolder().string());
    ASSERT_GT (free, 0u);
    // A set list whose file goes on in a hole a GiB past the free space: it takes no room itself.
    std::ofstream (folder / "huge.slst", std::ios::binary) << StoredSoundFolder::makeSetList ("Huge", uuidOf (1), 10);
    fs::resize_file (folder / "huge.slst", free + (std::uintmax_t { 1 } << 30));
    std::ofstream (folder / "small.slst", std::ios::binary) << StoredSoundFolder::makeSetList ("Small", uuidOf (2), 10);
    const auto before = bytesOnDisk (dataFolder() / "Internal");

    // Should the copy begin anyway, it is stopped long before the disk is full.
    std::atomic<bool> killed { false };
    std::jthread guard ([&] (std::stop_token stop) {
        while (! stop.stop_requested() && ! killed)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            if (bytesOnDisk (dataFolder() / "Internal") > before + (std::uint64_t { 1 } << 30))
            {
                killed = true;
                instrument->signal (SIGKILL);
            }
        }
    });

    auto client = connect ("Importer", 15000);
    const auto began = Clock::now();
    ImportFileRequest fileRequest;
    fileRequest.set_path ("External/Sparse/huge.slst");
    ImportFileResponse file;
    ImportFolderRequest folderRequest;
    folderRequest.set_path ("External/Sparse");
    ImportFolderResponse imported;
    try
    {
        client->sounds().ImportFile (fileRequest, &file, 15000);
        client->sounds().ImportFolder (folderRequest, &imported, 15000);
    }
    catch (const std::exception& error)
    {
        ADD_FAILURE() << "an import was not answered: " << error.what();
    }
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - began).count();
    guard.request_stop();
    guard.join();
    const auto grown = static_cast<std::int64_t> (bytesOnDisk (dataFolder() / "Internal")) - static_cast<std::int64_t> (before);
    std::cout << "[ sparse   ] a file of " << (free >> 30) << " GiB + 1 GiB: answered in " << tookMs << " ms, the library grew by "
              << grown / 1000 << " kB" << (killed ? " before the program was stopped" : "") << std::endl;
    if (killed || tookMs >= 15000)
    {
        instrument->signal (SIGKILL);
        instrument->waitForExit (std::chrono::seconds (10));
        instrument.reset();
    }
    ASSERT_FALSE (killed) << "the copy went on past a GiB";
    EXPECT_EQ (file.result(), RESULT_FILE_IO_ERROR);
    EXPECT_EQ (imported.result(), RESULT_FILE_IO_ERROR);
    EXPECT_LT (tookMs, 5000);
    EXPECT_LT (grown, 64 << 20);

    // Without it the folder comes in.
    fs::remove (folder / "huge.slst");
    client->sounds().ImportFolder (folderRequest, &imported, 15000);
    EXPECT_EQ (imported.result(), RESULT_OK);
    EXPECT_EQ (imported.num_files_imported(), 1);
}
} // namespace CorvaneServerTest
