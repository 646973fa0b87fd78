// A server may serve each client's requests one at a time, in the order they came, while the
// requests of different clients still run at once.
#include "RpczTestSupport.h"

#include "rpcz/rpc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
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

    // Three clients, each with one slow call: they overlap on the three workers.
    std::vector<std::unique_ptr<rpcz::application>> applications;
    std::vector<std::unique_ptr<EchoService_Stub>> stubs;
    std::vector<rpcz::rpc> states (3);
    std::vector<EchoResponse> responses (3);
    for (int i = 0; i < 3; ++i)
    {
        applications.push_back (std::make_unique<rpcz::application> (options));
        stubs.push_back (std::make_unique<EchoService_Stub> (applications.back()->create_rpc_channel (peers.endpoint), true));
        stubs.back()->Sleep (echoRequest ("sleep", 300), &responses[i], &states[i], nullptr);
    }
    for (auto& state : states)
        state.wait();
    EXPECT_EQ (peers.service.maxConcurrentSleeps(), 3);

    // And one client's slow call holds back only that client's next request.
    rpcz::rpc slow;
    EchoResponse slowResponse;
    peers.stub->Sleep (echoRequest ("slow", 300), &slowResponse, &slow, nullptr);
    const auto start = std::chrono::steady_clock::now();
    EchoResponse fast;
    stubs[0]->Echo (echoRequest ("fast"), &fast, 5000);
    EXPECT_LT (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (250));
    slow.wait();
    EXPECT_TRUE (slow.ok());
    stubs.clear();
    applications.clear();
}

INSTANTIATE_TEST_SUITE_P (Transports, InOrderOverTransport, ::testing::Values ("inproc", "tcp"),
                          [] (const auto& info) { return info.param; });
