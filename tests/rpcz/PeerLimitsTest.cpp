// A peer of a server that does not read its replies, or sends far more than it is served, is held
// back or loses its excess requests; the server's other peers are served meanwhile.
#include "RpczTestSupport.h"

#include "rpcz/rpc.h"
#include "rpcz/rpc_error.h"
#include "rpcz/status.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace RpczTesting;
using namespace std::chrono_literals;

namespace
{
/** A DEALER of its own context that sends echo requests by hand and reads replies only when told. */
class RawPeer
{
public:
    explicit RawPeer (const std::string& endpoint)
    {
        socket.set (zmq::sockopt::linger, 0);
        // Takes in at most one reply on its own: a peer that does not read holds the rest back.
        socket.set (zmq::sockopt::rcvhwm, 1);
        socket.set (zmq::sockopt::rcvbuf, 65536);
        socket.set (zmq::sockopt::sndhwm, 0);
        socket.connect (endpoint);
    }

    void send (const std::string& method, const EchoRequest& request, std::uint64_t id)
    {
        rpcz::rpc_request_header header;
        header.set_service ("EchoService");
        header.set_method (method);
        std::string eventId (8, '\0');
        std::memcpy (eventId.data(), &id, 8);
        sendFrames (socket, { "", eventId, header.SerializeAsString(), request.SerializeAsString() });
    }

    /** The event id and text of the next reply, or nothing within the timeout. */
    std::optional<std::pair<std::uint64_t, std::string>> receive (std::chrono::milliseconds timeout)
    {
        const auto frames = receiveFrames (socket, timeout);
        if (! frames || frames->size() != 4)
            return std::nullopt;
        std::uint64_t id = 0;
        std::memcpy (&id, (*frames)[1].data(), 8);
        EchoResponse response;
        response.ParseFromString ((*frames)[3]);
        return std::make_pair (id, response.text());
    }

private:
    zmq::context_t context { 1 };
    zmq::socket_t socket { context, zmq::socket_type::dealer };
};

bool echoAnswersWithin (EchoPeers& peers, std::chrono::milliseconds limit)
{
    EchoResponse response;
    const auto start = std::chrono::steady_clock::now();
    try
    {
        peers.stub->Echo (echoRequest ("other"), &response, 5000);
    }
    catch (const rpcz::rpc_error&)
    {
        return false;
    }
    return response.text() == "other" && std::chrono::steady_clock::now() - start < limit;
}
} // namespace

TEST (PeerLimits, APeerThatDoesNotReadIsHeldBackAndLosesNoReplyOnceItReads)
{
    rpcz::connection_manager::peer_limits limits;
    limits.max_unsent_reply_bytes = 256 << 10;
    limits.max_queued_request_bytes = 256u << 20;
    EchoPeers peers ("tcp", 3, true, limits);

    // 600 replies of 64 KiB: far more than the transport's buffers on the way hold.
    constexpr int calls = 600;
    const std::string text (64 << 10, 'x');
    RawPeer reader (peers.endpoint);
    for (int i = 0; i < calls; ++i)
        reader.send ("Echo", echoRequest (text + std::to_string (i)), static_cast<std::uint64_t> (i));

    // Serving stops short of the end while the peer reads nothing; others are served.
    EXPECT_FALSE (waitUntil ([&] { return peers.service.echoedTexts().size() == calls; }, 2s));
    const auto servedWhileHeld = peers.service.echoedTexts().size();
    EXPECT_LT (servedWhileHeld, static_cast<std::size_t> (calls));
    EXPECT_TRUE (echoAnswersWithin (peers, 1s));

    // Once it reads, every reply comes, in order.
    for (int i = 0; i < calls; ++i)
    {
        const auto reply = reader.receive (CorvaneTest::eventDeadline);
        ASSERT_TRUE (reply) << "reply " << i << " of " << calls << " missing; " << servedWhileHeld << " served while held";
        EXPECT_EQ (reply->first, static_cast<std::uint64_t> (i));
        EXPECT_EQ (reply->second, text + std::to_string (i));
    }
}

TEST (PeerLimits, RequestsBeyondAPeersQueueAreDroppedWhileOthersAreServed)
{
    rpcz::connection_manager::peer_limits limits;
    limits.max_queued_requests = 5;
    EchoPeers peers ("tcp", 3, true, limits);

    // One at a time per peer: the first sleeps while the rest queue behind it.
    RawPeer sender (peers.endpoint);
    for (int i = 0; i < 20; ++i)
        sender.send ("Sleep", echoRequest ("sleep", 100), static_cast<std::uint64_t> (i));
    EXPECT_TRUE (echoAnswersWithin (peers, 1s));

    // The five queued come, however slowly; then nothing more within a short look.
    std::vector<std::uint64_t> answered;
    while (answered.size() < 5)
        if (const auto reply = sender.receive (CorvaneTest::eventDeadline))
            answered.push_back (reply->first);
        else
            break;
    if (const auto reply = sender.receive (1s))
        answered.push_back (reply->first);
    EXPECT_EQ (answered, (std::vector<std::uint64_t> { 0, 1, 2, 3, 4 }));
}
