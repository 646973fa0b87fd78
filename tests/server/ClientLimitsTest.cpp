// What one client may ask of the object server: one admission per connection, ended when the
// connection closes; bulk calls with an entry limit; pipelined calls all answered.

#include "ServerTestFixture.h"
#include "WaitFor.h"

#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"

#include "rpcz/closure.h"
#include "rpcz/rpc.h"

#include <atomic>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

// Polls until the condition holds or the time is up.
bool eventually (const std::function<bool()>& condition, std::chrono::milliseconds timeout = CorvaneTest::eventDeadline)
{
    // The end is fixed once, on the steady clock, so the time the condition itself takes counts
    // too and a change of the system time cannot stretch or cut the wait.
    const auto end = std::chrono::steady_clock::now() + timeout;
    // The condition is looked at before the clock, so even a timeout of zero checks it once, and a
    // condition that turns true during the last sleep still answers true.
    while (! condition())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for (5ms);
    }
    return true;
}
} // namespace

using ClientLimitsTest = ServerTestFixture;

TEST_F (ClientLimitsTest, AConnectionHoldsOneAdmissionThatEndsWhenItCloses)
{
    // A second connection beside the fixture's own, which is why the count below is 2 and falls
    // back to 1 rather than 0.
    auto other = openChannel();
    const auto id = admit (*other);
    ASSERT_NE (id, 0);
    // Asking again on the same connection answers the same id and counts nothing.
    EXPECT_EQ (admit (*other), id);
    // Another name on the same connection changes neither the id nor the count.
    EXPECT_EQ (admit (*other, "Renamed"), id);
    EXPECT_EQ (server().getNumConnectedClients(), 2);

    // The server learns of the closing in its own time, so the count is polled rather than read
    // once.
    other.reset();
    EXPECT_TRUE (eventually ([this] { return server().getNumConnectedClients() == 1; }))
        << server().getNumConnectedClients();

    // The fixture's connection is untouched and a new one is admitted with a new id.
    auto third = openChannel();
    const auto thirdId = admit (*third);
    EXPECT_NE (thirdId, 0);
    // A new admission must not take over the id of the one that just ended, nor that of the
    // fixture's client, which is still connected.
    EXPECT_NE (thirdId, id);
    EXPECT_NE (thirdId, clientId());
    EXPECT_EQ (server().getNumConnectedClients(), 2);
}

TEST_F (ClientLimitsTest, BulkCallsOverTheEntryLimitAreRefused)
{
    ObjectService_Stub objects (channel(), false);
    ParameterDescriptorService_Stub descriptors (channel(), false);

    // The answer pairs the result with the number of digests, so one comparison checks both the
    // status and how much came back. The same path is repeated for each entry, so duplicates count
    // towards the limit like any other entry.
    const auto bulkObjects = [&] (int entries)
    {
        GetMultipleDigestsRequest request;
        for (int i = 0; i < entries; ++i)
            request.add_object_path()->set_path ("|");
        GetMultipleDigestsResponse response;
        objects.GetMultipleDigests (request, &response, 20000);
        return std::make_pair (response.result(), response.digest_size());
    };
    const auto bulkDescriptors = [&] (int entries)
    {
        GetParameterDescriptorMultipleDigestsRequest request;
        for (int i = 0; i < entries; ++i)
            request.add_value_descriptor_id (levelDescriptor->getId());
        GetParameterDescriptorMultipleDigestsResponse response;
        descriptors.GetMultipleDigests (request, &response, 20000);
        return std::make_pair (response.result(), response.digest_size());
    };

    const auto limit = Corvane::Server::maxEntriesPerBulkCall;
    // The two lambdas have different types; wrapping both in the same std::function type lets one
    // list hold them and one loop body check them.
    for (const auto& [name, call] : { std::make_pair ("objects", std::function<std::pair<QueryResult, int> (int)> (bulkObjects)),
                                      std::make_pair ("descriptors", std::function<std::pair<QueryResult, int> (int)> (bulkDescriptors)) })
    {
        EXPECT_EQ (call (limit), std::make_pair (RESULT_OK, limit)) << name;
        // One entry too many refuses the call as a whole: no digests come back, rather than the
        // first `limit` of them.
        EXPECT_EQ (call (limit + 1), std::make_pair (RESULT_WRONG_PARAMETER, 0)) << name;
    }
}

TEST_F (ClientLimitsTest, FourThousandPipelinedCallsAreAllAnswered)
{
    ObjectService_Stub objects (channel(), false);
    GetIDRequest request;
    request.set_object_path ("|Section|Level");

    constexpr int calls = 4096;
    // Atomic because the callbacks count while the test's own thread polls.
    std::atomic<int> answered { 0 };
    std::atomic<int> failed { 0 };
    // Each call and its response must stay at a fixed address until its callback has run. The
    // vectors move only the owning pointers when they grow, so the raw pointers handed to GetID
    // stay valid.
    std::vector<std::unique_ptr<rpcz::rpc>> rpcs;
    std::vector<std::unique_ptr<GetIDResponse>> responses;
    for (int i = 0; i < calls; ++i)
    {
        rpcs.push_back (std::make_unique<rpcz::rpc>());
        responses.push_back (std::make_unique<GetIDResponse>());
        rpcs.back()->set_deadline_ms (20000);
        // Taken out of the vectors here and captured by value: back() names another element after
        // the next push, while each callback needs its own pair.
        auto* response = responses.back().get();
        auto* call = rpcs.back().get();
        objects.GetID (request, response, call, rpcz::new_callback ([&, call, response] {
            // The response is read only if the call succeeded. A failure is counted before the
            // answer, so once `answered` reaches 4096, `failed` is final and can be read without
            // another wait.
            if (! call->ok() || response->object_id() != level->getId())
                failed.fetch_add (1);
            answered.fetch_add (1);
        }));
    }

    EXPECT_TRUE (eventually ([&] { return answered.load() == calls; })) << answered.load();
    EXPECT_EQ (failed.load(), 0);
}
} // namespace CorvaneServerTest
