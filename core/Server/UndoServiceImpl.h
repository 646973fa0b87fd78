#pragma once

#include "API/Message/UndoMessages.rpcz.h"

#include <cstdint>

namespace Corvane
{
class Server;
class UndoManagerBase;

/** The instrument side of `UndoService`: a client drives the undo manager that governs an object
    (named by the `undo_manager_id` of the object's digest) through transactions, undo, redo,
    history, dirty flag and status.

    Id 0 names the global undo manager; any other id is used only while the registry of live
    undo managers knows it, so the id of a destroyed manager answers RESULT_NO_OBJECT and never
    reaches another manager. Every method holds the object-tree lock (exclusive, shared for
    `GetStatus`) until its answer has left; an exception becomes RESULT_GENERIC_FAILURE. */
class UndoServiceImpl : public ZubiProtocolMessage::UndoService
{
public:
    /** A service for the server's clients; the server outlives it. */
    explicit UndoServiceImpl (Server& server);

    /** Forgets the manager's history and clears its dirty flag. */
    void ClearUndoHistory (const ZubiProtocolMessage::ClearUndoHistoryRequest& request,
                           rpcz::reply<ZubiProtocolMessage::ClearUndoHistoryResponse> reply) override;
    /** The manager's undo and redo state and dirty flag. */
    void GetStatus (const ZubiProtocolMessage::GetStatusRequest& request, rpcz::reply<ZubiProtocolMessage::GetStatusResponse> reply) override;
    /** The next change through the manager opens a transaction of this name. */
    void BeginNewTransaction (const ZubiProtocolMessage::BeginNewTransactionRequest& request,
                              rpcz::reply<ZubiProtocolMessage::BeginNewTransactionResponse> reply) override;
    /** Undoes the last transaction (or only the current one); RESULT_GENERIC_FAILURE when nothing was undone. */
    void Undo (const ZubiProtocolMessage::UndoRequest& request, rpcz::reply<ZubiProtocolMessage::UndoResponse> reply) override;
    /** Redoes the next transaction; RESULT_GENERIC_FAILURE when nothing was redone. */
    void Redo (const ZubiProtocolMessage::RedoRequest& request, rpcz::reply<ZubiProtocolMessage::RedoResponse> reply) override;
    /** Forgets the undone transactions. */
    void ClearFutureTransactions (const ZubiProtocolMessage::ClearFutureTransactionsRequest& request,
                                  rpcz::reply<ZubiProtocolMessage::ClearFutureTransactionsResponse> reply) override;
    /** Marks the manager dirty. */
    void SetDirty (const ZubiProtocolMessage::SetDirtyRequest& request, rpcz::reply<ZubiProtocolMessage::SetDirtyResponse> reply) override;

    /** The undo manager an id names: 0 the global one, else a live registered one; null when none. */
    static UndoManagerBase* findUndoManager (std::int64_t undoManagerId);

private:
    enum class TreeHold
    {
        shared,
        exclusive
    };

    template <typename Response, typename Work>
    void serve (const char* method, TreeHold hold, std::int64_t undoManagerId, rpcz::reply<Response>& reply, Work&& work);

    Server& server;
};
} // namespace Corvane
