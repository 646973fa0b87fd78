// Blocking callers take their response from the connection socket themselves, and an idle worker
// watches the serving sockets: these tests load both paths from several threads at once.
#include "RpczTestSupport.h"

#include "rpcz/closure.h"
#include "rpcz/rpc.h"
#include "rpcz/rpc_error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace RpczTesting;
using namespace std::chrono_literals;

namespace
{
class BlockingOverTransport : public ::testing::TestWithParam<std::string>
{
protected:
    EchoPeers peers { GetParam() };
};

/** Answers Echo by asking another echo server, blocking, through the stub it is given. */
class RelayService : public EchoService
{
public:
    std::unique_ptr<EchoService_Stub> onward;

    void Echo (const EchoRequest& request, rpcz::reply<EchoResponse> response) override
    {
        EchoResponse answer;
        onward->Echo (request, &answer, 5000);
        answer.set_text ("relayed " + answer.text());
        response.send (answer);
    }
};
} // namespace

TEST_P (BlockingOverTransport, ManyThreadsShareOneConnectionWhileOneCallRunsOutOfTime)
{
    // One caller waits for a reply that comes too late; it must end at its own deadline while
    // the others keep the socket busy, and its late reply must not reach anyone.
    std::atomic<int> lateStatus { 0 };
    std::chrono::steady_clock::duration lateElapsed {};
    std::thread late ([&] {
        EchoResponse response;
        const auto start = std::chrono::steady_clock::now();
        try
        {
            peers.stub->Sleep (echoRequest ("late", 600), &response, 200);
        }
        catch (const rpcz::rpc_error& e)
        {
            lateStatus = e.get_status();
        }
        lateElapsed = std::chrono::steady_clock::now() - start;
    });

    // Asynchronous calls on the same connection complete on workers meanwhile.
    constexpr int asyncCalls = 50;
    std::vector<rpcz::rpc> asyncStates (asyncCalls);
    std::vector<EchoResponse> asyncResponses (asyncCalls);
    std::atomic<int> asyncDone { 0 };
    for (int i = 0; i < asyncCalls; ++i)
        peers.stub->Echo (echoRequest ("async " + std::to_string (i)), &asyncResponses[i], &asyncStates[i],
                          rpcz::new_callback ([&] { ++asyncDone; }));

    constexpr int threads = 6;
    constexpr int callsEach = 150;
    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> callers;
    for (int t = 0; t < threads; ++t)
        callers.emplace_back ([&, t] {
            for (int i = 0; i < callsEach; ++i)
            {
                const std::string text = std::to_string (t) + "/" + std::to_string (i);
                EchoResponse response;
                try
                {
                    peers.stub->Echo (echoRequest (text), &response, 5000);
                }
                catch (const rpcz::rpc_error&)
                {
                }
                if (response.text() != text)
                    ++mismatches;
            }
        });
    for (auto& caller : callers)
        caller.join();
    late.join();

    EXPECT_EQ (mismatches, 0);
    // The status shows that the deadline came before the reply; the time is left loose, since the
    // other callers keep every thread of the process busy.
    EXPECT_EQ (lateStatus, rpcz::status::DEADLINE_EXCEEDED);
    EXPECT_GE (lateElapsed, 195ms);
    EXPECT_LT (lateElapsed, 2s);
    ASSERT_TRUE (waitUntil ([&] { return asyncDone == asyncCalls; }));
    for (int i = 0; i < asyncCalls; ++i)
        EXPECT_EQ (asyncResponses[i].text(), "async " + std::to_string (i));

    // The late reply arrives after its caller has gone and is dropped; the connection goes on.
    std::this_thread::sleep_for (500ms);
    EchoResponse response;
    peers.stub->Echo (echoRequest ("after"), &response, 5000);
    EXPECT_EQ (response.text(), "after");
}

TEST_P (BlockingOverTransport, CallerWaitingForAHeldReplyIsReleasedByIt)
{
    // A caller whose reply is held watches the socket while others' replies pass through it.
    std::atomic<bool> returned { false };
    EchoResponse heldResponse;
    std::thread waiter ([&] {
        peers.stub->ReplyLater (echoRequest ("held"), &heldResponse, -1);
        returned = true;
    });
    ASSERT_TRUE (peers.service.waitForHeldReplies (1));
    for (int i = 0; i < 20; ++i)
    {
        EchoResponse response;
        peers.stub->Echo (echoRequest ("passing " + std::to_string (i)), &response, 5000);
        EXPECT_EQ (response.text(), "passing " + std::to_string (i));
    }
    EXPECT_FALSE (returned);
    peers.service.answerHeld (0);
    waiter.join();
    EXPECT_EQ (heldResponse.text(), "held");
}

TEST_P (BlockingOverTransport, ALongHandlerOnTheWatchingWorkerLeavesTheWatchToTheOther)
{
    // Two workers: the one watching the sockets serves a lone request itself. While that request
    // is held, the other must take over the watch and answer; once it is released, the worker
    // that lost the watch must not think it still watches, nor leave nobody watching.
    EchoPeers twoWorkers (GetParam(), 2);
    for (int round = 0; round < 3; ++round)
    {
        twoWorkers.service.holdSleeps();
        rpcz::rpc held;
        EchoResponse heldResponse;
        twoWorkers.stub->Sleep (echoRequest ("held", 0), &heldResponse, &held, nullptr);
        ASSERT_TRUE (waitUntil ([&] { return twoWorkers.service.runningSleeps() == 1; }));
        for (int i = 0; i < 5; ++i)
        {
            EchoResponse response;
            twoWorkers.stub->Echo (echoRequest ("meanwhile " + std::to_string (i)), &response, CorvaneTest::eventDeadlineMs);
            EXPECT_EQ (response.text(), "meanwhile " + std::to_string (i));
        }
        EXPECT_EQ (held.get_status(), rpcz::status::ACTIVE) << "still held";
        twoWorkers.service.releaseSleeps();
        held.wait();
        EXPECT_TRUE (held.ok());
        EchoResponse after;
        twoWorkers.stub->Echo (echoRequest ("after"), &after, CorvaneTest::eventDeadlineMs);
        EXPECT_EQ (after.text(), "after");
    }
}

INSTANTIATE_TEST_SUITE_P (Transports, BlockingOverTransport, ::testing::Values ("inproc", "tcp"),
                          [] (const auto& info) { return info.param; });

TEST (BlockingCall, HandlerOnTheOnlyWorkerMayCallThroughItsOwnApplication)
{
    // The relay's single worker blocks in a call of its own; its response must reach it without
    // another worker's help.
    EchoPeers target ("tcp");
    rpcz::application::options options;
    options.worker_threads = 1;
    rpcz::application relayApplication (options);
    RelayService relay;
    relay.onward = std::make_unique<EchoService_Stub> (relayApplication.create_rpc_channel (target.endpoint), true);
    rpcz::server relayServer (relayApplication);
    relayServer.register_service (&relay);
    const std::string endpoint = bindFreeTcpEndpoint ([&] (const std::string& candidate) { relayServer.bind (candidate); });

    rpcz::application clientApplication;
    EchoService_Stub stub (clientApplication.create_rpc_channel (endpoint), true);
    for (int i = 0; i < 20; ++i)
    {
        EchoResponse response;
        stub.Echo (echoRequest ("hop " + std::to_string (i)), &response, 2000);
        EXPECT_EQ (response.text(), "relayed hop " + std::to_string (i));
    }
    relay.onward.reset();
}

TEST (BlockingCall, EndpointsBoundWhileServingAreServedToo)
{
    EchoPeers peers ("tcp");
    EchoResponse response;
    peers.stub->Echo (echoRequest ("first endpoint"), &response, 5000);
    EXPECT_EQ (response.text(), "first endpoint");

    // The idle worker watching the first endpoint takes up the second.
    const std::string second = bindFreeTcpEndpoint ([&] (const std::string& candidate) { peers.server->bind (candidate); });
    EchoService_Stub stub (peers.clientApplication->create_rpc_channel (second), true);
    for (int i = 0; i < 10; ++i)
    {
        stub.Echo (echoRequest ("second endpoint"), &response, 5000);
        EXPECT_EQ (response.text(), "second endpoint");
        peers.stub->Echo (echoRequest ("first again"), &response, 5000);
        EXPECT_EQ (response.text(), "first again");
    }
}

TEST (BlockingCall, FireAndForgetAfterBlockingCallsReachesAServerOnTwoEndpoints)
{
    // Outlives the applications: a closure that runs as they end still counts here.
    std::atomic<int> answered { 0 };
    // As the object server binds: TCP, then in-process; the client talks in-process.
    zmq::context_t context (1);
    rpcz::application::options options;
    options.zeromq_context = &context;
    rpcz::application serverApplication (options);
    EchoServiceImpl service;
    rpcz::server server (serverApplication);
    server.register_service (&service);
    bindFreeTcpEndpoint ([&] (const std::string& candidate) { server.bind (candidate); });
    server.bind ("inproc://fire-and-forget");

    rpcz::application clientApplication (options);
    EchoService_Stub stub (clientApplication.create_rpc_channel ("inproc://fire-and-forget"), true);
    for (int round = 0; round < 5; ++round)
    {
        EchoResponse response;
        stub.Echo (echoRequest ("blocking"), &response, 2000);
        EXPECT_EQ (response.text(), "blocking");
        std::this_thread::sleep_for (20ms);

        auto* call = new rpcz::rpc;
        call->set_deadline_ms (2000);
        stub.ReplyLater (echoRequest ("forgotten"), nullptr, call, rpcz::new_callback ([call, &answered] {
                             delete call;
                             ++answered;
                         }));
        ASSERT_TRUE (service.waitForHeldReplies (static_cast<std::size_t> (round + 1))) << "round " << round;
        service.answerHeld (static_cast<std::size_t> (round));
    }
    // The last answer is still on its way; a client that ends first never frees its call.
    CorvaneTest::waitFor ([&] { return answered.load() == 5; }, 5000);
    EXPECT_EQ (answered.load(), 5);
}
