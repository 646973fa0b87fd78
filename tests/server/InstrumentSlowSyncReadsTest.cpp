// The test instrument on a disk whose every sync takes 600 ms, over 127.0.0.1: one client renames
// two stored performances in turn again and again, a second loads them in turn (copies them into
// the current performance or selects them), reads a stored form of the performance that names a
// stored program (from a buffer or a file) or has stored performances that the pool has not loaded
// yet loaded under the tree (selected, asked of the pool, taken as a track's program), each reading
// rows while the last rename's sync may be under way, and a third moves a knob. A read shows only
// what is known to be on the disk, but it waits for that before the object tree is taken: the knob
// moves are not held for the syncs.

#include "FreePort.h"
#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "Latencies.h"
#include "TemporaryFolder.h"
#include "TestInstrument/DiskSyncHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using CorvaneTest::millisecondsSince;
using CorvaneTest::percentileOf;

constexpr int syncDelayMs = 600;
const std::string performance = "|Current Performance|Object";
const std::string knob = "|Current Performance|Object|Audio Outputs|Main|Volume";
const std::string program = "|Current Performance|Object|Tracks|0|Object|Program";

/** What the second client works on. */
struct Targets
{
    /** The two stored performances that are renamed, each holding the stored program. */
    std::int64_t rows[2] {};
    /** The performance's stored form, and a file of it. */
    std::string form, file;
    /** Stored performances that no load has read since the start. */
    std::vector<std::int64_t> fresh;

    std::int64_t freshRow (int n) const { return fresh[static_cast<std::size_t> (n) % fresh.size()]; }
};

/** How the second client loads a row (the nth time). */
struct Load
{
    const char* name;
    QueryResult (*load) (InstrumentConnection& client, const Targets& targets, int n);
    /** Stored performances to make before the disk is slow, for loads of rows not loaded yet. */
    int freshRows = 0;
};

QueryResult selectRow (InstrumentConnection& client, std::int64_t row)
{
    Value value;
    value.set_int_64_value (row);
    return client.setValue ("|Current Performance|Select", value);
}

const Load loads[] = {
    { "Copy", [] (InstrumentConnection& client, const Targets& t, int n) { return client.copyFromDatabase (performance, t.rows[n % 2]); } },
    { "Select", [] (InstrumentConnection& client, const Targets& t, int n) { return selectRow (client, t.rows[n % 2]); } },
    // The program in the form names its stored row by UUID; reading it looks that row up.
    { "ReadFromBuffer", [] (InstrumentConnection& client, const Targets& t, int) { return client.readFromBuffer (performance, t.form, false); } },
    { "ReadFromFile",
      [] (InstrumentConnection& client, const Targets& t, int)
      {
          ReadFromFileRequest request;
          *request.mutable_object_path() = InstrumentConnection::pathTo (performance);
          request.set_file_path (t.file);
          ReadFromFileResponse response;
          client.objects().ReadFromFile (request, &response, 20000);
          return response.result();
      } },
    // Loaded by the selector's task after the answer.
    { "SelectNotLoaded", [] (InstrumentConnection& client, const Targets& t, int n) { return selectRow (client, t.freshRow (n)); }, 64 },
    { "FromPool",
      [] (InstrumentConnection& client, const Targets& t, int n)
      {
          GetPerformanceFromPoolRequest request;
          request.set_pool_id (t.freshRow (n));
          GetPerformanceFromPoolResponse response;
          client.objects().GetPerformanceFromPool (request, &response, 20000);
          return response.result();
      },
      64 },
    // The track takes the first instrument program of a stored performance, loaded after the answer.
    { "ProgramOfPerformance", [] (InstrumentConnection& client, const Targets& t, int n) { return client.copyFromDatabase (program, t.freshRow (n)); },
      64 },
};

class InstrumentSlowSyncReads : public ::testing::TestWithParam<Load>
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE (CorvaneTest::InstrumentProcess::testInstrumentPath().empty());
        if (GetParam().freshRows > 0)
        {
            // Made on a fast disk; the start on the slow one loads none of them.
            start (0);
            auto& maker = connect ("Makes");
            for (int i = 0; i < GetParam().freshRows; ++i)
            {
                const auto saved = maker.writeToDatabase (performance);
                ASSERT_EQ (saved.result(), RESULT_OK);
                fresh.push_back (saved.database_row_id());
            }
            clients.clear();
            instrument->signal (SIGTERM);
            ASSERT_EQ (instrument->waitForExit (30s), 0);
            instrument.reset();
        }
        start (syncDelayMs);
    }

    void start (int delayMs)
    {
        const std::vector<std::string> environment { std::string (Corvane::TestInstrument::syncDelayVariable) + "="
                                                     + std::to_string (delayMs * 1000) };
        for (int attempt = 0; attempt < 8 && instrument == nullptr; ++attempt)
        {
            port = CorvaneTest::freeLoopbackPortPair();
            auto started = std::make_unique<CorvaneTest::InstrumentProcess> (
                CorvaneTest::InstrumentProcess::testInstrumentPath(),
                std::vector<std::string> { "--port", std::to_string (port), "--data-dir", (folder.path() / "Instrument").string(), "--legacy-port",
                                           "0", CorvaneTest::InstrumentProcess::noFactoryContent },
                environment);
            if (started->waitForText ("zubi-test-instrument ready", 120s))
                instrument = std::move (started);
        }
        ASSERT_NE (instrument, nullptr) << "the test instrument did not start";
    }

    void TearDown() override
    {
        clients.clear();
        if (instrument != nullptr)
        {
            instrument->signal (SIGKILL);
            instrument->waitForExit (10s);
        }
    }

    InstrumentConnection& connect (const std::string& name)
    {
        clients.push_back (std::make_unique<InstrumentConnection> (application, port, name, 20000));
        EXPECT_TRUE (clients.back()->isRegistered()) << name;
        return *clients.back();
    }

    static QueryResult rename (InstrumentConnection& client, std::int64_t row, const std::string& name)
    {
        UpdateMetadataRequest request;
        request.add_id_range (row);
        request.add_id_range (row + 1);
        request.add_column_to_update (SD::COLUMN_NAME);
        request.mutable_example_record()->mutable_info()->set_name (name);
        UpdateMetadataResponse response;
        client.sounds().UpdateMetadata (request, &response, 20000);
        return response.result();
    }

    /** The time a call took in milliseconds; a call that threw counts as one minute. */
    static double timed (const std::function<void()>& call)
    {
        const auto start = Clock::now();
        try
        {
            call();
        }
        catch (const std::exception&)
        {
            return 60000;
        }
        return millisecondsSince (start);
    }

    CorvaneTest::TemporaryFolder folder;
    std::vector<std::int64_t> fresh;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    rpcz::application application;
    std::vector<std::unique_ptr<InstrumentConnection>> clients;
};
} // namespace

TEST_P (InstrumentSlowSyncReads, KnobMovesBesideLoadsOfRowsJustWrittenDoNotWaitForTheirSyncs)
{
    auto& writer = connect ("Renames");
    auto& loader = connect ("Loads");
    auto& editor = connect ("Knobs");
    Targets targets;
    targets.fresh = fresh;
    // Saved, the program takes its row's UUID, which the performances' stored forms keep.
    ASSERT_EQ (writer.writeToDatabase (program).result(), RESULT_OK);
    auto& rows = targets.rows;
    for (auto& row : rows)
    {
        const auto saved = writer.writeToDatabase (performance);
        ASSERT_EQ (saved.result(), RESULT_OK);
        row = saved.database_row_id();
    }
    targets.form = loader.writeToBuffer (performance);
    ASSERT_FALSE (targets.form.empty());
    targets.file = (folder.path() / "Instrument" / "External" / "performance").string();
    ASSERT_EQ (loader.writeToFile (performance, targets.file), RESULT_OK);
    const auto knobValue = editor.digest (knob).value();
    ASSERT_TRUE (knobValue.has_int_value()) << knobValue.DebugString();

    std::atomic<bool> running { true };
    std::atomic<int> failedRenames { 0 }, failedLoads { 0 };
    std::vector<double> renames, loadTimes, moves;
    {
        std::jthread renaming ([&] {
            for (int n = 0; running; ++n)
            {
                QueryResult result = RESULT_OK;
                renames.push_back (timed ([&] { result = rename (writer, rows[n % 2], "Renamed " + std::to_string (n)); }));
                failedRenames += result != RESULT_OK;
            }
        });
        std::jthread copying ([&] {
            for (int n = 0; running; ++n)
            {
                QueryResult result = RESULT_OK;
                loadTimes.push_back (timed ([&] { result = GetParam().load (loader, targets, n); }));
                failedLoads += result != RESULT_OK;
            }
        });
        std::this_thread::sleep_for (100ms);
        const auto end = Clock::now() + 5s;
        for (int i = 0; Clock::now() < end; ++i)
        {
            Value value;
            value.set_int_value (knobValue.int_value() + (i % 10));
            QueryResult result = RESULT_OK;
            moves.push_back (timed ([&] { result = editor.setValue (knob, value); }));
            EXPECT_EQ (result, RESULT_OK);
            std::this_thread::sleep_for (5ms);
        }
        running = false;
    }

    // Both ran, the loads reading rows whose commits wait for slow syncs.
    ASSERT_GE (renames.size(), 3u);
    ASSERT_GE (loadTimes.size(), 3u);
    EXPECT_EQ (failedRenames.load(), 0);
    EXPECT_EQ (failedLoads.load(), 0);
    EXPECT_GE (percentileOf (renames, 0.5), syncDelayMs) << "a rename waits for its log's sync";

    const double slowdown = CorvaneTest::InstrumentProcess::sanitizerSlowdown();
    std::cout << "renames " << renames.size() << " (median " << percentileOf (renames, 0.5) << " ms); loadTimes " << loadTimes.size() << " (median "
              << percentileOf (loadTimes, 0.5) << " ms, longest " << percentileOf (loadTimes, 1) << " ms); knob moves " << moves.size() << ": median "
              << percentileOf (moves, 0.5) << " ms, p99 " << percentileOf (moves, 0.99) << " ms, longest " << percentileOf (moves, 1) << " ms\n";
    // A knob move may wait for a load under the tree (a copy's takes tens of milliseconds), never
    // for a sync: one that waits for a sync takes most of one.
    EXPECT_LT (percentileOf (moves, 0.5), 20.0 * slowdown) << "knob moves";
    EXPECT_LT (percentileOf (moves, 0.99), syncDelayMs / 2 * slowdown) << "knob moves waited for syncs";
    EXPECT_LT (percentileOf (moves, 1), syncDelayMs * 3 / 4 * slowdown) << "a knob move waited for a sync";
}

INSTANTIATE_TEST_SUITE_P (Loads, InstrumentSlowSyncReads, testing::ValuesIn (loads),
                          [] (const testing::TestParamInfo<Load>& info) { return std::string (info.param.name); });
} // namespace CorvaneServerTest
