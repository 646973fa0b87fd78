// Opening and ending connections: result codes, teardown, the watchdog, and many reconnections.
#include "ClientTestFixture.h"
#include "FakeInstrument.h"
#include "TcpRelay.h"

#include "API/Client/CommonProductClient.h"
#include "Products/Common/MainLib/CommonProductMessages.pb.h"

#include <dirent.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace CorvaneClientTest
{
namespace
{
using Corvane::Client;

int countEntries (const char* folder)
{
    int count = 0;

    if (auto* dir = ::opendir (folder))
    {
        while (::readdir (dir) != nullptr)
            ++count;

        ::closedir (dir);
    }

    return count;
}

long residentKilobytes()
{
    std::ifstream status ("/proc/self/status");
    std::string key;

    while (status >> key)
    {
        if (key == "VmRSS:")
        {
            long kb = 0;
            status >> kb;
            return kb;
        }

        status.ignore (4096, '\n');
    }

    return 0;
}

std::size_t heapBytesInUse()
{
    return ::mallinfo2().uordblks;
}

/** Records the connection events and the thread each came on. */
struct RecordingConnectionListener : Client::ConnectionListener
{
    void clientConnected (Client&) override { ++connected; }
    void clientAboutToDisconnect (Client&) override { ++aboutToDisconnect; }
    void clientDisconnected (Client& c) override
    {
        onClientThread.store (c.getThreadId() == Corvane::Thread::getCurrentThreadId());
        ++disconnected;
    }
    void synthRunningChanged (Client& c) override
    {
        if (c.isSynthRunning())
            ++synthRunning;
    }

    std::atomic<int> connected { 0 };
    std::atomic<int> synthRunning { 0 };
    std::atomic<int> aboutToDisconnect { 0 };
    std::atomic<int> disconnected { 0 };
    std::atomic<bool> onClientThread { false };
};

void expectNotConnected (const Client& c)
{
    EXPECT_TRUE (c.isDisconnected());
    EXPECT_EQ (c.getClientId(), -1);
    EXPECT_EQ (c.getRemoteSoundLibrary(), nullptr);
}
} // namespace

//==============================================================================
TEST_F (ClientTestFixture, ConnectResultCodesAgainstTheRealServer)
{
    EXPECT_EQ (client->getClientId() > 0, true);
    EXPECT_FALSE (client->isDisconnected());
    EXPECT_NE (client->getSoundLibrary(), nullptr) << "connected: the remote sound library";

    // The plain connection expects no interface name: the instrument's is refused.
    Client plain;
    EXPECT_EQ (connect (plain), Client::wrongApi);
    EXPECT_TRUE (plain.getProductNameCode().empty());
    expectNotConnected (plain);

    Corvane::Sonav8::SonavexClient other;
    EXPECT_EQ (connect (other, "Some Other Product"), Client::wrongProduct);
    expectNotConnected (other);
    EXPECT_EQ (other.connectTo ("Client Test", "1.0", ".", port()), Client::hostNotResolved);
    expectNotConnected (other);
    EXPECT_EQ (other.connect ("Client Test", "1.0", "tcp://127.0.0.1:" + std::to_string (port()), "bogus://nowhere"),
               Client::publishConnectFailed);
    expectNotConnected (other);
    EXPECT_THROW (other.connectTo ("Client Test", "1.0", "", port()), std::out_of_range);

    other.setDefaultDeadline (300);
    EXPECT_EQ (other.connectTo ("Client Test", "1.0", "127.0.0.1", freeLoopbackPort()), Client::identifyFailed);
    expectNotConnected (other);

    // After every failure the same client connects normally.
    other.setDefaultDeadline (5000);
    EXPECT_EQ (connect (other), Client::connected);
    EXPECT_GT (other.getClientId(), 0);
    other.disconnect();
    expectNotConnected (other);
}

TEST (ClientConnection, RefusalsAndInterfaceVersionsFromAScriptedServer)
{
    struct Case
    {
        std::int32_t apiVersion;
        std::int32_t clientId;
        const char* reason;
        std::int32_t expected;
    };

    const Case cases[] = {
        { 1, 7, "", Client::connected },
        { 2, 7, "", Client::wrongApi },
        { 1, 0, "Too many editors", Client::addFailed },
        { 1, -3, "", Client::addFailed },
    };

    for (const auto& c : cases)
    {
        FakeInstrument::Identity identity;
        identity.apiVersion = c.apiVersion;
        identity.clientId = c.clientId;
        identity.rejectionReason = c.reason;
        FakeInstrument fake (identity);
        ASSERT_NE (fake.getPort(), 0);

        Corvane::Sonav8::SonavexClient client;
        EXPECT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), c.expected) << "version " << c.apiVersion << ", id " << c.clientId;
        EXPECT_EQ (client.getRejectionReason(), c.expected == Client::addFailed ? c.reason : "");
        EXPECT_EQ (client.isDisconnected(), c.expected != Client::connected);
    }
}

TEST (ClientConnection, DisconnectingTwiceSendsOneRemove)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    RecordingConnectionListener listener;
    client.addConnectionListener (&listener);
    client.addConnectionListener (&listener);

    client.disconnect(); // not connected: nothing
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    EXPECT_EQ (listener.connected.load(), 1);

    client.disconnect();
    client.disconnect();
    EXPECT_EQ (fake.counts.remove.load(), 1);
    EXPECT_EQ (listener.aboutToDisconnect.load(), 1);
    EXPECT_EQ (listener.disconnected.load(), 1);
    EXPECT_FALSE (listener.onClientThread.load());
    EXPECT_EQ (client.getMixerFeedback(), nullptr);
    client.removeConnectionListener (&listener);
}

TEST (ClientConnection, QuitNoticeEndsTheSessionWithoutRemove)
{
    FakeInstrument fake ({});
    Corvane::Sonav8::SonavexClient client;
    RecordingConnectionListener listener;
    client.addConnectionListener (&listener);
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    ASSERT_TRUE (client.checkpoint (CorvaneTest::eventDeadlineMs));

    ZubiProtocolMessage::ServerPublishMessage quitting;
    quitting.mutable_server_quitting();
    fake.publish (quitting);

    EXPECT_TRUE (eventually ([&] { return client.isDisconnected(); }));
    EXPECT_TRUE (eventually ([&] { return listener.disconnected.load() == 1; }));
    EXPECT_TRUE (listener.onClientThread.load());
    EXPECT_EQ (fake.counts.remove.load(), 0);
    client.disconnect(); // already ended: nothing more
    EXPECT_EQ (fake.counts.remove.load(), 0);
    client.removeConnectionListener (&listener);
}

TEST_F (ClientTestFixture, QuitNoticeOfTheRealServerEndsTheSession)
{
    RecordingConnectionListener listener;
    client->addConnectionListener (&listener);
    server().stop();
    EXPECT_TRUE (eventually ([&] { return client->isDisconnected(); }));
    EXPECT_TRUE (eventually ([&] { return listener.disconnected.load() == 1; }));
    EXPECT_EQ (client->getObject ("|Section"), nullptr);
    client->removeConnectionListener (&listener);
}

TEST_F (ClientTestFixture, AnInstrumentThatBeganToStopFailsCheckpointsWhileItStillAnswers)
{
    // Work that the stop cuts short fails first; the editor's probe must then call it a loss.
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));
    server().beginStopping();
    EXPECT_FALSE (client->checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_NE (client->getObject ("|Section|Level"), nullptr) << "it still answers other calls";
    EXPECT_FALSE (client->isDisconnected());
}

TEST_F (ClientTestFixture, SilenceEndsTheSessionAfterThreeEmptyPolls)
{
    // Stopping the heartbeat leaves the server serving but silent.
    server().stopThread (5000);
    const auto start = std::chrono::steady_clock::now();

    EXPECT_TRUE (eventually ([&] { return client->isDisconnected(); }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE (elapsed, 1900ms);
    EXPECT_LE (elapsed, 5s);
}

TEST (ClientConnection, TrafficWithoutPingsEndsTheSessionAfterTwentySeconds)
{
    // Notifications keep coming, so the polls are never empty: only the missing pings tell.
    FakeInstrument fake ({}, 0);
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake.getPort()), Client::connected);
    const auto start = std::chrono::steady_clock::now();

    std::atomic<bool> done { false };
    std::thread chatter ([&]
                         {
                             ZubiProtocolMessage::ServerPublishMessage message;
                             message.set_object_id (1001);
                             message.mutable_object_value_changed();
                             while (! done.load())
                             {
                                 fake.publish (message);
                                 std::this_thread::sleep_for (300ms);
                             }
                         });

    EXPECT_FALSE (eventually ([&] { return client.isDisconnected(); }, 18s));
    EXPECT_TRUE (eventually ([&] { return client.isDisconnected(); }));
    EXPECT_LE (std::chrono::steady_clock::now() - start, 22s);
    done.store (true);
    chatter.join();
}

// A killed instrument's connections drop without a goodbye; one started again on its port at once
// would keep the pings coming, so the drop itself must end the session, well before the silence.
TEST (ClientConnection, AnInstrumentWhoseConnectionsDropEndsTheSessionAtOnce)
{
    auto fake = std::make_unique<FakeInstrument> (FakeInstrument::Identity {});
    Corvane::Sonav8::SonavexClient client;
    ASSERT_EQ (client.connectTo ("Client Test", "1.0", "127.0.0.1", fake->getPort()), Client::connected);
    std::this_thread::sleep_for (300ms);
    ASSERT_FALSE (client.isDisconnected());

    const auto start = std::chrono::steady_clock::now();
    fake.reset();
    EXPECT_TRUE (eventually ([&] { return client.isDisconnected(); }));
    EXPECT_LT (std::chrono::steady_clock::now() - start, 1500ms);
}

// An instrument answers Add before its synth runs and announces the synth a moment later, maybe
// before the client's subscription has joined: the notice is lost, and Add on the same connection
// is the only way left to learn it.
TEST (ClientConnection, AClientToldTheSynthIsUnavailableLearnsThatItRunsThoughTheNoticeWasLost)
{
    struct Case
    {
        const char* what;
        bool runsBeforeTheJoin;        // announced (and its notice lost) before the subscription joined
        int runsAfterTheJoinMs;        // available this long after the join, without a notice; -1 never
        bool notRunningNoticeAfterJoin; // the server says "not running" itself after the join
        bool expectedRunning;
    };

    const Case cases[] = {
        { "notice published before the join", true, -1, false, true },
        { "synth available later without a notice", false, 1200, false, true },
        { "a notice that says not running is believed", false, 700, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FakeInstrument fake ({});
        ASSERT_NE (fake.getPort(), 0);
        fake.script.synthUnavailable.store (true);

        // The notification connection is made only when the test opens the relay.
        CorvaneTest::TcpRelay notices (fake.getPort() + 1);
        ASSERT_NE (CorvaneTest::bindFreeLoopbackPort ([&] (std::int32_t p) { return notices.bind (p); }), 0);

        Corvane::Sonav8::SonavexClient client;
        RecordingConnectionListener listener;
        client.addConnectionListener (&listener);
        ASSERT_EQ (client.connect ("Client Test", "1.0", "tcp://127.0.0.1:" + std::to_string (fake.getPort()),
                                   "tcp://127.0.0.1:" + std::to_string (notices.getPort())),
                   Client::connected);
        EXPECT_FALSE (client.isSynthRunning());
        const int idAtConnect = client.getClientId();

        ZubiProtocolMessage::ServerPublishMessage running;
        running.set_object_id (1);
        running.mutable_synth_running_changed()->set_running (true);

        if (c.runsBeforeTheJoin)
        {
            fake.script.synthUnavailable.store (false);
            fake.publish (running); // nobody subscribed: gone
        }

        notices.open();
        // Pings every 250 ms: one has come through once this holds.
        std::this_thread::sleep_for (400ms);

        if (c.notRunningNoticeAfterJoin)
        {
            running.mutable_synth_running_changed()->set_running (false);
            fake.publish (running);
        }

        if (c.runsAfterTheJoinMs >= 0)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (c.runsAfterTheJoinMs) - 400ms);
            fake.script.synthUnavailable.store (false);
        }

        if (c.expectedRunning)
        {
            EXPECT_TRUE (eventually ([&] { return client.isSynthRunning(); }, 5s));
            EXPECT_TRUE (eventually ([&] { return listener.synthRunning.load() == 1; }));
        }
        else
        {
            std::this_thread::sleep_for (1500ms);
            EXPECT_FALSE (client.isSynthRunning());
            EXPECT_EQ (listener.synthRunning.load(), 0);
        }

        // Asked on the same connection: the same admission, and no more questions once known.
        EXPECT_FALSE (client.isDisconnected());
        EXPECT_EQ (client.getClientId(), idAtConnect);
        const int asked = fake.counts.add.load();
        EXPECT_LE (asked, 1 + 6) << "questions within a few seconds, with a growing wait";
        std::this_thread::sleep_for (1200ms);
        EXPECT_EQ (fake.counts.add.load(), asked);
        client.disconnect();
        client.removeConnectionListener (&listener);
    }
}

TEST_F (ClientTestFixture, ThousandReconnectionsKeepSocketsThreadsAndMemoryFlat)
{
    client->disconnect();

    const auto cycle = [this]
    {
        ASSERT_EQ (connect (*client), Client::connected);
        client->disconnect();
    };

    // The warm-up also fills the caches that queues between threads keep (the server's
    // connection events among them), which settle after a few hundred connections.
    for (int i = 0; i < 300; ++i)
        cycle();

    const auto files = countEntries ("/proc/self/fd");
    const auto threads = countEntries ("/proc/self/task");
    const auto memory = residentKilobytes();
    const auto heap = heapBytesInUse();

    for (int i = 0; i < 1000; ++i)
        cycle();

    // The server shares the process and closes its side of each connection a moment later: a
    // small margin, where a leak would show as a thousand.
    EXPECT_LE (countEntries ("/proc/self/fd"), files + 16);
    EXPECT_LE (countEntries ("/proc/self/task"), threads + 1);
#if ! defined(__SANITIZE_THREAD__) && ! defined(__SANITIZE_ADDRESS__) // their allocators keep their own books
    // Both ends live in this process. Anything either keeps per connection (a 56-byte entry
    // was enough) shows here as a thousand times that; the margin covers the last connection,
    // whose server side may still be closing.
    constexpr std::size_t heapMargin = 32 * 1024;
    const auto deadline = std::chrono::steady_clock::now() + CorvaneTest::eventDeadline;
    while (heapBytesInUse() > heap + heapMargin && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_LE (heapBytesInUse(), heap + heapMargin) << "heap in use grew from " << heap << " bytes";
    // Freed memory can stay resident for a while, so the resident size gets a wider margin.
    EXPECT_LT (residentKilobytes() - memory, 4 * 1024) << "resident memory grew by more than 4 MiB";
#else
    static_cast<void> (memory);
    static_cast<void> (heap);
#endif
    EXPECT_EQ (server().getNumConnectedClients(), 0);
}

//==============================================================================
TEST (ProductClient, RandomizeTargetsMapToScopes)
{
    using Scope = ZubiProtocolMessage::CommonProduct::RandomizeRequest;
    const struct
    {
        std::uint32_t code;
        std::int32_t scope;
        std::int32_t index;
    } cases[] = {
        { 0, Scope::SCOPE_PERFORMANCE, 0 }, { 1, Scope::SCOPE_PROGRAM_SELECT, 0 }, { 2, Scope::SCOPE_PROGRAM_SELECT_AND_EFFECTS, 0 },
        { 3, Scope::SCOPE_PERFORMANCE_MOD_KNOBS, 0 }, { 4, Scope::SCOPE_ARPEGGIATOR, 0 }, { 5, Scope::SCOPE_ALL_EFFECTS, 0 },
        { 6, Scope::SCOPE_EFFECT, 0 }, { 8, Scope::SCOPE_EFFECT, 2 }, { 9, Scope::SCOPE_EFFECT, 3 },
        { 10, Scope::SCOPE_FILTER, 0 }, { 12, Scope::SCOPE_AMP, 0 }, { 13, Scope::SCOPE_LAYER, 0 }, { 16, Scope::SCOPE_LAYER, 3 },
        { 17, Scope::SCOPE_PROGRAM_MOD_KNOBS, 0 }, { 18, Scope::SCOPE_SEQUENCE, 0 }, { 19, Scope::SCOPE_SEQUENCE_LANE, 0 },
        { 25, Scope::SCOPE_SEQUENCE_LANE, 6 }, { 26, Scope::SCOPE_PERFORMANCE, 0 },
    };

    Corvane::Sonav8::SonavexClient product;
    Corvane::CommonProduct::CommonProductClient family;

    for (const auto& c : cases)
        EXPECT_EQ (product.getRandomizeScope (c.code), (std::pair<std::int32_t, std::int32_t> { c.scope, c.index })) << "code " << c.code;

    EXPECT_EQ (family.getRandomizeScope (13), (std::pair<std::int32_t, std::int32_t> { Scope::SCOPE_PERFORMANCE, 0 }));
}

TEST (ProductClient, CallsBeforeAnyConnectionFailQuietly)
{
    Corvane::Sonav8::SonavexClient product;
    std::int32_t layer = -1;
    Corvane::CommonProduct::CommonProductClient::MasterEqCoefficients eq {};
    bool completed = false;

    EXPECT_FALSE (product.selectLayer (1));
    EXPECT_FALSE (product.getSelectedLayer (layer));
    EXPECT_EQ (layer, -1);
    EXPECT_EQ (product.getUserSampleBankMemory(), 0);
    EXPECT_FALSE (product.getMasterEqCoefficients (eq));
    product.showPopupMessage ("", -1);
    product.randomize (13, 0, 100.0f, 100.0f, true, 100.0f, [&] { completed = true; });
    EXPECT_TRUE (completed);
    EXPECT_FALSE (product.writeGlobalSettings());
    EXPECT_EQ (product.getObject ("|"), nullptr);
    EXPECT_FALSE (product.checkpoint (100));
}

TEST (ProductClient, LaneStatusNeedsSixValueLanes)
{
    ZubiProtocolMessage::CommonProduct::GetPatchSequencerLaneStatusResponse response;
    Corvane::CommonProduct::CommonProductClient::SequencerLaneStatus status {};

    for (int i = 0; i < 5; ++i)
        response.add_value_lane_status()->set_num_steps (i + 1);

    EXPECT_FALSE (Corvane::CommonProduct::CommonProductClient::fromLaneStatusResponse (response, status));
    EXPECT_EQ (status[0].numSteps, 0);

    response.add_value_lane_status()->set_num_steps (6);
    response.mutable_master_lane_status()->set_loop_end_step (9);
    response.set_master_duration_percent_complete (42.5f);
    ASSERT_TRUE (Corvane::CommonProduct::CommonProductClient::fromLaneStatusResponse (response, status));
    EXPECT_EQ (status[5].numSteps, 6);
    EXPECT_EQ (status[6].loopEndStep, 9);
    EXPECT_FLOAT_EQ (status[6].masterDurationPercentComplete, 42.5f);
    EXPECT_EQ (status[7].numSteps, 0);
}
} // namespace CorvaneClientTest
