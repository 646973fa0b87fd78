// The sound-library service over loopback TCP at 100,000 sounds: a client creates a view of one
// data type sorted by name, counts it and reads its first page of 20, as the librarian opens a
// list (goal: under 30 ms for the three calls).

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Database/SoundDatabase.h"
#include "FreePort.h"
#include "Library/SoundLibrary.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "TemporaryFolder.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace ZubiProtocolMessage;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
constexpr int tableRows = 100000;
// Thirty seconds per call, a thousand times the goal for all three, so a slow call shows up as a
// long time before it runs into the deadline.
constexpr int deadlineMs = 30000;

/** An instrument with its library open on 100,000 sounds, and one admitted client channel. */
struct Instrument
{
    // The order matters: the table is filled before the server starts, the server listens before
    // the channel connects, and the client is added before it asks for a view.
    Instrument()
    {
        auto* library = Corvane::SoundLibrary::getInstance();
        library->open (folder.path().string());
        auto& database = *library->getDatabase();
        {
            // The inner block ends the transaction before the context and its server come up.
            Corvane::SQLiteDatabase::ScopedTransaction transaction (database);
            for (int n = 0; n < tableRows; ++n)
            {
                SD::Record record;
                // One sound in four is a program, so the benchmark's view matches 25,000 rows.
                record.set_data_type (n % 4 == 0 ? SD::DATA_TYPE_PROGRAM : SD::DATA_TYPE_PERFORMANCE);
                // 7919 shares no factor with 100,000, so each name occurs once but out of row
                // order: n = 13 gives 102,947 and so "Sound 2947". The largest product,
                // 791,892,081, still fits in an int.
                record.mutable_info()->set_name ("Sound " + std::to_string ((n * 7919) % tableRows));
                record.mutable_info()->add_tag ("Warm");
                database.writeRecord (record);
            }
            transaction.commit = true;
        }

        context = std::make_unique<Corvane::Context>();
        auto& server = context->getServer();
        server.setListenAddress ("127.0.0.1");
        // Another process can take a free port before the server binds it, so up to 50 candidates
        // are tried; port stays 0 until a start succeeds.
        for (int attempt = 0; attempt < 50 && port == 0; ++attempt)
            if (const auto candidate = CorvaneTest::freeLoopbackPort(); candidate > 0 && server.start (candidate, "Bench Instrument", false))
                port = candidate;

        application = std::make_unique<rpcz::application>();
        channel.reset (application->create_rpc_channel ("tcp://127.0.0.1:" + std::to_string (port)));
        ClientAddRequest add;
        add.set_client_name ("Bench");
        add.set_client_version ("1.0");
        ClientAddResponse added;
        ClientService_Stub (channel.get(), false).Add (add, &added, deadlineMs);
    }

    // Takes things down in reverse: the channel before the application that made it, the client
    // before the server, and the server before the library it reads. The folder is the first
    // member, so it goes last, after the library has closed.
    ~Instrument()
    {
        channel.reset();
        application.reset();
        context->getServer().stop();
        context.reset();
        Corvane::SoundLibrary::getInstance()->close();
    }

    CorvaneTest::TemporaryFolder folder;
    std::unique_ptr<Corvane::Context> context;
    std::int32_t port = 0;
    std::unique_ptr<rpcz::application> application;
    std::unique_ptr<rpcz::rpc_channel> channel;
};
} // namespace

static void CreateCountAndFirstPage (benchmark::State& state)
{
    // Local, so each run of the function fills a new library and starts a new server, outside the
    // timed loop.
    Instrument instrument;
    // The false leaves the channel with the instrument, which resets it itself.
    SoundLibraryService_Stub sounds (instrument.channel.get(), false);
    CreateViewRequest create;
    create.mutable_search_condition()->add_data_type (SD::DATA_TYPE_PROGRAM);
    auto* key = create.mutable_sort_condition()->add_sort_key_order();
    key->set_key (SD::SortCondition::KEY_NAME);
    key->set_order (SD::SortCondition::ORDER_ASCENDING);

    std::int64_t rows = 0;
    for (auto _ : state)
    {
        CreateViewResponse created;
        sounds.CreateView (create, &created, deadlineMs);
        CountResultsRequest countRequest;
        // The id from the first reply ties the later calls to this view, so the three calls can't
        // overlap.
        countRequest.set_view_id (created.view_id());
        CountResultsResponse counted;
        sounds.CountResults (countRequest, &counted, deadlineMs);
        ReadRecordsRequest read;
        read.set_view_id (created.view_id());
        read.set_limit (20);
        ReadRecordsResponse page;
        sounds.ReadRecords (read, &page, deadlineMs);
        rows = page.record_size();

        // Deleting the view keeps views from piling up on the server from pass to pass; it is not
        // one of the three measured calls, so the clock is stopped.
        state.PauseTiming();
        DeleteViewRequest deletion;
        deletion.set_view_id (created.view_id());
        DeleteViewResponse deleted;
        sounds.DeleteView (deletion, &deleted, deadlineMs);
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double> (rows);
}
// Wall-clock time, because the client thread mostly waits for replies and its own CPU time would
// leave out the server's work.
BENCHMARK (CreateCountAndFirstPage)->Unit (benchmark::kMillisecond)->UseRealTime();
