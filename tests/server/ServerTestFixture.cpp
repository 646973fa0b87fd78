/*
 * Builds a server with a small object tree on a free loopback port and gives tests one admitted
 * client and one subscription to its notices. Requests go to the server's port, notices come from
 * the port above it. Reading is destructive: a wait drops each notice that does not match, so
 * tests must wait in the order in which notices are sent. The subscription connects in the
 * background, so a test that must not miss a notice first calls synchroniseNotifications.
 */
#include "ServerTestFixture.h"

#include "API/Message/ClientMessages.rpcz.h"
#include "FreePort.h"

namespace CorvaneServerTest
{
using CorvaneTest::freeLoopbackPort;

// Gives the port the server was started on, or 0 after 50 failed attempts.
std::int32_t ServerTestFixture::startOnFreePort (Corvane::Server& server)
{
    server.setListenAddress ("127.0.0.1");
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const auto candidate = freeLoopbackPort();
        // 65535 is left out because the notices need the port above it. The start can still fail
        // when that port is in use or another process takes the candidate first; the loop then
        // tries another.
        if (candidate > 0 && candidate < 65535 && server.start (candidate, "Test Instrument", false))
            return candidate;
    }
    return 0;
}

void ServerTestFixture::SetUp()
{
    context = std::make_unique<Corvane::Context>();
    auto& root = context->getServer();

    // The parameters are given plain pointers to the descriptors, so these are built first and
    // destroyed last.
    levelDescriptor = std::make_unique<Corvane::IntegerParameterDescriptor> ("Fixture Level", 0, 127, &plainText,
                                                                              Corvane::ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    panDescriptor = std::make_unique<Corvane::IntegerParameterDescriptor> ("Fixture Pan", -64, 63, &signedText,
                                                                            Corvane::ParameterDescriptor::NUMERIC_INT, nullptr, false, false);
    section = std::make_unique<Corvane::ServerObject> ("Section");
    level = std::make_unique<Corvane::IntParameter>();
    pan = std::make_unique<Corvane::IntParameter>();
    empty = std::make_unique<Corvane::ServerObject> ("Empty");
    section->addParameter (*level, "Level", levelDescriptor.get(), Corvane::Value::makeInt (64), 1);
    section->addParameter (*pan, "Pan", panDescriptor.get(), Corvane::Value::makeInt (0), 1);
    root.addChild (section.get());
    root.addChild (empty.get());

    serverPort = startOnFreePort (root);
    ASSERT_NE (serverPort, 0) << "no free port pair on 127.0.0.1";

    clientApplication = std::make_unique<rpcz::application>();
    admittedChannel = openChannel();
    admittedClientId = admit (*admittedChannel);
    // Id 0 means the admission was refused; tests that rely on the admitted channel could not
    // work.
    ASSERT_NE (admittedClientId, 0);

    subscriber = std::make_unique<zmq::socket_t> (subscriberContext, zmq::socket_type::sub);
    // Without a linger time, closing the socket never waits for unsent messages.
    subscriber->set (zmq::sockopt::linger, 0);
    subscriber->set (zmq::sockopt::subscribe, "");
    subscriber->connect ("tcp://127.0.0.1:" + std::to_string (serverPort + 1));
}

void ServerTestFixture::TearDown()
{
    // The client's side goes first, and the channel before the application that created it.
    subscriber.reset();
    admittedChannel.reset();
    clientApplication.reset();

    // TearDown also runs when SetUp has failed, possibly before there was a context.
    if (context != nullptr)
        context->getServer().stop();

    // Children before their parents; each leaves its parent as it goes.
    level.reset();
    pan.reset();
    section.reset();
    empty.reset();
    context.reset();
    levelDescriptor.reset();
    panDescriptor.reset();
}

std::string ServerTestFixture::requestEndpoint() const
{
    return "tcp://127.0.0.1:" + std::to_string (serverPort);
}

// The caller owns the channel and must let it go before the fixture's application is destroyed.
std::unique_ptr<rpcz::rpc_channel> ServerTestFixture::openChannel() const
{
    return std::unique_ptr<rpcz::rpc_channel> (clientApplication->create_rpc_channel (requestEndpoint()));
}

// Gives 0 when the server refuses the client. A call that is not answered within the deadline
// throws instead.
std::int32_t ServerTestFixture::admit (rpcz::rpc_channel& clientChannel, const std::string& clientName) const
{
    ZubiProtocolMessage::ClientService_Stub stub (&clientChannel, false);
    ZubiProtocolMessage::ClientAddRequest request;
    request.set_client_name (clientName);
    request.set_client_version ("1.0");
    ZubiProtocolMessage::ClientAddResponse response;
    stub.Add (request, &response, callDeadlineMs);
    return response.client_id();
}

// Empty when nothing came in time, and also when a frame cannot be parsed as a notification. An
// empty answer thus does not prove that the whole timeout has passed.
std::optional<Notification> ServerTestFixture::receiveNotification (std::chrono::milliseconds timeout)
{
    zmq::pollitem_t item { static_cast<void*> (*subscriber), 0, ZMQ_POLLIN, 0 };
    if (zmq::poll (&item, 1, timeout) <= 0)
        return std::nullopt;

    zmq::message_t frame;
    if (! subscriber->recv (frame, zmq::recv_flags::dontwait))
        return std::nullopt;

    Notification notification;
    if (! notification.ParseFromArray (frame.data(), static_cast<int> (frame.size())))
        return std::nullopt;
    return notification;
}

std::optional<Notification> ServerTestFixture::waitForNotification (const std::function<bool (const Notification&)>& matches,
                                                                    std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now())
    {
        // Only the time that is left is waited for. Below one millisecond it is cut to 0, which
        // makes the poll return at once, and the loop goes on until the end is reached.
        auto notification = receiveNotification (std::chrono::duration_cast<std::chrono::milliseconds> (end - now));
        if (notification && matches (*notification))
            return notification;
    }
    return std::nullopt;
}

void ServerTestFixture::synchroniseNotifications()
{
    // A notice may come late on a busy machine: any of the checkpoints asked for here will do.
    ZubiProtocolMessage::ClientService_Stub stub (channel(), false);
    std::optional<std::uint32_t> first;
    const auto end = std::chrono::steady_clock::now() + CorvaneTest::eventDeadline;
    while (std::chrono::steady_clock::now() < end)
    {
        ZubiProtocolMessage::CheckpointResponse response;
        stub.Checkpoint ({}, &response, callDeadlineMs);
        // Only the first id is kept as the lower bound. If the notice of checkpoint 4 was lost and
        // that of 5 arrives, 5 >= 4 shows that the subscription is live; notices of earlier calls
        // have smaller ids and are passed over.
        if (! first)
            first = response.checkpoint_id();
        const auto seen = waitForNotification ([&first] (const Notification& n) { return n.has_checkpoint() && n.checkpoint().checkpoint_id() >= *first; },
                                               100ms);
        if (seen)
            return;
    }
    // FAIL leaves only this function: the calling test is marked as failed but goes on.
    FAIL() << "the notification subscription never became live";
}
} // namespace CorvaneServerTest
