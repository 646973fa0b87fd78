// The instrument program's own files under clients that write, read and stop it at any moment,
// over 127.0.0.1: nothing is lost, and nothing outside the data folder is reached.

#include "RunningInstrument.h"

#include "Bank/Performance.pb.h"
#include "Storage/MessageFile.h"

#include <chrono>
#include <future>
#include <random>
#include <stop_token>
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
using namespace std::chrono_literals;

// Drives a running instrument through client connections, then compares its answers with what lies
// on disk in the data folder. Each test sets up its files or links first, sends requests through
// connect(), and judges both the result code and the file system afterwards. Two of them also end
// the program and start it again, so what counts there is what reached the disk. The tests share
// nothing but the two object paths and the fixture's data folder and instrument.
const std::string performance = "|Current Performance|Object";
const std::string tempo = "|Current Performance|Object|Tempo";

Value intValue (std::int32_t value)
{
    Value result;
    result.set_int_value (value);
    return result;
}

using InstrumentFileSafetyTest = RunningInstrument;
} // namespace

TEST_F (InstrumentFileSafetyTest, DefaultsWrittenBeforeARestartAreTheDefaultsAfterIt)
{
    {
        // The client lives in a scope of its own, so that it is gone before the program is
        // stopped.
        auto client = connect ("Defaults");
        // The tempo is set before the defaults are written, so 9000 becomes part of the stored
        // defaults.
        ASSERT_EQ (client->setValue (tempo, intValue (9000)), RESULT_OK);
        WriteAsDefaultsRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (performance);
        WriteAsDefaultsResponse response;
        client->objects().WriteAsDefaults (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
    }
    // Checked while the program still runs: the file must be there once the request is answered,
    // not only after an orderly stop.
    EXPECT_TRUE (fs::is_regular_file (dataFolder() / "Internal/Defaults/User/Performance.defaults"));

    stop();
    start();
    auto client = connect ("Defaults After Restart");
    HasDefaultSettingsRequest request;
    *request.mutable_object_path() = InstrumentConnection::pathTo (performance);
    HasDefaultSettingsResponse response;
    client->objects().HasDefaultSettings (request, &response, InstrumentConnection::deadlineMs);
    EXPECT_EQ (response.result(), RESULT_OK);
    EXPECT_TRUE (response.has_default_settings());
    // No client has set the tempo since the restart, so 9000 can only come from what was stored.
    EXPECT_EQ (client->digest (tempo).value().int_value(), 9000) << "the performance of row 0 loads the user's defaults";
}

TEST_F (InstrumentFileSafetyTest, WritesThroughALinkWhoseTargetIsMissingCreateNothingOutside)
{
    // Nothing here creates this folder, so the links below dangle, and its existence at the end
    // would show that a write had followed one.
    const auto outside = data.path() / "outside";
    fs::create_directories (dataFolder() / "Exports");
    fs::create_symlink (outside / "preferences", dataFolder() / "Exports/preferences");
    fs::create_symlink (outside / "performance", dataFolder() / "Exports/performance");
    fs::create_symlink (outside / "upload", dataFolder() / "Exports/upload");
    // Here the link is a parent in the path rather than its last name, which a check of the final
    // name alone would miss.
    fs::create_directory_symlink (outside / "folder", dataFolder() / "Exports/folder");

    auto client = connect ("Links");
    EXPECT_EQ (client->writeToFile ("|System Preferences", "Exports/preferences"), RESULT_FILE_IO_ERROR);
    EXPECT_EQ (client->writeToFile (performance, (dataFolder() / "Exports/performance").string()), RESULT_FILE_IO_ERROR);
    EXPECT_EQ (client->writeToFile (performance, "Exports/folder/performance"), RESULT_FILE_IO_ERROR);

    // Offset 0 writes from the start, while 1 and 100 begin past the end of a file that does not
    // exist. Each has to be refused without creating the target.
    for (const std::uint64_t offset : { 0, 1, 100 })
    {
        WriteFileRequest request;
        request.set_file_path ((dataFolder() / "Exports/upload").string());
        request.set_file_offset_bytes (offset);
        request.set_buffer ("the client's bytes");
        WriteFileResponse response;
        client->files().WriteFile (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_FILE_IO_ERROR) << "offset " << offset;
    }

    // The link targets all lie below this one folder, so a single check covers them.
    EXPECT_FALSE (fs::exists (outside));
    EXPECT_TRUE (client->identifies());
}

TEST_F (InstrumentFileSafetyTest, ReadsOfAFifoInTheDataFolderHoldNoClientUp)
{
    const auto fifo = dataFolder() / "Internal/fifo";
    // With no writer, a plain open of a FIFO for reading blocks until one appears.
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    // Three readers at once: with blocking opens they would take every worker of the server.
    std::vector<std::future<QueryResult>> reads;
    // Each reader has its own thread and connection. The futures are declared after the path they
    // refer to, so they are waited for before it is destroyed.
    for (int i = 0; i < 3; ++i)
        reads.push_back (std::async (std::launch::async, [this, &fifo, i]
        {
            auto reader = connect ("FIFO Reader " + std::to_string (i));
            ReadFileRequest request;
            request.set_file_path (fifo.string());
            request.set_read_bytes (1);
            ReadFileResponse response;
            reader->files().ReadFile (request, &response, InstrumentConnection::deadlineMs);
            return response.result();
        }));

    auto other = connect ("Other Client");
    EXPECT_EQ (other->digest (tempo).result(), RESULT_OK);

    for (auto& read : reads)
    {
        // Opening the write end releases readers blocked in their open, and O_NONBLOCK makes that
        // open fail at once when no reader is there. The descriptor is closed only after each
        // pending read has ended.
        if (read.wait_for (30s) != std::future_status::ready)
        {
            // Let the blocked readers go, so that the test ends.
            const int writer = ::open (fifo.c_str(), O_WRONLY | O_NONBLOCK);
            ADD_FAILURE() << "a read of a FIFO waited for a writer";
            for (auto& pending : reads)
                pending.wait();
            ::close (writer);
            break;
        }
        EXPECT_EQ (read.get(), RESULT_FILE_IO_ERROR);
    }

    WriteFileRequest request;
    request.set_file_path (fifo.string());
    request.set_file_offset_bytes (1);
    request.set_buffer ("x");
    WriteFileResponse response;
    other->files().WriteFile (request, &response, InstrumentConnection::deadlineMs);
    EXPECT_EQ (response.result(), RESULT_FILE_IO_ERROR);
    // The refused write must not have replaced the FIFO with a regular file either.
    EXPECT_TRUE (fs::is_fifo (fifo));
}

TEST_F (InstrumentFileSafetyTest, AProgramKilledWhileWritingLeavesThePreviousOrTheNewFileWhole)
{
    const auto file = dataFolder() / "Exports/loop.perf";
    // The type name and version are taken while the program runs, because the file is parsed later
    // with no program to ask.
    const auto stored = connect ("Stored Form")->digest (performance);
    std::mt19937 random (50);
    // A writer's call that was under way when its program was killed ends only at its deadline:
    // the writers of earlier runs end meanwhile.
    std::vector<std::jthread> writers;

    for (int kill = 0; kill < 20; ++kill)
    {
        SCOPED_TRACE (testing::Message() << "kill " << kill);
        // Shared ownership keeps the counter valid for a writer that outlives its round of the
        // loop.
        auto written = std::make_shared<std::atomic<int>>(0);
        writers.emplace_back ([file, written, client = std::shared_ptr (connect ("Writer", 20000))] (std::stop_token stop)
        {
            try
            {
                for (std::int32_t i = 0; ! stop.stop_requested(); ++i)
                {
                    // The tempo runs from 4000 to 23999 and then starts again, so successive files
                    // differ.
                    client->setValue (tempo, intValue (4000 + i % 20000));
                    if (client->writeToFile (performance, file.string()) == RESULT_OK)
                        ++*written;
                }
            }
            catch (const std::exception&)
            {
                // The program is gone: that is what this test does to it.
            }
        });

        // One write must have succeeded in this round before the kill, so a complete file exists
        // to fall back on.
        while (written->load() == 0)
            std::this_thread::sleep_for (1ms);
        // A delay of 0 to 200 ms moves the kill to different points of the write cycle.
        std::this_thread::sleep_for (std::chrono::microseconds (std::uniform_int_distribution<int> (0, 200000) (random)));
        // SIGKILL cannot be caught, so the program gets no chance to finish or tidy up a write.
        instrument->signal (SIGKILL);
        ASSERT_TRUE (instrument->waitForExit (60s).has_value());
        instrument.reset();
        writers.back().request_stop();

        ZubiProtocolMessage::Performance form;
        // Read before the restart, so that a new program cannot repair the file first. Either the
        // old or the new content passes, as long as it parses whole.
        ASSERT_TRUE (Corvane::readMessageFromFile (file.string(), form, stored.storage_type_name(), stored.storage_version(), nullptr))
            << fs::file_size (file) << " bytes";
        ASSERT_NO_FATAL_FAILURE (start());
    }
    writers.clear();
}
} // namespace CorvaneServerTest
