// The instrument program's sound library shared by several clients over 127.0.0.1: what one
// client does to the library never harms another client's views.

#include "RunningInstrument.h"
#include "StoredSoundSeeds.h"

#include "API/Message/ServerMessages.pb.h"
#include "rpcz/rpc_error.h"

#include <algorithm>
#include <atomic>
#include <chrono>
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
    std::mutex mutex;
    std::vector<std::string> seen;

    template <typename Work>
    void guard (const std::string& who, Work&& work)
    {
        try
        {
            work();
        }
        catch (const std::exception& error)
        {
            const std::lock_guard lock (mutex);
            seen.push_back (who + ": " + error.what());
        }
    }
};

std::int32_t scaled (std::int32_t ms) { return ms * CorvaneTest::InstrumentProcess::sanitizerSlowdown(); }

class InstrumentSoundLibraryClients : public RunningInstrument
{
protected:
    void expectNoSanitizerReport()
    {
        const auto& output = instrument->getOutput();
        for (const auto* report : { "runtime error:", "AddressSanitizer", "LeakSanitizer" })
            EXPECT_EQ (output.find (report), std::string::npos) << output;
    }

    std::mt19937_64 random { 87 };
};

TEST_F (InstrumentSoundLibraryClients, ViewsDeletedWhileAnImportTellsThemOfItsSoundsAreLeftAlone)
{
    // One client imports sounds request after request; every import tells each view of the new
    // rows. Another opens views and deletes them again, so some go while they are being told.
    auto setup = connect ("Setup");
    const auto seeds = StoredSoundSeeds::collect (*setup);
    ASSERT_FALSE (seeds.empty());

    const auto end = Clock::now() + 20s;
    Failures failures;
    std::atomic<int> imports { 0 }, views { 0 };
    {
        std::jthread importer ([&, client = std::shared_ptr (connect ("Importer", scaled (10000)))] {
            failures.guard ("importer", [&] {
                std::mt19937_64 own (1);
                std::vector<std::int64_t> rows;
                for (int round = 0; Clock::now() < end; ++round)
                {
                    const auto added = StoredSoundSeeds::fill (*client, seeds, 4, "Import " + std::to_string (round), own);
                    rows.insert (rows.end(), added.begin(), added.end());
                    ++imports;
                    // The table stays small, so that the views' work stays in the notifications.
                    if (rows.size() > 200)
                    {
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
    failures.guard ("identification", [&] { identifies = connect ("Last Look", scaled (10000))->identifies(); });
    EXPECT_TRUE (identifies) << instrument->getOutput();
    expectNoSanitizerReport();
}
} // namespace
} // namespace CorvaneServerTest
