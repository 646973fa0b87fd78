/*
 * Gives the tests a real echo server with a client, and helpers for ports, raw multipart messages,
 * resource counts and waiting. EchoPeers builds the server side, binds it, then connects a client;
 * tests call through the stub and steer or inspect the service directly. Handlers run on the
 * server's worker threads while the test thread looks on, so the service's lists and its hold flag
 * are guarded by one mutex and its counters are atomic. Teardown runs the other way: client, held
 * replies, server, application.
 */
#include "RpczTestSupport.h"

#include "rpcz/peer_order.h"
#include "rpcz/waiting_worker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace RpczTesting
{
int freeTcpPort()
{
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then tells which one.
    address.sin_port = 0;
    ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address));
    socklen_t length = sizeof (address);
    ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length);
    ::close (fd);
    // The socket is closed by now, so another process may take the port before the caller binds
    // it. Callers have to be ready for that.
    return ntohs (address.sin_port);
}

std::string bindFreeTcpEndpoint (const std::function<void (const std::string&)>& bind)
{
    for (int attempt = 1;; ++attempt)
    {
        const std::string endpoint = "tcp://127.0.0.1:" + std::to_string (freeTcpPort());
        try
        {
            bind (endpoint);
            return endpoint;
        }
        catch (const zmq::error_t& e)
        {
            // Only a port already in use is worth another try, with a new port each time. Any
            // other error, or the tenth failure in a row, goes to the caller.
            if (e.num() != EADDRINUSE || attempt == 10)
                throw;
        }
    }
}

static std::size_t countEntries (const char* folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator (folder))
        ++count;
    return count;
}

// Listing the folder opens a descriptor that is counted too, so compare two results rather than
// rely on one as an exact number.
std::size_t countOpenFds()
{
    return countEntries ("/proc/self/fd");
}

std::size_t countThreads()
{
    return countEntries ("/proc/self/task");
}

bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (! condition())
    {
        // Looks once more after the time is up, since the condition may have come true during the
        // last sleep.
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }
    return true;
}

void sendFrames (zmq::socket_t& socket, const std::vector<std::string>& frames)
{
    // Every frame but the last carries the "more" flag: three frames go out as more, more, none.
    // An empty list sends nothing.
    for (std::size_t i = 0; i < frames.size(); ++i)
        socket.send (zmq::buffer (frames[i]), i + 1 < frames.size() ? zmq::send_flags::sndmore : zmq::send_flags::none);
}

std::optional<std::vector<std::string>> receiveFrames (zmq::socket_t& socket, std::chrono::milliseconds timeout)
{
    zmq::pollitem_t item { socket.handle(), 0, ZMQ_POLLIN, 0 };
    // The timeout covers only the arrival of the message. ZeroMQ delivers a multipart message
    // whole, so the frames after the first are read without polling.
    if (zmq::poll (&item, 1, timeout) == 0)
        return std::nullopt;
    std::vector<std::string> frames;
    do
    {
        zmq::message_t frame;
        (void) socket.recv (frame);
        frames.push_back (frame.to_string());
    } while (socket.get (zmq::sockopt::rcvmore));
    return frames;
}

EchoRequest echoRequest (const std::string& text, int delayMs, int errorCode)
{
    EchoRequest request;
    request.set_text (text);
    request.set_delay_ms (delayMs);
    request.set_error_code (errorCode);
    return request;
}

void EchoServiceImpl::Echo (const EchoRequest& request, rpcz::reply<EchoResponse> response)
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        // Recorded before the reply is sent, so a client that has its answer is sure to find the
        // text in echoedTexts().
        echoed.push_back (request.text());
    }
    EchoResponse answer;
    answer.set_text (request.text());
    answer.set_method_index (0);
    response.send (answer);
}

std::vector<std::string> EchoServiceImpl::echoedTexts()
{
    std::lock_guard<std::mutex> lock (mutex);
    return echoed;
}

void EchoServiceImpl::EchoAgain (const EchoRequest& request, rpcz::reply<EchoResponse> response)
{
    EchoResponse answer;
    answer.set_text (request.text());
    answer.set_method_index (5);
    response.send (answer);
}

void EchoServiceImpl::Sleep (const EchoRequest& request, rpcz::reply<EchoResponse> response)
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        threads.push_back (std::this_thread::get_id());
    }
    // Comes before the hold below; otherwise the peer's next request would stay blocked for as
    // long as this call is held.
    if (request.text() == letNextStartText)
        rpcz::let_next_request_start();
    const bool waitsForOthers = request.text() == waitForOthersText;
    // Told before the call counts as running, so a test that sees it in runningSleeps() knows the
    // wait has begun. It is paired with worker_wait_ended() after the delay, under the same
    // condition.
    if (waitsForOthers)
        rpcz::worker_wait_began();
    const int now = ++running;
    int seen = maxConcurrent.load();
    // Raises the maximum without a lock. A failed exchange reloads the stored value: with now 3
    // and seen 2, if another thread has stored 4 in between, seen becomes 4 and the loop ends
    // without lowering it.
    while (now > seen && ! maxConcurrent.compare_exchange_weak (seen, now))
    {
    }
    {
        std::unique_lock<std::mutex> lock (mutex);
        // Returns at once when sleeps are not held. The time limit frees the worker even if a test
        // fails before it releases them.
        changed.wait_for (lock, CorvaneTest::eventDeadline, [this] { return ! sleepsHeld; });
    }
    std::this_thread::sleep_for (std::chrono::milliseconds (request.delay_ms()));
    // Counted out before the reply is sent, so once a client has its answer this call no longer
    // shows as running.
    --running;
    if (waitsForOthers)
        rpcz::worker_wait_ended();
    EchoResponse answer;
    answer.set_text (request.text());
    answer.set_method_index (1);
    response.send (answer);
}

void EchoServiceImpl::holdSleeps()
{
    const std::lock_guard<std::mutex> lock (mutex);
    sleepsHeld = true;
}

void EchoServiceImpl::releaseSleeps()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        sleepsHeld = false;
    }
    // Held sleeps and waitForHeldReplies() wait on the same condition variable for different
    // things. Waking just one thread might pick one whose condition is still false.
    changed.notify_all();
}

void EchoServiceImpl::ReplyLater (const EchoRequest& request, rpcz::reply<EchoResponse> response)
{
    std::lock_guard<std::mutex> lock (mutex);
    // Keeps a copy of the reply and returns without answering, which frees the worker. The call
    // stays open for the client until answerHeld() sends.
    held.push_back ({ request.text(), response });
    changed.notify_all();
}

void EchoServiceImpl::Fail (const EchoRequest& request, rpcz::reply<EchoResponse> response)
{
    response.send_error (request.error_code(), request.text());
}

bool EchoServiceImpl::waitForHeldReplies (std::size_t count)
{
    std::unique_lock<std::mutex> lock (mutex);
    return changed.wait_for (lock, CorvaneTest::eventDeadline, [&] { return held.size() >= count; });
}

void EchoServiceImpl::answerHeld (std::size_t index)
{
    std::optional<rpcz::reply<EchoResponse>> reply;
    EchoResponse answer;
    {
        std::lock_guard<std::mutex> lock (mutex);
        // Takes the reply out under the lock, so a second answer to the same index finds it empty
        // and sends nothing. The entry itself stays, which keeps later indexes valid. An index out
        // of range throws.
        reply.swap (held.at (index).reply);
        answer.set_text (held[index].text);
    }
    answer.set_method_index (2);
    // Sent after the lock is released, so that handlers are not kept waiting by the send.
    if (reply)
        reply->send (answer);
}

void EchoServiceImpl::answerAllHeld()
{
    std::size_t count;
    {
        std::lock_guard<std::mutex> lock (mutex);
        // The lock is dropped before the loop because answerHeld() takes the same mutex, which is
        // not recursive. Calls that arrive after this count are not answered.
        count = held.size();
    }
    for (std::size_t i = 0; i < count; ++i)
        answerHeld (i);
}

std::vector<std::thread::id> EchoServiceImpl::sleepThreads()
{
    std::lock_guard<std::mutex> lock (mutex);
    return threads;
}

EchoPeers::EchoPeers (const std::string& transport, int serverWorkers, bool inOrderPerPeer,
                      rpcz::connection_manager::peer_limits limits, int spareWorkers)
{
    rpcz::application::options serverOptions;
    serverOptions.peer_limits = limits;
    serverOptions.spare_workers = spareWorkers;
    serverOptions.worker_threads = serverWorkers;
    serverOptions.requests_in_order_per_peer = inOrderPerPeer;
    rpcz::application::options clientOptions;
    if (transport == "inproc")
    {
        // An inproc endpoint can be reached only within one context, so both applications share
        // this one. Over tcp each keeps its own.
        sharedContext = std::make_unique<zmq::context_t> (1);
        serverOptions.zeromq_context = sharedContext.get();
        clientOptions.zeromq_context = sharedContext.get();
        static std::atomic<int> counter { 0 };
        endpoint = "inproc://echo-" + std::to_string (++counter);
    }

    serverApplication = std::make_unique<rpcz::application> (serverOptions);
    server = std::make_unique<rpcz::server> (*serverApplication);
    // Registered before the bind, so the service is known by the time the first request can
    // arrive.
    server->register_service (&service);
    if (transport == "inproc")
        server->bind (endpoint);
    else
        endpoint = bindFreeTcpEndpoint ([this] (const std::string& candidate) { server->bind (candidate); });
    clientApplication = std::make_unique<rpcz::application> (clientOptions);
    stub = std::make_unique<EchoService_Stub> (clientApplication->create_rpc_channel (endpoint), true);
}

EchoPeers::Client EchoPeers::connectAnother()
{
    rpcz::application::options options;
    // Over tcp there is no shared context, and the new application makes do with its default
    // options.
    if (sharedContext != nullptr)
        options.zeromq_context = sharedContext.get();
    Client client;
    client.application = std::make_unique<rpcz::application> (options);
    client.stub = std::make_unique<EchoService_Stub> (client.application->create_rpc_channel (endpoint), true);
    return client;
}

void EchoPeers::destroyClient()
{
    // The stub uses a channel created by the application, so it goes first. Resetting empty
    // pointers does nothing, so the destructor may call this again after a test has done so.
    stub.reset();
    clientApplication.reset();
}

EchoPeers::~EchoPeers()
{
    destroyClient();
    // Held replies must be answered while the server's application still exists. The server goes
    // next, as it was built on that application; the shared context is a member and outlives them
    // all.
    service.answerAllHeld();
    server.reset();
    serverApplication.reset();
}
} // namespace RpczTesting
