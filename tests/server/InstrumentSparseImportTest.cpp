// A client's sparse file imported over 127.0.0.1. One that claims more bytes than the library's
// disk has free cannot be copied, so the import is refused at once, as a full disk refuses it,
// instead of reading the file whole and filling the disk with its copy. One that fits is copied
// with its holes, taking no more room than it takes where it is, and one that takes a new
// identity is rewritten without being held in memory whole.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"

#include "File/DiskSpace.h"
#include "Library/SoundTypes.h"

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

/** A line of the process's "status" ("VmHWM", "VmRSS"), in bytes; 0 when unknown. */
std::uint64_t memoryOf (pid_t pid, const std::string& field)
{
    std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind (field + ":", 0) == 0)
            return std::stoull (line.substr (field.size() + 1)) * 1024;
    return 0;
}

/** Starts the process's peak memory ("VmHWM") again from what it holds now. */
bool resetPeakMemory (pid_t pid) { return static_cast<bool> (std::ofstream ("/proc/" + std::to_string (pid) + "/clear_refs") << "5"); }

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

TEST_F (InstrumentSparseImport, ASparseFileThatFitsTakesNoMoreRoomOrMemoryThanItsBytes)
{
    constexpr std::uint64_t hole = std::uint64_t { 1 } << 30;
    struct Case
    {
        const char* what;
        bool makeUnique;
        // Its row is there already, at a rating the import keeps.
        bool keepsStoredRating;
    };
    const Case cases[] = {
        { "copied as it is", false, false },
        { "rewritten with a new identity", true, false },
        { "kept at its row's rating", false, true },
    };
    const auto folder = dataFolder() / "External/Sparse";
    fs::create_directories (folder);
    ASSERT_GT (Corvane::DiskSpace::freeBytes (dataFolder().string()), 4 * hole);
    auto client = connect ("Importer", 60000);

    for (std::size_t c = 0; c < std::size (cases); ++c)
    {
        const auto& row = cases[c];
        SCOPED_TRACE (row.what);
        // A set list followed by a GiB of hole: the bytes a load reads are a few hundred.
        const auto name = "sparse-" + std::to_string (c) + ".slst";
        const auto setList = StoredSoundFolder::makeSetList ("Sparse", uuidOf (static_cast<std::uint8_t> (10 + c)), 10);
        std::ofstream (folder / name, std::ios::binary) << setList;
        if (row.keepsStoredRating)
        {
            ImportFileRequest first;
            first.set_path ("External/Sparse/" + name);
            ImportFileResponse imported;
            client->sounds().ImportFile (first, &imported, 60000);
            ASSERT_EQ (imported.imported_record_size(), 1);
            ReadRecordRequest read;
            read.set_row_id (imported.imported_record (0).row_id());
            ReadRecordResponse record;
            client->sounds().ReadRecord (read, &record, 60000);
            UpdateObjectInfoRequest rate;
            *rate.add_object_info() = record.record().info();
            rate.mutable_object_info (0)->set_rating (3);
            UpdateObjectInfoResponse rated;
            client->sounds().UpdateObjectInfo (rate, &rated, 60000);
            ASSERT_EQ (rated.result(), RESULT_OK);
        }
        fs::resize_file (folder / name, hole);
        const auto before = bytesOnDisk (dataFolder() / "Internal");
        ASSERT_TRUE (resetPeakMemory (instrument->getPid()));
        const auto memoryBefore = memoryOf (instrument->getPid(), "VmRSS");

        // Should the copy fill the disk anyway, it is stopped at twice the file.
        std::atomic<bool> killed { false };
        std::jthread guard ([&] (std::stop_token stop) {
            while (! stop.stop_requested() && ! killed)
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (100));
                if (bytesOnDisk (dataFolder() / "Internal") > before + 2 * hole)
                {
                    killed = true;
                    instrument->signal (SIGKILL);
                }
            }
        });
        ImportFileRequest request;
        request.set_path ("External/Sparse/" + name);
        request.set_make_unique (row.makeUnique);
        request.set_ignore_rating (row.keepsStoredRating);
        ImportFileResponse response;
        const auto began = Clock::now();
        try
        {
            client->sounds().ImportFile (request, &response, 60000);
        }
        catch (const std::exception& error)
        {
            ADD_FAILURE() << "the import was not answered: " << error.what();
        }
        const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - began).count();
        guard.request_stop();
        guard.join();
        ASSERT_FALSE (killed) << "the copy went on past twice the file";
        const auto grown = static_cast<std::int64_t> (bytesOnDisk (dataFolder() / "Internal")) - static_cast<std::int64_t> (before);
        const auto memoryAfter = memoryOf (instrument->getPid(), "VmHWM");
        const auto held = static_cast<std::int64_t> (memoryAfter) - static_cast<std::int64_t> (memoryBefore);
        std::cout << "[ sparse   ] a set list in a file of 1 GiB, " << row.what << ": answered in " << tookMs << " ms, the library grew by "
                  << grown / 1000 << " kB, the program's peak memory by " << held / 1000 << " kB" << std::endl;

        ASSERT_EQ (response.result(), RESULT_OK);
        ASSERT_EQ (response.imported_record_size(), 1);
        EXPECT_LT (grown, 64 << 20);
        EXPECT_LT (held, 256 << 20);
        ASSERT_GT (memoryAfter, 0u);

        // The library's file reads as the client's did: its set list, and its length or only the set list.
        Corvane::Uuid stored;
        ASSERT_TRUE (Corvane::uuidFromBinaryString (response.imported_record (0).uuid(), stored));
        EXPECT_EQ (stored != uuidOf (static_cast<std::uint8_t> (10 + c)), row.makeUnique);
        if (row.keepsStoredRating)
        {
            ReadRecordRequest read;
            read.set_row_id (response.imported_record (0).row_id());
            ReadRecordResponse record;
            client->sounds().ReadRecord (read, &record, 60000);
            EXPECT_EQ (record.record().info().rating(), 3u);
        }
        const auto storedFile = StoredSoundFolder::storedFilePath (dataFolder(), stored);
        std::ifstream file (storedFile, std::ios::binary);
        std::string start (setList.size(), '\0');
        file.read (start.data(), static_cast<std::streamsize> (start.size()));
        if (! row.makeUnique)
        {
            EXPECT_EQ (start, setList);
            EXPECT_EQ (fs::file_size (storedFile), hole);
        }
        else
            EXPECT_LT (fs::file_size (storedFile), 4096u);
    }
}

TEST_F (InstrumentSparseImport, ASparseDefaultsFileIsTakenWithoutItsHoles)
{
    constexpr std::uint64_t hole = std::uint64_t { 1 } << 30;
    ASSERT_GT (Corvane::DiskSpace::freeBytes (dataFolder().string()), 4 * hole);
    const auto folder = dataFolder() / "External/Sparse";
    fs::create_directories (folder);
    // A set list's defaults, followed by a GiB of hole.
    const auto defaults = StoredSoundFolder::makeSetList ("Defaults", uuidOf (20), 10);
    std::ofstream (folder / "SoundList.defaults", std::ios::binary) << defaults;
    fs::resize_file (folder / "SoundList.defaults", hole);
    const auto before = bytesOnDisk (dataFolder() / "Internal");
    ASSERT_TRUE (resetPeakMemory (instrument->getPid()));
    const auto memoryBefore = memoryOf (instrument->getPid(), "VmRSS");

    auto client = connect ("Importer", 60000);
    ImportFileRequest request;
    request.set_path ("External/Sparse/SoundList.defaults");
    ImportFileResponse response;
    client->sounds().ImportFile (request, &response, 60000);
    const auto grown = static_cast<std::int64_t> (bytesOnDisk (dataFolder() / "Internal")) - static_cast<std::int64_t> (before);
    const auto held = static_cast<std::int64_t> (memoryOf (instrument->getPid(), "VmHWM")) - static_cast<std::int64_t> (memoryBefore);
    std::cout << "[ sparse   ] a defaults file of 1 GiB: the library grew by " << grown / 1000 << " kB, the program's peak memory by "
              << held / 1000 << " kB" << std::endl;
    EXPECT_EQ (response.result(), RESULT_OK);
    EXPECT_LT (grown, 64 << 20);
    EXPECT_LT (held, 256 << 20);
    EXPECT_EQ (StoredSoundFolder::readFile (dataFolder() / "Internal/Defaults/User/SoundList.defaults"), defaults);
}
} // namespace CorvaneServerTest
