/*
 * Checks the life cycle of rpcz::application from outside, by counting the process's descriptors
 * and threads and by watching what reaches the calling thread. The leak tests take a baseline
 * after a few warm-up rounds, repeat the round a thousand times and compare. The others cover
 * start-up, failing connects and binds, an endpoint nobody serves, run() with terminate(), and a
 * ZeroMQ context owned by the caller. Since the counts cover the whole process, the echo server's
 * own sockets and threads are part of each baseline.
 */
#include "RpczTestSupport.h"

#include "rpcz/closure.h"
#include "rpcz/connection_manager.h"
#include "rpcz/rpc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

using namespace RpczTesting;
using namespace std::chrono_literals;

TEST (Application, ThousandCreateDestroyCyclesLeaveNoSocketOrThread)
{
    EchoPeers peers ("tcp");
    peers.destroyClient();
    auto cycle = [&]
    {
        // Destruction runs in reverse: the stub goes first and takes its owned channel along, and
        // only then does the application end. The ASSERT below leaves just this lambda, so a
        // failed round does not stop the loops.
        rpcz::application application;
        EchoService_Stub stub (application.create_rpc_channel (peers.endpoint), true);
        EchoResponse response;
        stub.Echo (echoRequest ("cycle"), &response, 5000);
        ASSERT_EQ (response.text(), "cycle");
    };
    // Warm-up rounds put whatever is set up once and kept into the baseline, so that it does not
    // count as a leak.
    for (int i = 0; i < 5; ++i)
        cycle();
    const std::size_t fds = countOpenFds();
    const std::size_t threads = countThreads();

    for (int i = 0; i < 1000; ++i)
        cycle();

    // The server closes its side of each TCP connection a moment after the client has gone.
    EXPECT_TRUE (waitUntil ([&] { return countOpenFds() <= fds; })) << countOpenFds() << " fds, " << fds << " before";
    EXPECT_EQ (countThreads(), threads);
}

TEST (Application, ThousandChannelsOnOneApplicationLeaveNoSocket)
{
    EchoPeers peers ("tcp");
    auto cycle = [&]
    {
        // Only the stub and its channel are new in each round; the application and its threads
        // stay, so a socket left behind by a closed channel would add up here.
        EchoService_Stub stub (peers.clientApplication->create_rpc_channel (peers.endpoint), true);
        EchoResponse response;
        stub.Echo (echoRequest ("channel"), &response, 5000);
    };
    for (int i = 0; i < 5; ++i)
        cycle();
    const std::size_t fds = countOpenFds();

    for (int i = 0; i < 1000; ++i)
        cycle();

    EXPECT_TRUE (waitUntil ([&] { return countOpenFds() <= fds; })) << countOpenFds() << " fds, " << fds << " before";
}

TEST (Application, StartsItsWorkersBeforeReturningAndRunsClosuresOnThem)
{
    std::atomic<int> initialised { 0 };
    rpcz::application::options options;
    options.thread_init = [&] { ++initialised; };
    rpcz::application {}; // a sanitizer's own helper thread starts with the first threads
    // A joined thread leaves the process's task list a moment after the join: count once the
    // list has stopped changing.
    std::size_t threadsBefore = countThreads();
    // Ends when two counts taken 50 ms apart agree. With counts of 5, 4 and 4 it sleeps twice and
    // leaves 4; starting previous at 0 forces at least one comparison.
    for (std::size_t previous = 0; previous != threadsBefore; threadsBefore = countThreads())
    {
        previous = threadsBefore;
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
    }
    auto application = std::make_unique<rpcz::application> (options);
    // Read without waiting: the constructor must not return before thread_init has run on all
    // three default workers.
    EXPECT_EQ (initialised, 3);
    // Broker and three workers; the own context starts its I/O and reaper threads with its first socket.
    EXPECT_EQ (countThreads(), threadsBefore + 4);

    std::atomic<int> runs { 0 };
    std::thread::id ranOn;
    // ranOn is a plain variable, written before the atomic increment. Reading it only after runs
    // has been seen as 1 keeps the two threads from racing.
    application->get_connection_manager().add_closure (rpcz::new_callback ([&] { ranOn = std::this_thread::get_id(); ++runs; }));
    ASSERT_TRUE (waitUntil ([&] { return runs == 1; }));
    EXPECT_NE (ranOn, std::this_thread::get_id());

    application.reset();
    EXPECT_TRUE (waitUntil ([&] { return countThreads() == threadsBefore; })) << countThreads() << " threads, " << threadsBefore << " before";
}

TEST (Application, ConnectAndBindFailuresRaiseOnTheCallingThread)
{
    EchoPeers peers ("tcp");
    try
    {
        // The delete matters only if no exception comes; the channel is then freed before the
        // failure is recorded.
        delete peers.clientApplication->create_rpc_channel ("nowhere://x");
        ADD_FAILURE() << "no exception";
    }
    catch (const zmq::error_t& e)
    {
        EXPECT_EQ (e.num(), EPROTONOSUPPORT);
    }
    try
    {
        // A second server on the same application tries the endpoint that the first one already
        // holds, so the bind itself must fail.
        rpcz::server second (*peers.serverApplication);
        second.bind (peers.endpoint);
        ADD_FAILURE() << "no exception";
    }
    catch (const zmq::error_t& e)
    {
        EXPECT_EQ (e.num(), EADDRINUSE);
    }
    // Both managers go on serving.
    EchoResponse response;
    peers.stub->Echo (echoRequest ("still here"), &response, 5000);
    EXPECT_EQ (response.text(), "still here");
}

TEST (Application, ConnectToAnEndpointWithoutServerSucceedsAndCallsExpire)
{
    rpcz::application application;
    // A ZeroMQ TCP connect completes in the background, so creating the channel succeeds with
    // nobody listening. Only the deadline of 100 ms ends the call.
    EchoService_Stub stub (application.create_rpc_channel ("tcp://127.0.0.1:" + std::to_string (freeTcpPort())), true);
    rpcz::rpc call;
    call.set_deadline_ms (100);
    EchoResponse response;
    stub.Echo (echoRequest ("anyone?"), &response, &call, nullptr);
    call.wait();
    EXPECT_EQ (call.get_status(), rpcz::status::DEADLINE_EXCEEDED);
}

TEST (Application, RunReturnsOnceTerminated)
{
    rpcz::application application;
    std::atomic<bool> returned { false };
    std::thread runner ([&] { application.run(); returned = true; });
    // Gives the runner time to enter run(). Should it be later than that, the join still ends,
    // because run() returns at once after terminate().
    std::this_thread::sleep_for (50ms);
    EXPECT_FALSE (returned);
    application.terminate();
    runner.join();
    EXPECT_TRUE (returned);
    application.run(); // at once, since terminated
}

TEST (Application, SharedContextOutlivesTheApplication)
{
    // Declared outside the block so that it outlives the application that borrows it through the
    // options.
    zmq::context_t context (1);
    {
        rpcz::application::options options;
        options.zeromq_context = &context;
        rpcz::application application (options);
        delete application.create_rpc_channel ("inproc://shared-context-test");
    }
    // Opening a socket throws if the context has been terminated, so this shows that the
    // application left the borrowed context open.
    zmq::socket_t socket (context, zmq::socket_type::pair);
    socket.bind ("inproc://shared-context-test");
}
