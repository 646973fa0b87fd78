// Several clients of the instrument program at once, over 127.0.0.1, whose requests need both the
// object tree and the sound library: imports, rebuilds and folder imports beside writes of the
// current performance and renames of stored sounds. None may leave the program waiting on itself:
// after each run a new client is registered and identified within a few seconds.

#include "RunningInstrument.h"
#include "StoredSoundSeeds.h"

#include "Storage/ObjectDescription.h"

#include "Storage/ObjectInfo.pb.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <random>
#include <stop_token>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
namespace fs = std::filesystem;

const std::string performance = "|Current Performance|Object";

/** A call of a working program answers well within this; a program waiting on itself never does. */
std::int32_t callDeadlineMs() { return 10000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown(); }
/** How long a fresh client may wait to be registered and identified after the run. */
std::int32_t identifyDeadlineMs() { return 5000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown(); }

/** One kind of client's request, made again and again; answers whether it was answered RESULT_OK. */
using Request = std::function<QueryResult (InstrumentConnection&, std::mt19937_64&)>;

class InstrumentLockOrderTest : public RunningInstrument
{
protected:
    void TearDown() override
    {
        // A program that waits on itself no longer ends on SIGTERM.
        if (hung && instrument != nullptr)
        {
            instrument->signal (SIGKILL);
            instrument->waitForExit (std::chrono::seconds (10));
            instrument.reset();
        }
        RunningInstrument::TearDown();
    }

    std::int64_t writeCurrentPerformance (InstrumentConnection& client, std::int64_t rowId)
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (performance);
        request.set_database_row_id (rowId);
        WriteToDatabaseResponse response;
        client.objects().WriteToDatabase (request, &response, callDeadlineMs());
        return response.result() == RESULT_OK ? response.database_row_id() : 0;
    }

    std::string exportRow (InstrumentConnection& client, std::int64_t rowId)
    {
        ExportToBufferRequest request;
        request.add_row_id (rowId);
        ExportToBufferResponse response;
        client.sounds().ExportToBuffer (request, &response, callDeadlineMs());
        return response.result() == RESULT_OK && response.buffer_size() == 1 ? response.buffer (0) : std::string();
    }

    /** Runs each kind of request on two clients of its own for `seconds`, then registers a new
        client and asks the program to identify itself. Answers what went unanswered. */
    std::vector<std::string> runTogether (const std::vector<std::pair<std::string, Request>>& kinds, int seconds)
    {
        std::mutex mutex;
        std::vector<std::string> unanswered;
        std::atomic<int> calls { 0 };
        {
            // Every client is registered before any starts: a program that hangs at once would
            // otherwise refuse the later ones.
            std::vector<std::pair<std::string, std::shared_ptr<InstrumentConnection>>> connections;
            for (const auto& [name, request] : kinds)
                for (int copy = 1; copy <= 2; ++copy)
                    connections.emplace_back (name, connect (name + " " + std::to_string (copy), callDeadlineMs()));
            std::vector<std::jthread> clients;
            int seed = 1;
            for (std::size_t k = 0; k < kinds.size(); ++k)
                for (std::size_t copy = 0; copy < 2; ++copy)
                {
                    const auto& [name, client] = connections[2 * k + copy];
                    clients.emplace_back ([&, client = client, request = kinds[k].second, who = name, seed = seed++] (std::stop_token stop) {
                        std::mt19937_64 random (static_cast<std::uint64_t> (seed));
                        try
                        {
                            while (! stop.stop_requested())
                            {
                                request (*client, random);
                                ++calls;
                            }
                        }
                        catch (const std::exception& error)
                        {
                            const std::lock_guard lock (mutex);
                            unanswered.push_back (who + ": " + error.what());
                        }
                    });
                }
            std::this_thread::sleep_for (std::chrono::seconds (seconds));

            std::string late;
            try
            {
                InstrumentConnection client (application, port, "Late", identifyDeadlineMs());
                if (! client.isRegistered() || ! client.identifies())
                    late = "a new client was not registered or not identified";
            }
            catch (const std::exception& error)
            {
                late = std::string ("a new client: ") + error.what();
            }
            const std::lock_guard lock (mutex);
            if (! late.empty())
                unanswered.push_back (late);
            hung = ! unanswered.empty();
            if (hung)
            {
                // The clients' calls end at their deadlines; the program is not waited for.
                instrument->signal (SIGKILL);
            }
        }
        if (! hung)
        {
            EXPECT_GT (calls.load(), 0);
        }
        return unanswered;
    }

    /** The program's own sounds as seeds and `count` stored copies of them named after `name`. */
    struct StoredCopies
    {
        std::vector<std::string> seeds;
        std::vector<std::int64_t> rows;
    };
    StoredCopies storeCopies (InstrumentConnection& client, int count, const char* name, std::mt19937_64& random)
    {
        StoredCopies copies;
        copies.seeds = StoredSoundSeeds::collect (client);
        if (! copies.seeds.empty())
            copies.rows = StoredSoundSeeds::fill (client, copies.seeds, count, name, random);
        return copies;
    }

    bool hung = false;
};

TEST_F (InstrumentLockOrderTest, ImportsReplacingPooledPerformancesRunBesideWritesOfTheCurrentPerformance)
{
    auto setup = connect ("Setup");
    // Twelve stored performances, each selected once, so that the pool holds every one.
    std::vector<std::int64_t> rows;
    for (int i = 0; i < 12; ++i)
    {
        Value name;
        name.set_string_value ("Pooled " + std::to_string (i));
        ASSERT_EQ (setup->setValue (performance + "|Name", name), RESULT_OK);
        const auto row = writeCurrentPerformance (*setup, 0);
        ASSERT_GT (row, 0);
        rows.push_back (row);
    }
    for (const auto row : rows)
    {
        Value selected;
        selected.set_int_64_value (row);
        ASSERT_EQ (setup->setValue ("|Current Performance|Select", selected), RESULT_OK);
    }
    std::vector<std::string> buffers;
    for (const auto row : rows)
    {
        buffers.push_back (exportRow (*setup, row));
        ASSERT_FALSE (buffers.back().empty());
    }

    const Request import = [&] (InstrumentConnection& client, std::mt19937_64& random) {
        ImportFromBufferRequest request;
        for (int n = 1 + static_cast<int> (random() % 3); n > 0; --n)
            *request.add_buffer() = buffers[random() % buffers.size()];
        ImportFromBufferResponse response;
        client.sounds().ImportFromBuffer (request, &response, callDeadlineMs());
        return response.result();
    };
    const Request write = [&] (InstrumentConnection& client, std::mt19937_64& random) {
        return writeCurrentPerformance (client, rows[random() % rows.size()]) != 0 ? RESULT_OK : RESULT_FILE_IO_ERROR;
    };
    const auto unanswered = runTogether ({ { "Importer", import }, { "Writer", write } }, 4);
    for (const auto& failure : unanswered)
        ADD_FAILURE() << failure;
}

/** A request that needs the tree and then the library's write lock. */
class InstrumentTreeReaderTest : public InstrumentLockOrderTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (InstrumentTreeReaderTest, ReadersOfTheTreeAreServedWhileARequestThatWritesToTheLibraryWaitsForALongRebuild)
{
    auto setup = connect ("Setup");
    std::mt19937_64 random (5);
    auto [seeds, rows] = storeCopies (*setup, 4000, "Rebuilt", random);
    ASSERT_FALSE (rows.empty());
    ReadRecordRequest read;
    read.set_row_id (rows.front());
    ReadRecordResponse record;
    setup->sounds().ReadRecord (read, &record, callDeadlineMs());
    ASSERT_EQ (record.result(), RESULT_OK);

    const auto rebuild = [this] (InstrumentConnection& client) {
        RebuildDatabaseResponse response;
        client.sounds().RebuildDatabase ({}, &response, 6 * callDeadlineMs());
        return response.result();
    };
    using Clock = std::chrono::steady_clock;
    // Shorter, and a reader's wait behind it could not be told from its ordinary ones: a fast
    // machine gets a larger library.
    constexpr auto longEnough = std::chrono::milliseconds (600);
    Clock::duration alone {};
    for (;;)
    {
        const auto started = Clock::now();
        ASSERT_EQ (rebuild (*setup), RESULT_OK);
        alone = Clock::now() - started;
        if (alone > longEnough || rows.size() >= 24000)
            break;
        const auto more = StoredSoundSeeds::fill (*setup, seeds, 4000, "Rebuilt after " + std::to_string (rows.size()), random);
        rows.insert (rows.end(), more.begin(), more.end());
    }
    std::cout << "a rebuild of " << rows.size() << " sounds alone: " << std::chrono::duration_cast<std::chrono::milliseconds> (alone).count()
              << " ms" << std::endl;
    ASSERT_GT (alone, longEnough / 2) << "the library is too small to show the wait";

    // One request at a time beside the rebuild: each request waiting for the library holds one
    // of the server's workers.
    auto rebuilder = connect ("Rebuilder");
    auto writer = connect ("Writer");
    auto reader = connect ("Reader");
    std::atomic<bool> rebuilt { false };
    Clock::duration longestRead {};
    int reads = 0;
    const auto started = Clock::now();
    std::jthread rebuilding ([&] {
        EXPECT_EQ (rebuild (*rebuilder), RESULT_OK);
        rebuilt = true;
    });
    std::this_thread::sleep_for (alone / 5);
    const std::string request = GetParam();
    std::jthread writing ([&] {
        if (request == "UpdateObjectInfo")
        {
            UpdateObjectInfoRequest rename;
            auto& info = *rename.add_object_info() = record.record().info();
            info.set_name ("Renamed while rebuilt");
            UpdateObjectInfoResponse response;
            writer->sounds().UpdateObjectInfo (rename, &response, 6 * callDeadlineMs());
            EXPECT_EQ (response.result(), RESULT_OK);
        }
        else
            EXPECT_NE (writeCurrentPerformance (*writer, 0), 0);
    });
    while (! rebuilt)
    {
        const auto asked = Clock::now();
        ASSERT_EQ (reader->digest (performance + "|Tempo").result(), RESULT_OK);
        longestRead = std::max (longestRead, Clock::now() - asked);
        ++reads;
    }
    const auto together = Clock::now() - started;
    writing.join();

    using Ms = std::chrono::milliseconds;
    EXPECT_LT (longestRead, alone / 4) << "the longest read took " << std::chrono::duration_cast<Ms> (longestRead).count()
                                        << " ms of a rebuild of " << std::chrono::duration_cast<Ms> (together).count() << " ms ("
                                        << std::chrono::duration_cast<Ms> (alone).count() << " ms alone), " << reads << " reads";
}

INSTANTIATE_TEST_SUITE_P (Requests, InstrumentTreeReaderTest, ::testing::Values ("UpdateObjectInfo", "WriteToDatabase"),
                          [] (const ::testing::TestParamInfo<const char*>& info) { return std::string (info.param); });

/** A library-wide write whose walk shows progress items, beside a request that holds the tree. */
struct FolderWriteCase
{
    const char* walk;
    const char* other;
};

void PrintTo (const FolderWriteCase& pair, std::ostream* out) { *out << pair.walk << " beside " << pair.other; }

class InstrumentFolderLockOrderTest : public InstrumentLockOrderTest, public ::testing::WithParamInterface<FolderWriteCase>
{
};

TEST_P (InstrumentFolderLockOrderTest, AFolderWalkRunsBesideARequestHoldingTheTree)
{
    auto setup = connect ("Setup");
    std::mt19937_64 random (11);
    const auto [seeds, rows] = storeCopies (*setup, 24, "Walked", random);
    ASSERT_FALSE (rows.empty());

    // A folder of a client's sounds with a folder inside: a progress item for each level.
    const auto drop = dataFolder() / "Drop";
    for (std::size_t i = 0; i < 8; ++i)
    {
        const auto folder = i % 2 == 0 ? drop : drop / "Inner";
        fs::create_directories (folder);
        std::ofstream (folder / ("sound" + std::to_string (i) + ".bin"), std::ios::binary)
            << StoredSoundSeeds::copyOf (seeds[i % seeds.size()], "Dropped " + std::to_string (i), random);
    }

    std::vector<ObjectInfo> infos;
    for (std::size_t i = 0; i < 6 && i < rows.size(); ++i)
    {
        ReadRecordRequest request;
        request.set_row_id (rows[i]);
        ReadRecordResponse response;
        setup->sounds().ReadRecord (request, &response, callDeadlineMs());
        ASSERT_EQ (response.result(), RESULT_OK);
        infos.push_back (response.record().info());
    }

    const Request rebuild = [] (InstrumentConnection& client, std::mt19937_64&) {
        RebuildDatabaseResponse response;
        client.sounds().RebuildDatabase ({}, &response, callDeadlineMs());
        return response.result();
    };
    const Request importFolder = [&] (InstrumentConnection& client, std::mt19937_64&) {
        ImportFolderRequest request;
        request.set_path (drop.string());
        ImportFolderResponse response;
        client.sounds().ImportFolder (request, &response, callDeadlineMs());
        return response.result();
    };
    const Request rename = [&] (InstrumentConnection& client, std::mt19937_64& random) {
        UpdateObjectInfoRequest request;
        auto& info = *request.add_object_info() = infos[random() % infos.size()];
        info.set_name ("Renamed " + std::to_string (random() % 10));
        UpdateObjectInfoResponse response;
        client.sounds().UpdateObjectInfo (request, &response, callDeadlineMs());
        return response.result();
    };
    const Request write = [&] (InstrumentConnection& client, std::mt19937_64& random) {
        return writeCurrentPerformance (client, random() % 2 == 0 ? 0 : rows[random() % rows.size()]) != 0 ? RESULT_OK
                                                                                                          : RESULT_FILE_IO_ERROR;
    };

    const std::string walk = GetParam().walk, other = GetParam().other;
    const auto unanswered = runTogether ({ { walk, walk == "RebuildDatabase" ? rebuild : importFolder },
                                           { other, other == "UpdateObjectInfo" ? rename : write } },
                                         4);
    for (const auto& failure : unanswered)
        ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P (Pairs, InstrumentFolderLockOrderTest,
                          ::testing::Values (FolderWriteCase { "RebuildDatabase", "UpdateObjectInfo" },
                                             FolderWriteCase { "RebuildDatabase", "WriteToDatabase" },
                                             FolderWriteCase { "ImportFolder", "UpdateObjectInfo" },
                                             FolderWriteCase { "ImportFolder", "WriteToDatabase" }),
                          [] (const ::testing::TestParamInfo<FolderWriteCase>& info) {
                              return std::string (info.param.walk) + "Beside" + info.param.other;
                          });
} // namespace
} // namespace CorvaneServerTest
