/*
 * Answers remote calls that drive an undo manager. Each method hands serve its name, the kind of
 * tree lock, the manager id and a small lambda; serve takes the lock, looks the manager up, runs
 * the lambda on it and sends the reply. A lambda writes to the response only to report a status or
 * a failure, and otherwise leaves it as constructed.
 */
#include "UndoServiceImpl.h"

#include "Server.h"
#include "ServiceMethodGuard.h"

#include "Library/SoundLibrary.h"
#include "Object/RecursiveSharedMutex.h"
#include "Undo/UndoManager.h"

#include <optional>

namespace Corvane
{
namespace
{
using namespace ZubiProtocolMessage;

constexpr const char* serviceName = "UndoService";
} // namespace

UndoServiceImpl::UndoServiceImpl (Server& serverToServe) : server (serverToServe)
{
}

UndoManagerBase* UndoServiceImpl::findUndoManager (std::int64_t undoManagerId)
{
    // Tested ahead of the registry, so the global manager is found without a lookup and 0 is never
    // passed to findById.
    if (undoManagerId == 0)
        return &UndoManager::getGlobalInstance();

    return UndoManager::findById (undoManagerId);
}

// The answer leaves while the lock is still held, so that no other change of the history can
// come between the operation and its answer.
template <typename Response, typename Work>
void UndoServiceImpl::serve (const char* method, TreeHold hold, std::int64_t undoManagerId, rpcz::reply<Response>& reply, Work&& work)
{
    Response response;
    // Declared outside the guarded lambda: a lock taken inside it survives the lambda, even one
    // left by an exception, and is released only when serve returns, after the reply is sent. At
    // most one of the two is filled.
    std::optional<RecursiveSharedMutex::ScopedReadLock> readLock;
    std::optional<RecursiveSharedMutex::ScopedWriteLock> writeLock;

    // An exception from the locking, the lookup or the work ends in the guard, so control still
    // reaches the send below and the client gets its answer.
    guardServiceMethod (serviceName, method, response, [&]
    {
        if (hold == TreeHold::shared)
            readLock.emplace (server.getObjectTreeLock());
        else
            writeLock.emplace (server.getObjectTreeLock());

        // The lookup runs under the lock, so finding the manager and working on it fall within one
        // hold of the tree.
        if (auto* manager = findUndoManager (undoManagerId))
            work (*manager, response);
        else
            response.set_result (RESULT_NO_OBJECT);
    });

    reply.send (response);
}

void UndoServiceImpl::ClearUndoHistory (const ClearUndoHistoryRequest& request, rpcz::reply<ClearUndoHistoryResponse> reply)
{
    serve ("ClearUndoHistory", TreeHold::exclusive, request.undo_manager_id(), reply,
           [] (UndoManagerBase& manager, ClearUndoHistoryResponse&) { manager.clearUndoHistory(); });
}

void UndoServiceImpl::GetStatus (const GetStatusRequest& request, rpcz::reply<GetStatusResponse> reply)
{
    // This only reads, so the shared side is enough: other readers of the tree can run alongside,
    // while holders of the exclusive side are kept out until the fields have been read together.
    serve ("GetStatus", TreeHold::shared, request.undo_manager_id(), reply, [] (UndoManagerBase& manager, GetStatusResponse& response)
    {
        auto& status = *response.mutable_status();
        status.set_can_undo (manager.canUndo());
        status.set_undo_description (manager.getUndoDescription());
        status.set_can_redo (manager.canRedo());
        status.set_redo_description (manager.getRedoDescription());
        status.set_is_dirty (manager.isDirty());
    });
}

void UndoServiceImpl::BeginNewTransaction (const BeginNewTransactionRequest& request, rpcz::reply<BeginNewTransactionResponse> reply)
{
    // The lambda may capture the request by reference because serve runs it before returning and
    // does not store it.
    serve ("BeginNewTransaction", TreeHold::exclusive, request.undo_manager_id(), reply,
           [&] (UndoManagerBase& manager, BeginNewTransactionResponse&) { manager.beginNewTransaction (request.action_name()); });
}

void UndoServiceImpl::Undo (const UndoRequest& request, rpcz::reply<UndoResponse> reply)
{
    // An undone or redone copy reads rows under the tree: they are read as they stand before it.
    const auto reading = SoundLibrary::readBeforeTheTree();
    // The guard object above must exist before serve takes the tree lock, and as a named local it
    // lasts until serve has returned, so it spans the whole undo.
    serve ("Undo", TreeHold::exclusive, request.undo_manager_id(), reply, [&] (UndoManagerBase& manager, UndoResponse& response)
    {
        const bool undone = request.current_transaction_only() ? manager.undoCurrentTransactionOnly() : manager.undo();

        if (! undone)
            response.set_result (RESULT_GENERIC_FAILURE);
    });
}

void UndoServiceImpl::Redo (const RedoRequest& request, rpcz::reply<RedoResponse> reply)
{
    // Same order as in Undo: made before the tree is locked and kept in a local until the redo is
    // answered.
    const auto reading = SoundLibrary::readBeforeTheTree();
    serve ("Redo", TreeHold::exclusive, request.undo_manager_id(), reply, [] (UndoManagerBase& manager, RedoResponse& response)
    {
        if (! manager.redo())
            response.set_result (RESULT_GENERIC_FAILURE);
    });
}

void UndoServiceImpl::ClearFutureTransactions (const ClearFutureTransactionsRequest& request,
                                                rpcz::reply<ClearFutureTransactionsResponse> reply)
{
    serve ("ClearFutureTransactions", TreeHold::exclusive, request.undo_manager_id(), reply,
           [] (UndoManagerBase& manager, ClearFutureTransactionsResponse&) { manager.clearFutureTransactions(); });
}

void UndoServiceImpl::SetDirty (const SetDirtyRequest& request, rpcz::reply<SetDirtyResponse> reply)
{
    serve ("SetDirty", TreeHold::exclusive, request.undo_manager_id(), reply,
           [] (UndoManagerBase& manager, SetDirtyResponse&) { manager.setDirty(); });
}
} // namespace Corvane
