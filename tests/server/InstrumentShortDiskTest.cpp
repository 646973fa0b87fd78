// The instrument program started on a data folder whose disk has no room left, over 127.0.0.1:
// once with no free inode, once with the disk full to a few KiB. The program serves the folder it
// was named (never the home folder's library), says what the disk lacks, serves reads and plays,
// refuses what needs room with RESULT_FILE_IO_ERROR and changes nothing for it, and a deletion
// still goes through and makes room, which goes back to the space reserve before any write takes
// it (a client's file written too, and an object written to a file), so that the next deletion
// goes through; once the disk has room, writes work again.

#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "FreePort.h"
#include "SmallDisk.h"
#include "StoredSoundFolder.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include "Database/SqlText.h"
#include "File/DiskSpace.h"
#include "Library/SoundTypes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>

#include <sys/statvfs.h>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;
using CorvaneTest::InstrumentProcess;

/** What the disk lacks when the program starts again. */
enum class Shortage
{
    noFreeInode,
    fewBytesFree
};

struct ShortDiskCase
{
    const char* name;
    Shortage shortage;
    /** What the start says about the disk, after "the disk holding <folder> ". */
    const char* said;
};

class InstrumentShortDiskTest : public ::testing::TestWithParam<ShortDiskCase>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (InstrumentProcess::programPath().empty());
        ranElsewhere = ! CorvaneTest::SmallDisk::runsHere();
        if (ranElsewhere || testing::Test::IsSkipped() || testing::Test::HasFailure())
            return;
        // A few thousand inodes: the library's 256 data folders and what the test stores fit.
        disk = std::make_unique<CorvaneTest::SmallDisk> (work.path() / "disk", 48u << 20,
                                                         GetParam().shortage == Shortage::noFreeInode ? 2000 : 0);
        ASSERT_TRUE (disk->isMounted());
    }

    void TearDown() override
    {
        if (program != nullptr)
        {
            program->signal (SIGKILL);
            program->waitForExit (10s);
        }
        program.reset();
        disk.reset();
    }

    fs::path dataFolder() const { return disk->path() / "Instrument"; }
    fs::path homeFolder() const { return work.path() / "home"; }

    /** Starts the program on the data folder, with a home folder of its own that it must never use. */
    void start()
    {
        fs::create_directories (homeFolder());
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            port = CorvaneTest::freeLoopbackPortPair();
            program = std::make_unique<InstrumentProcess> (InstrumentProcess::programPath(),
                                                           std::vector<std::string> { "--port", std::to_string (port), "--data-dir",
                                                                                      dataFolder().string(), "--legacy-port", "0" },
                                                           std::vector<std::string> { "HOME=" + homeFolder().string() });
            if (program->waitForText ("zubi-instrument ready", CorvaneTest::eventDeadline))
                return;
            // A start that ends is not a port taken by someone else.
            if (program->waitForExit (1s).has_value() && program->getOutput().find ("cannot listen") == std::string::npos)
                break;
        }
        FAIL() << "the program does not get ready:\n" << program->getOutput();
    }

    void stop()
    {
        program->signal (SIGTERM);
        EXPECT_EQ (program->waitForExit (60s), 0) << program->getOutput();
        program.reset();
    }

    std::unique_ptr<InstrumentConnection> connect (const std::string& name)
    {
        auto connection = std::make_unique<InstrumentConnection> (application, port, name);
        EXPECT_TRUE (connection->isRegistered()) << name;
        return connection;
    }

    /** A set list of about 60 KB under a new UUID: its UUID text and its stored form. */
    std::pair<std::string, std::string> makeSound (const std::string& name)
    {
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        const Corvane::Uuid uuid (bytes);
        return { Corvane::uuidToBase64 (uuid), StoredSoundFolder::makeSetList (name, uuid, 60000) };
    }

    static QueryResult import (InstrumentConnection& client, const std::string& sound)
    {
        ImportFromBufferRequest request;
        *request.add_buffer() = sound;
        ImportFromBufferResponse response;
        client.sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    /** The row of each UUID text, 0 for none. */
    static std::vector<std::int64_t> rowsOf (InstrumentConnection& client, const std::vector<std::string>& uuids)
    {
        GetRowIdsForUuidsRequest request;
        for (const auto& text : uuids)
            request.add_uuid (Corvane::uuidToBinaryString (Corvane::base64ToUuid (text)));
        GetRowIdsForUuidsResponse response;
        client.sounds().GetRowIdsForUuids (request, &response, InstrumentConnection::deadlineMs);
        return { response.row_id().begin(), response.row_id().end() };
    }

    /** Stores three sounds, starts the program again on the disk left without the room the case
        takes away, and deletes the first sound through `client`, which makes room: the sounds'
        UUID texts go to `uuids`, their rows to `rows`. */
    void deleteTheFirstOfThreeOnAFullDisk (std::unique_ptr<InstrumentConnection>& client, std::vector<std::string>& uuids,
                                           std::vector<std::int64_t>& rows)
    {
        ASSERT_NO_FATAL_FAILURE (start());
        {
            auto setup = connect ("Setup");
            for (int n = 0; n < 3; ++n)
            {
                const auto sound = makeSound ("Stored " + std::to_string (n));
                ASSERT_EQ (import (*setup, sound.second), RESULT_OK);
                uuids.push_back (sound.first);
            }
        }
        stop();
        if (GetParam().shortage == Shortage::noFreeInode)
            disk->useAllInodes();
        else
            disk->fillLeaving (4 * 1024);
        ASSERT_NO_FATAL_FAILURE (start());

        client = connect ("Librarian");
        rows = rowsOf (*client, uuids);
        ASSERT_EQ (deleteRow (*client, rows[0]), RESULT_OK) << "the first deletion";
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return hasRoom(); }, 20000)) << "the deletion made no room";
    }

    static QueryResult deleteRow (InstrumentConnection& client, std::int64_t row)
    {
        DeleteSoundRequest request;
        request.add_id_range (row);
        request.add_id_range (row + 1);
        DeleteSoundResponse response;
        client.sounds().DeleteSound (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    std::uint64_t freeInodes() const
    {
        struct statvfs status {};
        return ::statvfs (disk->path().c_str(), &status) == 0 ? status.f_favail : 0;
    }

    /** Whether the disk has the room back that the program lacked at its start. */
    bool hasRoom() const
    {
        return GetParam().shortage == Shortage::noFreeInode ? freeInodes() > 0 : disk->freeBytes() > 200 * 1024;
    }

    CorvaneTest::TemporaryFolder work;
    std::unique_ptr<CorvaneTest::SmallDisk> disk;
    bool ranElsewhere = false;
    std::unique_ptr<InstrumentProcess> program;
    int port = 0;
    rpcz::application application;
    std::mt19937_64 random { 20270305 };
    StoredSoundFolder::Sounds stored;
};

const ShortDiskCase shortDiskCases[] = {
    { "NoFreeInode", Shortage::noFreeInode, "has no room for a new file" },
    { "FewKiBFree", Shortage::fewBytesFree, "is full" },
};
} // namespace

TEST_P (InstrumentShortDiskTest, ServesTheNamedFolderReadsAndPlaysRefusesWhatNeedsRoomAndDeletes)
{
    if (ranElsewhere)
        return;
    ASSERT_NO_FATAL_FAILURE (start());
    std::int64_t performanceRow = 0;
    {
        auto client = connect ("Setup");
        for (int n = 0; n < 5; ++n)
        {
            const auto sound = makeSound ("Stored " + std::to_string (n));
            ASSERT_EQ (import (*client, sound.second), RESULT_OK);
            stored.insert (sound);
        }
        WriteToDatabaseRequest save;
        *save.mutable_object_path() = InstrumentConnection::pathTo ("|Current Performance|Object");
        WriteToDatabaseResponse saved;
        client->objects().WriteToDatabase (save, &saved, InstrumentConnection::deadlineMs);
        ASSERT_EQ (saved.result(), RESULT_OK);
        performanceRow = saved.database_row_id();
    }
    // Read beside the program: a reader of its own after the stop would leave SQLite's log index behind.
    const auto before = StoredSoundFolder::readSounds (dataFolder());
    ASSERT_EQ (before.size(), 6u);
    stop();

    if (GetParam().shortage == Shortage::noFreeInode)
        disk->useAllInodes();
    else
        disk->fillLeaving (4 * 1024);
    ASSERT_NO_FATAL_FAILURE (start());

    // The folder named is the one served, and the start says what its disk lacks.
    const auto served = fs::weakly_canonical (dataFolder()).string();
    const auto output = program->getOutput();
    EXPECT_NE (output.find ("data in " + served + "\n"), std::string::npos) << output;
    EXPECT_NE (output.find ("the disk holding " + served + " " + GetParam().said), std::string::npos) << output;
    EXPECT_EQ (output.find ("home folder"), std::string::npos) << output;

    auto client = connect ("Musician");
    std::vector<std::string> uuids;
    for (const auto& [text, bytes] : stored)
        uuids.push_back (text);
    const auto rows = rowsOf (*client, uuids);
    int found = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        if (rows[i] == 0)
            continue;
        ++found;
        ExportToBufferRequest request;
        request.add_row_id (rows[i]);
        ExportToBufferResponse response;
        client->sounds().ExportToBuffer (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_TRUE (response.result() == RESULT_OK && response.buffer_size() == 1 && response.buffer (0) == stored.at (uuids[i]))
            << "the stored sound " << uuids[i] << " is not read back";
    }
    ASSERT_EQ (found, 5) << "of the named folder's 5 sounds";

    // It plays: the stored performance is selected and notes go through.
    Value select;
    select.set_int_64_value (performanceRow);
    EXPECT_EQ (client->setValue ("|Current Performance|Select", select), RESULT_OK);
    EXPECT_EQ (client->digest ("|Current Performance|Select").value().int_64_value(), performanceRow);
    client->note (1, 60, 100);
    client->note (1, 60, 0);
    EXPECT_TRUE (client->identifies());

    // What needs room is refused, and changes nothing.
    const auto refused = makeSound ("Refused");
    EXPECT_EQ (import (*client, refused.second), RESULT_FILE_IO_ERROR) << "an import";
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo ("|Current Performance|Object");
        WriteToDatabaseResponse response;
        client->objects().WriteToDatabase (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_FILE_IO_ERROR) << "a save as a new sound";
    }
    {
        UpdateMetadataRequest request;
        request.add_id_range (rows.front());
        request.add_id_range (rows.front() + 1);
        request.add_column_to_update (SD::COLUMN_NAME);
        request.mutable_example_record()->mutable_info()->set_name ("Renamed");
        UpdateMetadataResponse response;
        client->sounds().UpdateMetadata (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_FILE_IO_ERROR) << "a rename";
    }
    {
        WriteFileRequest request;
        request.set_file_path ((dataFolder() / "External/upload.bin").string());
        request.set_buffer (std::string (100000, 'u'));
        WriteFileResponse response;
        client->files().WriteFile (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_FILE_IO_ERROR) << "a file written";
    }

    // A deletion goes through and makes room. What it freed goes back to the space reserve before
    // a write takes it: a write is refused while the disk has no room for the reserve beside it,
    // so that the next deletion still goes through. Once the disk has room, writes work again.
    const auto deleteRow = [&] (std::int64_t row)
    {
        DeleteSoundRequest request;
        request.add_id_range (row);
        request.add_id_range (row + 1);
        DeleteSoundResponse response;
        client->sounds().DeleteSound (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    };
    EXPECT_EQ (deleteRow (rows[0]), RESULT_OK) << "a deletion";
    if (GetParam().shortage == Shortage::fewBytesFree)
    {
        EXPECT_TRUE (program->waitForText ("Sound library: the disk holding " + served + " is full; the space reserve was given up for a deletion",
                                           CorvaneTest::eventDeadline))
            << program->getOutput();
    }
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return hasRoom(); }, 20000)) << "the deletion made no room";
    EXPECT_EQ (import (*client, makeSound ("Into the reserve's room").second), RESULT_FILE_IO_ERROR)
        << "an import that takes the room the space reserve needs";
    EXPECT_EQ (deleteRow (rows[1]), RESULT_OK) << "the next deletion";
    disk->freeSpace();
    const auto afterDeletion = makeSound ("After the deletion");
    EXPECT_EQ (import (*client, afterDeletion.second), RESULT_OK) << "an import once room was made";
    std::error_code noReserve;
    EXPECT_EQ (fs::file_size (dataFolder() / "Internal/Database/Space Reserve", noReserve), 1u << 20) << "the reserve is made first";
    client.reset();
    stop();

    // Nothing went anywhere but into the named folder.
    EXPECT_FALSE (fs::exists (homeFolder() / "Internal")) << "the home folder holds a library";
    // The library as before, less the deleted sounds, with the one imported after the deletions.
    auto expected = before;
    expected.erase (uuids[0]);
    expected.erase (uuids[1]);
    expected.insert (afterDeletion);
    EXPECT_TRUE (StoredSoundFolder::readSounds (dataFolder()) == expected) << "the rows or their stored files changed";
}

TEST_P (InstrumentShortDiskTest, AStartWithoutTheSpaceReserveSaysFirstWhatTheDiskLacks)
{
    if (ranElsewhere)
        return;
    ASSERT_NO_FATAL_FAILURE (start());
    stop();
    // The reserve is gone (a deletion on a full disk gave it up), and then the disk filled.
    ASSERT_TRUE (fs::remove (dataFolder() / "Internal/Database/Space Reserve"));
    if (GetParam().shortage == Shortage::noFreeInode)
        disk->useAllInodes();
    else
        disk->fillLeaving (4 * 1024);

    // Without a new file for the database's log the program cannot open it and says why.
    port = CorvaneTest::freeLoopbackPortPair();
    program = std::make_unique<InstrumentProcess> (InstrumentProcess::programPath(),
                                                   std::vector<std::string> { "--port", std::to_string (port), "--data-dir",
                                                                              dataFolder().string(), "--legacy-port", "0" },
                                                   std::vector<std::string> { "HOME=" + homeFolder().string() });
    const bool ready = program->waitForText ("zubi-instrument ready", CorvaneTest::eventDeadline);
    if (! ready)
        program->waitForExit (10s);
    const auto served = fs::weakly_canonical (dataFolder()).string();
    const auto output = program->getOutput();
    const auto said = output.find ("the disk holding " + served);
    ASSERT_NE (said, std::string::npos) << output;
    EXPECT_NE (output.find (GetParam().said, said), std::string::npos) << output;
    EXPECT_EQ (output.find ("may not be compatible"), std::string::npos) << "a disk without room is no incompatible file system:\n" << output;
    EXPECT_EQ (output.find ("Failed"), std::string::npos) << "the first words name what the disk lacks:\n" << output;
    if (ready)
    {
        EXPECT_TRUE (connect ("Musician")->identifies());
    }
}

TEST_P (InstrumentShortDiskTest, AFileWrittenAfterADeletionLeavesTheReservesRoomForTheNextDeletion)
{
    if (ranElsewhere)
        return;
    if (GetParam().shortage == Shortage::noFreeInode)
        GTEST_SKIP() << "a deletion's commit takes no new inode: a file that takes the one freed leaves it its room";
    std::unique_ptr<InstrumentConnection> client;
    std::vector<std::string> uuids;
    std::vector<std::int64_t> rows;
    ASSERT_NO_FATAL_FAILURE (deleteTheFirstOfThreeOnAFullDisk (client, uuids, rows));

    // A client's file takes what the deletion freed, as far as it may.
    const auto free = disk->freeBytes();
    WriteFileRequest request;
    request.set_file_path ((dataFolder() / "External/upload.bin").string());
    request.set_buffer (std::string (free > 8192 ? free - 4096 : 4096, 'u'));
    WriteFileResponse response;
    client->files().WriteFile (request, &response, InstrumentConnection::deadlineMs);

    EXPECT_EQ (deleteRow (*client, rows[1]), RESULT_OK) << "the next deletion, after a file written with "
                                                        << ZubiProtocolMessage::QueryResult_Name (response.result()) << ":\n"
                                                        << program->getOutput();
    EXPECT_EQ (rowsOf (*client, { uuids[1] }).front(), 0) << "the second sound is still there";
}

TEST_P (InstrumentShortDiskTest, ObjectsWrittenToFilesAfterADeletionLeaveTheReservesRoomForTheNextDeletion)
{
    if (ranElsewhere)
        return;
    if (GetParam().shortage == Shortage::noFreeInode)
        GTEST_SKIP() << "a deletion's commit takes no new inode: a file that takes the one freed leaves it its room";
    std::unique_ptr<InstrumentConnection> client;
    std::vector<std::string> uuids;
    std::vector<std::int64_t> rows;
    ASSERT_NO_FATAL_FAILURE (deleteTheFirstOfThreeOnAFullDisk (client, uuids, rows));

    // The performance goes to one new file after another until one is refused: what the
    // deletion freed (a page each) would hold a few hundred of them.
    int written = 0;
    const auto freed = disk->freeBytes();
    while (written < 2000
           && client->writeToFile ("|Current Performance|Object", (dataFolder() / "External" / ("performance " + std::to_string (written))).string())
                  == RESULT_OK)
        ++written;
    ASSERT_LT (written, 2000) << "no write was refused";

    EXPECT_EQ (deleteRow (*client, rows[1]), RESULT_OK) << "the next deletion, after " << written << " files written into "
                                                        << freed << " bytes free:\n" << program->getOutput();
    EXPECT_EQ (rowsOf (*client, { uuids[1] }).front(), 0) << "the second sound is still there";
}

INSTANTIATE_TEST_SUITE_P (Disks, InstrumentShortDiskTest, testing::ValuesIn (shortDiskCases),
                          [] (const testing::TestParamInfo<ShortDiskCase>& info) { return std::string (info.param.name); });
} // namespace CorvaneServerTest
