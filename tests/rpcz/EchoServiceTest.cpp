/*
 * Exercises the generated echo stub against a live server, once in-process and once over TCP. A
 * call goes from the stub through the client application's channel to a handler on a server
 * worker, and its reply completes the rpc, fills the response and runs the closure if one was
 * given. The service can hold replies and sleeps back until told to go on, which lets the tests
 * fix the order of events instead of relying on timing. Blocking calls report errors by throwing,
 * asynchronous ones through the status of their rpc.
 */
#include "RpczTestSupport.h"

#include "rpcz/closure.h"
#include "rpcz/rpc.h"
#include "rpcz/rpc_error.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

using namespace RpczTesting;
using namespace std::chrono_literals;

namespace
{
/** The error an rpc_error carries, for table comparisons. */
struct Failure
{
    // The fields stand in the order in which blockingFailure lists its values; reordering them
    // would mix up the two integers or the two strings without a compile error.
    int status;
    int code;
    std::string message;
    std::string what;
};

// Runs a blocking call and turns its rpc_error into plain values. A call that does not throw
// yields "no exception" as its text, so the caller's comparisons fail with a readable message.
// Exceptions of other types pass through.
Failure blockingFailure (const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const rpcz::rpc_error& e)
    {
        return { e.get_status(), e.get_application_error_code(), e.get_error_message(), e.what() };
    }
    return { 0, 0, "", "no exception" };
}

class EchoOverTransport : public ::testing::TestWithParam<std::string>
{
protected:
    // GoogleTest builds a new fixture for each test, so held replies and closed channels do not
    // carry over to the next one.
    EchoPeers peers { GetParam() };
};
} // namespace

TEST_P (EchoOverTransport, BlockingAndAsynchronousCallsComplete)
{
    EchoResponse response;
    peers.stub->Echo (echoRequest ("hello"), &response, 5000);
    EXPECT_EQ (response.text(), "hello");

    // Two methods sharing their message types still reach their own slots.
    peers.stub->EchoAgain (echoRequest ("again"), &response, 5000);
    EXPECT_EQ (response.text(), "again");
    EXPECT_EQ (response.method_index(), 5);

    // All-default request and response: zero-length frames both ways, still OK.
    peers.stub->Echo (EchoRequest(), &response, 5000);
    // The response still held "again" and index 5 from the call before, so a size of 0 also shows
    // that an empty reply clears old content.
    EXPECT_EQ (response.ByteSizeLong(), 0u);

    rpcz::rpc call;
    EchoResponse asyncResponse;
    std::atomic<int> doneRuns { 0 };
    std::thread::id doneThread;
    peers.stub->Echo (echoRequest ("async"), &asyncResponse, &call,
                      rpcz::new_callback ([&] { doneThread = std::this_thread::get_id(); ++doneRuns; }));
    call.wait();
    // wait() and the closure are separate signals, so the closure gets its own wait. Seeing the
    // atomic count at 1 also makes the plain doneThread readable here.
    ASSERT_TRUE (waitUntil ([&] { return doneRuns == 1; }));
    EXPECT_TRUE (call.ok());
    EXPECT_EQ (asyncResponse.text(), "async");
    EXPECT_NE (doneThread, std::this_thread::get_id());
    call.wait(); // a completed call waits no more
}

TEST_P (EchoOverTransport, ErrorsReachTheCallerWithCodeAndText)
{
    EchoResponse response;
    const Failure unimplemented = blockingFailure ([&] { peers.stub->Unimplemented (EchoRequest(), &response, 5000); });
    EXPECT_EQ (unimplemented.status, rpcz::status::APPLICATION_ERROR);
    EXPECT_EQ (unimplemented.code, -5);
    EXPECT_EQ (unimplemented.message, "Method Unimplemented() not implemented.");
    // The text is built from the status name, the code in brackets and, after a colon, the
    // message. Without a message the colon goes too, as in the unknown-service case below.
    EXPECT_EQ (unimplemented.what, "status: APPLICATION_ERROR(-5): Method Unimplemented() not implemented.");

    const Failure serviceError = blockingFailure ([&] { peers.stub->Fail (echoRequest ("no such object", 0, 7), &response, 5000); });
    EXPECT_EQ (serviceError.status, rpcz::status::APPLICATION_ERROR);
    EXPECT_EQ (serviceError.code, 7);
    EXPECT_EQ (serviceError.what, "status: APPLICATION_ERROR(7): no such object");

    // A service name the server does not know, through the three-argument constructor.
    EchoService_Stub wrongName (peers.clientApplication->create_rpc_channel (peers.endpoint), "RpczTest.Echo.EchoService", true);
    // The stub sends the full name with its package, while the server knows the service by its
    // short name, EchoService.
    const Failure unknownService = blockingFailure ([&] { wrongName.Echo (EchoRequest(), &response, 5000); });
    EXPECT_EQ (unknownService.code, -2);
    EXPECT_EQ (unknownService.what, "status: APPLICATION_ERROR(-2)");
}

TEST_P (EchoOverTransport, DeadlineExpiresAndTheLateReplyIsDiscarded)
{
    EchoResponse response;
    const auto start = std::chrono::steady_clock::now();
    const Failure late = blockingFailure ([&] { peers.stub->Sleep (echoRequest ("late", 600), &response, 200); });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ (late.status, rpcz::status::DEADLINE_EXCEEDED);
    EXPECT_EQ (late.what, "status: DEADLINE_EXCEEDED");
    EXPECT_GE (elapsed, 195ms);
    // The upper bound lies below the handler's 600 ms, so a call that waited for its reply would
    // fail here. The lower bound allows 5 ms of timer tolerance under the deadline of 200 ms.
    EXPECT_LT (elapsed, 550ms);

    // Asynchronous: done runs exactly once, with the deadline, and never again for the reply.
    rpcz::rpc call;
    call.set_deadline_ms (100);
    std::atomic<int> doneRuns { 0 };
    EchoResponse asyncResponse;
    peers.stub->Sleep (echoRequest ("late too", 400), &asyncResponse, &call, rpcz::new_callback ([&] { ++doneRuns; }));
    call.wait();
    EXPECT_EQ (call.get_status(), rpcz::status::DEADLINE_EXCEEDED);
    std::this_thread::sleep_for (900ms); // both late replies have arrived by now
    EXPECT_EQ (doneRuns, 1);
    // The late reply must not be written into the response either, although the object still
    // exists.
    EXPECT_EQ (asyncResponse.text(), "");

    // The connection goes on working after discarding them.
    peers.stub->Echo (echoRequest ("after"), &response, 5000);
    EXPECT_EQ (response.text(), "after");
}

TEST_P (EchoOverTransport, RepliesInReverseOrderReachTheirOwnCalls)
{
    rpcz::rpc first, second;
    EchoResponse firstResponse, secondResponse;
    peers.stub->ReplyLater (echoRequest ("first"), &firstResponse, &first, nullptr);
    // Held replies are answered by index. Waiting for the first to be held before sending the
    // second makes "first" index 0 and "second" index 1, whichever workers serve them.
    ASSERT_TRUE (peers.service.waitForHeldReplies (1));
    peers.stub->ReplyLater (echoRequest ("second"), &secondResponse, &second, nullptr);
    ASSERT_TRUE (peers.service.waitForHeldReplies (2));

    peers.service.answerHeld (1);
    second.wait();
    EXPECT_EQ (first.get_status(), rpcz::status::ACTIVE);
    peers.service.answerHeld (0);
    first.wait();

    EXPECT_TRUE (first.ok());
    EXPECT_TRUE (second.ok());
    EXPECT_EQ (firstResponse.text(), "first");
    EXPECT_EQ (secondResponse.text(), "second");
}

TEST_P (EchoOverTransport, ServerRunsThreeCallsAtOnceAndQueuesTheFourth)
{
    constexpr int sleepMs = 300;
    std::vector<rpcz::rpc> calls (4);
    std::vector<EchoResponse> responses (4);
    // Held until three run, so that a loaded machine cannot make them follow each other.
    peers.service.holdSleeps();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 4; ++i)
        peers.stub->Sleep (echoRequest ("sleep " + std::to_string (i), sleepMs), &responses[i], &calls[i], nullptr);
    // An EXPECT, not an ASSERT: leaving the test here would skip releaseSleeps() and keep the
    // handlers held.
    EXPECT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 3; }));
    peers.service.releaseSleeps();
    for (auto& call : calls)
        call.wait();
    const auto elapsed = std::chrono::steady_clock::now() - start;

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (calls[i].ok()) << calls[i].to_string();
        EXPECT_EQ (responses[i].text(), "sleep " + std::to_string (i));
    }
    EXPECT_EQ (peers.service.maxConcurrentSleeps(), 3);
    // Three calls run together and the fourth starts when one of them ends, so two sleeps of 300
    // ms follow each other. The bound is 2 * 300 - 5 = 595 ms.
    EXPECT_GE (elapsed, std::chrono::milliseconds (2 * sleepMs - 5));
    const auto threads = peers.service.sleepThreads();
    // The set drops repeated ids: three distinct threads for four calls mean that the fourth
    // reused one of the first three.
    EXPECT_EQ (std::set<std::thread::id> (threads.begin(), threads.end()).size(), 3u);
}

TEST_P (EchoOverTransport, ShutdownWithCallsPendingRunsNoHandler)
{
    std::atomic<int> doneRuns { 0 };
    std::vector<std::unique_ptr<rpcz::rpc>> calls;
    std::vector<EchoResponse> responses (20);
    for (int i = 0; i < 20; ++i)
    {
        calls.push_back (std::make_unique<rpcz::rpc>());
        // Calls with even numbers get a deadline a minute away and the others keep the default, so
        // that closing the connection is seen to end both kinds.
        if (i % 2 == 0)
            calls.back()->set_deadline_ms (60000);
        peers.stub->ReplyLater (echoRequest ("pending"), &responses[i], calls.back().get(),
                                rpcz::new_callback ([&] { ++doneRuns; }));
    }
    ASSERT_TRUE (peers.service.waitForHeldReplies (20));

    // The stub's channel goes first: the calls of a closed connection end at once.
    peers.stub.reset();
    ASSERT_TRUE (waitUntil ([&] { return doneRuns == 20; }));
    for (const auto& call : calls)
        EXPECT_EQ (call->get_status(), rpcz::status::DEADLINE_EXCEEDED);

    // Calls pending when the application itself goes are dropped without running anything.
    doneRuns = 0;
    auto channel = std::unique_ptr<rpcz::rpc_channel> (peers.clientApplication->create_rpc_channel (peers.endpoint));
    // This stub does not own its channel, so the channel can be destroyed on its own below, after
    // the application.
    EchoService_Stub stub (channel.get());
    // One permanent closure serves all five calls and belongs to the test. None of them is
    // expected to run it, so a closure that frees itself on running would never be freed.
    const std::unique_ptr<rpcz::closure> countDone (rpcz::new_permanent_callback ([&] { ++doneRuns; }));
    std::vector<std::unique_ptr<rpcz::rpc>> stranded;
    std::vector<EchoResponse> strandedResponses (5);
    for (int i = 0; i < 5; ++i)
    {
        stranded.push_back (std::make_unique<rpcz::rpc>());
        stub.ReplyLater (echoRequest ("stranded"), &strandedResponses[i], stranded.back().get(), countDone.get());
    }
    // The twenty replies of the first part were never answered and still count: 20 + 5 = 25.
    ASSERT_TRUE (peers.service.waitForHeldReplies (25));
    peers.clientApplication.reset();
    channel.reset(); // after its application, as a careless owner would: harmless
    // Answers now go to a client that no longer exists. The pause after it gives a stray closure
    // time to show up in doneRuns.
    peers.service.answerAllHeld();
    std::this_thread::sleep_for (100ms);
    EXPECT_EQ (doneRuns, 0);
    // A dropped call is not completed at all: its status stays ACTIVE, so a wait() on it would
    // have nothing to end it.
    for (const auto& call : stranded)
        EXPECT_EQ (call->get_status(), rpcz::status::ACTIVE);
}

INSTANTIATE_TEST_SUITE_P (Transports, EchoOverTransport, ::testing::Values ("inproc", "tcp"),
                          [] (const auto& info) { return info.param; });
