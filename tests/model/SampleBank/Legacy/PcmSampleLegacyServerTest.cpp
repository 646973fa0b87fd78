// The legacy sample-transfer service's socket side: what one client may hold of the one session,
// and that a stop or a second program cannot be kept waiting by it.
#include "LegacyTransferTestHost.h"

#include "SampleBank/Legacy/PcmSampleLegacyServer.h"

#include "LegacyTransferClient.h"

#include <Poco/Exception.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

using namespace Corvane;
using namespace LegacyTest;
using namespace std::chrono_literals;
using CorvaneTest::LegacyTransferClient;

namespace
{
using Clock = std::chrono::steady_clock;

/** A client whose replies wait at most a few seconds. */
std::unique_ptr<LegacyTransferClient> connectTo (int port)
{
    auto client = std::make_unique<LegacyTransferClient> (port);
    client->socket.setReceiveTimeout (Poco::Timespan (5, 0));
    return client;
}

/** The next reply; "" when the service closed the connection, "<no reply>" when nothing came. */
std::string replyOf (LegacyTransferClient& client)
{
    try
    {
        return client.reply();
    }
    catch (const Poco::TimeoutException&)
    {
        return "<no reply>";
    }
    catch (const Poco::Exception&)
    {
        return ""; // reset by the service
    }
}

std::string commandOf (LegacyTransferClient& client, const std::string& line)
{
    try
    {
        client.send (line + "\r\n");
    }
    catch (const Poco::Exception&)
    {
        return "";
    }
    return replyOf (client);
}
} // namespace

TEST (PcmSampleLegacyServer, AQuietClientIsClosedAfterTheIdleTimeAndABusyOneAtItsSessionsDeadline)
{
    TestHost host;
    PcmSampleLegacyServer::Limits limits;
    limits.idle = 400ms;
    limits.session = 2000ms;
    PcmSampleLegacyServer server (host, limits);
    ASSERT_TRUE (server.open (0));

    auto quiet = connectTo (server.getPort());
    EXPECT_EQ (commandOf (*quiet, "VERS 102"), "200 OK");
    auto since = Clock::now();
    EXPECT_EQ (replyOf (*quiet), "");
    EXPECT_GE (Clock::now() - since, 300ms);
    EXPECT_LT (Clock::now() - since, 3s);

    // A command now and then keeps the session only until its deadline; the client waiting for it
    // is served then.
    auto busy = connectTo (server.getPort());
    EXPECT_EQ (commandOf (*busy, "VERS 102"), "200 OK");
    since = Clock::now();
    auto waiting = connectTo (server.getPort());
    auto served = std::async (std::launch::async, [&waiting] { return commandOf (*waiting, "VERS 102"); });
    std::string reply = "200 OK";
    while (reply == "200 OK" && Clock::now() - since < 10s)
    {
        std::this_thread::sleep_for (150ms);
        reply = commandOf (*busy, "VERS 102");
    }
    EXPECT_EQ (reply, "");
    EXPECT_GE (Clock::now() - since, 1800ms);
    EXPECT_LT (Clock::now() - since, 5s);
    EXPECT_EQ (served.get(), "200 OK");
}

TEST (PcmSampleLegacyServer, SilentConnectionsKeepNobodyOutAndTheWaitingPlacesAreCapped)
{
    TestHost host;
    PcmSampleLegacyServer server (host);
    ASSERT_TRUE (server.open (0));
    const int port = server.getPort();

    // Each connection that never speaks gives its place to the next one.
    std::vector<Poco::Net::StreamSocket> silent;
    for (int i = 0; i < 40; ++i)
        silent.emplace_back (Poco::Net::SocketAddress ("127.0.0.1", std::uint16_t (port)));
    std::this_thread::sleep_for (200ms);
    auto client = connectTo (port);
    const auto since = Clock::now();
    EXPECT_EQ (commandOf (*client, "VERS 102"), "200 OK");
    EXPECT_LT (Clock::now() - since, 3s) << "far below the idle time a silent connection could hold the session for";

    // The session's client and as many waiting ones as there are places; one more is closed at
    // once. (Each waiting one says all it has to say, so its session ends after its reply.)
    std::vector<std::unique_ptr<LegacyTransferClient>> waiting;
    for (int i = 0; i < server.getLimits().maxWaiting; ++i)
    {
        waiting.push_back (connectTo (port));
        waiting.back()->send ("VERS 102\r\n");
        waiting.back()->socket.shutdownSend();
    }
    std::this_thread::sleep_for (300ms);
    auto oneTooMany = connectTo (port);
    oneTooMany->send ("VERS 102\r\n");
    EXPECT_EQ (replyOf (*oneTooMany), "");

    // The waiting ones are served in turn.
    EXPECT_EQ (commandOf (*client, "DONE"), "220 Session complete");
    int served = 0;
    for (auto& next : waiting)
        served += replyOf (*next) == "200 OK" ? 1 : 0;
    EXPECT_EQ (served, server.getLimits().maxWaiting);
}

TEST (PcmSampleLegacyServer, AStopClosesTheSessionsConnectionAndAPortInUseIsRefused)
{
    TestHost host;
    PcmSampleLegacyServer server (host);
    ASSERT_TRUE (server.open (0));
    auto holder = connectTo (server.getPort());
    EXPECT_EQ (commandOf (*holder, "VERS 102"), "200 OK");
    auto waiting = connectTo (server.getPort());
    waiting->send ("VERS 102\r\n");

    // Another service (of a second program) does not share the port.
    TestHost otherHost;
    PcmSampleLegacyServer other (otherHost);
    EXPECT_FALSE (other.open (server.getPort()));
    EXPECT_EQ (other.getPort(), 0);

    const auto since = Clock::now();
    server.close();
    EXPECT_LT (Clock::now() - since, 2s);
    EXPECT_EQ (replyOf (*holder), "");
    EXPECT_EQ (replyOf (*waiting), "");
}
