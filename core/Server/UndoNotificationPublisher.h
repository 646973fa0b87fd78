#pragma once

#include "Undo/ChangeListener.h"

#include <mutex>
#include <vector>

namespace Corvane
{
class Server;
class UndoManagerBase;

/** Turns every change of an undo manager's state into an `undo_status_changed` notification,
    named by the manager's registry id. Performances attach it to their undo managers (and detach
    it before their manager goes); the server's stop detaches it from all of them. */
class UndoNotificationPublisher : public ChangeListener
{
public:
    /** A publisher for this server, attached to no undo manager yet. */
    explicit UndoNotificationPublisher (Server& server);

    /** Detaches itself from every undo manager it is attached to. */
    ~UndoNotificationPublisher() override;

    UndoNotificationPublisher (const UndoNotificationPublisher&) = delete;
    UndoNotificationPublisher& operator= (const UndoNotificationPublisher&) = delete;

    /** Publishes the undo manager's status; other broadcasters are ignored. */
    void broadcasterChanged (ChangeBroadcaster& broadcaster) override;

    /** Starts publishing the state of this undo manager; once per manager. */
    void attach (UndoManagerBase& manager);

    /** Stops publishing the state of this undo manager. */
    void detach (UndoManagerBase& manager);

    /** Detaches from every undo manager. */
    void detachFromAll();

private:
    Server& server;
    std::mutex attachedMutex;
    std::vector<UndoManagerBase*> attached;
};
} // namespace Corvane
