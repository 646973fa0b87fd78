/*
 * Receives RPC requests from bound endpoints, finds the service and method they name and runs the
 * method on the receiving worker thread. A request passes through `Table::handle`, which checks
 * its frames, the service, the peer's admission and the method before it parses the payload. The
 * method then answers through a `GuardedChannel`, which holds the answer back until the thread's
 * commits are on the disk. If the method throws before answering, the dispatcher answers for it.
 * The table is shared with the bound handlers, and its lock is held during each call, so that
 * services cannot be taken out under a running method.
 */
#include "Server/ServiceDispatcher.h"

#include "Database/JournalSyncer.h"

#include "rpcz/application.h"
#include "rpcz/client_connection.h"
#include "rpcz/connection_manager.h"
#include "rpcz/message_iterator.h"
#include "rpcz/server_channel_impl.h"
#include "rpcz/service.h"
#include "rpcz/status.h"

#include "API/Message/QueryResult.pb.h"

#include <google/protobuf/arena.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <zmq.hpp>

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <map>
#include <shared_mutex>

namespace Corvane
{
namespace
{
// Null outside a call. They point at data of the running `handle`, so they must not be kept beyond
// it.
thread_local const std::string* callingPeer = nullptr;
thread_local const rpcz::client_connection* callingConnection = nullptr;

// Sets the calling peer for the duration of one call on this worker thread.
class CallingPeerScope
{
public:
    // Keeps the previous values, so that the end of a nested scope gives the outer call its peer
    // back.
    CallingPeerScope (const std::string& peer, const rpcz::client_connection& connection)
        : previousPeer (callingPeer), previousConnection (callingConnection)
    {
        callingPeer = &peer;
        callingConnection = &connection;
    }

    ~CallingPeerScope()
    {
        callingPeer = previousPeer;
        callingConnection = previousConnection;
    }

    CallingPeerScope (const CallingPeerScope&) = delete;
    CallingPeerScope& operator= (const CallingPeerScope&) = delete;

private:
    const std::string* previousPeer;
    const rpcz::client_connection* previousConnection;
};

// The serving socket and the identity it gave the connection name the peer.
std::string peerName (std::uint64_t socketIndex, const std::string& sender)
{
    // Identity "ab" on socket 2 becomes "2/ab", which keeps equal identities on two sockets apart.
    return std::to_string (socketIndex) + "/" + sender;
}

// The arena a request is parsed on: a bulk request of thousands of paths is then freed in a few
// blocks instead of string by string, and a small request fits in the first block, which comes
// with the arena.
class RequestArena
{
public:
    RequestArena() : arena (optionsFor (firstBlock, sizeof (firstBlock))) {}

    RequestArena (const RequestArena&) = delete;
    RequestArena& operator= (const RequestArena&) = delete;

    google::protobuf::Arena* get() { return &arena; }

private:
    static google::protobuf::ArenaOptions optionsFor (char* block, std::size_t size)
    {
        google::protobuf::ArenaOptions options;
        options.initial_block = block;
        options.initial_block_size = size;
        return options;
    }

    // Declared before `arena`, which starts on this block and so has to be destroyed before it.
    // The alignment makes the block fit for objects of any ordinary type.
    alignas (std::max_align_t) char firstBlock[1024];
    google::protobuf::Arena arena;
};

// The channel handed to a method: remembers whether the method answered, so that the dispatcher
// can answer for a method that threw before it did. The request's arena goes with it.
class GuardedChannel : public rpcz::server_channel
{
public:
    GuardedChannel (std::unique_ptr<RequestArena> requestArena, std::unique_ptr<rpcz::server_channel_impl> channel,
                    std::shared_ptr<std::atomic<bool>> answeredFlag)
        : arena (std::move (requestArena)), inner (std::move (channel)), answered (std::move (answeredFlag))
    {
    }

    void send (const google::protobuf::Message& response) override
    {
        // Set before anything can throw, so that a failure while sending does not make the
        // dispatcher send a second answer.
        answered->store (true);
        // A write is answered once its commits are on the disk; one whose commits could not be
        // brought there did not do what it was asked.
        const bool durable = JournalSyncer::waitForCommitsOfThisThread();
        // The failure is asked for first, so that it is taken off the thread even when the wait
        // itself has already failed.
        if (! JournalSyncer::takeSyncFailureOfThisThread() && durable)
        {
            inner->send (response);
            return;
        }
        // The response is const, so a copy is changed. Only a `RESULT_OK` is turned into the file
        // error: a response that already reports another result keeps it, and one without a single
        // enum field `result` goes out as it is.
        std::unique_ptr<google::protobuf::Message> failed (response.New());
        failed->CopyFrom (response);
        const auto* resultField = failed->GetDescriptor()->FindFieldByName ("result");
        if (resultField != nullptr && resultField->type() == google::protobuf::FieldDescriptor::TYPE_ENUM && ! resultField->is_repeated()
            && failed->GetReflection()->GetEnumValue (*failed, resultField) == ZubiProtocolMessage::RESULT_OK)
            failed->GetReflection()->SetEnumValue (failed.get(), resultField, ZubiProtocolMessage::RESULT_FILE_IO_ERROR);
        inner->send (*failed);
    }

    void send_error (int applicationError, const std::string& errorMessage) override
    {
        answered->store (true);
        // The outcome of the wait is not needed here, as the client is told of an error either
        // way.
        JournalSyncer::waitForCommitsOfThisThread();
        inner->send_error (applicationError, errorMessage);
    }

    void send0 (const std::string& response) override
    {
        answered->store (true);
        JournalSyncer::waitForCommitsOfThisThread();
        inner->send0 (response);
    }

private:
    std::unique_ptr<RequestArena> arena; // outlives the request's users, declared first
    std::unique_ptr<rpcz::server_channel_impl> inner;
    // Shared with `handle`, which reads it after the method has returned or thrown, when the
    // channel may already be deleted.
    std::shared_ptr<std::atomic<bool>> answered;
};

// Prefers the method's own response type with `result` set to a generic failure, so that clients
// see the failure where they look for any other result. A response type without such a field gets
// an RPC error with the reason as its text.
void answerFailedCall (rpcz::service& service, const google::protobuf::MethodDescriptor* method,
                       GuardedChannel& channel, const std::string& reason)
{
    std::unique_ptr<google::protobuf::Message> response (service.GetResponsePrototype (method).New());
    const auto* resultField = response->GetDescriptor()->FindFieldByName ("result");

    if (resultField != nullptr && resultField->type() == google::protobuf::FieldDescriptor::TYPE_ENUM
        && ! resultField->is_repeated())
    {
        response->GetReflection()->SetEnumValue (response.get(), resultField, ZubiProtocolMessage::RESULT_GENERIC_FAILURE);
        channel.send (*response);
    }
    else
    {
        channel.send_error (ZubiProtocolMessage::RESULT_GENERIC_FAILURE, reason);
    }
}
} // namespace

// Held by shared pointer in the dispatcher and in each bound handler, so a request that comes in
// after the dispatcher is gone still finds a table, an empty one, and is answered
// `NO_SUCH_SERVICE`.
struct ServiceDispatcher::Table
{
    Table (AdmissionCheck check, PeerClosed closed) : isAdmitted (std::move (check)), peerClosed (std::move (closed)) {}

    // Guards `byName` only. The two callbacks are set at construction and read without it; either
    // may be empty.
    std::shared_mutex mutex;
    std::map<std::string, rpcz::service*> byName;
    AdmissionCheck isAdmitted;
    PeerClosed peerClosed;

    void handle (const rpcz::client_connection& connection, rpcz::message_iterator& iter);
};

ServiceDispatcher::ServiceDispatcher (AdmissionCheck isAdmitted, PeerClosed peerClosed)
    : table (std::make_shared<Table> (std::move (isAdmitted), std::move (peerClosed)))
{
}

ServiceDispatcher::~ServiceDispatcher()
{
    clear();
}

void ServiceDispatcher::registerService (rpcz::service* service)
{
    std::unique_lock lock (table->mutex);
    // The key is the name without its package, which is what the request header has to carry. A
    // second service of the same name replaces the first. The table does not own the service,
    // which must live until `clear` has returned.
    table->byName[service->GetDescriptor()->name()] = service;
}

void ServiceDispatcher::clear()
{
    // Waits for running calls, since `handle` holds the lock shared until its method returns.
    // Afterwards no `call_method` started here is still running. For the same reason neither this
    // nor `registerService` may be called from within a service method: the thread would wait for
    // itself.
    std::unique_lock lock (table->mutex);
    table->byName.clear();
}

void ServiceDispatcher::bind (rpcz::application& application, const std::string& endpoint, std::int64_t maxRequestBytes)
{
    rpcz::connection_manager::serving_options options;
    options.max_request_bytes = maxRequestBytes;
    // Builds the name just as `handle` does, so that the closed peer can be matched with the one
    // that was admitted.
    options.peer_closed = [t = table] (std::uint64_t socketIndex, const std::string& sender)
    {
        if (t->peerClosed)
            t->peerClosed (peerName (socketIndex, sender));
    };
    application.get_connection_manager().bind (
        endpoint, [t = table] (const rpcz::client_connection& connection, rpcz::message_iterator& iter) { t->handle (connection, iter); },
        std::move (options));
}

// Works only on the thread that runs the method; one that hands work to another thread has to
// fetch the name first. Empty outside a call.
std::string ServiceDispatcher::getCallingPeer()
{
    return callingPeer != nullptr ? *callingPeer : std::string();
}

bool ServiceDispatcher::isCallingPeerConnected()
{
    // Outside a call there is no connection that could be lost, so the answer is true.
    return callingConnection == nullptr || callingConnection->is_connected();
}

bool ServiceDispatcher::isOpenToEveryone (const std::string& serviceName, const std::string& methodName)
{
    // Matched by exact names: "Ping" of "ClientService" passes, while its other methods and those
    // of other services need an admitted peer.
    return serviceName == "ClientService" && (methodName == "IdentifyServer" || methodName == "Add" || methodName == "Ping");
}

void ServiceDispatcher::Table::handle (const rpcz::client_connection& connection, rpcz::message_iterator& iter)
{
    if (! iter.has_more())
        return;

    auto channel = std::make_unique<rpcz::server_channel_impl> (connection);

    rpcz::rpc_request_header header;
    const zmq::message_t& headerFrame = iter.next();
    // `ParseFromArray` takes an int, so a larger frame has to be refused before its size is cast.
    if (headerFrame.size() > INT_MAX || ! header.ParseFromArray (headerFrame.data(), static_cast<int> (headerFrame.size())))
    {
        channel->send_error (rpcz::application_error::INVALID_HEADER);
        return;
    }

    // Exactly one payload frame must follow the header; anything else is dropped unanswered.
    if (! iter.has_more())
        return;
    const zmq::message_t& payload = iter.next();
    if (iter.has_more())
        return;

    const std::string peer = peerName (connection.get_socket_index(), connection.get_sender());

    // Shared, so that calls on several workers run side by side, and held until the end of this
    // function because `service` is used up to there.
    std::shared_lock lock (mutex);
    const auto found = byName.find (header.service());
    if (found == byName.end())
    {
        channel->send_error (rpcz::application_error::NO_SUCH_SERVICE);
        return;
    }

    // Without an admission check only the open methods can be called. This comes before the method
    // lookup and the parsing, so a peer that is turned away costs neither.
    if (! isOpenToEveryone (header.service(), header.method()) && ! (isAdmitted && isAdmitted (peer)))
    {
        channel->send_error (rpcz::application_error::NO_SUCH_SERVICE, "Client not admitted.");
        return;
    }

    auto& service = *found->second;
    const auto* method = service.GetDescriptor()->FindMethodByName (header.method());
    if (method == nullptr)
    {
        channel->send_error (rpcz::application_error::NO_SUCH_METHOD);
        return;
    }

    auto arena = std::make_unique<RequestArena>();
    // The arena owns the request, so it is never deleted on its own. Moving the arena into the
    // channel below keeps the request alive until the channel is deleted, even if the method
    // answers after it has returned.
    auto* request = service.GetRequestPrototype (method).New (arena->get());
    if (payload.size() > INT_MAX || ! request->ParseFromArray (payload.data(), static_cast<int> (payload.size())))
    {
        channel->send_error (rpcz::application_error::INVALID_MESSAGE);
        return;
    }

    auto answered = std::make_shared<std::atomic<bool>> (false);
    auto* guarded = new GuardedChannel (std::move (arena), std::move (channel), answered);
    const CallingPeerScope peerScope (peer, connection);
    // A failed sync of an earlier call on this thread is that call's.
    JournalSyncer::takeSyncFailureOfThisThread();

    std::string failure;
    try
    {
        // From here the method owns the channel and answers through it.
        service.call_method (method, *request, guarded);
        // `guarded` may be gone by now and must not be touched.
        return;
    }
    catch (const std::exception& exception)
    {
        failure = exception.what();
    }
    catch (...)
    {
        failure = "unknown failure";
    }

    // For a method that threw after answering this line is all that happens: the client already
    // has its answer.
    std::fprintf (stderr, "%s.%s failed: %s\n", header.service().c_str(), header.method().c_str(), failure.c_str());

    // A method that threw before answering dropped its reply without freeing the channel.
    if (! answered->load())
    {
        answerFailedCall (service, method, *guarded, failure);
        // Deleted last, since the answer goes through it; the request goes with its arena.
        delete guarded;
    }
}
} // namespace Corvane
