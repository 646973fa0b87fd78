/*
 * Hands out shared proxies keyed by client, session and undo manager id, and turns history
 * operations into blocking calls of the undo service. A status reaches the cached fields by two
 * paths, the constructor's GetStatus call and later notifications, and both end in applyStatus.
 * Undo, redo and the clearing calls leave the cache alone, so their effect shows in the getters
 * only once a notification arrives. One mutex guards the process-wide registry and another each
 * proxy's status; neither is held during a service call.
 */
#include "API/Client/RemoteUndoManager.h"

#include "API/Client/BlockingCall.h"
#include "API/Client/Client.h"
#include "API/Message/ServerMessages.pb.h"
#include "API/Message/UndoMessages.rpcz.h"

#include <map>
#include <tuple>

namespace Corvane
{
namespace
{
// Keyed by client and its session as well as by id: a proxy of an earlier connection lost its
// notification registration with the teardown and must not be handed out again.
using RegistryKey = std::tuple<const Client*, std::uint64_t, std::int64_t>;

// Never destroyed: a client that a static object owns closes its proxies after this file's
// statics would be gone.
std::mutex& registryMutex()
{
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::map<RegistryKey, std::weak_ptr<RemoteUndoManager>>& registry()
{
    static auto* managers = new std::map<RegistryKey, std::weak_ptr<RemoteUndoManager>>();
    return *managers;
}

/** Runs a blocking undo-service call with the given deadline. */
template <typename Call>
bool callBlocking (Client& client, std::int32_t deadline, Call call)
{
    // The qualification matters: it selects the function declared directly in Corvane, where the
    // bare name would also consider this wrapper.
    return Corvane::callBlocking (client.getUndoService(), deadline, call);
}
} // namespace

std::shared_ptr<RemoteUndoManager> RemoteUndoManager::get (Client& client, std::int64_t undoManagerId)
{
    const RegistryKey key { &client, client.getSessionNumber(), undoManagerId };
    {
        const std::lock_guard<std::mutex> lock (registryMutex());

        // The registry holds weak pointers, so it keeps no proxy alive; an entry whose proxy is
        // gone falls through and is overwritten below.
        if (auto found = registry().find (key); found != registry().end())
            if (auto existing = found->second.lock())
                return existing;
    }

    // Built with the registry unlocked, because the constructor waits for a service call and other
    // lookups would have to wait with it.
    auto created = client.shareProxy (new RemoteUndoManager (client, undoManagerId));

    const std::lock_guard<std::mutex> lock (registryMutex());
    registry()[key] = created;
    return created;
}

RemoteUndoManager::RemoteUndoManager (Client& c, std::int64_t id)
    : client (c),
      undoManagerId (id),
      session (c.getSessionNumber())
{
    ZubiProtocolMessage::GetStatusRequest request;
    request.set_undo_manager_id (id);
    ZubiProtocolMessage::GetStatusResponse response;

    // The response is read only when the call completed. On failure the proxy still exists, with
    // nothing to undo or redo, empty descriptions and not dirty, until a notification arrives.
    if (callBlocking (client, client.getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.GetStatus (request, &response, deadline); })
        && response.result() == ZubiProtocolMessage::RESULT_OK)
        applyStatus (response.status());

    client.addServerMessageListener (id, this);
}

RemoteUndoManager::~RemoteUndoManager()
{
    {
        const std::lock_guard<std::mutex> lock (registryMutex());
        // Uses the session stored at construction: the client may have reconnected since, and the
        // key must match the one the entry was filed under.
        const RegistryKey key { &client, session, undoManagerId };

        // This proxy's own weak pointer has expired by now, so an unexpired entry belongs to a
        // newer proxy filed under the same key and must stay.
        if (auto found = registry().find (key); found != registry().end() && found->second.expired())
            registry().erase (found);
    }

    client.removeServerMessageListener (undoManagerId, this);
}

void RemoteUndoManager::applyStatus (const ZubiProtocolMessage::UndoStatus& status)
{
    // All five fields change under one lock, so no getter reads a half-written description. The
    // incoming status also replaces a dirty flag set locally by setDirty.
    const std::lock_guard<std::mutex> lock (statusMutex);
    undoable = status.can_undo();
    undoDescription = status.undo_description();
    redoable = status.can_redo();
    redoDescription = status.redo_description();
    dirty = status.is_dirty();
}

void RemoteUndoManager::handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message)
{
    if (message.server_message_type_case() != ZubiProtocolMessage::ServerPublishMessage::kUndoStatusChanged)
        return;

    applyStatus (message.undo_status_changed().status());
    // applyStatus has released statusMutex by now, so a listener can call the getters, which lock
    // that same non-recursive mutex.
    sendChangeMessage();
}

//==============================================================================
void RemoteUndoManager::clearUndoHistory()
{
    ZubiProtocolMessage::ClearUndoHistoryRequest request;
    request.set_undo_manager_id (undoManagerId);
    ZubiProtocolMessage::ClearUndoHistoryResponse response;
    callBlocking (client, client.getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.ClearUndoHistory (request, &response, deadline); });
}

void RemoteUndoManager::beginNewTransaction (const std::string& transactionName)
{
    ZubiProtocolMessage::BeginNewTransactionRequest request;
    request.set_undo_manager_id (undoManagerId);
    request.set_action_name (transactionName);
    ZubiProtocolMessage::BeginNewTransactionResponse response;
    callBlocking (client, client.getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.BeginNewTransaction (request, &response, deadline); });
}

// True needs both a completed call and RESULT_OK; a call that fails or passes the long deadline
// gives false.
bool RemoteUndoManager::sendUndo (bool currentTransactionOnly)
{
    ZubiProtocolMessage::UndoRequest request;
    request.set_undo_manager_id (undoManagerId);
    request.set_current_transaction_only (currentTransactionOnly);
    ZubiProtocolMessage::UndoResponse response;
    return callBlocking (client, client.getLongDeadline(), [&] (auto& stub, auto deadline) { stub.Undo (request, &response, deadline); })
        && response.result() == ZubiProtocolMessage::RESULT_OK;
}

bool RemoteUndoManager::undo()
{
    return sendUndo (false);
}

bool RemoteUndoManager::undoCurrentTransactionOnly()
{
    return sendUndo (true);
}

bool RemoteUndoManager::redo()
{
    ZubiProtocolMessage::RedoRequest request;
    request.set_undo_manager_id (undoManagerId);
    ZubiProtocolMessage::RedoResponse response;
    return callBlocking (client, client.getLongDeadline(), [&] (auto& stub, auto deadline) { stub.Redo (request, &response, deadline); })
        && response.result() == ZubiProtocolMessage::RESULT_OK;
}

void RemoteUndoManager::clearFutureTransactions()
{
    ZubiProtocolMessage::ClearFutureTransactionsRequest request;
    request.set_undo_manager_id (undoManagerId);
    ZubiProtocolMessage::ClearFutureTransactionsResponse response;
    callBlocking (client, client.getDefaultDeadline(), [&] (auto& stub, auto deadline) { stub.ClearFutureTransactions (request, &response, deadline); });
}

bool RemoteUndoManager::canUndo() const
{
    const std::lock_guard<std::mutex> lock (statusMutex);
    return undoable;
}

std::string RemoteUndoManager::getUndoDescription() const
{
    const std::lock_guard<std::mutex> lock (statusMutex);
    // Returned as a copy made under the lock, since a notification may replace the text right
    // afterwards.
    return undoDescription;
}

bool RemoteUndoManager::canRedo() const
{
    const std::lock_guard<std::mutex> lock (statusMutex);
    return redoable;
}

std::string RemoteUndoManager::getRedoDescription() const
{
    const std::lock_guard<std::mutex> lock (statusMutex);
    return redoDescription;
}

bool RemoteUndoManager::isDirty() const
{
    const std::lock_guard<std::mutex> lock (statusMutex);
    return dirty;
}

void RemoteUndoManager::setDirty()
{
    const std::lock_guard<std::mutex> lock (statusMutex);
    dirty = true;
}
} // namespace Corvane
