// A server may serve each client's requests one at a time, in the order they came, while the
// requests of different clients still run at once.
#include "RpczTestSupport.h"

#include "rpcz/rpc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace RpczTesting;

namespace
{
class InOrderOverTransport : public ::testing::TestWithParam<std::string>
{
};

// Pipelined calls from one client, answered by three workers: the handlers must run in send order.
bool handledInSendOrder (EchoPeers& peers, int calls)
{
    std::vector<rpcz::rpc> states (static_cast<std::size_t> (calls));
    std::vector<EchoResponse> responses (static_cast<std::size_t> (calls));
    for (int i = 0; i < calls; ++i)
        peers.stub->Echo (echoRequest (std::to_string (i)), &responses[i], &states[i], nullptr);
    for (auto& state : states)
        state.wait();
    const auto echoed = peers.service.echoedTexts();
    if (echoed.size() != static_cast<std::size_t> (calls))
        return false;
    for (int i = 0; i < calls; ++i)
        if (echoed[i] != std::to_string (i))
            return false;
    return true;
}
} // namespace

TEST_P (InOrderOverTransport, OneClientsRequestsAreHandledInTheOrderSent)
{
    EchoPeers peers (GetParam(), 3, true);
    EXPECT_TRUE (handledInSendOrder (peers, 3000));
}

TEST_P (InOrderOverTransport, DifferentClientsAreStillServedAtOnce)
{
    EchoPeers peers (GetParam(), 3, true);
    rpcz::application::options options;
    if (GetParam() == "inproc")
        options.zeromq_context = peers.sharedContext.get();

    // Three clients, each with one slow call: they overlap on the three workers. The calls are
    // held until all three run, so that a loaded machine cannot make them follow each other.
    std::vector<std::unique_ptr<rpcz::application>> applications;
    std::vector<std::unique_ptr<EchoService_Stub>> stubs;
    std::vector<rpcz::rpc> states (3);
    std::vector<EchoResponse> responses (3);
    peers.service.holdSleeps();
    for (int i = 0; i < 3; ++i)
    {
        applications.push_back (std::make_unique<rpcz::application> (options));
        stubs.push_back (std::make_unique<EchoService_Stub> (applications.back()->create_rpc_channel (peers.endpoint), true));
        stubs.back()->Sleep (echoRequest ("sleep", 0), &responses[i], &states[i], nullptr);
    }
    EXPECT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 3; }));
    peers.service.releaseSleeps();
    for (auto& state : states)
        state.wait();
    EXPECT_EQ (peers.service.maxConcurrentSleeps(), 3);

    // And one client's slow call holds back only that client's next request: another client is
    // answered while it is held.
    rpcz::rpc slow;
    EchoResponse slowResponse;
    peers.service.holdSleeps();
    peers.stub->Sleep (echoRequest ("slow", 0), &slowResponse, &slow, nullptr);
    EXPECT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 1; }));
    EchoResponse fast;
    stubs[0]->Echo (echoRequest ("fast"), &fast, CorvaneTest::eventDeadlineMs);
    EXPECT_EQ (fast.text(), "fast");
    EXPECT_EQ (slow.get_status(), rpcz::status::ACTIVE) << "still held";
    peers.service.releaseSleeps();
    slow.wait();
    EXPECT_TRUE (slow.ok());
    stubs.clear();
    applications.clear();
}

TEST_P (InOrderOverTransport, AHandlerMayLetItsPeersNextRequestsStartInOrder)
{
    EchoPeers peers (GetParam(), 3, true);
    peers.service.holdSleeps();
    rpcz::rpc held;
    EchoResponse heldResponse;
    peers.stub->Sleep (echoRequest (EchoServiceImpl::letNextStartText, 0), &heldResponse, &held, nullptr);
    EXPECT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 1; }));

    // The held call let the next ones start: they are answered, in the order sent, while it waits.
    EXPECT_TRUE (handledInSendOrder (peers, 200));
    EXPECT_EQ (held.get_status(), rpcz::status::ACTIVE) << "still held";

    // A call that does not let them start still holds the peer's next request back.
    rpcz::rpc slow, next;
    EchoResponse slowResponse, nextResponse;
    peers.stub->Sleep (echoRequest ("slow", 0), &slowResponse, &slow, nullptr);
    EXPECT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 2; }));
    peers.stub->Echo (echoRequest ("after the slow one"), &nextResponse, &next, nullptr);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_EQ (next.get_status(), rpcz::status::ACTIVE) << "held back";

    peers.service.releaseSleeps();
    held.wait();
    slow.wait();
    next.wait();
    EXPECT_TRUE (held.ok() && slow.ok() && next.ok());
    EXPECT_EQ (nextResponse.text(), "after the slow one");
}

TEST_P (InOrderOverTransport, AtMostFourOfAPeersRequestsGoOnBesideItsNextOnes)
{
    // Workers for every call, so that only the bound holds the next ones back.
    EchoPeers peers (GetParam(), 10, true);
    peers.service.holdSleeps();

    // Each held call lets the next one start; past four of them going on, the next call waits
    // for one to end, as it would without the call.
    constexpr int calls = 8;
    std::vector<rpcz::rpc> states (calls);
    std::vector<EchoResponse> responses (calls);
    for (int i = 0; i < calls; ++i)
        peers.stub->Sleep (echoRequest (EchoServiceImpl::letNextStartText, 0), &responses[i], &states[i], nullptr);
    EXPECT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 5; })) << peers.service.runningSleeps();
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_EQ (peers.service.runningSleeps(), 5);

    // Other peers are served meanwhile.
    auto other = peers.connectAnother();
    EchoResponse otherResponse;
    other.stub->Echo (echoRequest ("other"), &otherResponse, CorvaneTest::eventDeadlineMs);
    EXPECT_EQ (otherResponse.text(), "other");

    peers.service.releaseSleeps();
    for (auto& state : states)
        state.wait();
    for (auto& state : states)
        EXPECT_TRUE (state.ok());
    EXPECT_EQ (peers.service.maxConcurrentSleeps(), 5);
}

INSTANTIATE_TEST_SUITE_P (Transports, InOrderOverTransport, ::testing::Values ("inproc", "tcp"),
                          [] (const auto& info) { return info.param; });
