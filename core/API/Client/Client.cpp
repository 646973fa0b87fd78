/*
 * Keeps one client's connection to a server: blocking requests go out through stubs that share one
 * rpcz channel, while notices come in on a ZeroMQ subscriber socket. connect() identifies the
 * server, has itself admitted with Add and then starts the thread, whose run() repeats
 * threadStep() until the session ends. A step reads at most one notice, brings the proxy directory
 * up to date and passes the notice to the listeners registered for its object. endSession() undoes
 * the session, either on the client thread when the server has gone or on the caller's thread once
 * the client thread was joined. checkpoint() ties both channels together: it requests a marker and
 * waits until that marker comes through the notice stream.
 */
#include "API/Client/Client.h"

#include "API/Client/BlockingCall.h"
#include "API/Client/RemoteEventManager.h"
#include "API/Client/RemoteFileSystem.h"
#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteParameterDescriptor.h"
#include "API/Client/RemotePerformanceMixerFeedback.h"
#include "API/Client/ServerMessageListener.h"
#include "API/Client/RemoteSoundLibrary.h"
#include "API/Client/SignalEvent.h"
#include "API/ZeroMQ/ZmqContext.h"
#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/EventMessages.rpcz.h"
#include "API/Message/FileSystemMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "API/Message/ServerMessages.pb.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "API/Message/UndoMessages.rpcz.h"
#include "Thread/TimeCounters.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"

#include <Poco/Net/DNS.h>
#include <Poco/Net/HostEntry.h>
#include <netdb.h>
#include <zmq.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace Corvane
{
namespace
{
// Upper bound for the farewell request in endSession(), so that a server that no longer answers
// holds up a disconnect by about half a second.
constexpr std::int32_t removeDeadlineMs = 500;
constexpr long pollPeriodMs = 1000;
// Together with pollPeriodMs this is the silence limit: three polls of 1000 ms without a notice,
// about 3 s, and threadStep() ends the session.
constexpr std::int32_t emptyPollsBeforeSilence = 3;
// Catches a server whose other notices still flow but whose pings have stopped; plain silence is
// caught much earlier by the empty polls.
constexpr double secondsWithoutPing = 20.0;
constexpr double firstSynthQuestionWaitMs = 250.0;
constexpr double longestSynthQuestionWaitMs = 8000.0;

using ZubiProtocolMessage::ServerPublishMessage;

/** Closes a socket, answering nothing when it is already gone. */
void closeSocket (std::unique_ptr<zmq::socket_t>& socket)
{
    if (socket != nullptr)
    {
        socket->close();
        socket.reset();
    }
}
} // namespace

//==============================================================================
void Client::ConnectionListener::clientConnected (Client&) {}
// Comes first in endSession(), while the client id, the proxies and the sockets are still in
// place.
void Client::ConnectionListener::clientAboutToDisconnect (Client&) {}
void Client::ConnectionListener::clientDisconnected (Client&) {}
// Called on the client thread, unlike clientConnected(), which runs on the thread that called
// connect().
void Client::ConnectionListener::synthRunningChanged (Client&) {}

//==============================================================================
Client::Client()
    : Thread ("Client"),
      eventManager (std::make_unique<RemoteEventManager> (*this)),
      remoteFileSystem (std::make_unique<RemoteFileSystem> (*this)),
      receiveBuffer (std::make_unique<zmq::message_t>()),
      threadFinished (std::make_unique<SignalEvent> (false)),
      lastPingTime (getMillisecondCounterHiRes())
{
    // The application uses the same ZeroMQ context as the sockets made in connect(): an inproc
    // endpoint can only be reached from within the context it was bound in.
    rpcz::application::options options;
    options.worker_threads = 3;
    options.zeromq_context = &API::ZmqContext::get();
    options.zeromq_io_threads = 1;
    rpcApplication = std::make_unique<rpcz::application> (options);
}

Client::~Client()
{
    // Joins the client thread first, because its steps use the stubs and the sockets that are torn
    // down below.
    shutDown();
    rpcApplication->terminate();

    // Stubs, then their channel, then the application that carries it.
    fileSystemService.reset();
    soundLibraryService.reset();
    eventService.reset();
    undoService.reset();
    descriptorService.reset();
    objectService.reset();
    clientService.reset();
    requestChannel.reset();
    rpcApplication.reset();

    mixerFeedback.reset();
    soundLibrary.reset();
    runDeletionQueue();
}

//==============================================================================
std::int32_t Client::connectTo (const std::string& clientName, const std::string& clientVersion, const std::string& host,
                                std::int32_t port, const std::string& requiredProductName)
{
    std::string requestAddress;
    std::string publishAddress;

    if (host == "inproc")
    {
        requestAddress = "inproc://" + std::to_string (port);
        publishAddress = "inproc://" + std::to_string (port + 1);
    }
    else
    {
        // An empty host is reported by an exception, not by a result code; the back() below also
        // relies on the text not being empty.
        if (host.empty())
            throw std::out_of_range ("Client::connectTo: empty host");

        std::string hostText = host;

        // Drops the root dot of a fully qualified name, so "studio.local." is looked up as
        // "studio.local".
        if (hostText.back() == '.')
            hostText.pop_back();

        try
        {
            const auto entry = Poco::Net::DNS::hostByName (hostText, AI_CANONNAME | AI_ADDRCONFIG);

            // Takes the first address of the answer. Without a usable one the host text stays as
            // it is and is left to ZeroMQ to resolve; only a lookup that throws gives
            // hostNotResolved.
            if (! entry.addresses().empty())
                if (auto text = entry.addresses().front().toString(); ! text.empty())
                    hostText = text;
        }
        catch (const std::exception&)
        {
            return hostNotResolved;
        }

        if (hostText == "::1")
            hostText = "localhost";

        requestAddress = "tcp://" + hostText + ":" + std::to_string (port);
        publishAddress = "tcp://" + hostText + ":" + std::to_string (port + 1);
    }

    return connect (clientName, clientVersion, requestAddress, publishAddress, requiredProductName);
}

// Returns connected or the code of the step that failed. After a failure no thread runs, the
// sockets are closed and disconnected stays true, so the call can simply be repeated.
std::int32_t Client::connect (const std::string& clientName, const std::string& clientVersion, const std::string& requestAddress,
                              const std::string& publishAddress, const std::string& requiredProductName)
{
    {
        // The name and version are kept beyond this call, because askWhetherTheSynthRuns() sends
        // them again later.
        const std::lock_guard<std::mutex> lock (identityMutex);
        name = clientName;
        version = clientVersion;
        rejectionReason.clear();
        requestEndpoint = requestAddress;
    }

    // A new connection replaces the running one: its thread and sockets go first.
    if (! disconnected.load())
        disconnect();

    // Must come after disconnect(), since endSession() clears the endpoint of the session it ends.
    publishEndpoint = publishAddress;

    auto& context = API::ZmqContext::get();
    closeSocket (connectionEvents);
    closeSocket (subscriber);
    closeSocket (wakeSocket);
    subscriber = std::make_unique<zmq::socket_t> (context, zmq::socket_type::sub);
    wakeSocket = std::make_unique<zmq::socket_t> (context, zmq::socket_type::pair);
    // Zero means no limit: while the client thread is busy, notices queue up in memory instead of
    // being dropped on this side. It is set before connect(), as it only applies to connections
    // made afterwards.
    subscriber->set (zmq::sockopt::rcvhwm, 0);
    // State of the previous session is wiped, since the new server counts its notices by itself.
    // With lastNoticeNumber at 0 the first numbered notice is not taken for a gap, and a next
    // question time of 0 lets the first synth question go out at once.
    emptyPollCount = 0;
    lastNoticeNumber = 0;
    noticesMissing = false;
    lastPingTime = getMillisecondCounterHiRes();
    subscriptionCarried = false;
    synthStateNotified = false;
    nextSynthQuestionTime = 0.0;
    synthQuestionWaitMs = firstSynthQuestionWaitMs;

    // Numbered per attempt across the process: an in-process name is released asynchronously after
    // its socket closed, and a new client may live at the address of one just deleted.
    static std::atomic<std::uint32_t> connectAttempts { 0 };
    char endpoint[64];
    std::snprintf (endpoint, sizeof (endpoint), "inproc://%p:%u", static_cast<void*> (this), ++connectAttempts);
    {
        const std::lock_guard<std::mutex> lock (identityMutex);
        wakeEndpoint = endpoint;
    }
    // Bound before the thread exists, so that wakeClientThread() has something to connect to from
    // the first step on.
    wakeSocket->bind (wakeEndpoint);
    subscriber->set (zmq::sockopt::linger, 0);
    wakeSocket->set (zmq::sockopt::linger, 0);
    subscriber->set (zmq::sockopt::ipv6, 1);

    // The notification connection dropping tells at once that the instrument went: one killed
    // and started again within the silence would otherwise pass for the one still connected.
    const auto eventsEndpoint = wakeEndpoint + "-events";
    // The monitor is set up before the subscriber connects, so that no drop goes unseen. If it
    // can't be set up, connectionEvents stays null and threadStep() polls two sockets instead of
    // three; a lost server is then noticed by silence.
    if (zmq_socket_monitor (subscriber->handle(), eventsEndpoint.c_str(), ZMQ_EVENT_DISCONNECTED) == 0)
    {
        connectionEvents = std::make_unique<zmq::socket_t> (context, zmq::socket_type::pair);
        connectionEvents->set (zmq::sockopt::linger, 0);
        connectionEvents->connect (eventsEndpoint);
    }

    try
    {
        subscriber->connect (publishEndpoint);
    }
    catch (const zmq::error_t&)
    {
        // Nothing has been asked of the server yet, so giving back the sockets is enough.
        wakeSocket->unbind (wakeEndpoint);
        closeSocket (connectionEvents);
        closeSocket (subscriber);
        closeSocket (wakeSocket);
        return publishConnectFailed;
    }

    // Subscribed before Add is sent, which gives the subscription a head start; it still reaches
    // the server on its own time, which is why subscriptionCarried exists.
    subscriber->set (zmq::sockopt::subscribe, "");

    // One connection carries every service: the server admits a connection, not a stub, with
    // Add. The previous stubs go before the channel they used.
    fileSystemService.reset();
    soundLibraryService.reset();
    eventService.reset();
    undoService.reset();
    descriptorService.reset();
    objectService.reset();
    clientService.reset();
    // The product's stubs use the old channel as well, so they have to go before the next line
    // replaces it.
    destroyProductStubs();
    requestChannel.reset (rpcApplication->create_rpc_channel (requestAddress));
    // The stubs only borrow this pointer; requestChannel owns the channel and must outlive them.
    auto* channel = requestChannel.get();
    clientService = std::make_unique<ZubiProtocolMessage::ClientService_Stub> (channel, false);
    objectService = std::make_unique<ZubiProtocolMessage::ObjectService_Stub> (channel, false);
    descriptorService = std::make_unique<ZubiProtocolMessage::ParameterDescriptorService_Stub> (channel, false);
    undoService = std::make_unique<ZubiProtocolMessage::UndoService_Stub> (channel, false);
    eventService = std::make_unique<ZubiProtocolMessage::EventService_Stub> (channel, false);
    soundLibraryService = std::make_unique<ZubiProtocolMessage::SoundLibraryService_Stub> (channel, false);
    fileSystemService = std::make_unique<ZubiProtocolMessage::FileSystemService_Stub> (channel, false);
    createProductStubs();

    clientId.store (0);
    // Identification comes before admission, so a server with the wrong API or product is never
    // asked to add this client.
    auto code = identifyServer (requiredProductName);

    if (code == connected)
    {
        ZubiProtocolMessage::ClientAddRequest request;
        request.set_client_name (clientName);
        request.set_client_version (clientVersion);
        ZubiProtocolMessage::ClientAddResponse response;

        try
        {
            clientService->Add (request, &response, defaultDeadline.load());

            if (response.result() != ZubiProtocolMessage::RESULT_OK)
            {
                code = addFailed;
            }
            else
            {
                // A good result alone does not mean admission: with client_id 0 the server
                // refused, the code becomes addFailed and getRejectionReason() returns the reason
                // stored here.
                clientId.store (response.client_id());
                {
                    const std::lock_guard<std::mutex> lock (identityMutex);
                    rejectionReason = response.rejection_reason();
                }
                synthRunning.store (! response.synth_is_unavailable());
                code = response.client_id() < 1 ? addFailed : connected;
            }
        }
        catch (const std::exception&)
        {
            code = addFailed;
        }
    }

    // The listeners hear nothing of a failed attempt, as clientConnected() is only sent further
    // down. The stubs and their channel stay until the next connect() or the destructor.
    if (code != connected)
    {
        subscriber->disconnect (publishEndpoint);
        wakeSocket->unbind (wakeEndpoint);
        closeSocket (connectionEvents);
        closeSocket (subscriber);
        closeSocket (wakeSocket);
        clientId.store (-1);
        return code;
    }

    // Counts successful connections only; a failed attempt has returned above.
    sessionNumber.fetch_add (1);
    {
        // directoryMutex is taken before listenerMutex, the same order as in endSession();
        // reversing it in one place could deadlock. Clearing sessionClosed lets
        // addServerMessageListener() accept entries again.
        const std::lock_guard<std::recursive_mutex> directoryLock (directoryMutex);
        const std::lock_guard<std::mutex> lock (listenerMutex);
        sessionClosed = false;
    }
    // Must precede startThread(): threadStep() returns false at once while this is true, and the
    // new thread would end immediately.
    disconnected.store (false);
    threadFinished->reset();
    {
        // Before the thread starts: the thread drops it when the server goes.
        auto feedback = shareProxy (new RemotePerformanceMixerFeedback (*this));
        // The lock covers only the assignment; the proxy is built before it is taken, so its
        // constructor doesn't run under this mutex.
        const std::lock_guard<std::mutex> lock (mixerFeedbackMutex);
        mixerFeedback = std::move (feedback);
    }
    {
        auto library = shareProxy (new RemoteSoundLibrary (*this));
        const std::lock_guard<std::mutex> lock (soundLibraryMutex);
        soundLibrary = std::move (library);
    }
    startThread (5);

    // The thread already runs here, so notices may be handled while these callbacks are still
    // going on.
    for (auto* listener : copyConnectionListeners())
        listener->clientConnected (*this);

    return connected;
}

// Asks the server who it is and stores the answer for the getters. Any failure of the call itself,
// including a missing stub or an expired deadline, comes back as identifyFailed.
std::int32_t Client::identifyServer (const std::string& requiredProductName)
{
    ZubiProtocolMessage::ClientIdentifyServerRequest request;
    ZubiProtocolMessage::ClientIdentifyServerResponse response;

    try
    {
        if (clientService == nullptr)
            return identifyFailed;

        clientService->IdentifyServer (request, &response, defaultDeadline.load());
    }
    catch (const std::exception&)
    {
        return identifyFailed;
    }

    if (response.result() != ZubiProtocolMessage::RESULT_OK)
        return identifyFailed;

    // Both have to match exactly; a newer API version is refused just like an older one.
    if (response.api_name() != getExpectedApiName() || response.api_version() != getExpectedApiVersion())
        return wrongApi;

    {
        // Stored before the product is compared, so after wrongProduct the getters still describe
        // the server that was turned down.
        const std::lock_guard<std::mutex> lock (identityMutex);
        productName = response.product_name();
        productNameCode = response.product_name_code();
        productVersion = response.product_version();
        uniqueSystemId = response.unique_system_id();
        systemArchitecture = response.system_architecture();
    }

    // An empty requirement accepts whatever product answers.
    if (! requiredProductName.empty() && requiredProductName != response.product_name())
        return wrongProduct;

    return connected;
}

// Ends the poll in threadStep() at once instead of after up to a second, by sending one byte from
// a socket made just for this. The byte's value doesn't matter, since only its arrival is looked
// at.
void Client::wakeClientThread()
{
    std::string endpoint;
    {
        const std::lock_guard<std::mutex> lock (identityMutex);
        endpoint = wakeEndpoint;
    }

    // Empty before the first connection and after endSession(): there is no thread to wake.
    if (endpoint.empty())
        return;

    zmq::socket_t waker (API::ZmqContext::get(), zmq::socket_type::pair);
    waker.set (zmq::sockopt::linger, 0);
    waker.connect (endpoint);

    for (;;)
    {
        try
        {
            const char byte = 0;
            waker.send (zmq::const_buffer (&byte, 1), zmq::send_flags::dontwait);
            break; // a send that would block counts as sent
        }
        catch (const zmq::error_t& e)
        {
            // A signal interrupted the send, so it is tried again; any other error goes to the
            // caller.
            if (e.num() != EINTR)
                throw;
        }
    }

    waker.close();
}

// Must not be called on the client thread: waitForClientThread() waits for run() to finish, and
// run() could not finish while waiting for itself.
void Client::disconnect()
{
    if (disconnected.load())
        return;

    wakeClientThread();
    // The thread has to be gone before endSession() runs here, because a ZeroMQ socket may not be
    // used by two threads at once.
    waitForClientThread();

    // The thread may have ended the session itself (the server quit) meanwhile.
    if (! disconnected.load())
        endSession (false);
}

std::shared_ptr<RemotePerformanceMixerFeedback> Client::getMixerFeedback() const
{
    const std::lock_guard<std::mutex> lock (mixerFeedbackMutex);
    return mixerFeedback;
}

// Like disconnect(), but it also joins the thread when the session is already over. After the
// server quit, disconnected is true while the thread may still be on its way out of run().
void Client::shutDown()
{
    if (! disconnected.load())
    {
        wakeClientThread();
        waitForClientThread();

        if (! disconnected.load())
            endSession (false);
    }

    stopThread (-1);
}

void Client::waitForClientThread()
{
    // The wake byte ends the loop; joining also covers a run that ended before the wait began,
    // whose finished signal would otherwise be taken for the next run's.
    if (isThreadRunning())
        threadFinished->wait (-1);

    // Joins the thread even if it was no longer running when the check above was made.
    stopThread (-1);
    threadFinished->reset();
}

// Runs either on the client thread or after it was joined, as the sockets belong to that thread
// while it lives.
void Client::closeSockets (bool disconnectFirst)
{
    // Closing ends the endpoints as well; a failed disconnect must not keep the sockets open
    // (on the client thread it would end the process).
    if (disconnectFirst)
    {
        try
        {
            if (subscriber != nullptr && ! publishEndpoint.empty())
                subscriber->disconnect (publishEndpoint);

            if (wakeSocket != nullptr && ! wakeEndpoint.empty())
                wakeSocket->unbind (wakeEndpoint);
        }
        catch (const zmq::error_t&)
        {
        }
    }

    closeSocket (connectionEvents);
    closeSocket (subscriber);
    closeSocket (wakeSocket);
}

// Takes the session apart in a fixed order: listeners are warned, feedback and sound library
// dropped, the server told, sockets closed, the directory emptied, and links cut last. With
// serverGone the farewell is left out, as nobody would answer it.
void Client::endSession (bool serverGone)
{
    for (auto* listener : copyConnectionListeners())
        listener->clientAboutToDisconnect (*this);

    {
        const std::lock_guard<std::mutex> lock (mixerFeedbackMutex);
        mixerFeedback.reset();
    }
    {
        // Swapped out under the lock and failed outside it, so that threads asking for the library
        // meanwhile get null at once rather than waiting for failPendingCalls().
        std::shared_ptr<RemoteSoundLibrary> library;
        {
            const std::lock_guard<std::mutex> lock (soundLibraryMutex);
            library.swap (soundLibrary);
        }
        if (library != nullptr)
            library->failPendingCalls();
    }
    runDeletionQueue();

    if (! serverGone)
    {
        // Stops the flow of notices before the client signs off.
        subscriber->set (zmq::sockopt::unsubscribe, "");

        ZubiProtocolMessage::ClientRemoveRequest request;
        request.set_client_id (clientId.load());
        ZubiProtocolMessage::ClientRemoveResponse response;

        try
        {
            // The answer is not looked at and an error is swallowed: the session ends here whether
            // or not the server heard of it.
            clientService->Remove (request, &response, removeDeadlineMs);
        }
        catch (const std::exception&)
        {
        }
    }

    clientId.store (-1);
    closeSockets (true);
    {
        // Only after closeSockets(), which reads both endpoints. The empty wakeEndpoint makes a
        // late wakeClientThread() return without connecting anywhere.
        const std::lock_guard<std::mutex> lock (identityMutex);
        publishEndpoint.clear();
        wakeEndpoint.clear();
    }

    // Holds one reference per proxy beyond the locked block, so that releaseLinks() runs without
    // these mutexes. tryAddReference() has already counted it, hence the false handed over with
    // the proxy; a proxy that refuses is left out.
    std::vector<ObjectReference<RemoteObject>> linkedProxies;
    {
        const std::lock_guard<std::recursive_mutex> directoryLock (directoryMutex);
        {
            const std::lock_guard<std::mutex> lock (listenerMutex);
            // From here until the next successful connect() new listeners are turned away, so
            // nothing registered during the teardown leaks into the next session.
            sessionClosed = true;

            // Inside a dispatch (a callback's checkpoint met the end of the session) the outer
            // dispatch still walks its sequence: only clear the slots, compaction follows.
            if (dispatchDepth == 0)
            {
                listenerMap.clear();
                pendingCompaction.clear();
            }
            else
            {
                for (auto& [id, sequence] : listenerMap)
                {
                    std::fill (sequence.begin(), sequence.end(), nullptr);
                    pendingCompaction.insert (id);
                }
            }
        }

        // Held here so that none goes while its links are cut below.
        for (auto& [id, proxy] : objectsById)
            if (proxy != nullptr && proxy->tryAddReference())
                linkedProxies.emplace_back (proxy, false);

        objectsById.clear();
        objectsByAncestor.clear();
        registrations.clear();
        objectsByPath.clear();

        const std::lock_guard<std::mutex> descriptorLock (descriptorMutex);
        descriptorCache.clear();
        // The waiters are dropped without a signal. A checkpoint() on another thread holds its own
        // reference to its event and returns false when its timeout runs out.
        const std::lock_guard<std::mutex> checkpointLock (checkpointMutex);
        checkpointWaiters.clear();

        // Set before the callbacks, so that isConnectedWithSocket() already answers false in them.
        // They run with directoryMutex, descriptorMutex and checkpointMutex held; the last two are
        // not recursive, so a listener must not call checkpoint() from here.
        disconnected.store (true);

        for (auto* listener : copyConnectionListeners())
            listener->clientDisconnected (*this);
    }

    // Proxies released during the teardown: the client thread no longer runs, so they go now
    // (or, when a callback's checkpoint met the end of the session, once its dispatch is through).
    runDeletionQueue();

    // Parents and children that were both fetched hold each other: free them now.
    for (auto& proxy : linkedProxies)
        proxy->releaseLinks();
    linkedProxies.clear();
}

void Client::addConnectionListener (ConnectionListener* listener)
{
    const std::lock_guard<std::mutex> lock (connectionListenerMutex);

    // A null or already registered listener is ignored, so one removal is enough however often it
    // was added.
    if (listener != nullptr && std::find (connectionListeners.begin(), connectionListeners.end(), listener) == connectionListeners.end())
        connectionListeners.push_back (listener);
}

void Client::removeConnectionListener (ConnectionListener* listener)
{
    const std::lock_guard<std::mutex> lock (connectionListenerMutex);

    if (auto found = std::find (connectionListeners.begin(), connectionListeners.end(), listener); found != connectionListeners.end())
        connectionListeners.erase (found);
}

// Callbacks go through this copy with the mutex released, so a listener may add or remove
// listeners, itself included, from within one. A change made during a round takes effect from the
// next round on, so a removed listener has to outlive a round already under way.
std::vector<Client::ConnectionListener*> Client::copyConnectionListeners() const
{
    const std::lock_guard<std::mutex> lock (connectionListenerMutex);
    return connectionListeners;
}

std::string Client::getRejectionReason() const
{
    const std::lock_guard<std::mutex> lock (identityMutex);
    return rejectionReason;
}

std::string Client::getUniqueSystemId() const
{
    const std::lock_guard<std::mutex> lock (identityMutex);
    return uniqueSystemId;
}

std::string Client::getRequestEndpoint() const
{
    const std::lock_guard<std::mutex> lock (identityMutex);
    return requestEndpoint;
}

bool Client::isConnectedWithSocket() const
{
    return ! disconnected.load();
}

//==============================================================================
FileSystemBase* Client::getFileSystem() { return remoteFileSystem.get(); }
// Null outside a session. The raw pointer is good only while the session lasts; code that may
// overlap a disconnect should hold the result of shareSoundLibrary().
SoundLibraryBase* Client::getSoundLibrary()
{
    const std::lock_guard<std::mutex> lock (soundLibraryMutex);
    return soundLibrary.get();
}

std::shared_ptr<RemoteSoundLibrary> Client::getRemoteSoundLibrary() const
{
    const std::lock_guard<std::mutex> lock (soundLibraryMutex);
    return soundLibrary;
}

std::shared_ptr<SoundLibraryBase> Client::shareSoundLibrary()
{
    return getRemoteSoundLibrary();
}

std::string Client::getProductName()
{
    const std::lock_guard<std::mutex> lock (identityMutex);
    return productName;
}

std::string Client::getProductNameCode()
{
    const std::lock_guard<std::mutex> lock (identityMutex);
    return productNameCode;
}

std::string Client::getProductVersion()
{
    const std::lock_guard<std::mutex> lock (identityMutex);
    return productVersion;
}

std::string Client::getSystemArchitecture()
{
    const std::lock_guard<std::mutex> lock (identityMutex);
    return systemArchitecture;
}

// identifyServer() compares this and getExpectedApiVersion() with the server's answer and returns
// wrongApi when either differs.
std::string Client::getExpectedApiName() const { return {}; }
std::int32_t Client::getExpectedApiVersion() const { return 0; }
// Called by connect() once the new channel exists; its counterpart below is called just before the
// old channel is replaced.
void Client::createProductStubs() {}
void Client::destroyProductStubs() {}

//==============================================================================
void Client::run()
{
    threadFinished->reset();

    // The arguments say that no checkpoint is awaited here; checkpoint() passes a real id when it
    // runs steps itself.
    while (! threadShouldExit())
        if (! threadStep (0, false))
            break;

    threadFinished->signal();
}

// One turn of the client thread: waits up to a second, handles at most one notice and does the
// periodic work. False means stop, either because the session has ended or because a wake byte
// asks for it. It can be nested: a callback that calls checkpoint() on this thread runs further
// steps inside the outer one.
bool Client::threadStep (std::uint32_t checkpointId, bool waiting)
{
    if (disconnected.load() || subscriber == nullptr)
        return false;

    // The third entry is only a placeholder when there is no monitor: numItems then leaves it out
    // of the poll and its revents stays 0.
    zmq_pollitem_t items[3] = { { subscriber->handle(), 0, ZMQ_POLLIN, 0 },
                                { wakeSocket->handle(), 0, ZMQ_POLLIN, 0 },
                                { connectionEvents != nullptr ? connectionEvents->handle() : nullptr, 0, ZMQ_POLLIN, 0 } };
    const int numItems = connectionEvents != nullptr ? 3 : 2;

    if (zmq_poll (items, numItems, pollPeriodMs) < 0)
    {
        // An interrupted poll is no error. Its flags are cleared below and the turn counts as an
        // empty poll; any other failure means the sockets are unusable and ends the session.
        if (zmq_errno() != EINTR)
        {
            endSession (true);
            return false;
        }

        for (auto& item : items)
            item.revents = 0;
    }

    // Looked at before the notices, so that a steady stream of them can't delay a disconnect. The
    // byte stays unread: if a nested step sees it, the outer run() loop sees it again and stops as
    // well. Ending the session is left to the thread that woke this one.
    if ((items[1].revents & ZMQ_POLLIN) != 0)
        return false;

    if ((items[2].revents & ZMQ_POLLIN) != 0 && hasLostTheNotificationConnection())
    {
        endSession (true);
        return false;
    }

    if ((items[0].revents & ZMQ_POLLIN) != 0)
    {
        bool received = false;

        // Does not block even if the message reported by the poll is gone; EAGAIN and EINTR merely
        // mean that nothing was received this time.
        if (zmq_msg_recv (receiveBuffer->handle(), subscriber->handle(), ZMQ_DONTWAIT) >= 0)
            received = true;
        else if (const auto error = zmq_errno(); error != EAGAIN && error != EINTR)
        {
            endSession (true);
            return false;
        }

        // Whatever the notice contains, its arrival breaks the silence, so only consecutive empty
        // polls add up.
        emptyPollCount = 0;

        // Checked before the notice is read: with the last ping at 100000 ms, a notice handled at
        // 120001 ms finds 20.001 s and ends the session, even if that notice is itself a ping.
        if ((getMillisecondCounterHiRes() - lastPingTime) * 0.001 > secondsWithoutPing)
        {
            endSession (true);
            return false;
        }

        // A local message, because a nested step receives into the same receiveBuffer while this
        // one is still being handled.
        ServerPublishMessage message;

        if (received && message.ParseFromArray (receiveBuffer->data(), static_cast<int> (receiveBuffer->size())))
        {
            // Made good before this notice is handled, so that a checkpoint after a gap finds
            // the proxies current.
            if (const auto number = message.notice_number(); number != 0)
            {
                // After number 7, an 8 is in order and a 9 is a gap. Notices numbered 0 take no
                // part in the count, and the first numbered one only sets the start.
                const bool gap = lastNoticeNumber != 0 && number != lastNoticeNumber + 1;
                lastNoticeNumber = number;
                if (gap)
                {
                    ++noticeGaps;
                    // If the catch-up fails, the flag stays set: checkpoint() then answers false
                    // until a later attempt succeeds.
                    noticesMissing = ! resynchronize();
                }
            }

            switch (message.server_message_type_case())
            {
                case ServerPublishMessage::kServerQuitting:
                    // Returns at once, since endSession() has closed the sockets the rest of the
                    // turn would use.
                    endSession (true);
                    return false;

                case ServerPublishMessage::kServerPing:
                    lastPingTime = getMillisecondCounterHiRes();
                    break;

                case ServerPublishMessage::kObjectRenamed:
                    // The paths are updated before the listeners are told, so that a listener
                    // looking up the object finds it under its new name.
                    handleRename (message.object_id(), message.object_renamed().name());
                    dispatchServerMessage (message);
                    break;

                case ServerPublishMessage::kObjectChildChanged:
                    // The replaced child and what lies below it leave the directory before the
                    // listeners hear of the change, so their lookups can't return the old proxies.
                    unregisterObjectsBelow (message.object_child_changed().old_child_object_id());
                    dispatchServerMessage (message);
                    break;

                case ServerPublishMessage::kObjectChildDeleted:
                    unregisterRemovedChildren (message.object_id(), message.object_child_deleted().start_index(),
                                               message.object_child_deleted().num_objects());
                    dispatchServerMessage (message);
                    break;

                case ServerPublishMessage::kCheckpoint:
                {
                    // Notices of one subscription arrive in order, so by now this thread has
                    // handled those it received before the marker.
                    const auto id = message.checkpoint().checkpoint_id();
                    // A gap not made good yet is tried again before a waiter hears of it.
                    if (noticesMissing.load())
                        noticesMissing = ! resynchronize();
                    {
                        const std::lock_guard<std::mutex> lock (checkpointMutex);

                        for (auto& waiter : checkpointWaiters)
                            if (waiter.checkpointId == id)
                                waiter.event->signal();
                    }

                    // The step that checkpoint() asked for ends here, so the deletion queue isn't
                    // run underneath the callback that is waiting.
                    if (waiting && id == checkpointId)
                        return true;

                    break;
                }

                case ServerPublishMessage::kSynthRunningChanged:
                    // From now on the server's own word counts and askWhetherTheSynthRunsWhenDue()
                    // stops asking, even if the synth is reported as not running.
                    synthStateNotified = true;
                    synthRunning.store (message.synth_running_changed().running());

                    for (auto* listener : copyConnectionListeners())
                        listener->synthRunningChanged (*this);

                    break;

                // Takes the remaining kinds, deletions among them, for which
                // dispatchServerMessage() has its own handling.
                default:
                    dispatchServerMessage (message);
                    break;
            }
        }

        // Whatever came, the subscription now carries what the server publishes.
        subscriptionCarried = true;
        askWhetherTheSynthRunsWhenDue();
        runDeletionQueue();
        return true;
    }

    // Reached only when nothing arrived in this turn; the third one in a row ends the session.
    if (++emptyPollCount >= emptyPollsBeforeSilence)
    {
        endSession (true);
        return false;
    }

    askWhetherTheSynthRunsWhenDue();
    runDeletionQueue();
    return true;
}

void Client::askWhetherTheSynthRunsWhenDue()
{
    // A notice published before the subscription had joined is lost; one published after the
    // join comes, so a question asked after it misses nothing. The socket's connect event comes
    // before the server takes the subscription: only a received notice shows the join.
    if (synthRunning.load() || synthStateNotified || ! subscriptionCarried)
        return;

    const auto now = getMillisecondCounterHiRes();

    // The first question goes out at once, then the waits grow from 250 ms to 500, 1000, 2000,
    // 4000 and 8000 ms, where they stay.
    if (now < nextSynthQuestionTime)
        return;

    if (askWhetherTheSynthRuns())
        return;

    // The clock is read again because the question may have blocked until its deadline; counting
    // from the earlier time could make the next one due immediately.
    nextSynthQuestionTime = getMillisecondCounterHiRes() + synthQuestionWaitMs;
    synthQuestionWaitMs = std::min (synthQuestionWaitMs * 2.0, longestSynthQuestionWaitMs);
}

// Sends Add once more with the same name and version, because its answer carries the synth state.
// True only if the synth now runs, in which case the listeners have been told; it blocks the
// client thread for up to the default deadline.
bool Client::askWhetherTheSynthRuns()
{
    ZubiProtocolMessage::ClientAddRequest request;
    {
        const std::lock_guard<std::mutex> lock (identityMutex);
        request.set_client_name (name);
        request.set_client_version (version);
    }
    ZubiProtocolMessage::ClientAddResponse response;

    try
    {
        if (clientService == nullptr)
            return false;

        clientService->Add (request, &response, defaultDeadline.load());
    }
    catch (const std::exception&)
    {
        return false;
    }

    // Another id would be another admission, not this connection's: its answer is not taken.
    if (response.result() != ZubiProtocolMessage::RESULT_OK || response.client_id() != clientId.load()
        || response.synth_is_unavailable())
        return false;

    synthRunning.store (true);

    for (auto* listener : copyConnectionListeners())
        listener->synthRunningChanged (*this);

    return true;
}

// Empties the monitor socket and tells whether a disconnect was among its events. Reading
// everything keeps the next poll from waking for events already seen.
bool Client::hasLostTheNotificationConnection()
{
    // Each event is two frames: its number and value, then the endpoint.
    bool lost = false;

    for (;;)
    {
        zmq::message_t frame;

        if (! connectionEvents->recv (frame, zmq::recv_flags::dontwait))
            break;

        if (frame.size() >= sizeof (std::uint16_t))
        {
            // The event number is the first 16 bits of the frame; it is copied out because the
            // frame's data need not be aligned for a direct read.
            std::uint16_t event = 0;
            std::memcpy (&event, frame.data(), sizeof (event));
            lost = lost || event == ZMQ_EVENT_DISCONNECTED;
        }

        // Skips the rest of the event. Left in the queue, the endpoint text would be read as an
        // event number on the next round.
        while (frame.more() && connectionEvents->recv (frame, zmq::recv_flags::dontwait))
        {
        }
    }

    return lost;
}

void Client::handleRename (std::int64_t objectId, const std::string& newName)
{
    {
        const std::lock_guard<std::recursive_mutex> lock (directoryMutex);

        if (auto found = objectsById.find (objectId); found != objectsById.end())
        {
            auto* proxy = found->second;
            const auto path = proxy->getFullPath();
            // Only the part after the last bar changes: "Root|Layer|Old" renamed to "New" keeps
            // "Root|Layer|" and becomes "Root|Layer|New". A path without a bar is left alone.
            const auto bar = path.rfind ('|');

            if (bar != std::string::npos)
            {
                const auto newPath = path.substr (0, bar + 1) + newName;
                proxy->setFullPath (newPath);

                // A path leads to one proxy at most, so a previous holder of the new path loses
                // its entry before the renamed proxy takes it.
                if (auto taken = objectsByPath.find (newPath); taken != objectsByPath.end())
                {
                    forgetPathOf (taken->second);
                    objectsByPath.erase (taken);
                }

                // Only a registered proxy is entered under its new path; the old key is erased
                // first, as it would otherwise keep leading here.
                if (auto own = registrations.find (proxy); own != registrations.end())
                {
                    if (! own->second.path.empty())
                        objectsByPath.erase (own->second.path);

                    objectsByPath[newPath] = proxy;
                    own->second.path = newPath;
                }
            }
        }
    }

    // Paths further down contain the name too. This runs even if the renamed object has no proxy,
    // since objects below it may have one.
    renameObjectsBelow (objectId, newName);
}

// Passes a notice to the object's listeners. For a deletion the proxy leaves objectsById first, so
// lookups by id during the callbacks find nothing, while the reference in gone keeps it alive
// until they are through and its links are cut.
void Client::dispatchServerMessage (const ServerPublishMessage& message)
{
    std::vector<ObjectReference<RemoteObject>> gone;

    if (message.server_message_type_case() == ServerPublishMessage::kObjectDeleted)
    {
        const std::lock_guard<std::recursive_mutex> lock (directoryMutex);

        if (auto found = objectsById.find (message.object_id()); found != objectsById.end())
        {
            if (found->second->tryAddReference())
                gone.emplace_back (found->second, false);

            objectsById.erase (found);
        }
    }

    dispatchToListeners (message);
    releaseLinksOf (gone);
}

// Calls the object's listeners one by one with the mutex released, so that they may add or remove
// listeners or run nested steps. While dispatchDepth is above 0 the sequences never shrink, which
// keeps the index of the outer loops valid.
void Client::dispatchToListeners (const ServerPublishMessage& message)
{
    std::unique_lock<std::mutex> lock (listenerMutex);
    const auto found = listenerMap.find (message.object_id());

    if (found == listenerMap.end())
        return;

    ++dispatchDepth;
    const auto id = found->first;
    // Fixed at the start: a listener added by one of the callbacks isn't called for this notice.
    const auto n = found->second.size();

    for (std::size_t i = 0; i < n; ++i)
    {
        // The sequence only shrinks at depth 0, but re-find it: a teardown may have emptied the map.
        const auto current = listenerMap.find (id);

        if (current == listenerMap.end() || i >= current->second.size())
            break;

        auto* listener = current->second[i];

        // Removed since the round began; its slot is kept only to hold the positions.
        if (listener == nullptr)
            continue;

        // Tells removeServerMessageListener() on other threads which callbacks are under way.
        // Nested dispatches push and pop in stack order, so pop_back() takes off the right entry.
        listenersInCall.push_back (listener);
        dispatchThread = std::this_thread::get_id();
        lock.unlock();
        listener->handleServerMessage (message);
        lock.lock();
        listenersInCall.pop_back();
        callbackReturned.notify_all();
    }

    // Only the outermost dispatch compacts, as an inner one would move entries under the loops
    // around it. A sequence of A, null, C becomes A, C; one left empty loses its map entry.
    if (--dispatchDepth == 0)
    {
        for (const auto pendingId : pendingCompaction)
        {
            if (auto entry = listenerMap.find (pendingId); entry != listenerMap.end())
            {
                auto& sequence = entry->second;
                sequence.erase (std::remove (sequence.begin(), sequence.end(), nullptr), sequence.end());

                if (sequence.empty())
                    listenerMap.erase (entry);
            }
        }

        pendingCompaction.clear();
    }
}

// Null, a listener already present for the object, and calls after the session closed are ignored.
// The same listener may be registered for several objects, and each of them needs its own removal.
void Client::addServerMessageListener (std::int64_t objectId, ServerMessageListener* listener)
{
    if (listener == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (listenerMutex);

    if (sessionClosed)
        return;

    auto& sequence = listenerMap[objectId];

    if (std::find (sequence.begin(), sequence.end(), listener) == sequence.end())
        sequence.push_back (listener);
}

// When this returns on a thread other than the dispatching one, no callback of the listener is
// running, so it may then be destroyed. That thread must not hold a lock the callback needs, or
// both wait for each other.
void Client::removeServerMessageListener (std::int64_t objectId, ServerMessageListener* listener)
{
    // Whatever the connection state: an entry left behind would be called in the next session.
    if (listener == nullptr)
        return;

    std::unique_lock<std::mutex> lock (listenerMutex);

    // The notification thread itself may remove a listener from inside its callback: no wait there.
    if (std::this_thread::get_id() != dispatchThread)
        callbackReturned.wait (lock, [this, listener]
        {
            // Looks at calls for whatever object, not just objectId, since the caller usually
            // wants the listener itself to be idle.
            return std::find (listenersInCall.begin(), listenersInCall.end(), listener) == listenersInCall.end();
        });

    const auto found = listenerMap.find (objectId);

    if (found == listenerMap.end())
        return;

    auto& sequence = found->second;
    const auto slot = std::find (sequence.begin(), sequence.end(), listener);

    if (slot == sequence.end())
        return;

    // During a dispatch the slot is emptied instead of erased: in A, B, C, erasing A while it is
    // being called would move B to index 0 and the loop would go on with C, leaving B out.
    if (dispatchDepth == 0)
    {
        sequence.erase (slot);

        if (sequence.empty())
            listenerMap.erase (found);
    }
    else
    {
        *slot = nullptr;
        pendingCompaction.insert (objectId);
    }
}

// Returns true once this client has handled the notices that came ahead of a marker requested now,
// with no known gap left open. Other threads wait for an event; the client thread has to read the
// stream itself, as nobody else would.
bool Client::checkpoint (std::uint32_t timeoutMs)
{
    // A notice published before the subscription reached the server is lost to it: right after
    // connecting, the checkpoint is asked for once the first notice (a ping at the latest) came.
    if (getThreadId() != Thread::getCurrentThreadId())
    {
        const auto start = static_cast<std::uint32_t> (getMillisecondCounter());
        // The unsigned difference stays right when the counter wraps: from 4294967290 to 4 it
        // gives 10. This wait has its own timeoutMs, apart from the one for the marker below.
        while (! subscriptionCarried.load() && isConnectedWithSocket()
               && static_cast<std::uint32_t> (getMillisecondCounter()) - start < timeoutMs)
            Thread::sleep (2);
    }

    // Held during the request on purpose. The marker can arrive before the response does; the
    // client thread then blocks on this mutex until the waiter is listed and can't miss it.
    std::unique_lock<std::mutex> lock (checkpointMutex);

    auto* stub = clientService.get();

    if (stub == nullptr || ! isConnectedWithSocket())
        return false;

    ZubiProtocolMessage::CheckpointRequest request;
    ZubiProtocolMessage::CheckpointResponse response;

    try
    {
        stub->Checkpoint (request, &response, defaultDeadline.load());
    }
    catch (const std::exception&)
    {
        return false;
    }

    if (response.result() != ZubiProtocolMessage::RESULT_OK)
        return false;

    const auto id = response.checkpoint_id();
    auto event = std::make_shared<SignalEvent> (true);
    checkpointWaiters.push_back ({ event, id });

    // Takes the mutex itself, so it may only be called after lock was released. Finding nothing is
    // fine, as endSession() may have cleared the list.
    const auto removeWaiter = [this, id]
    {
        const std::lock_guard<std::mutex> relock (checkpointMutex);
        const auto found = std::find_if (checkpointWaiters.begin(), checkpointWaiters.end(),
                                         [id] (const CheckpointWaiter& w) { return w.checkpointId == id; });

        if (found != checkpointWaiters.end())
            checkpointWaiters.erase (found);
    };

    if (getThreadId() != Thread::getCurrentThreadId())
    {
        lock.unlock();
        // Capped because the cast would turn 4294967295 into -1, the value used elsewhere here to
        // wait without a limit.
        const bool arrived = event->wait (static_cast<std::int32_t> (std::min<std::uint32_t> (timeoutMs, INT32_MAX)));
        removeWaiter();
        // A marker that came while a gap is still open isn't enough: the proxies may hold outdated
        // values.
        return arrived && ! noticesMissing.load();
    }

    // On the client thread itself: pump the notification stream until the checkpoint comes.
    lock.unlock();
    // The lock had to go first, because the step that handles the marker takes checkpointMutex.
    // The time is checked between steps, so a last poll may overrun the timeout by up to a second.
    const auto start = static_cast<std::uint32_t> (getMillisecondCounter());
    bool arrived = false;

    for (;;)
    {
        // A notice handled in a step may have ended the session and closed the sockets.
        if (disconnected.load() || subscriber == nullptr)
            break;

        if (static_cast<std::uint32_t> (getMillisecondCounter()) - start > timeoutMs)
            break;

        if (! threadStep (id, true))
            break;

        // A turn answers true for every message; only the event says the checkpoint arrived.
        if (event->wait (0))
        {
            arrived = true;
            break;
        }
    }

    removeWaiter();
    return arrived && ! noticesMissing.load();
}

// Makes up for lost notices by fetching the current state of the known objects and dispatching the
// differences as if the server had sent them. Returns false as soon as one batch fails; what was
// already applied stays, and a retry starts again from the first object.
bool Client::resynchronize()
{
    std::vector<std::int64_t> ids;
    {
        // Only the ids are copied under the lock; the requests and callbacks below run without it,
        // so other threads can use the directory meanwhile.
        const std::lock_guard<std::recursive_mutex> lock (directoryMutex);
        ids.reserve (objectsById.size());
        for (const auto& entry : objectsById)
            ids.push_back (entry.first);
    }

    // With 70000 objects the first request asks for 65536 and the second for the other 4464.
    constexpr std::size_t maxPerCall = 65536;
    for (std::size_t start = 0; start < ids.size(); start += maxPerCall)
    {
        const auto count = std::min (maxPerCall, ids.size() - start);
        ZubiProtocolMessage::GetMultipleDigestsRequest request;
        for (std::size_t i = 0; i < count; ++i)
            request.add_object_path()->set_id (ids[start + i]);
        ZubiProtocolMessage::GetMultipleDigestsResponse response;
        // Asked again for each batch, since a callback of the previous one may have ended the
        // session. The number of digests must match because they are paired with the ids by
        // position.
        if (! isConnectedWithSocket()
            || ! callBlocking (objectService.get(), longDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                               { stub.GetMultipleDigests (request, &response, deadline); })
            || response.result() != ZubiProtocolMessage::RESULT_OK || response.digest_size() != static_cast<int> (count))
            return false;

        for (std::size_t i = 0; i < count; ++i)
        {
            const auto& digest = response.digest (static_cast<int> (i));
            const auto id = ids[start + i];
            // An object gone meanwhile has its deletion notice still to come, or lost: its
            // proxy answers the server's failures from now on either way.
            if (digest.result() != ZubiProtocolMessage::RESULT_OK || digest.object_id() != id)
                continue;
            // Looked up afresh, as the proxy may have been released while the request was under
            // way; the reference then keeps it alive for this round.
            const auto proxy = lookUpObjectById (id);
            if (proxy == nullptr)
                continue;

            if (proxy->isEnabled() != digest.enabled())
            {
                // Made here and dispatched directly, so it carries no notice number and doesn't
                // disturb the gap count.
                ServerPublishMessage notice;
                notice.set_object_id (id);
                notice.mutable_object_enablement_changed()->set_enabled (digest.enabled());
                dispatchServerMessage (notice);
            }
            // Sent without comparing it to the old value, so listeners may be told of a value they
            // already have.
            if (digest.has_value())
            {
                ServerPublishMessage notice;
                notice.set_object_id (id);
                auto& changed = *notice.mutable_object_value_changed();
                *changed.mutable_value() = digest.value();
                changed.set_value_as_text (digest.value_as_text());
                dispatchServerMessage (notice);
            }
        }
    }
    // Also reached without a single request when no objects are known.
    return true;
}
} // namespace Corvane
