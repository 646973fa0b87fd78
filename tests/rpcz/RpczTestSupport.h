#pragma once

#include "tests/rpcz/EchoTestService.rpcz.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"
#include "rpcz/server.h"

#include "WaitFor.h"

#include <zmq.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace RpczTesting
{
using RpczTest::Echo::EchoRequest;
using RpczTest::Echo::EchoResponse;
using RpczTest::Echo::EchoService;
using RpczTest::Echo::EchoService_Stub;

/** A TCP port on 127.0.0.1 that was free a moment ago. */
int freeTcpPort();

/** Binds through `bind` to "tcp://127.0.0.1:<port>" on a free port, trying another port when
    a parallel test took the chosen one first; answers the endpoint. */
std::string bindFreeTcpEndpoint (const std::function<void (const std::string&)>& bind);

/** Open file descriptors of this process (/proc/self/fd). */
std::size_t countOpenFds();

/** Threads of this process (/proc/self/task). */
std::size_t countThreads();

/** Polls `condition` until it holds or `timeout` passes; answers its last value. */
bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout = CorvaneTest::eventDeadline);

/** Sends the frames as one multipart message. */
void sendFrames (zmq::socket_t& socket, const std::vector<std::string>& frames);

/** The next whole message, or nothing when none arrives within `timeout`. */
std::optional<std::vector<std::string>> receiveFrames (zmq::socket_t& socket, std::chrono::milliseconds timeout);

/** The echo service the tests serve:
    Echo / EchoAgain answer the text and their method index; Sleep answers after `delay_ms` and
    records how many calls ran at once (with the text `letNextStartText` it first lets its peer's
    next request start; with `waitForOthersText` its hold and delay are a wait for other work, as
    worker_wait_began tells); ReplyLater keeps its reply for the test to answer; Fail
    answers `error_code` with the text; Unimplemented keeps the generated default. */
class EchoServiceImpl : public EchoService
{
public:
    static constexpr const char* letNextStartText = "let the next request start";
    static constexpr const char* waitForOthersText = "wait for others";

    void Echo (const EchoRequest& request, rpcz::reply<EchoResponse> response) override;
    void Sleep (const EchoRequest& request, rpcz::reply<EchoResponse> response) override;
    void ReplyLater (const EchoRequest& request, rpcz::reply<EchoResponse> response) override;
    void Fail (const EchoRequest& request, rpcz::reply<EchoResponse> response) override;
    void EchoAgain (const EchoRequest& request, rpcz::reply<EchoResponse> response) override;

    /** Waits until `count` ReplyLater calls are held. */
    bool waitForHeldReplies (std::size_t count);

    /** Answers the held ReplyLater call at `index` (in order of arrival) with its own text. */
    void answerHeld (std::size_t index);

    /** Answers every held reply still unanswered, so that none is left at teardown; call it
        while the server's application still exists. */
    void answerAllHeld();

    /** The largest number of Sleep calls that ran at once. */
    int maxConcurrentSleeps() const { return maxConcurrent.load(); }

    /** How many Sleep calls run now. */
    int runningSleeps() const { return running.load(); }

    /** From now on each Sleep call, once it runs, waits until `releaseSleeps` (at most the event
        deadline) before its delay: a test sees which calls run at once without timing them. */
    void holdSleeps();

    /** Lets the held Sleep calls go on. */
    void releaseSleeps();

    /** Threads Sleep ran on. */
    std::vector<std::thread::id> sleepThreads();

    /** Texts of the Echo calls, in the order their handlers ran. */
    std::vector<std::string> echoedTexts();

private:
    struct Held
    {
        std::string text;
        std::optional<rpcz::reply<EchoResponse>> reply;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Held> held;
    std::vector<std::thread::id> threads;
    std::vector<std::string> echoed;
    std::atomic<int> running { 0 };
    std::atomic<int> maxConcurrent { 0 };
    bool sleepsHeld = false; // guarded by mutex
};

/** An echo server and a client connected to it, over "inproc" (one shared context) or "tcp"
    (127.0.0.1, a context each). */
struct EchoPeers
{
    /** With `inOrderPerPeer`, the server serves each client's requests in the order they came;
        each peer of the server may have `limits` waiting; its pool has `spareWorkers` spares. */
    explicit EchoPeers (const std::string& transport, int serverWorkers = 3, bool inOrderPerPeer = false,
                        rpcz::connection_manager::peer_limits limits = {},
                        int spareWorkers = rpcz::default_spare_workers);

    /** Another client of the server, with an application of its own. */
    struct Client
    {
        std::unique_ptr<rpcz::application> application;
        std::unique_ptr<EchoService_Stub> stub;
    };
    Client connectAnother();
    ~EchoPeers();

    std::string endpoint;
    std::unique_ptr<zmq::context_t> sharedContext;
    EchoServiceImpl service;
    std::unique_ptr<rpcz::application> serverApplication;
    std::unique_ptr<rpcz::server> server;
    std::unique_ptr<rpcz::application> clientApplication;
    std::unique_ptr<EchoService_Stub> stub;

    /** Destroys the client side first (stub, channel, application). */
    void destroyClient();
};

/** A request with this text. */
EchoRequest echoRequest (const std::string& text, int delayMs = 0, int errorCode = 0);
} // namespace RpczTesting
