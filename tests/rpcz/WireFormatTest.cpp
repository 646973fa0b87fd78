#include "RpczTestSupport.h"
#include "WireBytes.h"

#include "rpcz/rpc.h"
#include "rpcz/status.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace RpczTesting;
using namespace std::chrono_literals;
using CorvaneTest::toHex;

namespace
{
std::string eventId (std::uint64_t value)
{
    std::string bytes (8, '\0');
    std::memcpy (bytes.data(), &value, 8);
    return bytes;
}

std::uint64_t eventIdValue (const std::string& bytes)
{
    std::uint64_t value = 0;
    std::memcpy (&value, bytes.data(), 8);
    return value;
}

std::string requestHeader (const std::string& service, const std::string& method)
{
    rpcz::rpc_request_header header;
    header.set_service (service);
    header.set_method (method);
    return header.SerializeAsString();
}

std::string responseHeader (int status, int code, const std::string& text)
{
    rpcz::rpc_response_header header;
    header.set_status (static_cast<rpcz::status_code> (status));
    header.set_application_error (code);
    header.set_error (text);
    return header.SerializeAsString();
}

std::string payload (const std::string& text)
{
    return echoRequest (text).SerializeAsString();
}

/** Binds on an endpoint of the transport; one shared context lets the raw peer reach "inproc". */
std::string bindEndpoint (const std::string& transport, const std::function<void (const std::string&)>& bind)
{
    static int counter = 0;
    if (transport == "tcp")
        return bindFreeTcpEndpoint (bind);
    const std::string endpoint = "inproc://wire-" + std::to_string (++counter);
    bind (endpoint);
    return endpoint;
}

class ServerWire : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        rpcz::application::options options;
        options.zeromq_context = &context;
        options.worker_threads = 1; // requests are answered in the order they arrive
        application = std::make_unique<rpcz::application> (options);
        server = std::make_unique<rpcz::server> (*application);
        server->register_service (&service);
        endpoint = bindEndpoint (GetParam(), [this] (const std::string& candidate) { server->bind (candidate); });
        peer.set (zmq::sockopt::linger, 0);
        peer.connect (endpoint);
    }

    void TearDown() override
    {
        peer.close();
        server.reset();
        application.reset();
    }

    zmq::context_t context { 1 };
    EchoServiceImpl service;
    std::unique_ptr<rpcz::application> application;
    std::unique_ptr<rpcz::server> server;
    std::string endpoint;
    zmq::socket_t peer { context, zmq::socket_type::dealer };
};

class ClientWire : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        peer.set (zmq::sockopt::linger, 0);
        endpoint = bindEndpoint (GetParam(), [this] (const std::string& candidate) { peer.bind (candidate); });
        rpcz::application::options options;
        options.zeromq_context = &context;
        application = std::make_unique<rpcz::application> (options);
        stub = std::make_unique<EchoService_Stub> (application->create_rpc_channel (endpoint), true);
    }

    void TearDown() override
    {
        stub.reset();
        application.reset();
        peer.close();
    }

    /** The request as the serving side reads it: identity, delimiter, event id, header, payload. */
    std::vector<std::string> receiveRequest()
    {
        auto frames = receiveFrames (peer, 5s);
        EXPECT_TRUE (frames.has_value());
        return frames.value_or (std::vector<std::string> (5));
    }

    zmq::context_t context { 1 };
    std::string endpoint;
    zmq::socket_t peer { context, zmq::socket_type::router };
    std::unique_ptr<rpcz::application> application;
    std::unique_ptr<EchoService_Stub> stub;
};
} // namespace

TEST_P (ServerWire, MalformedRequestsAreAnsweredOrDroppedAsTheTableSays)
{
    const std::string echo = requestHeader ("EchoService", "Echo");
    struct Case
    {
        const char* name;
        std::vector<std::string> frames;
        bool answered;
        std::string headerHex; // expected response header; payload "" for every error
        std::string text = {};  // echoed text of a success
    };
    const std::string id = eventId (0x1122334455667788ULL);
    const std::vector<Case> cases = {
        { "first frame not empty", { "x", id, echo, payload ("a") }, false, "" },
        { "ends after the delimiter", { "" }, false, "" },
        { "nothing after the event id", { "", id }, false, "" },
        { "header without payload", { "", id, echo }, false, "" },
        { "a frame after the payload", { "", id, echo, payload ("a"), "extra" }, false, "" },
        { "garbled header", { "", id, "\xff\xff", payload ("a") }, true, "08 04 10 ff ff ff ff ff ff ff ff ff 01" },
        { "garbled header, no payload", { "", id, "\x0a" }, true, "08 04 10 ff ff ff ff ff ff ff ff ff 01" },
        { "unknown service", { "", id, requestHeader ("Nope", "Echo"), payload ("a") }, true,
          "08 04 10 fe ff ff ff ff ff ff ff ff 01" },
        { "package-qualified service", { "", id, requestHeader ("RpczTest.Echo.EchoService", "Echo"), payload ("a") }, true,
          "08 04 10 fe ff ff ff ff ff ff ff ff 01" },
        { "unknown method", { "", id, requestHeader ("EchoService", "echo"), payload ("a") }, true,
          "08 04 10 fd ff ff ff ff ff ff ff ff 01" },
        { "payload not a request", { "", id, echo, "\xff\xff\xff" }, true, "08 04 10 fc ff ff ff ff ff ff ff ff 01" },
        { "request text not UTF-8", { "", id, echo, std::string ("\x0a\x01\xff", 3) }, true,
          "08 04 10 fc ff ff ff ff ff ff ff ff 01" },
        { "empty payload is a default request", { "", id, echo, "" }, true, "", "" },
        { "event id of odd length comes back unchanged", { "", "abc", echo, payload ("odd") }, true, "", "odd" },
        { "unimplemented method",
          { "", id, requestHeader ("EchoService", "Unimplemented"), "" },
          true,
          "08 04 10 fb ff ff ff ff ff ff ff ff 01 1a 27 " + toHex ("Method Unimplemented() not implemented.") },
    };

    std::uint64_t probe = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        sendFrames (peer, c.frames);
        // A valid request right behind: it must be answered by itself, so the case consumed none
        // of its frames.
        const std::string probeId = eventId (++probe);
        sendFrames (peer, { "", probeId, echo, payload ("probe") });

        auto reply = receiveFrames (peer, 5s);
        ASSERT_TRUE (reply.has_value());
        if (c.answered)
        {
            ASSERT_EQ (reply->size(), 4u);
            EXPECT_EQ ((*reply)[0], "");
            EXPECT_EQ ((*reply)[1], c.frames[1]);
            EXPECT_EQ (toHex ((*reply)[2]), c.headerHex);
            if (c.headerHex.empty())
            {
                EchoResponse response;
                ASSERT_TRUE (response.ParseFromString ((*reply)[3]));
                EXPECT_EQ (response.text(), c.text);
            }
            else
                EXPECT_EQ ((*reply)[3], "");
            reply = receiveFrames (peer, 5s);
            ASSERT_TRUE (reply.has_value());
        }
        ASSERT_EQ (reply->size(), 4u);
        EXPECT_EQ ((*reply)[1], probeId);
        EXPECT_EQ ((*reply)[2], "") << "a success header is zero bytes long";
        EchoResponse response;
        ASSERT_TRUE (response.ParseFromString ((*reply)[3]));
        EXPECT_EQ (response.text(), "probe");
    }
    EXPECT_FALSE (receiveFrames (peer, 50ms).has_value());
}

TEST_P (ClientWire, RequestCarriesDelimiterEventIdServiceAndMethodOnly)
{
    rpcz::rpc first, second;
    EchoResponse firstResponse, secondResponse;
    stub->Echo (echoRequest ("one"), &firstResponse, &first, nullptr);
    const auto one = receiveRequest();
    stub->EchoAgain (echoRequest ("two"), &secondResponse, &second, nullptr);
    const auto two = receiveRequest();

    ASSERT_EQ (one.size(), 5u);
    EXPECT_EQ (one[1], "");
    ASSERT_EQ (one[2].size(), 8u);
    EXPECT_EQ (toHex (one[3]), "1a 0b " + toHex ("EchoService") + " 22 04 " + toHex ("Echo"));
    EXPECT_EQ (one[4], payload ("one"));
    ASSERT_EQ (two[2].size(), 8u);
    EXPECT_EQ (eventIdValue (two[2]), (eventIdValue (one[2]) * 2) % 0x7FFFFFFFFFFFFF5BULL);

    sendFrames (peer, { one[0], "", one[2], "", "" });
    sendFrames (peer, { two[0], "", two[2], "", "" });
    first.wait();
    second.wait();
}

TEST_P (ClientWire, ResponsesCompleteFailOrAreDiscardedAsTheTableSays)
{
    enum Outcome
    {
        ok,
        failed,
        discarded
    };
    struct Case
    {
        const char* name;
        std::function<std::vector<std::string> (const std::string& identity, const std::string& id)> reply;
        Outcome outcome;
        int code = 0;
        std::string text = {};
        std::string what = {};
    };
    const std::vector<Case> cases = {
        { "success", [] (auto& who, auto& id) { return std::vector<std::string> { who, "", id, "", payload ("ok") }; }, ok },
        { "header without payload", [] (auto& who, auto& id) { return std::vector<std::string> { who, "", id, "" }; },
          failed, -4, "", "status: APPLICATION_ERROR(-4)" },
        { "nothing after the event id", [] (auto& who, auto& id) { return std::vector<std::string> { who, "", id }; },
          failed, -4, "" },
        { "garbled header", [] (auto& who, auto& id) { return std::vector<std::string> { who, "", id, "\xff", "" }; },
          failed, -4, "" },
        { "payload not a response", [] (auto& who, auto& id) { return std::vector<std::string> { who, "", id, "", "\xff\xff" }; },
          failed, -4, "", "status: APPLICATION_ERROR(-4)" },
        { "service error", [] (auto& who, auto& id) { return std::vector<std::string> { who, "", id, responseHeader (4, 7, "boom"), "" }; },
          failed, 7, "boom", "status: APPLICATION_ERROR(7): boom" },
        { "peer status DEADLINE_EXCEEDED",
          [] (auto& who, auto& id) { return std::vector<std::string> { who, "", id, responseHeader (5, 9, "late"), "" }; },
          failed, 9, "late" },
        { "unknown event id",
          [] (auto& who, auto& id) { return std::vector<std::string> { who, "", eventId (eventIdValue (id) + 1), "", payload ("x") }; },
          discarded },
        { "short event id", [] (auto& who, auto& id) { return std::vector<std::string> { who, "", id.substr (0, 4), "", payload ("x") }; },
          discarded },
        { "first frame not empty", [] (auto& who, auto& id) { return std::vector<std::string> { who, "x", id, "", payload ("x") }; },
          discarded },
        { "delimiter only", [] (auto& who, auto&) { return std::vector<std::string> { who, "" }; }, discarded },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rpcz::rpc call;
        call.set_deadline_ms (10000);
        EchoResponse response;
        stub->Echo (echoRequest ("q"), &response, &call, nullptr);
        const auto request = receiveRequest();
        sendFrames (peer, c.reply (request[0], request[2]));
        if (c.outcome == discarded)
        {
            std::this_thread::sleep_for (20ms);
            EXPECT_EQ (call.get_status(), rpcz::status::ACTIVE);
            sendFrames (peer, { request[0], "", request[2], "", payload ("real") });
        }
        call.wait();
        if (c.outcome == failed)
        {
            EXPECT_EQ (call.get_status(), rpcz::status::APPLICATION_ERROR);
            EXPECT_EQ (call.get_application_error_code(), c.code);
            EXPECT_EQ (call.get_error_message(), c.text);
            if (! c.what.empty())
            {
                EXPECT_EQ (call.to_string(), c.what);
            }
        }
        else
        {
            EXPECT_EQ (call.get_status(), rpcz::status::OK);
            EXPECT_EQ (response.text(), c.outcome == ok ? "ok" : "real");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Transports, ServerWire, ::testing::Values ("inproc", "tcp"), [] (const auto& info) { return info.param; });
INSTANTIATE_TEST_SUITE_P (Transports, ClientWire, ::testing::Values ("inproc", "tcp"), [] (const auto& info) { return info.param; });
