/*
 * Forwards changes in the server's object tree to clients as `ServerPublishMessage`s. The
 * publisher sits in the context's observer slot from construction to destruction, and the tree
 * calls its handlers. Each handler gives up at once when the server is stopped; otherwise it
 * starts a message with the object's id, fills the one submessage for its kind of change and hands
 * it to `server.publish`. Nothing is kept between calls: details are read from the object during
 * the call, so the tree must already be in its new state when it notifies.
 */
#include "Server/ServerObjectNotificationPublisher.h"

#include "API/Message/ServerMessages.pb.h"
#include "Server/ServerRoot.h"
#include "Server/Server.h"

namespace Corvane
{
namespace
{
// Gives the raw bytes of the uuid, not its printed form. The length is passed explicitly because a
// zero byte would otherwise end the string early.
std::string uuidBytes (const Uuid& uuid)
{
    const auto& bytes = uuid.getBytes();
    return std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size());
}

// For the child notifications the id set here is the parent's; the children's ids travel in the
// submessage.
ZubiProtocolMessage::ServerPublishMessage messageAbout (const Object& object)
{
    ZubiProtocolMessage::ServerPublishMessage message;
    message.set_object_id (object.getId());
    return message;
}
} // namespace

ServerObjectNotificationPublisher::ServerObjectNotificationPublisher (Server& s)
    : server (s)
{
    server.getContext().setNotificationObserver (this);
}

ServerObjectNotificationPublisher::~ServerObjectNotificationPublisher()
{
    // The slot is cleared without a check of who holds it, so a successor has to be created after
    // this publisher is gone. The server must outlive the publisher, which reaches the context
    // through its reference.
    server.getContext().setNotificationObserver (nullptr);
}

void ServerObjectNotificationPublisher::objectDeleted (Object* object)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*object);
    // The `mutable_` call alone marks the submessage as present. It has no fields to fill here,
    // and without the call the message would carry an id and no kind of change.
    message.mutable_object_deleted();
    server.publish (message);
}

void ServerObjectNotificationPublisher::objectEnablementChanged (Object* object)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*object);
    message.mutable_object_enablement_changed()->set_enabled (object->isEnabled());
    server.publish (message);
}

void ServerObjectNotificationPublisher::objectRenamed (Object* object)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*object);
    message.mutable_object_renamed()->set_name (object->getName());
    server.publish (message);
}

// The change type is not passed on: clients get the same message whatever caused the change.
void ServerObjectNotificationPublisher::objectValueChanged (Object* object, std::int32_t)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*object);
    auto* changed = message.mutable_object_value_changed();
    // Read once, so that the value and its text describe the same state even if the object changes
    // between the two calls.
    const auto value = object->getValue();
    value.toMessage (*changed->mutable_value());
    changed->set_value_as_text (object->getTextForValue (value));
    server.publish (message);
}

void ServerObjectNotificationPublisher::objectValueDescriptorReassigned (Object* object)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*object);
    message.mutable_object_value_descriptor_reassigned()->set_value_descriptor_id (object->getParameterDescriptor()->getId());
    server.publish (message);
}

void ServerObjectNotificationPublisher::objectInfoChanged (Object* object)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*object);
    auto* changed = message.mutable_object_info_changed();
    // An object without a record still gets its notification, with `info` left unset.
    if (ZubiProtocolMessage::ObjectInfo info; object->copyObjectInfo (info))
        *changed->mutable_info() = std::move (info);
    server.publish (message);
}

void ServerObjectNotificationPublisher::objectDatabaseIdChanged (Object* object)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*object);
    auto* changed = message.mutable_object_database_id_changed();

    // Row id 0 stands for no record, and the fields are then left unset. The two pairs are
    // independent: an object with row id 0 that was loaded from row 12 sends only the
    // `copied_from` fields.
    if (const auto rowId = object->getDatabaseId(); rowId != 0)
    {
        changed->set_uuid (uuidBytes (object->getObjectUuid()));
        changed->set_row_id (rowId);
    }

    if (const auto loadedRowId = object->getLoadedRowId(); loadedRowId != 0)
    {
        changed->set_copied_from_uuid (uuidBytes (object->getLoadedUuid()));
        changed->set_copied_from_row_id (loadedRowId);
    }

    server.publish (message);
}

void ServerObjectNotificationPublisher::objectRecallStarted (Object* object)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*object);
    message.mutable_object_recall_started();
    server.publish (message);
}

void ServerObjectNotificationPublisher::objectRecallCompleted (Object* object)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*object);
    message.mutable_object_recall_completed();
    server.publish (message);
}

void ServerObjectNotificationPublisher::objectChildChanged (Object* parent, std::int32_t index, Object* replacedChild)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*parent);
    auto* changed = message.mutable_object_child_changed();
    changed->set_child_index (index);
    // The new child is read from the parent, the old one comes as an argument because the parent
    // no longer holds it. Either may be null, and its id is then left unset: filling an empty slot
    // sends only the new id, emptying one only the old id.
    if (auto* child = parent->getChild (index))
        changed->set_new_child_object_id (child->getId());
    if (replacedChild != nullptr)
        changed->set_old_child_object_id (replacedChild->getId());
    server.publish (message);
}

void ServerObjectNotificationPublisher::objectChildAdded (Object* parent, std::int32_t index, std::int32_t count)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*parent);
    auto* added = message.mutable_object_child_added();
    added->set_start_index (index);

    // With index 2 and count 3 the children at 2, 3 and 4 are listed. An empty slot is sent as id
    // 0 rather than skipped, so that entry n of the list belongs to position `start_index` + n.
    for (std::int32_t i = index; i < index + count; ++i)
    {
        auto* child = parent->getChild (i);
        added->add_child_object_id (child != nullptr ? child->getId() : 0);
    }

    server.publish (message);
}

void ServerObjectNotificationPublisher::objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*parent);
    auto* removed = message.mutable_object_child_deleted();
    // Sent as a range without ids, since the parent can no longer be asked for these children:
    // index 2 and count 3 mean the former positions 2, 3 and 4.
    removed->set_start_index (index);
    removed->set_num_objects (count);
    server.publish (message);
}

void ServerObjectNotificationPublisher::objectChildRearranged (Object* parent, const std::vector<std::int32_t>& newOrder)
{
    if (server.isStopped())
        return;
    auto message = messageAbout (*parent);
    auto* rearranged = message.mutable_object_child_rearranged();
    for (const auto position : newOrder)
        rearranged->add_index (position);
    server.publish (message);
}
} // namespace Corvane
