#pragma once

#include "Object/Object.h"

namespace Corvane
{
class Server;

/** Turns every change of a published object of the server's tree into a pushed notification.
    While it lives it is the system root's object notification observer. */
class ServerObjectNotificationPublisher : public Object::Listener
{
public:
    /** Becomes the observer of the server's system root. */
    explicit ServerObjectNotificationPublisher (Server& server);

    /** Leaves the system root without an observer. */
    ~ServerObjectNotificationPublisher() override;

    ServerObjectNotificationPublisher (const ServerObjectNotificationPublisher&) = delete;
    ServerObjectNotificationPublisher& operator= (const ServerObjectNotificationPublisher&) = delete;

    /** Publishes `object_deleted`. */
    void objectDeleted (Object* object) override;
    /** Publishes `object_enablement_changed` with the current flag. */
    void objectEnablementChanged (Object* object) override;
    /** Publishes `object_renamed` with the current name. */
    void objectRenamed (Object* object) override;
    /** Publishes `object_value_changed` with the current value and its text. */
    void objectValueChanged (Object* object, std::int32_t changeType) override;
    /** Publishes `object_value_descriptor_reassigned` with the current descriptor's id. */
    void objectValueDescriptorReassigned (Object* object) override;
    /** Publishes `object_info_changed` with a copy of the object's record, when it has one. */
    void objectInfoChanged (Object* object) override;
    /** Publishes `object_database_id_changed` with the record and the record it was loaded from. */
    void objectDatabaseIdChanged (Object* object) override;
    /** Publishes `object_recall_started`. */
    void objectRecallStarted (Object* object) override;
    /** Publishes `object_recall_completed`. */
    void objectRecallCompleted (Object* object) override;
    /** Publishes `object_child_changed` with the ids of the new and the replaced child. */
    void objectChildChanged (Object* parent, std::int32_t index, Object* replacedChild) override;
    /** Publishes `object_child_added` with the ids of the inserted children, in index order. */
    void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Publishes `object_child_deleted` with the start index and count. */
    void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Publishes `object_child_rearranged` with the order as it came. */
    void objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder) override;

private:
    Server& server;
};
} // namespace Corvane
