/*
 * Exercises a running server as its clients see it, with requests through service stubs on an rpcz
 * channel and published notices read from the fixture's subscription. When a test begins, the
 * fixture's client is already admitted as id 1 and the tree holds a few small objects. Refused
 * calls arrive as rpcz exceptions, which a helper turns into plain error codes. Other tests act on
 * the server object itself, to admit clients without a connection, publish from several threads,
 * stop and restart, or remove a listener during a notice.
 */
#include "ServerTestFixture.h"

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/EventMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "Server/ClientServiceImpl.h"
#include "Server/EventServiceImpl.h"
#include "Server/ServerListener.h"

#include <future>

#include <thread>

namespace CorvaneServerTest
{
namespace
{
using ZubiProtocolMessage::ClientService_Stub;

bool isPing (const Notification& n) { return n.has_server_ping(); }

// Gives the application error code of a refused call, or 0 when the call returns normally. An
// exception of another type passes through and fails the test.
int applicationErrorOf (const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const rpcz::rpc_error& error)
    {
        return error.get_application_error_code();
    }
    return 0;
}
} // namespace

using ServerTest = ServerTestFixture;

TEST_F (ServerTest, PingArrivesEverySecondFromTheServerItself)
{
    // The first ping only sets the starting point, as it may arrive at any moment of the server's
    // period. The second then comes a whole period later; the wide bounds leave room for a busy
    // machine.
    ASSERT_TRUE (waitForNotification (isPing));
    const auto first = std::chrono::steady_clock::now();
    const auto second = waitForNotification (isPing);
    ASSERT_TRUE (second);
    const auto interval = std::chrono::steady_clock::now() - first;

    EXPECT_EQ (second->object_id(), 1);
    EXPECT_GT (interval, 700ms);
    EXPECT_LT (interval, 1500ms);
}

TEST_F (ServerTest, IdentifyServerAnswersTheApiAlsoToClientsNotYetAdmitted)
{
    // This channel never calls Add, so the server has no client for it when the request arrives.
    auto stranger = openChannel();
    ClientService_Stub stub (stranger.get(), false);
    ZubiProtocolMessage::ClientIdentifyServerResponse response;
    stub.IdentifyServer ({}, &response, callDeadlineMs);

    EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);
    EXPECT_EQ (response.api_name(), "Corvane Development");
    EXPECT_EQ (response.api_version(), 1);
    // A deprecated field: read through reflection.
    EXPECT_EQ (response.GetReflection()->GetInt32 (response, response.GetDescriptor()->FindFieldByName ("api_version_minor")), 0);
    EXPECT_EQ (response.unique_system_id(), "");
}

// Ownership goes by connection: an id can be removed only over the channel that was admitted with
// it.
TEST_F (ServerTest, AddCountsIdsUpAndRemoveRefusesIdsNotOwnedByTheCaller)
{
    ASSERT_EQ (clientId(), 1);
    auto second = openChannel();
    auto third = openChannel();
    EXPECT_EQ (admit (*second), 2);
    EXPECT_EQ (admit (*third), 3);
    EXPECT_EQ (server().getNumConnectedClients(), 3);

    // The channel is a parameter because the same id must be answered differently depending on who
    // asks. A refusal for a wrong id comes back as a result, not as an exception.
    auto removeOn = [] (rpcz::rpc_channel& channel, std::int32_t id)
    {
        ClientService_Stub stub (&channel, false);
        ZubiProtocolMessage::ClientRemoveRequest request;
        request.set_client_id (id);
        ZubiProtocolMessage::ClientRemoveResponse response;
        stub.Remove (request, &response, callDeadlineMs);
        return response.result();
    };

    // Never handed out, and another connection's client: both refused, the count unchanged.
    EXPECT_EQ (removeOn (*second, 99), ZubiProtocolMessage::RESULT_WRONG_PARAMETER);
    // Id 3 exists, but it belongs to the third channel.
    EXPECT_EQ (removeOn (*second, 3), ZubiProtocolMessage::RESULT_WRONG_PARAMETER);
    EXPECT_EQ (server().getNumConnectedClients(), 3);

    EXPECT_EQ (removeOn (*second, 2), ZubiProtocolMessage::RESULT_OK);
    EXPECT_EQ (server().getNumConnectedClients(), 2);
    // Its client gone, the connection is no longer admitted.
    EXPECT_EQ (applicationErrorOf ([&] { removeOn (*second, 2); }), -2);

    // A removed id is not handed out again.
    auto fourth = openChannel();
    // Id 2 is free again by now, yet the counter goes on to 4.
    EXPECT_EQ (admit (*fourth), 4);
}

TEST_F (ServerTest, AddTellsThatTheSynthIsUnavailableBeforeAPerformanceIsCurrent)
{
    auto other = openChannel();
    ClientService_Stub stub (other.get(), false);
    ZubiProtocolMessage::ClientAddRequest request;
    request.set_client_name ("Second");
    ZubiProtocolMessage::ClientAddResponse response;
    stub.Add (request, &response, callDeadlineMs);

    // The missing performance is reported beside a successful admission: the result is OK and no
    // reason for a rejection is given.
    EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);
    EXPECT_TRUE (response.synth_is_unavailable());
    EXPECT_EQ (response.rejection_reason(), "");
}

TEST_F (ServerTest, ClientIdsSkipZeroAndIdsInUseWhenTheCounterWraps)
{
    // In-process admissions carry no connection; the fixture's client holds id 1.
    std::string reason;
    // Together with the fixture's id 1 this takes every id from 1 to 65535, so the next admission
    // finds none left.
    for (std::int32_t expected = 2; expected <= 65535; ++expected)
        ASSERT_EQ (server().addClient ("Many", "1", reason), expected);

    // 0 is the answer for a refused admission and is therefore never a valid client id.
    EXPECT_EQ (server().addClient ("Full", "1", reason), 0);
    EXPECT_EQ (reason, "Too many clients");

    // With 7 as the only gap, the counter has to pass 0 and all the ids in use before it can hand
    // one out.
    ASSERT_TRUE (server().removeClient (7));
    // The string still holds the refusal from above. Emptied here, it shows that a successful
    // admission writes no reason.
    reason.clear();
    EXPECT_EQ (server().addClient ("Again", "1", reason), 7);
    EXPECT_EQ (reason, "");
}

TEST_F (ServerTest, CheckpointsCountFromZeroAndTheirNoticeReachesTheSubscriber)
{
    // The subscription is live once a ping came through.
    ASSERT_TRUE (waitForNotification (isPing));

    // The ids are expected to start at 0, so nothing may ask for a checkpoint earlier. This is why
    // the wait above uses a ping: synchroniseNotifications would use up ids of its own.
    ClientService_Stub stub (channel(), false);
    for (std::uint32_t expected = 0; expected < 3; ++expected)
    {
        ZubiProtocolMessage::CheckpointResponse response;
        stub.Checkpoint ({}, &response, callDeadlineMs);
        EXPECT_EQ (response.checkpoint_id(), expected);

        // Published before the answer was sent, so it is already on its way.
        const auto notice = waitForNotification ([] (const Notification& n) { return n.has_checkpoint(); });
        // The notice must carry the same id as the answer; a client can match the two by it.
        ASSERT_TRUE (notice);
        EXPECT_EQ (notice->object_id(), 1);
        EXPECT_EQ (notice->checkpoint().checkpoint_id(), expected);
    }
}

TEST_F (ServerTest, EveryNoticeCarriesTheNextNumberInTheOrderOfSending)
{
    // From several threads at once, as the server's publishers send: a reader that receives
    // them all sees the numbers without a gap, whatever the envelope's size.
    synchroniseNotifications();
    // Four threads with 50 notices each make the 200 that are counted below.
    std::vector<std::thread> publishers;
    for (int t = 0; t < 4; ++t)
        publishers.emplace_back ([this, t] {
            for (int i = 0; i < 50; ++i)
            {
                Notification notice;
                notice.set_object_id (1000 + t);
                // The name grows from 0 to 343 characters (49 * 7), which varies the size of the
                // envelope. The uniform filler lets the reader see whether the text arrived whole.
                notice.mutable_object_renamed()->set_name (std::string (static_cast<std::size_t> (i * 7), 'n'));
                server().publish (notice);
            }
        });
    for (auto& publisher : publishers)
        publisher.join();

    // 0 stands for no notice seen yet. That works because the numbers themselves are never 0,
    // which is asserted for each notice.
    std::uint64_t last = 0;
    int received = 0;
    while (received < 200)
    {
        const auto notice = receiveNotification (10s);
        ASSERT_TRUE (notice) << received << " received";
        ASSERT_NE (notice->notice_number(), 0u);
        // The first number is only taken as the starting point, as the server has sent notices
        // before. Pings and checkpoints in between count in the sequence but not towards the 200.
        if (last != 0)
        {
            EXPECT_EQ (notice->notice_number(), last + 1);
        }
        last = notice->notice_number();
        if (notice->has_object_renamed())
        {
            EXPECT_EQ (notice->object_renamed().name().find_first_not_of ('n'), std::string::npos);
            ++received;
        }
    }
}

TEST_F (ServerTest, UnknownServicesAndUnimplementedMethodsAnswerApplicationErrors)
{
    // The stub is given a service name of its own, so a well-formed request goes to a service that
    // the server does not know.
    ClientService_Stub unknown (channel(), "NoSuchService", false);
    EXPECT_EQ (applicationErrorOf ([&] { ZubiProtocolMessage::ClientAddResponse r; unknown.Add ({}, &r, callDeadlineMs); }), -2);

    ClientService_Stub client (channel(), false);
    EXPECT_EQ (applicationErrorOf ([&] { ZubiProtocolMessage::ClientPingResponse r; client.Ping ({}, &r, callDeadlineMs); }), -5);

    // The object service is registered by the server's start: its unimplemented method answers -5.
    ZubiProtocolMessage::ObjectService_Stub objects (channel(), false);
    EXPECT_EQ (applicationErrorOf ([&] { ZubiProtocolMessage::HasValueResponse r; objects.HasValue ({}, &r, callDeadlineMs); }), -5);

    // The other client calls answer as specified, also for odd input.
    ZubiProtocolMessage::SetDateTimeRequest date;
    // There is no month 13, yet the call is expected to answer OK.
    date.set_month (13);
    ZubiProtocolMessage::SetDateTimeResponse dateResponse;
    client.SetDateTime (date, &dateResponse, callDeadlineMs);
    EXPECT_EQ (dateResponse.result(), ZubiProtocolMessage::RESULT_OK);
    ZubiProtocolMessage::ServerQuitResponse quitResponse;
    client.Quit ({}, &quitResponse, callDeadlineMs);
    EXPECT_EQ (quitResponse.result(), ZubiProtocolMessage::RESULT_OK);
    // Quit is answered with OK, but a client cannot end the server by it: the later tests of
    // stopping call stop() directly.
    EXPECT_TRUE (server().isRunning());
}

TEST_F (ServerTest, ConnectionsWithoutAnAdmittedClientReachOnlyIdentificationAndAdmission)
{
    auto stranger = openChannel();
    ZubiProtocolMessage::EventService_Stub events (stranger.get(), false);
    ZubiProtocolMessage::NoteOnRequest note;
    note.set_channel (1);
    note.set_note (60);
    note.set_velocity (100);

    // Counts what reaches the event manager. A refused note must not get that far, so the count
    // has to stay 0 until the channel is admitted.
    int delivered = 0;
    context->getEventManager().setReceiver ([&delivered] (const std::uint8_t*, std::size_t, std::int64_t) { ++delivered; });

    // Stays empty when NoteOn throws nothing, so the comparison below also fails if the call is
    // let through.
    std::string message;
    try
    {
        ZubiProtocolMessage::NoteOnResponse response;
        events.NoteOn (note, &response, callDeadlineMs);
    }
    catch (const rpcz::rpc_error& error)
    {
        EXPECT_EQ (error.get_application_error_code(), -2);
        message = error.get_error_message();
    }
    // The code -2 also answers an unknown service; the text tells that it was the admission that
    // was missing.
    EXPECT_EQ (message, "Client not admitted.");
    EXPECT_EQ (delivered, 0);

    ClientService_Stub client (stranger.get(), false);
    EXPECT_EQ (applicationErrorOf ([&] { ZubiProtocolMessage::CheckpointResponse r; client.Checkpoint ({}, &r, callDeadlineMs); }), -2);

    // The same channel is admitted now, and the very same request goes through and is delivered
    // once.
    ASSERT_NE (admit (*stranger), 0);
    ZubiProtocolMessage::NoteOnResponse response;
    events.NoteOn (note, &response, callDeadlineMs);
    EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_OK);
    EXPECT_EQ (delivered, 1);
}

namespace
{
// Fails in Quit alone. The other methods are inherited, so the service can still answer after the
// failure.
class FailingClientService : public Corvane::ClientServiceImpl
{
public:
    using ClientServiceImpl::ClientServiceImpl;

    void Quit (const ZubiProtocolMessage::ServerQuitRequest&, rpcz::reply<ZubiProtocolMessage::ServerQuitResponse>) override
    {
        throw std::runtime_error ("quit went wrong");
    }
};
} // namespace

TEST_F (ServerTest, AnExceptionInAServiceMethodBecomesAFailureAnswer)
{
    // Takes the place of the client service that the running server already has, as the failure
    // answer to Quit below shows.
    server().registerService (std::make_unique<FailingClientService> (server()));
    ClientService_Stub client (channel(), false);

    ZubiProtocolMessage::ServerQuitResponse response;
    client.Quit ({}, &response, callDeadlineMs);
    // The exception turns into an ordinary response with a failure result. If it came back as an
    // rpcz error, the call above would throw and end the test.
    EXPECT_EQ (response.result(), ZubiProtocolMessage::RESULT_GENERIC_FAILURE);

    // The server goes on serving.
    ZubiProtocolMessage::ClientIdentifyServerResponse identity;
    client.IdentifyServer ({}, &identity, callDeadlineMs);
    EXPECT_EQ (identity.api_version(), 1);
}

TEST_F (ServerTest, QuittingIsTheLastNoticeAndNothingIsPublishedAfterStop)
{
    synchroniseNotifications();
    server().getObjectById (section->getId());

    server().stop();
    server().stop(); // a second stop does nothing
    // A rename and a direct publish both come after the stop, and neither may reach the
    // subscriber.
    section->rename ("Renamed");
    Notification notice;
    notice.set_object_id (1);
    notice.mutable_server_ping();
    server().publish (notice);

    std::optional<Notification> last;
    // Everything published before the quit comes first, however slowly.
    while (auto next = receiveNotification (CorvaneTest::eventDeadline))
    {
        last = next;
        if (next->has_server_quitting())
            break;
    }
    EXPECT_FALSE (receiveNotification (300ms)) << "nothing after the quit notice";

    ASSERT_TRUE (last);
    EXPECT_TRUE (last->has_server_quitting());
    EXPECT_EQ (last->object_id(), 1);
    EXPECT_FALSE (server().isRunning());
    // A stopped server reports port 0, the same as one that was never started.
    EXPECT_EQ (server().getPort(), 0);
}

TEST_F (ServerTest, ARestartedServerPublishesAgain)
{
    server().stop();
    const auto newPort = startOnFreePort (server());
    ASSERT_NE (newPort, 0);

    // The fixture's subscriber stays connected to the old notification port, and the restarted
    // server may have another. Hence a socket of its own, on the new port plus one.
    zmq::context_t zmqContext;
    zmq::socket_t sub (zmqContext, zmq::socket_type::sub);
    sub.set (zmq::sockopt::linger, 0);
    sub.set (zmq::sockopt::subscribe, "");
    sub.set (zmq::sockopt::rcvtimeo, 3000);
    sub.connect ("tcp://127.0.0.1:" + std::to_string (newPort + 1));

    server().getObjectById (section->getId());
    bool renamed = false;
    // A new subscription becomes live at an unknown moment, and notices sent before that are lost.
    // So the rename is repeated up to 40 times, 50 ms apart, for about two seconds in all.
    for (int i = 0; i < 40 && ! renamed; ++i)
    {
        // The names alternate so that each rename is a real change; the object starts as
        // "Section", so the first one is "Moved".
        section->rename (i % 2 == 0 ? "Moved" : "Section");
        zmq::message_t frame;
        while (sub.recv (frame, zmq::recv_flags::dontwait))
        {
            Notification n;
            // Once a rename was seen, the remaining frames are only drained, without being parsed.
            renamed = renamed || (n.ParseFromArray (frame.data(), static_cast<int> (frame.size())) && n.has_object_renamed());
        }
        std::this_thread::sleep_for (50ms);
    }
    EXPECT_TRUE (renamed);
}

TEST_F (ServerTest, StartFailsWhenThePortIsTaken)
{
    // A server needs its request port and the one above it for notices. If the fixture's server
    // has 5000 and 5001, a start on 5000 fails at once, and a start on 4999 fails because its
    // notices would need 5000. After either failure the server must not count as running.
    Corvane::Context other;
    other.getServer().setListenAddress ("127.0.0.1");
    EXPECT_FALSE (other.getServer().start (port(), "Second", false));
    EXPECT_FALSE (other.getServer().isRunning());
    // The notification port of a neighbour is taken too.
    EXPECT_FALSE (other.getServer().start (port() - 1, "Second", false));
    EXPECT_FALSE (other.getServer().isRunning());
}

// Once removeServerListener has returned, the caller may destroy the listener, so a notice under
// way on another thread has to end first.
TEST_F (ServerTest, RemovingAListenerWaitsForTheNoticeAnotherThreadIsTellingIt)
{
    // A listener that holds its notice until the test lets it go.
    struct HeldListener : Corvane::ServerListener
    {
        std::promise<void> entered;
        std::promise<void> release;
        std::shared_future<void> released { release.get_future().share() };
        // Stands in for the real destruction. The listener itself stays alive to the end of the
        // test, so a notice that runs too long is caught by this flag and not by reading freed
        // memory.
        std::atomic<bool> destroyed { false };
        void serverPreloadCompleted() override
        {
            // A promise can be set only once, so the listener must be told just one time.
            entered.set_value();
            released.wait();
            EXPECT_FALSE (destroyed.load());
        }
    };

    auto listener = std::make_unique<HeldListener>();
    server().addServerListener (listener.get());
    auto entered = listener->entered.get_future();
    std::thread notifier ([this] { server().preloadCompleted(); });
    // The removal may start only when the notice is known to be inside the listener; otherwise it
    // could finish before there is anything to wait for.
    ASSERT_EQ (entered.wait_for (5s), std::future_status::ready);

    auto removal = std::async (std::launch::async, [this, &listener] {
        server().removeServerListener (listener.get());
        // Set after the removal has returned, which is the earliest moment at which a caller could
        // destroy the listener.
        listener->destroyed = true;
    });
    EXPECT_EQ (removal.wait_for (200ms), std::future_status::timeout) << "the removal returned during the notice";
    // The listener has already left the list while its removal still waits, so no new notice can
    // reach it.
    EXPECT_EQ (server().countServerListener (listener.get()), 0);

    // The order matters: the notice has to be released first, as both the removal and the notifier
    // thread wait for it to end.
    listener->release.set_value();
    EXPECT_EQ (removal.wait_for (5s), std::future_status::ready);
    notifier.join();
    removal.get();
    EXPECT_TRUE (listener->destroyed.load());
}
} // namespace CorvaneServerTest
