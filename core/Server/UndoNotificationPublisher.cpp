/*
 * Relays state changes of undo managers to the server as published messages. attach and detach
 * keep a list of the managers this listener is registered with, guarded by one mutex, so that the
 * destructor can unregister from whatever is left. The change callback takes its data from the
 * broadcaster it is handed and uses neither the list nor the mutex.
 */
#include "Server/UndoNotificationPublisher.h"

#include "API/Message/ServerMessages.pb.h"
#include "Server/Server.h"
#include "Undo/UndoManager.h"

#include <algorithm>

namespace Corvane
{
UndoNotificationPublisher::UndoNotificationPublisher (Server& s)
    : server (s)
{
}

UndoNotificationPublisher::~UndoNotificationPublisher()
{
    detachFromAll();
}

void UndoNotificationPublisher::attach (UndoManagerBase& manager)
{
    const std::lock_guard lock (attachedMutex);
    if (std::find (attached.begin(), attached.end(), &manager) != attached.end())
        return;
    // The entry and the registration are made under one lock, so the two agree whenever the mutex
    // is free.
    attached.push_back (&manager);
    manager.addChangeListener (this);
}

void UndoNotificationPublisher::detach (UndoManagerBase& manager)
{
    const std::lock_guard lock (attachedMutex);
    std::erase (attached, &manager);
    manager.removeChangeListener (this);
}

void UndoNotificationPublisher::detachFromAll()
{
    const std::lock_guard lock (attachedMutex);
    for (auto* manager : attached)
        manager->removeChangeListener (this);
    attached.clear();
}

void UndoNotificationPublisher::broadcasterChanged (ChangeBroadcaster& broadcaster)
{
    if (server.isStopped())
        return;

    auto* manager = dynamic_cast<UndoManager*> (&broadcaster);
    if (manager == nullptr)
        return;

    // The whole status is read afresh and sent, not just the part that changed.
    ZubiProtocolMessage::ServerPublishMessage message;
    message.set_object_id (manager->getId());
    auto* status = message.mutable_undo_status_changed()->mutable_status();
    status->set_can_undo (manager->canUndo());
    status->set_undo_description (manager->getUndoDescription());
    status->set_can_redo (manager->canRedo());
    status->set_redo_description (manager->getRedoDescription());
    status->set_is_dirty (manager->isDirty());
    server.publish (message);
}
} // namespace Corvane
