// A worker whose request waits for other requests' work does not count: spares take its place,
// up to their bound, so every other peer still finds the pool's workers, while each peer's
// requests still run one at a time in the order sent.
#include "RpczTestSupport.h"

#include "rpcz/rpc.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace RpczTesting;

namespace
{
constexpr int workers = 3;

class WaitingWorkers : public ::testing::TestWithParam<std::string>
{
};

/** Clients of one server, each with one call. */
struct HeldCalls
{
    std::vector<EchoPeers::Client> clients;
    std::vector<rpcz::rpc> states;
    std::vector<EchoResponse> responses;

    HeldCalls (EchoPeers& peers, int count) : states (static_cast<std::size_t> (count)), responses (static_cast<std::size_t> (count))
    {
        for (int i = 0; i < count; ++i)
            clients.push_back (peers.connectAnother());
    }

    /** Each client calls Sleep with this text. */
    void send (const std::string& text)
    {
        for (std::size_t i = 0; i < clients.size(); ++i)
            clients[i].stub->Sleep (echoRequest (text, 0), &responses[i], &states[i], nullptr);
    }

    bool allAnswered()
    {
        for (auto& state : states)
            state.wait();
        for (auto& state : states)
            if (! state.ok())
                return false;
        return true;
    }
};
} // namespace

TEST_P (WaitingWorkers, CallsWaitingForOthersLeaveEveryWorkerForTheOtherClients)
{
    EchoPeers peers (GetParam(), workers, true);
    peers.service.holdSleeps();

    // More clients wait than there are workers; as many more clients' calls as there are
    // workers, which do not count themselves out, still all run at once beside them.
    HeldCalls waiting (peers, 2 * workers);
    HeldCalls busy (peers, workers);
    waiting.send (EchoServiceImpl::waitForOthersText);
    ASSERT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 2 * workers; })) << peers.service.runningSleeps();
    busy.send ("busy");
    EXPECT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 3 * workers; })) << peers.service.runningSleeps();
    peers.service.releaseSleeps();
    EXPECT_TRUE (waiting.allAnswered());
    EXPECT_TRUE (busy.allAnswered());

    // The spares are parked, not ended: the next waits use them again, and another client is
    // answered beside them.
    peers.service.holdSleeps();
    HeldCalls again (peers, 2 * workers);
    const auto threads = countThreads();
    again.send (EchoServiceImpl::waitForOthersText);
    EXPECT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 2 * workers; })) << peers.service.runningSleeps();
    EchoResponse echoed;
    peers.stub->Echo (echoRequest ("answered"), &echoed, CorvaneTest::eventDeadlineMs);
    EXPECT_EQ (echoed.text(), "answered");
    EXPECT_EQ (countThreads(), threads) << "no thread started";
    peers.service.releaseSleeps();
    EXPECT_TRUE (again.allAnswered());
}

TEST_P (WaitingWorkers, SparesStopAtTheirBound)
{
    constexpr int spares = 2;
    EchoPeers peers (GetParam(), workers, true, {}, spares);
    peers.service.holdSleeps();
    HeldCalls first (peers, workers + spares);
    HeldCalls next (peers, 1);
    const auto threads = countThreads();
    first.send (EchoServiceImpl::waitForOthersText);
    ASSERT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == workers + spares; })) << peers.service.runningSleeps();
    EXPECT_EQ (countThreads(), threads + spares);

    // Every thread the pool may have waits: the next call waits for one of them, and no
    // thread is started for it.
    next.send (EchoServiceImpl::waitForOthersText);
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_EQ (peers.service.runningSleeps(), workers + spares);
    EXPECT_EQ (next.states[0].get_status(), rpcz::status::ACTIVE);
    EXPECT_EQ (countThreads(), threads + spares);

    peers.service.releaseSleeps();
    EXPECT_TRUE (first.allAnswered());
    EXPECT_TRUE (next.allAnswered());
}

TEST_P (WaitingWorkers, APeersCallsThatWaitForOthersStillRunOneAtATimeInTheOrderSent)
{
    EchoPeers peers (GetParam(), workers, true);

    // Pipelined from one client: waits alternate with echoes, each echo after its wait.
    constexpr int pairs = 100;
    std::vector<rpcz::rpc> states (2 * pairs);
    std::vector<EchoResponse> responses (2 * pairs);
    for (int i = 0; i < pairs; ++i)
    {
        peers.stub->Sleep (echoRequest (EchoServiceImpl::waitForOthersText, 1), &responses[2 * i], &states[2 * i], nullptr);
        peers.stub->Echo (echoRequest (std::to_string (i)), &responses[2 * i + 1], &states[2 * i + 1], nullptr);
    }
    for (auto& state : states)
        state.wait();
    for (auto& state : states)
        EXPECT_TRUE (state.ok());
    EXPECT_EQ (peers.service.maxConcurrentSleeps(), 1);
    const auto echoed = peers.service.echoedTexts();
    ASSERT_EQ (echoed.size(), static_cast<std::size_t> (pairs));
    for (int i = 0; i < pairs; ++i)
        EXPECT_EQ (echoed[i], std::to_string (i));

    // A held wait holds back its peer's next call, and only that peer's.
    peers.service.holdSleeps();
    rpcz::rpc held, after;
    EchoResponse heldResponse, afterResponse;
    peers.stub->Sleep (echoRequest (EchoServiceImpl::waitForOthersText, 0), &heldResponse, &held, nullptr);
    ASSERT_TRUE (waitUntil ([&] { return peers.service.runningSleeps() == 1; }));
    peers.stub->Echo (echoRequest ("after the wait"), &afterResponse, &after, nullptr);
    auto other = peers.connectAnother();
    EchoResponse otherResponse;
    other.stub->Echo (echoRequest ("other"), &otherResponse, CorvaneTest::eventDeadlineMs);
    EXPECT_EQ (otherResponse.text(), "other");
    EXPECT_EQ (after.get_status(), rpcz::status::ACTIVE) << "held back";
    peers.service.releaseSleeps();
    held.wait();
    after.wait();
    EXPECT_TRUE (held.ok() && after.ok());
    EXPECT_EQ (afterResponse.text(), "after the wait");
}

INSTANTIATE_TEST_SUITE_P (Transports, WaitingWorkers, ::testing::Values ("inproc", "tcp"),
                          [] (const auto& info) { return info.param; });
