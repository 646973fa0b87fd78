/*
 * Runs the object server on two ports: requests arrive on one and are passed by worker threads to
 * the registered services, and notices go out to subscribers on the next. start builds both, then
 * starts the heartbeat thread and the notification publishers; stop ends the workers and the
 * heartbeat before it closes the publish socket. publishMutex guards that socket and the notice
 * number, clientMutex the admitted clients, publicationMutex the network announcement. A client is
 * known by the connection its call came through, which is why removal checks the peer and not just
 * the id.
 */
#include "Server/Server.h"

#include "API/DNSSD/Service.h"
#include "API/Message/ObjectMessages.pb.h"
#include "API/Message/ServerMessages.pb.h"
#include "API/ZeroMQ/ZmqContext.h"
#include "Object/EngineBase.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Object/CurrentObjectMap.h"
#include "Object/FrameworkProduct.h"
#include "Server/ClientServiceImpl.h"
#include "Server/ServerRoot.h"
#include "Server/EventServiceImpl.h"
#include "Server/FileSystemServiceImpl.h"
#include "Server/ObjectServiceImpl.h"
#include "Server/ParameterDescriptorServiceImpl.h"
#include "Server/ServerListener.h"
#include "Server/ServerObjectNotificationPublisher.h"
#include "Server/ServerParameterDescriptorNotificationPublisher.h"
#include "Server/ServiceAnnouncement.h"
#include "Server/ServiceDispatcher.h"
#include "Server/SoundLibraryServiceImpl.h"
#include "Server/UndoNotificationPublisher.h"
#include "Server/UndoServiceImpl.h"
#include "Thread/TimeCounters.h"
#include "Thread/WaitingForOthers.h"

#include "rpcz/application.h"
#include "rpcz/service.h"
#include "rpcz/waiting_worker.h"

#include <google/protobuf/descriptor.h>
#include <zmq.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace Corvane
{
namespace
{
ZubiProtocolMessage::ServerPublishMessage serverNotice()
{
    ZubiProtocolMessage::ServerPublishMessage message;
    message.set_object_id (1); // the server as a whole; objects count from 2
    return message;
}

// Appends the object's subtree in pre-order, each entry with one counted reference.
void appendSubtree (Object& object, std::vector<ObjectReference<Object>>& objects)
{
    // A parent comes before its children: A with the children B and D, where B has the child C,
    // gives A, B, C, D. Empty child slots are skipped, and what the list already holds stays.
    objects.emplace_back (&object);
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        if (auto* child = object.getChild (i))
            appendSubtree (*child, objects);
}
} // namespace

// Only sets up members; the heartbeat thread begins in start. The wake signal does not block, so
// draining it when nothing is pending returns at once. If it cannot be made it is negative, which
// the wake functions check and poll ignores.
Server::Server (ServerRoot& systemRoot, const std::string& dnsServiceType)
    : ServerObject (""), Thread ("Server"), context (systemRoot), serviceType (dnsServiceType),
      wakeSignal (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

Server::~Server()
{
    stop();
    // The heartbeat uses this object's members: it must end before they go.
    signalThreadShouldExit();
    // Comes after the exit flag is set: the heartbeat may be asleep in poll for a whole interval,
    // and it looks at the flag when it wakes.
    wakeHeartbeat();
    stopThread (5000);
    // Torn down from user to used: the application's workers call the dispatcher, and the
    // dispatcher was given bare pointers to the services.
    application.reset();
    dispatcher.reset();
    services.clear();
    if (wakeSignal >= 0)
        ::close (wakeSignal);
}

std::unique_ptr<rpcz::service> ServerRoot::createProductService (Server&)
{
    return nullptr;
}

//==============================================================================
std::string Server::getApiName()
{
    return {};
}

std::int32_t Server::getApiVersion()
{
    return 0;
}

// Without a product instance this check accepts the client. Otherwise the product decides and can
// put its reason into rejectionReason.
bool Server::admitClient (const std::string& clientName, const std::string& clientVersion, std::string& rejectionReason)
{
    auto* product = FrameworkProduct::getInstance();
    return product == nullptr || product->acceptClient (clientName, clientVersion, rejectionReason);
}

// A hook for subclasses. start calls it after the earlier services are cleared and before the
// request port is bound, so a service added here is in place for the first request.
void Server::registerProductServices()
{
}

ProductContext* Server::getProduct() const
{
    return &context;
}

RecursiveSharedMutex& Server::getObjectTreeLock() const noexcept
{
    return context.getObjectTreeLock();
}

//==============================================================================
void Server::setListenAddress (const std::string& address)
{
    // Read by start for both ports, so a change counts from the next start. ZeroMQ takes "*" as
    // all interfaces.
    listenAddress = address.empty() ? std::string ("*") : address;
}

// With newPort 8000, requests use 8000 and notices 8001. A server that is already running is
// stopped first. On false, running has not been set, so publish sends nothing and stop has nothing
// to do.
bool Server::start (std::int32_t newPort, const std::string& serverName, bool shouldPublishService)
{
    stop();

    rpcz::application::options options;
    options.worker_threads = 3;
    // Inproc endpoints can be reached only within one ZeroMQ context, so requests and notices
    // share this one.
    options.zeromq_context = &API::ZmqContext::get();
    // Service methods may queue edits: each worker gets its own ring of the edit FIFO set. A
    // worker waiting for another client's write turn or a shared sync is counted out meanwhile,
    // so that writers waiting in line never hold the workers every other client needs.
    options.thread_init = [&fifo = context.getEditTransactionFifo()] {
        fifo.createThreadLocalFifo();
        WaitingForOthers::setHookOfThisThread ({ &rpcz::worker_wait_began, &rpcz::worker_wait_ended });
    };
    // A client's edits must apply in the order it sent them.
    options.requests_in_order_per_peer = true;
    // These three limits apply to each client by itself, so one that sends too fast or does not
    // read its replies cannot make the server hold ever more for it.
    options.peer_limits.max_queued_requests = maxQueuedRequestsPerClient;
    options.peer_limits.max_queued_request_bytes = maxQueuedRequestBytesPerClient;
    options.peer_limits.max_unsent_reply_bytes = maxUnsentReplyBytesPerClient;
    // An application left by a start that failed has to end before the dispatcher it was made with
    // is replaced.
    application.reset();
    application = std::make_unique<rpcz::application> (options);
    // The dispatcher asks the first callback whether a peer has been admitted and tells the second
    // that a connection has gone. Both take clientMutex.
    dispatcher = std::make_unique<ServiceDispatcher> ([this] (const std::string& peer) { return isPeerAdmitted (peer); },
                                                      [this] (const std::string& peer) { endClientOf (peer); });

    const auto notificationPort = std::to_string (newPort + 1);
    {
        // It hands up each subscription as it arrives (every one, also a second of the same
        // topic), so that a ping tells the new subscriber at once that its subscription carries:
        // a client waits for that before it asks for a checkpoint.
        auto socket = std::make_unique<zmq::socket_t> (API::ZmqContext::get(), zmq::socket_type::xpub);
        socket->set (zmq::sockopt::xpub_verbose, 1);
        socket->set (zmq::sockopt::linger, 0);
        // Counts per subscriber: one that has this many notices waiting misses further ones, while
        // the others still get theirs.
        socket->set (zmq::sockopt::sndhwm, maxQueuedNoticesPerClient);
        // Set before the binds, since ZeroMQ applies it only to endpoints opened later.
        socket->set (zmq::sockopt::ipv6, 1);

        try
        {
            socket->bind ("tcp://" + listenAddress + ":" + notificationPort);
            // For clients in the same process, which use the port number as the endpoint's name.
            socket->bind ("inproc://" + notificationPort);
        }
        catch (const zmq::error_t& error)
        {
            std::fprintf (stderr, "Cannot bind the notification port %s: %s\n", notificationPort.c_str(), error.what());
            return false;
        }

        // The heartbeat polls this descriptor. It is stored before that thread starts, so the
        // thread can read it without the lock.
        publishSocketSignal = static_cast<int> (socket->get (zmq::sockopt::fd));
        const std::lock_guard lock (publishMutex);
        publishSocket = std::move (socket);
    }

    // All services are registered before the request port is bound, so no request can arrive ahead
    // of its service.
    registerServices();
    registerProductServices();

    const auto requestPort = std::to_string (newPort);
    try
    {
        dispatcher->bind (*application, "tcp://" + listenAddress + ":" + requestPort, maxRequestBytes);
        dispatcher->bind (*application, "inproc://" + requestPort, maxRequestBytes);
    }
    catch (const zmq::error_t& error)
    {
        std::fprintf (stderr, "Cannot bind the request port %s: %s\n", requestPort.c_str(), error.what());
        closePublishSocket();
        // A half-bound endpoint must not keep serving.
        application.reset();
        return false;
    }

    // A taken legacy port fails the start as a taken request port does.
    if (! openLegacySampleServer())
    {
        closePublishSocket();
        application.reset();
        return false;
    }

    stopped.store (false);
    // Must come before the heartbeat starts, because publish drops everything while this is false,
    // the first ping included.
    running.store (true);

    // A wake left over from the last stop would cut the new heartbeat's first wait short.
    drainWake();
    startThread (5);

    objectPublisher = std::make_unique<ServerObjectNotificationPublisher> (*this);
    descriptorPublisher = std::make_unique<ServerParameterDescriptorNotificationPublisher> (*this);
    undoPublisher = std::make_unique<UndoNotificationPublisher> (*this);

    // Stored before the announcement, which reads the port from here and does nothing while it is
    // 0.
    port.store (newPort);
    if (shouldPublishService)
        publishService (serverName);

    return true;
}

void Server::registerServices()
{
    // The dispatcher forgets its pointers before the services they point to are destroyed.
    dispatcher->clear();
    services.clear();

    registerService (std::make_unique<ClientServiceImpl> (*this));
    registerService (std::make_unique<SoundLibraryServiceImpl> (*this, *SoundLibrary::getInstance()));
    registerService (std::make_unique<EventServiceImpl> (*this));
    registerService (std::make_unique<FileSystemServiceImpl> (*this));
    registerService (std::make_unique<ObjectServiceImpl> (*this));
    registerService (std::make_unique<ParameterDescriptorServiceImpl> (*this));
    registerService (std::make_unique<UndoServiceImpl> (*this));
}

// The services list owns the service and the dispatcher gets a bare pointer, which stays good when
// the list grows because only the owning pointer moves. Null is ignored. start empties the list,
// so a product adds its services in registerProductServices, which runs after that.
void Server::registerService (std::unique_ptr<rpcz::service> service)
{
    if (service == nullptr)
        return;
    if (dispatcher != nullptr)
        dispatcher->registerService (service.get());
    services.push_back (std::move (service));
}

void Server::stop()
{
    // Lets start and the destructor call this whether or not the server runs.
    if (! running.load())
        return;

    // Withdrawn first, so that no one finds the instrument while it says it is quitting.
    {
        const std::lock_guard lock (publicationMutex);
        publishedService.reset();
    }

    // Sent while running is still true and the socket still open; publish would drop it later.
    publish ([] {
        auto message = serverNotice();
        message.mutable_server_quitting();
        return message;
    }());

    // Destroying the application ends its workers, so no service method runs past this point.
    application->terminate();
    application.reset();

    stopLegacySampleServer();

    objectPublisher.reset();
    descriptorPublisher.reset();
    undoPublisher.reset(); // detaches itself from every undo manager

    // The heartbeat watches the publish socket's signal: it must end before the socket closes.
    signalThreadShouldExit();
    wakeHeartbeat();
    stopThread (5000);

    running.store (false);
    // publishService takes port 0 to mean that nothing is being served.
    port.store (0);

    closePublishSocket();
}

void Server::closePublishSocket()
{
    // Sending and reading take the same lock, so the socket cannot close in the middle of either.
    const std::lock_guard lock (publishMutex);
    publishSocket.reset();
    publishSocketSignal = -1;
    stopped.store (true);
}

// Can be called from any thread. The notice number is raised under the same lock that covers the
// send, so numbers go out in rising order, and a notice dropped for a subscriber leaves a gap in
// what it receives.
void Server::publish (const ZubiProtocolMessage::ServerPublishMessage& message)
{
    if (! running.load())
        return;

    // The number is appended under the lock as its own field (tag and varint), so that the
    // envelope is still serialized outside it.
    constexpr std::size_t maxNumberBytes = 1 + 10;
    // This also stores the sizes of nested messages, which the serialization below depends on, so
    // the message must not change in between.
    const auto size = message.ByteSizeLong();
    // Small notices need no heap memory: with 11 bytes kept for the number, a message of up to 245
    // bytes fits here and one of 246 goes to the vector.
    std::uint8_t bytes[256];
    std::vector<std::uint8_t> large;
    auto* data = bytes;
    if (size + maxNumberBytes > sizeof (bytes))
    {
        large.resize (size + maxNumberBytes);
        data = large.data();
    }
    message.SerializeWithCachedSizesToArray (data);

    const std::lock_guard lock (publishMutex);
    // Checked under the lock: a publish racing with stop must not reach a closed socket.
    if (publishSocket == nullptr)
        return;

    // A protobuf field may follow an already serialized message. Its tag is the field number
    // shifted left by 3 plus wire type 0, for a varint, and fits the one byte reserved only while
    // the field number is below 16.
    auto* end = data + size;
    *end++ = static_cast<std::uint8_t> ((ZubiProtocolMessage::ServerPublishMessage::kNoticeNumberFieldNumber << 3) | 0);
    // Writes seven bits per byte, lowest first, with the high bit set on all but the last byte:
    // 300 becomes 0xAC, 0x02. A 64-bit number needs at most ten bytes.
    for (auto number = ++lastNoticeNumber; ; number >>= 7)
    {
        if (number < 0x80)
        {
            *end++ = static_cast<std::uint8_t> (number);
            break;
        }
        *end++ = static_cast<std::uint8_t> ((number & 0x7F) | 0x80);
    }
    zmq::message_t frame (data, static_cast<std::size_t> (end - data));

    // A signal can interrupt the send before the frame is taken, so the same frame is tried again.
    // Other errors go to the caller.
    for (;;)
    {
        try
        {
            // A refused send (EAGAIN) drops the notification.
            static_cast<void> (publishSocket->send (frame, zmq::send_flags::none));
            return;
        }
        catch (const zmq::error_t& error)
        {
            if (error.num() != EINTR)
                throw;
        }
    }
}

// The heartbeat: one ping, then a full interval spent handling the publish socket's events. That
// wait ends early only when the thread should exit, and extra pings sent during it do not move the
// next regular one.
void Server::run()
{
    while (! threadShouldExit())
    {
        publishPing();
        servePublishSocketUntil (getMillisecondCounter() + ZubiProtocolMessage::SERVER_HEARTBEAT_INTERVAL_MS);
    }
}

// Both callers run on the heartbeat thread. publish throws on ZeroMQ errors other than an
// interruption, so they have to be caught here.
void Server::publishPing()
{
    auto ping = serverNotice();
    ping.mutable_server_ping();

    try
    {
        publish (ping);
    }
    catch (const std::exception& error)
    {
        // Clients drop a server whose pings stop: keep beating.
        std::fprintf (stderr, "Server ping failed: %s\n", error.what());
    }
}

void Server::servePublishSocketUntil (std::int64_t deadlineMs)
{
    // A publish socket only tears down a departed subscriber's pipes while it handles its
    // commands, which it otherwise does only when it sends. Between pings, each closing
    // connection would keep its buffers until several pings later, so memory would grow with
    // the rate of reconnections: handle the commands as they come.
    for (auto remaining = deadlineMs - getMillisecondCounter(); remaining > 0 && ! threadShouldExit(); remaining = deadlineMs - getMillisecondCounter())
    {
        pollfd signals[] = { { wakeSignal, POLLIN, 0 }, { publishSocketSignal, POLLIN, 0 } };
        // Without a publish socket only the wake signal is watched.
        const auto numSignals = publishSocketSignal >= 0 ? 2 : 1;
        const auto ready = ::poll (signals, numSignals, static_cast<int> (remaining));

        if (ready < 0 && errno != EINTR)
        {
            std::fprintf (stderr, "Server heartbeat cannot wait: %s\n", std::strerror (errno));
            // An error that persists would otherwise make this loop spin. The sleep is at most 100
            // ms, so a request to exit is still noticed soon.
            Thread::sleep (static_cast<std::int32_t> (std::min<std::int64_t> (remaining, 100)));
            continue;
        }

        // Time ran out or a signal interrupted the wait. The loop works out the remaining time
        // afresh, so interruptions do not lengthen it.
        if (ready <= 0)
            continue;

        // The signal stays readable until it is read; left pending, it would make each later poll
        // return at once.
        if ((signals[0].revents & POLLIN) != 0)
            drainWake();

        if (numSignals > 1 && signals[1].revents != 0)
        {
            std::string failure;
            bool subscribed = false;
            {
                // The descriptor only says that something may have changed. Asking for the
                // socket's events is what makes ZeroMQ handle its pending commands, and reading
                // goes on until no input is left, because what remained might not signal again.
                const std::lock_guard lock (publishMutex);
                try
                {
                    // Subscriptions (first byte 1) and their ends (0) wait to be read.
                    while (publishSocket != nullptr && (publishSocket->get (zmq::sockopt::events) & ZMQ_POLLIN) != 0)
                    {
                        zmq::message_t subscription;
                        if (! publishSocket->recv (subscription, zmq::recv_flags::dontwait))
                            break;
                        subscribed = subscribed || (subscription.size() > 0 && *static_cast<const std::uint8_t*> (subscription.data()) == 1);
                    }
                }
                catch (const zmq::error_t& error)
                {
                    failure = error.what();
                }
            }
            // Written without the publish lock, which calls need.
            if (! failure.empty())
                std::fprintf (stderr, "Server publish socket: %s\n", failure.c_str());
            // Sent after the lock is released, since publish takes it itself. One ping answers all
            // subscriptions read in this pass.
            if (subscribed)
                publishPing();
        }
    }
}

// The signal is a counter, so a wake that comes before the heartbeat reaches poll is not lost:
// that poll returns at once.
void Server::wakeHeartbeat() noexcept
{
    const std::uint64_t one = 1;
    if (wakeSignal >= 0)
        static_cast<void> (::write (wakeSignal, &one, sizeof (one)));
}

void Server::drainWake() noexcept
{
    // One read takes the whole count and sets it back to 0, so several wakes are cleared together.
    std::uint64_t count = 0;
    if (wakeSignal >= 0)
        static_cast<void> (::read (wakeSignal, &count, sizeof (count)));
}

//==============================================================================
std::int32_t Server::addClient (const std::string& clientName, const std::string& clientVersion, std::string& rejectionReason)
{
    // Decided before clientMutex is taken, so the product's answer does not hold up other clients.
    // An id of 0 means refusal.
    if (! admitClient (clientName, clientVersion, rejectionReason))
        return 0;

    const auto peer = getCallingPeer();
    std::uint16_t id = 0;
    std::int32_t count = 0;
    {
        const std::lock_guard lock (clientMutex);

        // A call without a peer skips the lookup, so it gets a new id each time and cannot be
        // found by connection later.
        if (! peer.empty())
        {
            // A connection that asks again gets the id it already holds and is not counted twice.
            if (const auto held = clientIdByPeer.find (peer); held != clientIdByPeer.end())
                return held->second;

            // Checked under the lock: a closing noticed after this finds the admission to end.
            if (! ServiceDispatcher::isCallingPeerConnected())
            {
                rejectionReason = "Client disconnected";
                return 0;
            }
        }

        // Ids are 16 bits: skip 0 (refusal) and ids still held when the counter wraps.
        for (std::int32_t attempts = 0; attempts < 65536 && id == 0; ++attempts)
        {
            // The tries cover each 16-bit value once, so finding none means that all ids from 1 to
            // 65535 are held.
            const auto candidate = nextClientId++;
            if (candidate != 0 && admittedClients.count (candidate) == 0)
                id = candidate;
        }

        if (id == 0)
        {
            rejectionReason = "Too many clients";
            return 0;
        }

        // Both maps and the count change under one lock, so they agree for whoever takes it next.
        admittedClients[id] = { peer, clientName };
        if (! peer.empty())
            clientIdByPeer[peer] = id;
        count = ++numConnectedClients;
    }
    // Printed after the lock is released, so slow output does not hold up other admissions.
    printClientCount (count);
    return id;
}

bool Server::removeClient (std::int32_t clientId)
{
    std::int32_t count = 0;
    {
        const std::lock_guard lock (clientMutex);

        // Checked before the value is narrowed, which keeps only the low 16 bits: 65537 would
        // become 1 and name a different client.
        if (clientId <= 0 || clientId > 65535)
            return false;

        const auto found = admittedClients.find (static_cast<std::uint16_t> (clientId));
        // A connection can end only its own admission; an id held by another gives false just as
        // an unknown one does.
        if (found == admittedClients.end() || found->second.peer != getCallingPeer())
            return false;

        // This entry goes first because its key is read from the entry erased next.
        clientIdByPeer.erase (found->second.peer);
        admittedClients.erase (found);
        count = --numConnectedClients;
    }
    printClientCount (count);
    // Called without clientMutex, so a listener can ask for the number of clients.
    notifyListeners ([clientId] (ServerListener& listener) { listener.serverClientEnded (clientId); });
    return true;
}

// Ends the admission of a connection that has gone. If the client had already removed itself, the
// peer is no longer listed and nothing happens, so listeners hear of each end once.
void Server::endClientOf (const std::string& peer)
{
    std::int32_t count = 0;
    std::int32_t clientId = 0;
    {
        const std::lock_guard lock (clientMutex);
        const auto held = clientIdByPeer.find (peer);
        if (held == clientIdByPeer.end())
            return;
        // Copied out because the entry it comes from is erased below.
        clientId = held->second;
        admittedClients.erase (held->second);
        clientIdByPeer.erase (held);
        count = --numConnectedClients;
    }
    printClientCount (count);
    notifyListeners ([clientId] (ServerListener& listener) { listener.serverClientEnded (clientId); });
}

void Server::printClientCount (std::int32_t count)
{
    std::printf ("Server::numConnectedClients = %d\n", count);
    // Output to a pipe is collected in blocks, so without this the line could appear much later.
    std::fflush (stdout);
}

std::int32_t Server::getNumConnectedClients() const
{
    const std::lock_guard lock (clientMutex);
    return numConnectedClients;
}

// Gives 0, which is never handed out as an id, when the connection has no admission or the call
// has no peer.
std::int32_t Server::getCallingClientId() const
{
    const auto peer = getCallingPeer();
    const std::lock_guard lock (clientMutex);
    const auto held = clientIdByPeer.find (peer);
    return held != clientIdByPeer.end() ? held->second : 0;
}

bool Server::isPeerAdmitted (const std::string& peer) const
{
    const std::lock_guard lock (clientMutex);
    return clientIdByPeer.count (peer) != 0;
}

std::string Server::getCallingPeer()
{
    return ServiceDispatcher::getCallingPeer();
}

bool Server::isSynthUnavailable() const
{
    // One failing condition is enough. The engine is tested for null first because the tests after
    // it use it, and the synth also counts as unavailable until synthStarted has run.
    auto* engine = context.getEngine();
    return engine == nullptr || ! engine->hasBegunProcessing() || engine->isStopping()
        || ! context.getAudioThreadRegistry().isRunning() || ! synthRunning.load();
}

//==============================================================================
template <typename Notify>
void Server::notifyListeners (Notify&& notify)
{
    listeners.call (notify);
}

void Server::addServerListener (ServerListener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

// Gives 1 or 0, not a tally.
std::int32_t Server::countServerListener (const ServerListener* listener)
{
    return listeners.contains (listener) ? 1 : 0;
}

void Server::removeServerListener (ServerListener* listener)
{
    listeners.remove (listener);
}

// Only passes the request on to the listeners; it does not stop the server itself.
void Server::quit()
{
    notifyListeners ([] (ServerListener& listener) { listener.serverQuitRequested(); });
}

void Server::preloadCompleted()
{
    notifyListeners ([] (ServerListener& listener) { listener.serverPreloadCompleted(); });
}

void Server::synthStarted()
{
    // Set before anyone is told, so a listener or client that reacts by asking isSynthUnavailable
    // sees the new state.
    synthRunning.store (true);
    notifyListeners ([] (ServerListener& listener) { listener.serverSynthRunning(); });

    auto message = serverNotice();
    message.mutable_synth_running_changed()->set_running (true);
    publish (message);
}

//==============================================================================
void Server::setServerName (const std::string& name)
{
    {
        // The lock ends with this block because publishService takes it again. A server that is
        // not announced stays so, and the requested name is compared because the announced one may
        // differ from it.
        const std::lock_guard lock (publicationMutex);
        if (publishedService == nullptr || publishedService->getRequestedName() == name)
            return;
    }
    publishService (name);
}

std::string Server::getPublishedServiceName() const
{
    const std::lock_guard lock (publicationMutex);
    return publishedService != nullptr ? publishedService->getAnnouncedName() : std::string();
}

bool Server::waitUntilAnnounced (std::chrono::milliseconds timeout) const
{
    // Held during the wait, so the announcement cannot be replaced meanwhile; renaming and
    // stopping wait for it. With nothing announced there is nothing to wait for, and the answer is
    // true.
    const std::lock_guard lock (publicationMutex);
    return publishedService == nullptr || publishedService->waitUntilAnnounced (timeout);
}

void Server::publishService (const std::string& name)
{
    const auto rpcPort = port.load();
    if (rpcPort == 0 || serviceType.empty())
        return;

    const std::lock_guard lock (publicationMutex);
    // The earlier registration is withdrawn before the new one starts.
    publishedService.reset();
    publishedService = std::make_unique<ServiceAnnouncement> (serviceType, name, static_cast<std::uint16_t> (rpcPort));
}

bool Server::openLegacySampleServer() { return context.openLegacySampleServer(); }

void Server::stopLegacySampleServer() { context.closeLegacySampleServer(); }

//==============================================================================
Object* Server::getObjectById (std::int64_t objectId)
{
    auto* map = CurrentObjectMap::getInstance();
    if (map == nullptr)
        return nullptr;

    // Finding and marking happen under one lock, so the object cannot leave the map in between.
    // The result is a bare pointer; findObjectById returns a counted reference instead.
    CurrentObjectMap::ScopedLock lock (*map);
    auto* object = map->find (objectId);
    if (object != nullptr)
        object->markPublished();
    return object;
}

// A resolver is passed when many paths are looked up in a row; without one the path is resolved by
// itself.
Object* Server::lookUpObjectByPath (const std::string& path, ObjectPathResolver* resolver)
{
    auto* object = resolver != nullptr ? resolver->resolve (*this, path) : getObjectByPath (path);
    if (object == nullptr)
        return nullptr;

    // Keeps the target while it is marked. It ends on return, so the caller gets a bare pointer.
    auto reference = object->getReference();
    auto* target = reference.get();
    if (target != nullptr)
        target->markPublished();
    return target;
}

ObjectReference<Object> Server::findObjectById (std::int64_t objectId)
{
    auto* map = CurrentObjectMap::getInstance();
    if (map == nullptr)
        return {};

    // Held until the counted reference exists, so the object cannot go away between lookup and
    // count. getObjectById takes the lock again, so it has to allow nesting.
    CurrentObjectMap::ScopedLock lock (*map);
    return ObjectReference<Object> (getObjectById (objectId));
}

ObjectReference<Object> Server::findObjectByPath (const std::string& fullPath)
{
    return ObjectReference<Object> (lookUpObjectByPath (fullPath));
}

void Server::findObjectsByPaths (const std::vector<std::string>& paths, std::vector<ObjectReference<Object>>& objects)
{
    auto* map = CurrentObjectMap::getInstance();
    if (map == nullptr)
        return;

    // One lock covers all paths, so they are looked up in the same state of the map. A path that
    // names nothing adds a null reference, which keeps results and paths in step.
    CurrentObjectMap::ScopedLock lock (*map);
    ObjectPathResolver resolver;
    for (const auto& path : paths)
        objects.emplace_back (lookUpObjectByPath (path, &resolver));
}

void Server::collectObjectsBelowPath (const std::string& path, std::vector<ObjectReference<Object>>& objects)
{
    auto* map = CurrentObjectMap::getInstance();
    if (map == nullptr)
        return;

    // Held until each object of the subtree has its counted reference. A path that names nothing
    // adds no entries.
    CurrentObjectMap::ScopedLock lock (*map);
    if (auto* start = lookUpObjectByPath (path))
        appendSubtree (*start, objects);
}

void Server::collectModulatedValues (const ZubiProtocolMessage::GetModulatedValuesAndSourcesRequest& request,
                                     ZubiProtocolMessage::GetModulatedValuesAndSourcesResponse& response)
{
    response.clear_object_value();
    response.clear_mod_source_value();
    // Values come from the performance sounding in the engine; without one both lists stay empty.
    if (! context.hasLivePerformance())
        return;

    // A path that gives neither an id nor a text yields a null reference, as an unknown object
    // does.
    const auto resolve = [this] (const ZubiProtocolMessage::ObjectPath& path) {
        switch (path.object_path_type_case())
        {
            case ZubiProtocolMessage::ObjectPath::kId: return findObjectById (path.id());
            case ZubiProtocolMessage::ObjectPath::kPath: return findObjectByPath (path.path());
            default: return ObjectReference<Object>();
        }
    };

    for (const auto& path : request.object_path())
    {
        const auto object = resolve (path);
        // An unknown object still gets an entry, so value k belongs to path k: if the first of two
        // is unknown, the list is 0.0 and then the second's position.
        response.add_object_value (object != nullptr ? context.getSoundingControlPosition (*object) : 0.0f);
    }

    for (const auto& specifier : request.mod_source_specifier())
    {
        // A specifier without a reference path also counts as 0.0 and keeps its place in the list.
        const auto object = specifier.has_reference_path() ? resolve (specifier.reference_path()) : ObjectReference<Object>();
        response.add_mod_source_value (object != nullptr ? context.getSoundingSourceValue (*object, specifier.mod_source()) : 0.0f);
    }
}

FileSystemBase* Server::getFileSystem()
{
    return FileSystem::getInstance();
}

SoundLibraryBase* Server::getSoundLibrary()
{
    return SoundLibrary::getInstanceIfCreated();
}

std::string Server::getProductName()
{
    // This getter and the three below look the product up on each call and give an empty text
    // while there is none.
    auto* product = FrameworkProduct::getInstance();
    return product != nullptr ? product->getProductName() : std::string();
}

std::string Server::getProductNameCode()
{
    auto* product = FrameworkProduct::getInstance();
    return product != nullptr ? product->getProductNameCode() : std::string();
}

std::string Server::getProductVersion()
{
    auto* product = FrameworkProduct::getInstance();
    return product != nullptr ? product->getProductVersion() : std::string();
}

std::string Server::getSystemArchitecture()
{
    auto* product = FrameworkProduct::getInstance();
    return product != nullptr ? product->getSystemArchitecture() : std::string();
}
} // namespace Corvane
