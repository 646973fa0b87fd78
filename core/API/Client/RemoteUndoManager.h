#pragma once

#include "API/Client/ServerMessageListener.h"
#include "Undo/UndoManagerBase.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace ZubiProtocolMessage
{
class UndoStatus;
}

namespace Corvane
{
class Client;

/** The editor's proxy of one undo manager of the instrument. History changes go to the undo
    service; the state shown in menus (can undo, can redo, descriptions, dirty) is a cache that the
    instrument keeps current with its status notifications, so reading it costs no call. Shared by
    the objects of one undo scope. */
class RemoteUndoManager : public UndoManagerBase, public ServerMessageListener
{
public:
    /** The shared proxy of this id for the client's current connection; a new one (with its
        status call) when none is alive. */
    static std::shared_ptr<RemoteUndoManager> get (Client& client, std::int64_t undoManagerId);

    /** Asks for the status and registers for the id's notifications. */
    RemoteUndoManager (Client& client, std::int64_t undoManagerId);
    /** Leaves the registry and the notification registry. */
    ~RemoteUndoManager() override;

    void clearUndoHistory() override;
    void beginNewTransaction (const std::string& transactionName) override;
    bool canUndo() const override;
    std::string getUndoDescription() const override;
    /** Undoes on the instrument with the long deadline; the status follows by notification. */
    bool undo() override;
    bool undoCurrentTransactionOnly() override;
    bool canRedo() const override;
    std::string getRedoDescription() const override;
    bool redo() override;
    void clearFutureTransactions() override;
    bool isDirty() const override;
    /** Marks the cache dirty; nothing is sent. */
    void setDirty() override;

    /** Stores a status. */
    void applyStatus (const ZubiProtocolMessage::UndoStatus& status);
    /** The undo manager's id. */
    std::int64_t getUndoManagerId() const noexcept { return undoManagerId; }
    /** Takes the status and tells the change listeners (registered with `addChangeListener`);
        on the client thread. */
    void handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message) override;

private:
    bool sendUndo (bool currentTransactionOnly);

    Client& client;
    const std::int64_t undoManagerId;
    const std::uint64_t session;
    mutable std::mutex statusMutex;
    bool undoable = false;
    std::string undoDescription;
    bool redoable = false;
    std::string redoDescription;
    bool dirty = false;
};
} // namespace Corvane
