// The instrument program's sound library shared by several clients over 127.0.0.1: what one
// client does to the library never harms another client's views, and no request, however wide
// the span of ids it names, holds the others up.

#include "RunningInstrument.h"
#include "StoredSoundFolder.h"
#include "StoredSoundSeeds.h"

#include "API/Message/ServerMessages.pb.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Server/SoundLibraryServiceImpl.h"
#include "WaitFor.h"
#include "rpcz/rpc_error.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
namespace SD = ZubiProtocolMessage::SoundDatabase;

/** The calls that went unanswered, from any thread. */
struct Failures
{
    // Guards `seen`, which the guards of several threads may append to. The tests' final loops
    // over `seen` take no lock, because they come after the worker threads have been joined.
    std::mutex mutex;
    // One line for each piece of work that ended in an exception: who did it, a colon and the
    // exception's text. An empty list at the end of a test means that all guarded work ran to its
    // end.
    std::vector<std::string> seen;

    // Runs the work on the calling thread and turns a std::exception into an entry of `seen`.
    // Without it an exception leaving a thread's function would end the whole test program through
    // std::terminate. The work stops at its first exception, so a loop passed in as one piece of
    // work makes no further rounds after a failed call, and the caller carries on behind the
    // guard.
    template <typename Work>
    void guard (const std::string& who, Work&& work)
    {
        try
        {
            work();
        }
        catch (const std::exception& error)
        {
            // The lock is taken for the append alone, not while the work runs, so guarded work on
            // different threads goes on side by side.
            const std::lock_guard lock (mutex);
            seen.push_back (who + ": " + error.what());
        }
    }
};

// Stretches a time limit by the factor for builds that run under a sanitizer. With a factor of 1,
// scaled (2000) stays 2000; with 3 it would be 6000. Limits compared with a measured time and
// deadlines handed to requests both go through here, so that the two grow together.
std::int32_t scaled (std::int32_t ms) { return ms * CorvaneTest::InstrumentProcess::sanitizerSlowdown(); }

class InstrumentSoundLibraryClients : public RunningInstrument
{
protected:
    // Searches the program's output so far for the marks that sanitizer reports carry, and prints
    // the whole output if one is found. It reads through `instrument`, so a test that stops the
    // program has to call it before it resets that pointer; called after the exit it also covers
    // what the program printed while ending.
    void expectNoSanitizerReport()
    {
        const auto& output = instrument->getOutput();
        for (const auto* report : { "runtime error:", "AddressSanitizer", "LeakSanitizer" })
            EXPECT_EQ (output.find (report), std::string::npos) << output;
    }

    // A fixed seed gives the same sequence in every run. The generator has no lock of its own, so
    // it is used from the test's own thread, and a worker thread that needs random numbers makes
    // its own generator.
    std::mt19937_64 random { 87 };
};

// The importer runs on a thread of its own and the browser on the test's thread, both until the
// same end time. The end of the inner block joins the importer, after which the results are read
// and a new client checks that the program still answers.
TEST_F (InstrumentSoundLibraryClients, ViewsDeletedWhileAnImportTellsThemOfItsSoundsAreLeftAlone)
{
    // One client imports sounds request after request; every import tells each view of the new
    // rows. Another opens views and deletes them again, so some go while they are being told.
    auto setup = connect ("Setup");
    // The seeds are the stored sounds that the imports below are made from; with none there would
    // be nothing to import, so the test ends here.
    const auto seeds = StoredSoundSeeds::collect (*setup);
    ASSERT_FALSE (seeds.empty());

    // Both loops look at the clock between rounds, not within one. A round under way at the end is
    // finished, so the browser still deletes the views it has opened in that round.
    const auto end = Clock::now() + 20s;
    Failures failures;
    std::atomic<int> imports { 0 }, views { 0 };
    {
        // The capture connects on the test's thread, before the importer's thread starts, and the
        // lambda then keeps the connection alive for as long as the thread's function needs it.
        std::jthread importer ([&, client = std::shared_ptr (connect ("Importer", scaled (10000)))] {
            failures.guard ("importer", [&] {
                // The fixture's generator is in use by the browser's shuffle at the same time,
                // hence a separate one here.
                std::mt19937_64 own (1);
                std::vector<std::int64_t> rows;
                for (int round = 0; Clock::now() < end; ++round)
                {
                    // The names begin with "Import", which is the keyword that a third of the
                    // browser's views search for, so the new rows concern those views as well as
                    // the unfiltered ones.
                    const auto added = StoredSoundSeeds::fill (*client, seeds, 4, "Import " + std::to_string (round), own);
                    rows.insert (rows.end(), added.begin(), added.end());
                    ++imports;
                    // The table stays small, so that the views' work stays in the notifications.
                    if (rows.size() > 200)
                    {
                        // With four rows a round the limit of 200 is first passed in the 51st
                        // round, at 204 rows. Each id goes in as a range of its own, the id and
                        // the one after it, since the end of a range is not part of it: row 7 is
                        // the pair 7, 8. This needs no assumption that the ids follow one another.
                        DeleteSoundRequest request;
                        for (const auto id : rows)
                            request.add_id_range (id), request.add_id_range (id + 1);
                        DeleteSoundResponse response;
                        client->sounds().DeleteSound (request, &response, scaled (10000));
                        rows.clear();
                    }
                }
            });
        });

        auto browser = connect ("Browser", scaled (10000));
        failures.guard ("browser", [&] {
            while (Clock::now() < end)
            {
                std::vector<std::int64_t> open;
                // Opens 32 views before deleting any, so that an import has many to tell at once.
                // They take three forms in turn: n = 0, 3, 6 and so on see the whole library, n =
                // 1, 4, 7 search for the imports' keyword, and n = 2, 5, 8 keep to performances.
                // That makes 11, 11 and 10 views.
                for (int n = 0; n < 32; ++n)
                {
                    CreateViewRequest request;
                    if (n % 3 == 1)
                        request.mutable_search_condition()->set_keyword ("Import");
                    if (n % 3 == 2)
                        request.mutable_search_condition()->add_data_type (SD::DATA_TYPE_PERFORMANCE);
                    CreateViewResponse response;
                    browser->sounds().CreateView (request, &response, scaled (10000));
                    open.push_back (response.view_id());
                    ++views;
                }
                // Shuffled, the views go in another order than they came, so that a deletion may
                // hit the first, the last or a middle one of those that an import is working
                // through.
                std::shuffle (open.begin(), open.end(), random);
                for (const auto id : open)
                {
                    DeleteViewRequest request;
                    request.set_view_id (id);
                    DeleteViewResponse response;
                    browser->sounds().DeleteView (request, &response, scaled (10000));
                }
            }
        });
    }

    for (const auto& failure : failures.seen)
        ADD_FAILURE() << failure;
    EXPECT_GT (imports.load(), 0);
    EXPECT_GT (views.load(), 0);
    bool identifies = false;
    // A new client's connection shows that the program survived. A failure here comes too late for
    // the loop above, but it leaves `identifies` false, which fails the check below.
    failures.guard ("identification", [&] { identifies = connect ("Last Look", scaled (10000))->identifies(); });
    EXPECT_TRUE (identifies) << instrument->getOutput();
    expectNoSanitizerReport();
}

// View ids are small counted numbers that anybody can guess: another client's id names no view,
// so it can neither read that view nor change or delete it.
TEST_F (InstrumentSoundLibraryClients, AnotherClientsViewIdNamesNoView)
{
    auto owner = connect ("Owner");
    auto stranger = connect ("Stranger");
    CreateViewResponse view;
    owner->sounds().CreateView ({}, &view, InstrumentConnection::deadlineMs);
    ASSERT_EQ (view.result(), RESULT_OK);
    const auto id = view.view_id();
    // One deadline for all the calls in the table, which are made with whichever client is passed
    // in.
    const auto deadline = InstrumentConnection::deadlineMs;

    // Each entry sends one request that names the owner's view and is valid in all other respects,
    // so that the same entry can be expected to succeed for the owner and to find no object for
    // the stranger. DeleteView has to stay last: once the owner has made that call, the entries
    // after it would find no view.
    const struct
    {
        const char* method;
        std::function<QueryResult (InstrumentConnection&)> call;
    } cases[] = {
        { "CountResults", [&] (auto& c) { CountResultsRequest q; q.set_view_id (id); CountResultsResponse r; c.sounds().CountResults (q, &r, deadline); return r.result(); } },
        { "ReadRecords", [&] (auto& c) { ReadRecordsRequest q; q.set_view_id (id); q.set_limit (20); ReadRecordsResponse r; c.sounds().ReadRecords (q, &r, deadline); return r.result(); } },
        { "GetIndexOfRowID", [&] (auto& c) { GetIndexOfRowIDRequest q; q.set_view_id (id); q.add_row_id (1); q.add_row_id (2); GetIndexOfRowIDResponse r; c.sounds().GetIndexOfRowID (q, &r, deadline); return r.result(); } },
        { "GetRowIDOfIndex", [&] (auto& c) { GetRowIDOfIndexRequest q; q.set_view_id (id); q.add_index (0); q.add_index (1); GetRowIDOfIndexResponse r; c.sounds().GetRowIDOfIndex (q, &r, deadline); return r.result(); } },
        { "SetReadColumns", [&] (auto& c) { SetReadColumnsRequest q; q.set_view_id (id); q.add_read_column (SD::COLUMN_NAME); SetReadColumnsResponse r; c.sounds().SetReadColumns (q, &r, deadline); return r.result(); } },
        { "SetSortCondition", [&] (auto& c) { SetSortConditionRequest q; q.set_view_id (id); SetSortConditionResponse r; c.sounds().SetSortCondition (q, &r, deadline); return r.result(); } },
        { "SetSearchCondition", [&] (auto& c) { SetSearchConditionRequest q; q.set_view_id (id); q.mutable_search_condition()->set_keyword ("x"); SetSearchConditionResponse r; c.sounds().SetSearchCondition (q, &r, deadline); return r.result(); } },
        { "DeleteView", [&] (auto& c) { DeleteViewRequest q; q.set_view_id (id); DeleteViewResponse r; c.sounds().DeleteView (q, &r, deadline); return r.result(); } },
    };
    // The stranger goes first, while the view exists. After the owner's round it would be deleted,
    // and RESULT_NO_OBJECT would then say nothing about whose view it was. The owner's round in
    // turn shows that the stranger's DeleteView and SetSearchCondition, among others, left the
    // view in place.
    for (const auto& each : cases)
        EXPECT_EQ (each.call (*stranger), RESULT_NO_OBJECT) << each.method;
    // The owner's view is still there, and its own calls still reach it.
    for (const auto& each : cases)
        EXPECT_EQ (each.call (*owner), RESULT_OK) << each.method;
    expectNoSanitizerReport();
}

TEST_F (InstrumentSoundLibraryClients, EveryRequestOverAnySpanOfTheSignedLineIsAnsweredWithinTwoSecondsWhileOthersAreServed)
{
    // 10,000 sounds of every kind the program stores. Each request names one span: up to 2^62
    // or up to the largest id, from 1 or from the smallest id, over every row (edits of so many
    // rows are refused), and from a row near the end, over as many rows as one edit may change
    // (performances for the program update); runs longer than half the signed line among them.
    // A second client asks for digests all the while.
    auto setup = connect ("Setup");
    const auto seeds = StoredSoundSeeds::collect (*setup);
    ASSERT_FALSE (seeds.empty());
    // The seeds already are rows of the library, so they are taken off the number to add. With 12
    // seeds, 9,988 sounds would be added. The count through an unfiltered view below checks that
    // the sum comes to 10,000.
    StoredSoundSeeds::fill (*setup, seeds, 10000 - static_cast<int> (seeds.size()), "Sound", random);
    CreateViewResponse view;
    setup->sounds().CreateView ({}, &view, InstrumentConnection::deadlineMs);
    {
        CountResultsRequest request;
        request.set_view_id (view.view_id());
        CountResultsResponse counted;
        setup->sounds().CountResults (request, &counted, InstrumentConnection::deadlineMs);
        ASSERT_EQ (counted.count(), 10000);
    }
    // The rows of these types (all for none), in ascending order.
    const auto idsOf = [&setup] (std::vector<SD::DataType> types) {
        // The answer is a flat list of range starts and ends, each end lying outside its range: 3,
        // 5, 9, 10 stands for the rows 3, 4 and 9. The loops below spell the ranges out one id at
        // a time, so that a row can be picked by its position.
        GetIdsMatchingDataTypesRequest request;
        for (const auto type : types)
            request.add_data_type (type);
        GetIdsMatchingDataTypesResponse response;
        setup->sounds().GetIdsMatchingDataTypes (request, &response, InstrumentConnection::deadlineMs);
        std::vector<std::int64_t> ids;
        for (int r = 0; r + 1 < response.row_id_sparse_set_size(); r += 2)
            for (auto id = response.row_id_sparse_set (r); id < response.row_id_sparse_set (r + 1); ++id)
                ids.push_back (id);
        return ids;
    };
    // The second span holds as many rows as one request may take: the most work one answer costs.
    const auto rows = idsOf ({});
    const auto performances = idsOf ({ SD::DATA_TYPE_PERFORMANCE });
    // Both lists have to be at least as long as their limits, because the limits are subtracted
    // from the unsigned sizes below; a shorter list would wrap round to a huge index.
    ASSERT_GE (rows.size(), static_cast<std::size_t> (Corvane::SoundLibraryServiceImpl::maxRowsPerRequest));
    ASSERT_GE (performances.size(), static_cast<std::size_t> (Corvane::SoundLibraryServiceImpl::maxPerformancesPerUpdate));
    // The row that has exactly maxRowsPerRequest rows from itself to the end. If the limit were
    // 4,000, this would be rows[6000] of the 10,000, and a span from there to the largest id would
    // hold the last 4,000 rows, however many ids without a row lie in it.
    const auto nearTheEnd = rows[rows.size() - Corvane::SoundLibraryServiceImpl::maxRowsPerRequest];
    const auto nearTheEndOfPerformances = performances[performances.size() - Corvane::SoundLibraryServiceImpl::maxPerformancesPerUpdate];

    // The same limit serves as the deadline of the requests under test and as the bound for the
    // time measured around them, so a request that takes too long shows up either as a failed call
    // or as a failed comparison.
    const auto limitMs = scaled (2000);
    auto client = connect ("Wide", limitMs);
    auto& c = *client;
    CreateViewResponse wideView;
    c.sounds().CreateView ({}, &wideView, InstrumentConnection::deadlineMs);
    ASSERT_EQ (wideView.result(), RESULT_OK);
    // The span that the next request names. `fill` and the calls in the table hold these two by
    // reference and build their request when they are called, so the loop below sets the span
    // first and then calls.
    std::int64_t first = 1, end = std::int64_t { 1 } << 62;
    const auto fill = [&first, &end] (auto* field) {
        field->Add (first);
        field->Add (end);
    };
    // The flag marks the requests that must be refused when their span covers the whole library:
    // the edits, the export and the deletion, but not the four reads. The order counts in the last
    // span, where the requests are carried out: DeleteSound comes at the end because the requests
    // before it need the rows it removes.
    const struct
    {
        const char* method;
        bool refusedOverEveryRow;
        std::function<QueryResult()> call;
    } cases[] = {
        { "ReadMultipleRecords", false, [&] { ReadMultipleRecordsRequest q; fill (q.mutable_row_id()); ReadMultipleRecordsResponse r;
                                               c.sounds().ReadMultipleRecords (q, &r, limitMs); return r.result(); } },
        { "GetExampleRecord", false, [&] { GetExampleRecordRequest q; fill (q.mutable_id_range()); q.add_column (SD::COLUMN_RATING);
                                            q.add_column (SD::COLUMN_NAME); GetExampleRecordResponse r;
                                            c.sounds().GetExampleRecord (q, &r, limitMs); return r.result(); } },
        { "GetStorageSize", false, [&] { GetStorageSizeRequest q; fill (q.mutable_row_id()); GetStorageSizeResponse r;
                                          c.sounds().GetStorageSize (q, &r, limitMs); return r.result(); } },
        { "GetIndexOfRowID", false, [&] { GetIndexOfRowIDRequest q; q.set_view_id (wideView.view_id()); fill (q.mutable_row_id());
                                           GetIndexOfRowIDResponse r; c.sounds().GetIndexOfRowID (q, &r, limitMs); return r.result(); } },
        { "UpdateMetadata", true, [&] { UpdateMetadataRequest q; fill (q.mutable_id_range()); q.add_column_to_update (SD::COLUMN_RATING);
                                         q.mutable_example_record()->mutable_info()->set_rating (4); UpdateMetadataResponse r;
                                         c.sounds().UpdateMetadata (q, &r, limitMs); return r.result(); } },
        { "AddTag", true, [&] { AddTagRequest q; fill (q.mutable_id_range()); q.add_tag ("Wide"); AddTagResponse r;
                                 c.sounds().AddTag (q, &r, limitMs); return r.result(); } },
        { "RemoveTag", true, [&] { RemoveTagRequest q; fill (q.mutable_id_range()); q.add_tag ("Wide"); RemoveTagResponse r;
                                    c.sounds().RemoveTag (q, &r, limitMs); return r.result(); } },
        { "ExportLibrary", true, [&] { ExportLibraryRequest q; fill (q.mutable_row_id_sparse_set()); q.set_folder_path ("External/Wide");
                                        ExportLibraryResponse r; c.sounds().ExportLibrary (q, &r, limitMs); return r.result(); } },
        { "UpdateProgramInPerformance", true, [&] { UpdateProgramInPerformanceRequest q; fill (q.mutable_id_range());
                                                     UpdateProgramInPerformanceResponse r;
                                                     c.sounds().UpdateProgramInPerformance (q, &r, limitMs); return r.result(); } },
        { "DeleteSound", true, [&] { DeleteSoundRequest q; fill (q.mutable_id_range()); DeleteSoundResponse r;
                                      c.sounds().DeleteSound (q, &r, limitMs); return r.result(); } },
    };

    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    // A length computed as end minus start does not fit a signed 64-bit number for the second and
    // third span. The third is 14,085,553,603,850,380,671 ids long, more than the largest value of
    // 9,223,372,036,854,775,807, and would wrap to a negative length, which a size check would let
    // through as small.
    const struct
    {
        std::int64_t from, end;
        bool everyRow;
    } spans[] = {
        { 1, std::int64_t { 1 } << 62, true },
        { lowest, highest, true },
        { -6387152244685926567LL, 7698401359164454104LL, true },
        // Last: its DeleteSound takes the rows away.
        { nearTheEnd, highest, false },
    };
    Failures failures;
    for (const auto& span : spans)
        for (const auto& each : cases)
        {
            // The last span starts at a different row for the program update, whose limit counts
            // performances instead of rows. The condition reads as (everyRow or another method) ?
            // the span's own start : the start for performances. The spans over every row are used
            // unchanged for all the methods.
            first = span.everyRow || std::string (each.method) != "UpdateProgramInPerformance" ? span.from : nearTheEndOfPerformances;
            end = span.end;
            const auto what = std::string (each.method) + " over [" + std::to_string (first) + ", " + std::to_string (end) + ")";
            // The other client's digests, answered while the request runs.
            std::atomic<bool> stop { false };
            std::atomic<int> digests { 0 };
            // Each request gets a watcher of its own, which refers to this round's `what`, `stop`
            // and `digests`. It has to be joined before the round ends and these go away.
            std::jthread watcher ([&, watcherClient = std::shared_ptr (connect ("Watcher", limitMs))] {
                failures.guard (what + ": the other client's digest", [&] {
                    while (! stop)
                    {
                        watcherClient->digest ("|Current Performance");
                        ++digests;
                    }
                });
            });
            // Waits for the first digest, so that the time the thread takes to get going is not
            // mistaken for being held up by the request. A failure ends the wait too, since no
            // digest would follow it.
            while (digests == 0 && failures.seen.empty())
                std::this_thread::sleep_for (1ms);
            const auto before = digests.load();

            const auto start = Clock::now();
            // Starts as a failure, which is none of the results expected below, so a call that
            // ends in an exception cannot pass for an answered one.
            QueryResult result = RESULT_GENERIC_FAILURE;
            failures.guard (what, [&] { result = each.call(); });
            const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
            // Counts the digests answered between the start and the end of the request. A quick
            // request can begin and end between two digests and leave 0 here, which is why the
            // number is judged for requests of more than 100 ms alone.
            const auto during = digests.load() - before;
            // The watcher's loop looks at this flag and at nothing else, so it must be set before
            // the join, which would otherwise not return.
            stop = true;
            watcher.join();

            // A refusal is expected where both flags are set. AddTag over 1 to 2^62 must answer
            // RESULT_WRONG_PARAMETER, while ReadMultipleRecords over the same span, and AddTag
            // over the last rows, must answer RESULT_OK.
            EXPECT_EQ (result, span.everyRow && each.refusedOverEveryRow ? RESULT_WRONG_PARAMETER : RESULT_OK) << what;
            EXPECT_LT (tookMs, limitMs) << what;
            // A request that held every other client out would see no digest answered meanwhile.
            if (tookMs > 100)
            {
                EXPECT_GT (during, 0) << what << ": no digest was answered in its " << tookMs << " ms";
            }
            std::cout << what << ": " << tookMs << " ms, " << during << " digests meanwhile" << std::endl;
        }
    for (const auto& failure : failures.seen)
        ADD_FAILURE() << failure;
    expectNoSanitizerReport();
}

TEST_F (InstrumentSoundLibraryClients, SetsOfManyRunsAreAnsweredWithinTwoSecondsOrRefusedAtOnce)
{
    // Each run of a set costs a query of its own, rows or none: a set with as many runs as a
    // request may name is answered within 2 s, one more run or as many as a frame can carry is
    // refused at once, while another client's digests are answered throughout. The runs lie
    // beyond every row, so that the edits among them change nothing.
    auto setup = connect ("Setup");
    const auto seeds = StoredSoundSeeds::collect (*setup);
    ASSERT_FALSE (seeds.empty());
    StoredSoundSeeds::fill (*setup, seeds, 40, "Runs", random);

    const auto limitMs = scaled (2000);
    auto client = connect ("Runs", limitMs);
    auto& c = *client;
    CreateViewResponse view;
    c.sounds().CreateView ({}, &view, InstrumentConnection::deadlineMs);
    ASSERT_EQ (view.result(), RESULT_OK);
    // The number of runs that `fill` writes. The calls below hold it by reference, so the loop
    // sets it before each call and one table serves all three sizes.
    int runs = 0;
    // Runs of two ids, one id apart: small numbers, so that 600,000 of them fit one frame.
    const auto fill = [&runs] (auto* field) {
        // Run 0 is 100000 to 100002 and run 1 is 100003 to 100005, each end excluded, so 100002
        // and 100005 belong to no run. The gaps keep neighbouring runs from being joined into one
        // long run, which would cost a single query. The 600,000th run ends at 1,899,999. The ids
        // must stay above the library's rows, or the edits would change some.
        for (int r = 0; r < runs; ++r)
        {
            field->Add (100000 + 3 * r);
            field->Add (100000 + 3 * r + 2);
        }
    };
    // Two limits apply: reads are bounded by the runs they may name, edits by the rows they may
    // change, as each run holds at least one id. Every entry of the table carries the limit of its
    // own kind, and the loop derives the accepted and the refused sizes from it.
    const auto reads = static_cast<int> (Corvane::SoundLibraryServiceImpl::maxRunsPerSet);
    const auto edits = static_cast<int> (Corvane::SoundLibraryServiceImpl::maxRowsPerRequest);
    const struct
    {
        const char* method;
        int most;
        std::function<QueryResult()> call;
    } cases[] = {
        { "ReadMultipleRecords", reads, [&] { ReadMultipleRecordsRequest q; fill (q.mutable_row_id()); ReadMultipleRecordsResponse r;
                                               c.sounds().ReadMultipleRecords (q, &r, limitMs); return r.result(); } },
        { "GetExampleRecord", reads, [&] { GetExampleRecordRequest q; fill (q.mutable_id_range()); q.add_column (SD::COLUMN_NAME);
                                            GetExampleRecordResponse r; c.sounds().GetExampleRecord (q, &r, limitMs); return r.result(); } },
        { "GetStorageSize", reads, [&] { GetStorageSizeRequest q; fill (q.mutable_row_id()); GetStorageSizeResponse r;
                                          c.sounds().GetStorageSize (q, &r, limitMs);
                                          // No row: nothing is missing, and nothing counted.
                                          return r.result() == RESULT_OK && r.total_size_bytes() != 0 ? RESULT_GENERIC_FAILURE : r.result(); } },
        { "GetIndexOfRowID", reads, [&] { GetIndexOfRowIDRequest q; q.set_view_id (view.view_id()); fill (q.mutable_row_id());
                                           GetIndexOfRowIDResponse r; c.sounds().GetIndexOfRowID (q, &r, limitMs); return r.result(); } },
        { "GetRowIDOfIndex", reads, [&] { GetRowIDOfIndexRequest q; q.set_view_id (view.view_id()); fill (q.mutable_index());
                                           GetRowIDOfIndexResponse r; c.sounds().GetRowIDOfIndex (q, &r, limitMs); return r.result(); } },
        { "GetRowIDVectorOfIndex", reads, [&] { GetRowIDVectorOfIndexRequest q; q.set_view_id (view.view_id()); fill (q.mutable_index());
                                                 GetRowIDVectorOfIndexResponse r; c.sounds().GetRowIDVectorOfIndex (q, &r, limitMs); return r.result(); } },
        { "UpdateMetadata", edits, [&] { UpdateMetadataRequest q; fill (q.mutable_id_range()); q.add_column_to_update (SD::COLUMN_RATING);
                                          q.mutable_example_record()->mutable_info()->set_rating (4); UpdateMetadataResponse r;
                                          c.sounds().UpdateMetadata (q, &r, limitMs); return r.result(); } },
        { "AddTag", edits, [&] { AddTagRequest q; fill (q.mutable_id_range()); q.add_tag ("Runs"); AddTagResponse r;
                                  c.sounds().AddTag (q, &r, limitMs); return r.result(); } },
        { "RemoveTag", edits, [&] { RemoveTagRequest q; fill (q.mutable_id_range()); q.add_tag ("Runs"); RemoveTagResponse r;
                                     c.sounds().RemoveTag (q, &r, limitMs); return r.result(); } },
        { "DeleteSound", edits, [&] { DeleteSoundRequest q; fill (q.mutable_id_range()); DeleteSoundResponse r;
                                       c.sounds().DeleteSound (q, &r, limitMs); return r.result(); } },
        { "ExportLibrary", edits, [&] { ExportLibraryRequest q; fill (q.mutable_row_id_sparse_set()); q.set_folder_path ("External/Runs");
                                         ExportLibraryResponse r; c.sounds().ExportLibrary (q, &r, limitMs); return r.result(); } },
        { "UpdateProgramInPerformance", edits, [&] { UpdateProgramInPerformanceRequest q; fill (q.mutable_id_range());
                                                      UpdateProgramInPerformanceResponse r;
                                                      c.sounds().UpdateProgramInPerformance (q, &r, limitMs); return r.result(); } },
    };

    // The other client's digests all the while, each timed.
    Failures failures;
    std::atomic<bool> stop { false };
    std::atomic<int> digests { 0 };
    // The watcher is the one thread that writes this, so its separate load and store lose no
    // update. It is atomic because the test's thread reads it too.
    std::atomic<std::int64_t> slowestDigestMs { 0 };
    std::jthread watcher ([&, watcherClient = std::shared_ptr (connect ("Watcher", limitMs))] {
        failures.guard ("the other client's digest", [&] {
            while (! stop)
            {
                const auto start = Clock::now();
                watcherClient->digest ("|Current Performance");
                const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
                slowestDigestMs = std::max (slowestDigestMs.load(), static_cast<std::int64_t> (tookMs));
                ++digests;
            }
        });
    });
    // The first request starts once digests are flowing, so the watcher's times cover the whole
    // series of requests.
    while (digests == 0 && failures.seen.empty())
        std::this_thread::sleep_for (1ms);

    for (const auto& each : cases)
        for (const int count : { each.most, each.most + 1, 600000 })
        {
            runs = count;
            const auto what = std::string (each.method) + " of " + std::to_string (count) + " runs";
            const auto start = Clock::now();
            QueryResult result = RESULT_GENERIC_FAILURE;
            failures.guard (what, [&] { result = each.call(); });
            const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
            // An export of no row fails; what matters is that it was not refused.
            if (count > each.most)
            {
                EXPECT_EQ (result, RESULT_WRONG_PARAMETER) << what;
            }
            else if (std::string (each.method) == "ExportLibrary")
            {
                EXPECT_NE (result, RESULT_WRONG_PARAMETER) << what;
            }
            else
            {
                EXPECT_EQ (result, RESULT_OK) << what;
            }
            EXPECT_LT (tookMs, limitMs) << what;
            std::cout << what << ": " << tookMs << " ms" << std::endl;
        }
    // The flag ends the watcher's loop after its current digest; after the join its failures and
    // times no longer change and can be read.
    stop = true;
    watcher.join();
    for (const auto& failure : failures.seen)
        ADD_FAILURE() << failure;
    EXPECT_GT (digests.load(), 0);
    EXPECT_LT (slowestDigestMs.load(), limitMs);
    std::cout << digests.load() << " digests meanwhile, the slowest " << slowestDigestMs.load() << " ms" << std::endl;
    expectNoSanitizerReport();
}

TEST_F (InstrumentSoundLibraryClients, ListsLongerThanOneEditMayChangeAreRefusedAtOnceWithNothingDone)
{
    // DuplicateSound, ExportToBuffer and UpdateObjectInfo take plain lists: entries, not a span.
    // As many as one edit may change are served; one more, or 100,000 times one id, is refused
    // within 2 s, and the library keeps its rows.
    auto setup = connect ("Setup");
    const auto seeds = StoredSoundSeeds::collect (*setup);
    ASSERT_FALSE (seeds.empty());
    const auto rows = StoredSoundSeeds::fill (*setup, seeds, 4, "Listed", random);
    ASSERT_FALSE (rows.empty());
    // One row fills every list below, so the limits are tested against the number of entries and
    // not against the number of different rows.
    const auto source = rows.front();
    ReadRecordRequest readRequest;
    readRequest.set_row_id (source);
    // The record as it was before any edit: its info is the pattern for UpdateObjectInfo, its name
    // is what must still be there after a refusal, and its UUID is looked up at the end of the
    // test.
    ReadRecordResponse sourceRecord;
    setup->sounds().ReadRecord (readRequest, &sourceRecord, InstrumentConnection::deadlineMs);
    ASSERT_EQ (sourceRecord.result(), RESULT_OK);
    // Counts through a new view each time, so the number reflects the library at the moment of the
    // call and not what an older view was told. The view is deleted again, as this runs after
    // every case.
    const auto countRows = [&setup] {
        CreateViewResponse view;
        setup->sounds().CreateView ({}, &view, InstrumentConnection::deadlineMs);
        CountResultsRequest request;
        request.set_view_id (view.view_id());
        CountResultsResponse counted;
        setup->sounds().CountResults (request, &counted, InstrumentConnection::deadlineMs);
        DeleteViewRequest deleted;
        deleted.set_view_id (view.view_id());
        DeleteViewResponse gone;
        setup->sounds().DeleteView (deleted, &gone, InstrumentConnection::deadlineMs);
        return counted.count();
    };

    const auto limitMs = scaled (2000);
    const auto most = static_cast<int> (Corvane::SoundLibraryServiceImpl::maxRowsPerRequest);
    auto client = connect ("Lists", limitMs);
    auto& c = *client;
    // Refusals must come within the limit; what is served may take its time on a busy machine.
    std::int32_t deadline = limitMs;
    const std::function<QueryResult (int)> duplicate = [&] (int n) {
        DuplicateSoundRequest q;
        for (int i = 0; i < n; ++i)
            q.add_source_id (source);
        DuplicateSoundResponse r;
        c.sounds().DuplicateSound (q, &r, deadline);
        // All or nothing: a served request answers one new id for each entry, even though the
        // entries are equal, and a refused one answers none. ExportToBuffer below is held to the
        // same rule with its buffers.
        EXPECT_EQ (r.result_id_size(), r.result() == RESULT_OK ? n : 0);
        return r.result();
    };
    const std::function<QueryResult (int)> exportBuffers = [&] (int n) {
        ExportToBufferRequest q;
        for (int i = 0; i < n; ++i)
            q.add_row_id (source);
        ExportToBufferResponse r;
        c.sounds().ExportToBuffer (q, &r, deadline);
        EXPECT_EQ (r.buffer_size(), r.result() == RESULT_OK ? n : 0);
        return r.result();
    };
    const std::function<QueryResult (int)> updateInfo = [&] (int n) {
        UpdateObjectInfoRequest q;
        // A copy of the source's info with another name, so the record read at the start keeps the
        // old name for the comparison after a refusal.
        auto info = sourceRecord.record().info();
        info.set_name ("Renamed");
        for (int i = 0; i < n; ++i)
            *q.add_object_info() = info;
        UpdateObjectInfoResponse r;
        c.sounds().UpdateObjectInfo (q, &r, deadline);
        return r.result();
    };
    // The order matters for UpdateObjectInfo. The refused list comes first, while the source still
    // has its old name, and the served one after it, which renames the source; the other way round
    // the check after the refusal would find "Renamed". The served DuplicateSound is last, so the
    // rows it adds do not slow down the cases before it.
    const struct
    {
        const char* method;
        int entries;
        const std::function<QueryResult (int)>& call;
    } cases[] = {
        { "DuplicateSound", 100000, duplicate },   { "DuplicateSound", most + 1, duplicate },
        { "ExportToBuffer", most + 1, exportBuffers }, { "UpdateObjectInfo", most + 1, updateInfo },
        { "ExportToBuffer", most, exportBuffers },     { "UpdateObjectInfo", most, updateInfo },
        { "DuplicateSound", most, duplicate },
    };
    auto before = countRows();
    for (const auto& each : cases)
    {
        const auto& call = each.call;
        // Decides what the whole round expects: the deadline, the result, the number of rows
        // afterwards and the name of the source. An entry count equal to the limit is still
        // served.
        const bool served = each.entries <= most;
        deadline = served ? InstrumentConnection::deadlineMs : limitMs;
        const auto what = std::string (each.method) + " of " + std::to_string (each.entries) + " entries";
        const auto start = Clock::now();
        QueryResult result = RESULT_GENERIC_FAILURE;
        Failures failures;
        failures.guard (what, [&] { result = call (each.entries); });
        const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
        for (const auto& failure : failures.seen)
            ADD_FAILURE() << failure;
        EXPECT_EQ (result, served ? RESULT_OK : RESULT_WRONG_PARAMETER) << what;
        if (! served)
        {
            EXPECT_LT (tookMs, limitMs) << what;
        }
        const auto after = countRows();
        // DuplicateSound is the one request here that adds rows, one for each entry when it is
        // served. `before` then takes the new count, so each case is compared with the state its
        // predecessor left and not with the start.
        EXPECT_EQ (after, before + (served && std::string (each.method) == "DuplicateSound" ? most : 0)) << what;
        before = after;
        if (std::string (each.method) == "UpdateObjectInfo")
        {
            ReadRecordResponse now;
            setup->sounds().ReadRecord (readRequest, &now, InstrumentConnection::deadlineMs);
            EXPECT_EQ (now.record().info().name(), served ? "Renamed" : sourceRecord.record().info().name()) << what;
        }
    }

    // A look-up of UUIDs, one query each: as many as a read may name answered within the limit,
    // and one more refused.
    const auto mostUuids = static_cast<int> (Corvane::SoundLibraryServiceImpl::maxRunsPerSet);
    for (const int count : { mostUuids, mostUuids + 1 })
    {
        GetRowIdsForUuidsRequest q;
        for (int i = 0; i < count; ++i)
        {
            // Sixteen random bytes, which practically match no stored sound, so nearly all of the
            // look-ups are for UUIDs without a row. The first one is replaced below by the
            // source's UUID, to show that a known one is still found among them.
            std::string uuid (16, '\0');
            for (auto& b : uuid)
                b = static_cast<char> (random());
            q.add_uuid (uuid);
        }
        q.set_uuid (0, sourceRecord.record().info().uuid());
        GetRowIdsForUuidsResponse r;
        const auto start = Clock::now();
        Failures failures;
        failures.guard ("GetRowIdsForUuids", [&] { c.sounds().GetRowIdsForUuids (q, &r, limitMs); });
        const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
        for (const auto& failure : failures.seen)
            ADD_FAILURE() << failure;
        std::cout << "GetRowIdsForUuids of " << count << " UUIDs: " << tookMs << " ms" << std::endl;
        const bool served = count <= mostUuids;
        EXPECT_EQ (r.result(), served ? RESULT_OK : RESULT_WRONG_PARAMETER) << count;
        // The answer has one entry for each UUID asked for, found or not, in the order of the
        // request; that is why the source's row can be looked for at position 0.
        EXPECT_EQ (r.row_id_size(), served ? count : 0);
        if (served && r.row_id_size() > 0)
        {
            EXPECT_EQ (r.row_id (0), source);
        }
        EXPECT_LT (tookMs, limitMs) << count;
    }
    expectNoSanitizerReport();
}

TEST_F (InstrumentSoundLibraryClients, AWriterReadsBackAtOnceWhatItWroteWhileABrowserListsTheWholeLibrary)
{
    // A browser lists all 5,000 rows over and over, through a view and by rows. A writer beside
    // it imports a sound and reads it back by row and by UUID, renames it and reads it again,
    // and deletes it and looks for it: each read right after the OK must see what the OK said.
    auto setup = connect ("Setup");
    const auto seeds = StoredSoundSeeds::collect (*setup);
    ASSERT_FALSE (seeds.empty());
    StoredSoundSeeds::fill (*setup, seeds, 5000, "Listed", random);
    // SQLite's write-ahead log beside the database file. Commits are appended to it, and it can
    // start over once a checkpoint has copied it into the database and no reader still needs it.
    // Listings that run without a pause could therefore make it grow, so its size is watched while
    // they run.
    const auto logFile = dataFolder() / "Internal/Database/corvane.db-wal";

    Failures failures;
    std::atomic<bool> writing { true };
    std::atomic<int> listings { 0 };
    std::atomic<std::uintmax_t> largestLog { 0 };
    std::jthread browser ([&, client = std::shared_ptr (connect ("Browser", scaled (20000)))] {
        failures.guard ("browser", [&] {
            CreateViewResponse view;
            client->sounds().CreateView ({}, &view, scaled (20000));
            while (writing)
            {
                ReadRecordsRequest page;
                // The page is larger than the library, so a single request lists all the rows
                // through the view. The request after it reaches the same rows by their ids, with
                // the range from 1 to 2^62, and does not go through the view.
                page.set_view_id (view.view_id());
                page.set_limit (100000);
                ReadRecordsResponse pageRecords;
                client->sounds().ReadRecords (page, &pageRecords, scaled (20000));
                ReadMultipleRecordsRequest all;
                all.add_row_id (1);
                all.add_row_id (std::int64_t { 1 } << 62);
                ReadMultipleRecordsResponse allRecords;
                client->sounds().ReadMultipleRecords (all, &allRecords, scaled (20000));
                listings += 2;
                std::error_code error;
                largestLog = std::max (largestLog.load(), std::filesystem::file_size (logFile, error));
            }
        });
    });
    // The writer begins after the first pair of listings, or after a failure that would keep one
    // from coming.
    while (listings == 0 && failures.seen.empty())
        std::this_thread::sleep_for (1ms);

    constexpr int rounds = 100;
    int importsMissed = 0, renamesMissed = 0, deletionsStillRead = 0;
    std::vector<std::string> firstMisses;
    // Each kind of miss has a counter of its own, while the first five misses of all kinds
    // together keep their description, so a broken run does not flood the output.
    const auto missed = [&] (int& counter, const std::string& what) {
        ++counter;
        if (firstMisses.size() < 5)
            firstMisses.push_back (what);
    };
    auto writer = connect ("Writer", scaled (20000));
    std::mt19937_64 own (5);
    // An ASSERT in here returns from the inner lambda, not from the test, and the guard catches
    // what a call throws. Either way the lines below still clear `writing`. Leaving the test
    // before that would block in the browser thread's destructor, which joins a loop that was not
    // told to end.
    failures.guard ("writer", [&] {
        for (int round = 0; round < rounds; ++round)
        {
            const auto name = "Written " + std::to_string (round);
            // Takes the seeds in turn and begins again after the last: with 7 seeds, round 9
            // copies seed 2. The name holds the round's number, so reading back another round's
            // sound would count as a miss.
            ImportFromBufferRequest import;
            *import.add_buffer() = StoredSoundSeeds::copyOf (seeds[static_cast<std::size_t> (round) % seeds.size()], name, own);
            ImportFromBufferResponse imported;
            writer->sounds().ImportFromBuffer (import, &imported, scaled (20000));
            ASSERT_EQ (imported.result(), RESULT_OK);
            ASSERT_EQ (imported.imported_record_size(), 1);
            // The answer gives the new sound's row and its UUID. The first read uses the row and
            // the later ones the UUID, so both ways of finding a sound are tried right after a
            // write.
            const auto rowId = imported.imported_record (0).row_id();
            const auto uuid = imported.imported_record (0).uuid();

            ReadRecordRequest byRow;
            byRow.set_row_id (rowId);
            ReadRecordResponse read;
            writer->sounds().ReadRecord (byRow, &read, scaled (20000));
            if (read.result() != RESULT_OK || read.record().info().name() != name)
                missed (importsMissed, "import " + std::to_string (round) + ": result " + std::to_string (read.result()));

            // The range covers the one new row, since its end is not included. The column list
            // limits the change to the name.
            UpdateMetadataRequest rename;
            rename.add_id_range (rowId);
            rename.add_id_range (rowId + 1);
            rename.add_column_to_update (SD::COLUMN_NAME);
            rename.mutable_example_record()->mutable_info()->set_name ("Renamed " + std::to_string (round));
            UpdateMetadataResponse renamed;
            writer->sounds().UpdateMetadata (rename, &renamed, scaled (20000));
            ASSERT_EQ (renamed.result(), RESULT_OK);
            ReadRecordRequest byUuid;
            byUuid.set_uuid (uuid);
            writer->sounds().ReadRecord (byUuid, &read, scaled (20000));
            if (read.result() != RESULT_OK || read.record().info().name() != "Renamed " + std::to_string (round))
                missed (renamesMissed, "rename " + std::to_string (round) + ": read as \"" + read.record().info().name() + "\"");

            DeleteSoundRequest remove;
            remove.add_id_range (rowId);
            remove.add_id_range (rowId + 1);
            DeleteSoundResponse removed;
            writer->sounds().DeleteSound (remove, &removed, scaled (20000));
            ASSERT_EQ (removed.result(), RESULT_OK);
            // The deletion is checked in two ways: reading by UUID must find no object, and the
            // look-up must give one entry holding 0, its answer for a UUID without a row.
            writer->sounds().ReadRecord (byUuid, &read, scaled (20000));
            GetRowIdsForUuidsRequest lookUp;
            lookUp.add_uuid (uuid);
            GetRowIdsForUuidsResponse found;
            writer->sounds().GetRowIdsForUuids (lookUp, &found, scaled (20000));
            if (read.result() != RESULT_NO_OBJECT || found.row_id_size() != 1 || found.row_id (0) != 0)
                missed (deletionsStillRead, "deletion " + std::to_string (round) + ": still read");
        }
    });
    // Ends the browser's loop after its current pair of listings; the join has to follow this and
    // not come before it.
    writing = false;
    browser.join();

    for (const auto& failure : failures.seen)
        ADD_FAILURE() << failure;
    std::cout << rounds << " rounds beside " << listings.load() << " listings: " << importsMissed << " imports, " << renamesMissed
              << " renames and " << deletionsStillRead << " deletions not read back; the log grew to " << largestLog.load() / 1024
              << " KiB" << std::endl;
    for (const auto& miss : firstMisses)
        ADD_FAILURE() << miss;
    EXPECT_EQ (importsMissed, 0);
    EXPECT_EQ (renamesMissed, 0);
    EXPECT_EQ (deletionsStillRead, 0);
    // The writer was let go as soon as the first pair had been counted, so a number above 2 shows
    // that the listings went on after that.
    EXPECT_GT (listings.load(), 2);
    // The log is checkpointed as it grows, also while listings run: a little over 1,000 pages.
    EXPECT_LT (largestLog.load(), std::uintmax_t (16) << 20);
    expectNoSanitizerReport();
}

TEST_F (InstrumentSoundLibraryClients, AStoppingProgramEndsALongExportAtOnce)
{
    auto setup = connect ("Setup");
    const auto seeds = StoredSoundSeeds::collect (*setup);
    ASSERT_FALSE (seeds.empty());
    StoredSoundSeeds::fill (*setup, seeds, 10000, "Sound", random);

    // Every sound goes out as a file of its own: far longer than a stop may take.
    std::jthread exporter ([&, client = std::shared_ptr (connect ("Exporter"))] {
        try
        {
            ExportAllRequest request;
            request.set_folder_path ("External/All");
            ExportAllResponse response;
            client->sounds().ExportAll (request, &response, scaled (60000));
        }
        catch (const std::exception&)
        {
            // The program quits while the export runs: there may be no answer.
        }
    });
    // The export writes into a folder named Library below the path it was given. Waiting for the
    // first entry in it makes sure that the signal meets an export that is already writing files.
    const auto folder = dataFolder() / "External" / "All" / "Library";
    ASSERT_TRUE (CorvaneTest::waitFor ([&] {
        std::error_code error;
        return std::filesystem::is_directory (folder, error) && ! std::filesystem::is_empty (folder, error);
    }));

    // The clock starts before the signal, so the measured time includes its delivery. The wait for
    // the exit is far longer than the limit checked below, so a slow stop is reported with the
    // time it took instead of being cut off at the limit.
    const auto start = Clock::now();
    instrument->signal (SIGTERM);
    const auto status = instrument->waitForExit (std::chrono::milliseconds (scaled (60000)));
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - start).count();
    EXPECT_EQ (status, 0) << instrument->getOutput();
    EXPECT_LT (tookMs, scaled (2000)) << "the stop waited for the export";
    // Counts the files to show that the export was really cut short. Had all the sounds been
    // written before the signal came, a quick stop would prove nothing.
    std::size_t exported = 0;
    for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator (folder))
        ++exported;
    EXPECT_LT (exported, 10000u);
    expectNoSanitizerReport();
    instrument.reset();
}

TEST_F (InstrumentSoundLibraryClients, AStoppingProgramEndsTheCopyOfALargeImportedFileAtOnceAndPlacesNothing)
{
    // A file of 384 MiB takes the library over a second to check and copy. The stop comes once
    // the copy has begun: the copy ends within a few blocks, and no row and no file of the sound
    // is left, neither at its place nor beside it.
    constexpr std::size_t size = std::size_t (384) << 20;
    // The UUID is chosen here and written into the file, so the test knows in advance where the
    // library will store the sound and which one to look up afterwards.
    const auto uuid = Corvane::SoundLibrary::makeTimeBasedUuid();
    const auto source = dataFolder() / "External" / "huge.bin";
    std::filesystem::create_directories (source.parent_path());
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // size read on the next line is that of the complete file.
    std::ofstream (source, std::ios::binary | std::ios::trunc) << StoredSoundFolder::makeSetList ("Huge", uuid, size);
    const auto sourceSize = std::filesystem::file_size (source);
    const auto target = StoredSoundFolder::storedFilePath (dataFolder(), uuid);
    // Lists the files in the target's folder whose names contain the UUID, which covers the stored
    // file itself as well as a partial copy under a longer name. The error code versions are used
    // because the program creates and removes files meanwhile; a folder that does not exist yet
    // gives an empty list.
    const auto besideTarget = [&] {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (std::filesystem::directory_iterator entry (target.parent_path(), error), end; ! error && entry != end; entry.increment (error))
            if (entry->path().filename().string().find (uuid.toString()) != std::string::npos)
                found.push_back (entry->path());
        return found;
    };
    // The size of the largest of those files, as a measure of how far the copy has come. A file
    // that disappears between the listing and the size query is passed over, and without any file
    // the answer is 0.
    const auto copied = [&] {
        std::uintmax_t largest = 0;
        for (const auto& file : besideTarget())
        {
            std::error_code error;
            if (const auto bytes = std::filesystem::file_size (file, error); ! error)
                largest = std::max (largest, bytes);
        }
        return largest;
    };

    std::jthread importer ([&, client = std::shared_ptr (connect ("Importer"))] {
        try
        {
            ImportFileRequest request;
            request.set_path (source.string());
            ImportFileResponse response;
            client->sounds().ImportFile (request, &response, scaled (60000));
        }
        catch (const std::exception&)
        {
            // The program quits while the import runs: there may be no answer.
        }
    });
    // 16 MiB of the 384 show that the copy has begun and leave most of it to be done when the
    // signal comes.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return copied() >= (16u << 20); }, scaled (30000)));

    const auto stopped = Clock::now();
    // Read before the signal is sent, so the growth measured against it may include a little
    // copying from before the stop, but leaves out none from after it.
    const auto copiedAtTheStop = copied();
    instrument->signal (SIGTERM);
    std::optional<int> status;
    std::uintmax_t copiedAtMost = copiedAtTheStop;
    // Polls for the exit a millisecond at a time and reads the copy's size between polls. The
    // partial file may be gone once the program has ended, so its largest size has to be noted
    // while the program is still running.
    while (! (status = instrument->waitForExit (1ms)).has_value() && Clock::now() - stopped < std::chrono::milliseconds (scaled (60000)))
        copiedAtMost = std::max (copiedAtMost, copied());
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds> (Clock::now() - stopped).count();
    std::cout << "SIGTERM with " << (copiedAtTheStop >> 20) << " MiB of " << (size >> 20) << " copied: the copy reached "
              << (copiedAtMost >> 20) << " MiB, the program ended in " << tookMs << " ms" << std::endl;
    // An empty optional is not equal to 0, so a program that did not end within the wait fails
    // here just like one that ended with an error.
    EXPECT_EQ (status, 0) << instrument->getOutput();
    EXPECT_LT (tookMs, scaled (2000)) << "the stop waited for the copy";
    // The margin is for blocks already under way. With 16 MiB copied at the stop, the copy must
    // stay below 80 MiB, while one that ignored the stop would go on to 384.
    EXPECT_LT (copiedAtMost, copiedAtTheStop + (std::uintmax_t (64) << 20)) << "the copy went on after the stop";
    EXPECT_EQ (besideTarget(), std::vector<std::filesystem::path>());
    expectNoSanitizerReport();
    // The old program is let go and the importer joined before the next start, so the call to the
    // first program is over when the second one comes up.
    instrument.reset();
    importer.join();

    // The second start shows that nothing is made up for later: the interrupted import must not
    // appear as a row or as a file once the library has been opened again.
    start();
    auto client = connect ("Looker");
    ReadRecordRequest byUuid;
    // The request takes the UUID as its raw bytes, whereas the file names searched above contain
    // its text form.
    byUuid.set_uuid (Corvane::uuidToBinaryString (uuid));
    ReadRecordResponse record;
    client->sounds().ReadRecord (byUuid, &record, InstrumentConnection::deadlineMs);
    EXPECT_EQ (record.result(), RESULT_NO_OBJECT);
    EXPECT_EQ (besideTarget(), std::vector<std::filesystem::path>());
    EXPECT_EQ (std::filesystem::file_size (source), sourceSize) << "the source is left alone";
}
} // namespace
} // namespace CorvaneServerTest
