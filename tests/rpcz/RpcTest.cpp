/*
 * Checks what a caller sees of a single call: its status as text and as an exception, the misuse
 * that is fatal, and a blocking call with no deadline. The first test sets states on a call by
 * hand and sends nothing. The second sends to an endpoint where no server is bound, so only the
 * deadline can finish the call. The third uses a real server whose reply is held back by a second
 * thread.
 */
#include "RpczTestSupport.h"

#include "rpcz/rpc.h"
#include "rpcz/rpc_error.h"

#include <google/protobuf/stubs/common.h>
#include <gtest/gtest.h>

using namespace RpczTesting;
using namespace std::chrono_literals;

TEST (Rpc, TextFormNamesStatusCodeAndMessage)
{
    struct Case
    {
        int status;
        int code;
        std::string message;
        std::string text;
    };
    // Code and message appear only for APPLICATION_ERROR, and an empty message drops the colon
    // too: -4 with "" gives "APPLICATION_ERROR(-4)". A number with no name, such as 42, leaves the
    // text empty after the prefix.
    const std::vector<Case> cases = {
        { rpcz::status::INACTIVE, 0, "", "status: INACTIVE" },
        { rpcz::status::OK, 0, "", "status: OK" },
        { rpcz::status::DEADLINE_EXCEEDED, 0, "", "status: DEADLINE_EXCEEDED" },
        { rpcz::status::APPLICATION_ERROR, -5, "Method Ping() not implemented.", "status: APPLICATION_ERROR(-5): Method Ping() not implemented." },
        { rpcz::status::APPLICATION_ERROR, -4, "", "status: APPLICATION_ERROR(-4)" },
        { rpcz::status::APPLICATION_ERROR, 12, "busy", "status: APPLICATION_ERROR(12): busy" },
        { 42, 0, "", "status: " },
    };
    for (const auto& c : cases)
    {
        rpcz::rpc call;
        // An application error is set together with its code and message; the other states leave
        // these at 0 and empty, which the cases expect.
        if (c.status == rpcz::status::APPLICATION_ERROR)
            call.set_failed (c.code, c.message);
        else
            call.set_status (static_cast<rpcz::status_code> (c.status));
        EXPECT_EQ (call.to_string(), c.text);
        const rpcz::rpc_error error (call);
        EXPECT_STREQ (error.what(), c.text.c_str());
        EXPECT_EQ (error.get_status(), c.status);
        EXPECT_EQ (error.get_application_error_code(), c.code);
        EXPECT_EQ (error.get_error_message(), c.message);
    }
}

TEST (Rpc, WaitingOnAnUnsentCallAndReusingACallAreFatal)
{
    rpcz::application application;
    EchoService_Stub stub (application.create_rpc_channel ("inproc://nobody-listens"), true);
    rpcz::rpc call;
    // Caught by hand rather than with EXPECT_THROW, so that the text of the failed check can be
    // examined.
    try
    {
        call.wait();
        ADD_FAILURE() << "no fatal check";
    }
    catch (const google::protobuf::FatalException& e)
    {
        EXPECT_NE (e.message().find ("CHECK failed: "), std::string::npos);
        EXPECT_NE (e.message().find ("Request must be sent before calling wait()"), std::string::npos);
    }

    EchoResponse response;
    // A deadline of 0 ms runs out without a reply, so the wait below ends. The failed wait above
    // has not used up the call: it can still be sent once.
    call.set_deadline_ms (0);
    stub.Echo (EchoRequest(), &response, &call, nullptr);
    call.wait();
    EXPECT_EQ (call.get_status(), rpcz::status::DEADLINE_EXCEEDED);
    // The call has already been sent and has finished; its state is not reset for a second use.
    EXPECT_THROW (stub.Echo (EchoRequest(), &response, &call, nullptr), google::protobuf::FatalException);
}

TEST (Rpc, BlockingCallWithoutDeadlineWaitsForTheReply)
{
    EchoPeers peers ("inproc");
    // The 300 ms begin only once the request has reached the server, hence after the start time
    // taken below.
    std::thread answerer ([&] {
        peers.service.waitForHeldReplies (1);
        std::this_thread::sleep_for (300ms);
        peers.service.answerHeld (0);
    });
    EchoResponse response;
    const auto start = std::chrono::steady_clock::now();
    // A deadline of -1 means none: the call blocks until the answerer replies.
    peers.stub->ReplyLater (echoRequest ("patient"), &response, -1);
    EXPECT_GE (std::chrono::steady_clock::now() - start, 295ms);
    EXPECT_EQ (response.text(), "patient");
    answerer.join();
}
