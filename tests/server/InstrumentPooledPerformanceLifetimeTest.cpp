// Pooled performances that the background loader still has in hand while clients give them up,
// over 127.0.0.1 against the test instrument. One client selects a stored performance and imports
// it again (its pooled performance queues a reload), saves another row's pooled performance over
// that row (the pool's object for the row is another one now) and selects the next; the engine's
// timer lets go of the first once it has sounded out. The test instrument waits before every
// background load, so that the loader holds the performance it took from its queue meanwhile.
// Beside it clients import over pooled rows, save the current performance over stored ones, copy
// stored performances into it and select. Every call is answered, the program identifies itself
// afterwards, and SIGTERM ends it with status 0 with every pooled performance gone.

#include "DelayedLoadsInstrument.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <mutex>
#include <random>
#include <stop_token>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;

const std::string currentPerformance = "|Current Performance|Object";

/** Long against a release or a tree lock taken meanwhile, short against the test's run. */
constexpr int loadDelayMicros = 300000;

std::int32_t callDeadlineMs() { return 20000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown(); }

class InstrumentPooledPerformanceLifetime : public DelayedLoadsInstrument
{
protected:
    InstrumentPooledPerformanceLifetime() : DelayedLoadsInstrument (loadDelayMicros) {}

    static QueryResult select (InstrumentConnection& client, std::int64_t row)
    {
        Value value;
        value.set_int_64_value (row);
        return client.setValue ("|Current Performance|Select", value);
    }

    /** The current performance into the row (0: a new row); the row written, or 0. */
    static std::int64_t write (InstrumentConnection& client, std::int64_t row)
    {
        return write (client, InstrumentConnection::pathTo (currentPerformance), row);
    }

    /** The performance at the path into the row; the row written, or 0. */
    static std::int64_t write (InstrumentConnection& client, const ObjectPath& path, std::int64_t row)
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = path;
        request.set_database_row_id (row);
        WriteToDatabaseResponse response;
        client.objects().WriteToDatabase (request, &response, callDeadlineMs());
        return response.result() == RESULT_OK ? response.database_row_id() : 0;
    }

    static QueryResult import (InstrumentConnection& client, const std::vector<std::string>& buffers)
    {
        ImportFromBufferRequest request;
        for (const auto& buffer : buffers)
            *request.add_buffer() = buffer;
        ImportFromBufferResponse response;
        client.sounds().ImportFromBuffer (request, &response, callDeadlineMs());
        return response.result();
    }

    static QueryResult copy (InstrumentConnection& client, std::int64_t row) { return client.copyFromDatabase (currentPerformance, row); }

    /** The pool's performance of the row, by its object id; 0 when there is none. */
    static std::int64_t pooled (InstrumentConnection& client, std::int64_t row)
    {
        GetPerformanceFromPoolRequest request;
        request.set_pool_id (row);
        GetPerformanceFromPoolResponse response;
        client.objects().GetPerformanceFromPool (request, &response, callDeadlineMs());
        return response.result() == RESULT_OK ? response.object_id() : 0;
    }

    static std::string exportRow (InstrumentConnection& client, std::int64_t row)
    {
        ExportToBufferRequest request;
        request.add_row_id (row);
        ExportToBufferResponse response;
        client.sounds().ExportToBuffer (request, &response, callDeadlineMs());
        return response.result() == RESULT_OK && response.buffer_size() == 1 ? response.buffer (0) : std::string();
    }
};
} // namespace

TEST_F (InstrumentPooledPerformanceLifetime, PerformancesGivenUpWhileTheLoaderHoldsThemGoOnlyAfterTheirLoads)
{
    ASSERT_TRUE (instrument->waitForText (Corvane::TestInstrument::loadDelayNotice, std::chrono::seconds (1)))
        << "the test instrument does not delay its loads";
    auto setup = connect ("Setup", callDeadlineMs());
    // Stored performances, each selected once, so that the pool holds every one.
    std::vector<std::int64_t> rows;
    for (int i = 0; i < 8; ++i)
    {
        Value name;
        name.set_string_value ("Pooled " + std::to_string (i));
        ASSERT_EQ (setup->setValue (currentPerformance + "|Name", name), RESULT_OK);
        const auto row = write (*setup, 0);
        ASSERT_GT (row, 0);
        rows.push_back (row);
    }
    std::vector<std::string> buffers;
    for (const auto row : rows)
    {
        ASSERT_EQ (select (*setup, row), RESULT_OK);
        buffers.push_back (exportRow (*setup, row));
        ASSERT_FALSE (buffers.back().empty());
    }

    std::mutex mutex;
    std::vector<std::string> failures;
    std::atomic<int> rounds { 0 };
    std::atomic<int> missed { 0 };
    std::atomic<int> calls { 0 };
    const auto failed = [&] (const std::string& what) {
        const std::lock_guard lock (mutex);
        failures.push_back (what);
    };

    // Each kind of client on a connection of its own, registered before any starts.
    auto choreographer = connect ("Saver", callDeadlineMs());
    std::vector<std::pair<std::string, std::shared_ptr<InstrumentConnection>>> others;
    for (const char* name : { "Importer", "Writer", "Copier", "Selector" })
        others.emplace_back (name, connect (name, callDeadlineMs()));

    std::vector<std::jthread> clients;
    clients.emplace_back ([&] (std::stop_token stop) {
        try
        {
            for (std::size_t i = 0; ! stop.stop_requested(); ++i)
            {
                const auto a = rows[i % rows.size()], b = rows[(i + 1) % rows.size()], c = rows[(i + 2) % rows.size()];
                // The selected row's performance reloads what the import stored, in the
                // background; another row's pooled performance is saved over that row, so that
                // the pool's object for it is another one; the next selection lets go of the
                // first, and the engine's timer lets go of it once it has sounded out.
                if (select (*choreographer, a) != RESULT_OK)
                    failed ("Saver: select");
                import (*choreographer, { buffers[i % buffers.size()] });
                // Another client may have saved over row c meanwhile, and its object gone with that.
                ObjectPath other;
                other.set_id (pooled (*choreographer, c));
                if (other.id() == 0 || write (*choreographer, other, a) == 0)
                    ++missed;
                if (select (*choreographer, b) != RESULT_OK)
                    failed ("Saver: select");
                calls += 5;
                ++rounds;
                // The loader's queue runs empty before the next round.
                std::this_thread::sleep_for (std::chrono::microseconds (2 * loadDelayMicros + 100000));
            }
        }
        catch (const std::exception& error)
        {
            failed (std::string ("Saver: ") + error.what());
        }
    });
    std::uint64_t seed = 1;
    for (auto& [name, client] : others)
        clients.emplace_back ([&, who = name, client = client, seed = seed++] (std::stop_token stop) {
            std::mt19937_64 random (seed);
            const auto anyRow = [&] { return rows[random() % rows.size()]; };
            try
            {
                // Now and then only: each load these queue keeps the loader from the saver's.
                while (! stop.stop_requested())
                {
                    if (who == "Copier")
                        copy (*client, anyRow());
                    else if (who == "Selector")
                        select (*client, anyRow());
                    else if (who == "Writer")
                        write (*client, anyRow());
                    else
                        import (*client, { buffers[random() % buffers.size()] });
                    ++calls;
                    std::this_thread::sleep_for (std::chrono::milliseconds (who == "Selector" ? 500 : who == "Copier" ? 1000 : 2000));
                }
            }
            catch (const std::exception& error)
            {
                failed (who + ": " + error.what());
            }
        });

    std::this_thread::sleep_for (std::chrono::seconds (25));
    for (auto& client : clients)
        client.request_stop();
    clients.clear();
    std::cout << rounds.load() << " rounds of import, select and save over the row (" << missed.load()
              << " without the save), " << calls.load() << " calls" << std::endl;
    EXPECT_GT (rounds.load() - missed.load(), 10);
    for (const auto& failure : failures)
        ADD_FAILURE() << failure;

    {
        InstrumentConnection late (application, port, "Late", callDeadlineMs());
        EXPECT_TRUE (late.isRegistered() && late.identifies()) << "the program no longer identifies itself";
    }
    choreographer.reset();
    others.clear();
    setup.reset();

    const auto signalled = Clock::now();
    instrument->signal (SIGTERM);
    const auto status = instrument->waitForExit (std::chrono::seconds (60));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - signalled);
    std::cout << "ended " << took.count() << " ms after SIGTERM" << std::endl;
    ASSERT_EQ (status, 0) << instrument->getOutput();
    EXPECT_EQ (instrument->getOutput().find ("outlived their pools"), std::string::npos) << instrument->getOutput();
    EXPECT_LT (took.count(), 2000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown());
    instrument.reset();
}
} // namespace CorvaneServerTest
