#include "API/Client/RemoteObject.h"

#include "API/Client/BlockingCall.h"
#include "API/Client/Client.h"
#include "API/Client/RemoteParameterDescriptor.h"
#include "API/Client/RemoteUndoManager.h"
#include "API/Message/ObjectChangeTypeMapping.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/ServerMessages.pb.h"
#include "Parameter/DummyParameterDescriptor.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"

#include "rpcz/closure.h"
#include "rpcz/rpc.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <shared_mutex>
#include <utility>

namespace Corvane
{
namespace
{
using ZubiProtocolMessage::ServerPublishMessage;

// Locks shared by every proxy. Order: the client's directory lock, a proxy's object mutex, the
// children lock, then the value, text and reference locks. Whatever may reach the directory (a
// lookup, or a released reference that was the last) runs with none of a proxy's locks held.
std::recursive_mutex& childrenLock()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::recursive_mutex& valueLock()
{
    static std::recursive_mutex mutex;
    return mutex;
}

std::mutex& referenceLock()
{
    static std::mutex mutex;
    return mutex;
}

std::mutex& listenerLock()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_mutex& textLock()
{
    static std::shared_mutex mutex;
    return mutex;
}

// Both guarded by the listener lock.
std::int32_t notificationDepth = 0;
std::set<Object*>& pendingCompactions()
{
    static std::set<Object*> pending;
    return pending;
}

Value valueOfMessage (const ZubiProtocolMessage::Value& message)
{
    Value value;
    value.assignFromMessage (message);
    return value;
}

/** Sends a call without waiting; the completion only frees the call state. */
template <typename Request, typename Send>
void sendWithoutWaiting (Client& client, const Request& request, Send send)
{
    auto* stub = client.getObjectService();

    if (stub == nullptr)
        return;

    auto* call = new rpcz::rpc();
    call->set_deadline_ms (client.getDefaultDeadline());

    try
    {
        send (*stub, request, call, rpcz::new_callback ([call] { delete call; }));
    }
    catch (const std::exception&)
    {
    }
}

/** Runs a blocking object-service call with the client's default deadline. */
template <typename Call>
bool callBlocking (Client& client, Call call)
{
    return Corvane::callBlocking (client.getObjectService(), client.getDefaultDeadline(), call);
}

bool isOk (ZubiProtocolMessage::QueryResult result)
{
    return result == ZubiProtocolMessage::RESULT_OK;
}

// The descriptive record is made on first use: most proxies, a bulk lookup's parameters among
// them, never carry one. Called under the proxy's object mutex.
ZubiProtocolMessage::ObjectInfo& recordOf (std::unique_ptr<ZubiProtocolMessage::ObjectInfo>& info)
{
    if (info == nullptr)
        info = std::make_unique<ZubiProtocolMessage::ObjectInfo>();

    return *info;
}
} // namespace

//==============================================================================
RemoteObject::RemoteObject (Client& c, std::int64_t id)
    : client (&c)
{
    ZubiProtocolMessage::ObjectPath path;
    path.set_id (id);
    fetchDigest (path);
}

RemoteObject::RemoteObject (Client& c, const std::string& path)
    : client (&c)
{
    ZubiProtocolMessage::ObjectPath objectPath;
    objectPath.set_path (path);
    fetchDigest (objectPath);
}

RemoteObject::RemoteObject (Client& c, const ZubiProtocolMessage::GetDigestResponse& digest)
    : client (&c)
{
    // Nobody can hold this proxy's texts yet, so the digest's are taken in place instead of
    // retiring the empty ones, which a bulk lookup would do thousands of times.
    *name = digest.name();
    *storageTypeName = digest.storage_type_name();
    *childStorageTypeName = digest.child_storage_type_name();
    applyDigest (digest);
}

RemoteObject::~RemoteObject()
{
    {
        const std::lock_guard<std::recursive_mutex> lock (objectMutex);

        if (descriptor != nullptr)
            descriptor->removeListener (this);
    }

    std::vector<ChildEntry> released;
    {
        const std::lock_guard<std::recursive_mutex> lock (childrenLock());

        for (auto& entry : children)
            if (entry.proxy != nullptr)
                entry.proxy->setParentPointer (nullptr);

        released.swap (children);
    }
    released.clear();

    if (auto* parent = parentPointer.load())
    {
        const auto index = parent->indexOfChild (this);

        if (index >= 0)
            parent->removeChildren (index, 1, false);
    }

    ownedParent.reset();
    notifyDeletedAndDetachListeners();
}

//==============================================================================
void RemoteObject::fetchDigest (const ZubiProtocolMessage::ObjectPath& path)
{
    const bool addressed = path.has_id() ? path.id() != 0 : (path.has_path() && ! path.path().empty());

    if (! addressed)
    {
        invalidate();
        return;
    }

    ZubiProtocolMessage::GetDigestRequest request;
    *request.mutable_object_path() = path;
    ZubiProtocolMessage::GetDigestResponse response;

    if (callBlocking (*client, [&] (auto& stub, auto deadline) { stub.GetDigest (request, &response, deadline); })
        && isOk (response.result()))
        applyDigest (response);
    else
        invalidate();
}

void RemoteObject::applyDigest (const ZubiProtocolMessage::GetDigestResponse& digest)
{
    // What the digest replaces is let go after the object mutex (declared before the lock).
    std::vector<ChildEntry> replacedChildren;
    std::shared_ptr<RemoteParameterDescriptor> replacedDescriptor;
    std::shared_ptr<RemoteUndoManager> replacedUndoManager;
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);

    if (digest.object_id() == 0)
    {
        invalidate();
        return;
    }

    objectId.store (digest.object_id());

    for (const auto id : digest.child_id())
        replacedChildren.push_back ({ {}, id });

    {
        const std::lock_guard<std::recursive_mutex> childLock (childrenLock());
        children.swap (replacedChildren);

        for (auto& entry : replacedChildren)
            if (entry.proxy != nullptr)
                entry.proxy->setParentPointer (nullptr);
    }

    {
        const std::lock_guard<std::mutex> parentLock (parentIdsMutex);
        parentIds.assign (digest.parent_id().begin(), digest.parent_id().end());
    }

    Value converted;

    if (&digest != &ZubiProtocolMessage::GetDigestResponse::default_instance() && digest.has_value())
    {
        auto newDescriptor = client->getParameterDescriptor (digest.value_descriptor_id());

        if (newDescriptor == nullptr || ! newDescriptor->isDigestLoaded())
        {
            invalidate();
            return;
        }

        if (newDescriptor != descriptor)
        {
            if (descriptor != nullptr)
                descriptor->removeListener (this);

            newDescriptor->addListener (this);
            replacedDescriptor = std::exchange (descriptor, std::move (newDescriptor));
        }

        converted = descriptor->toLocalValue (valueOfMessage (digest.value()));

        if (! digest.value_as_text().empty())
        {
            const std::unique_lock<std::shared_mutex> textGuard (textLock());
            valueText = digest.value_as_text();
        }
    }

    if (digest.undo_manager_id() != 0)
        replacedUndoManager = std::exchange (undoManager, RemoteUndoManager::get (*client, digest.undo_manager_id()));

    valueEditable = digest.value_editable();
    storable = digest.is_storable();
    replaceText (storageTypeName, digest.storage_type_name());
    replaceText (childStorageTypeName, digest.child_storage_type_name());
    storageVersion = digest.storage_version();
    std::vector<std::int32_t> types (digest.database_type().begin(), digest.database_type().end());
    types.push_back (0);

    if (databaseTypes == nullptr || *databaseTypes != types)
    {
        if (databaseTypes != nullptr)
            retiredDatabaseTypes.push_back (std::move (databaseTypes));

        databaseTypes = std::make_unique<std::vector<std::int32_t>> (std::move (types));
    }
    databaseRowId = digest.database_row_id();
    copiedFromRowId = digest.copied_from_database_row_id();
    copiedFromUuid = Uuid::fromBytes (digest.copied_from_database_uuid().data(), digest.copied_from_database_uuid().size());

    if (digest.has_object_info())
        recordOf (objectInfo).CopyFrom (digest.object_info());

    setNameWithoutNotification (digest.name().c_str());
    fullPath = digest.full_path();
    {
        const std::lock_guard<std::recursive_mutex> valueGuard (valueLock());
        serverValue = converted;
    }
    // A snapshot, not a change: whoever refreshes the digest tells the listeners what it means.
    storeEnabled (digest.enabled());

    client->addServerMessageListener (objectId.load(), this);
}

void RemoteObject::invalidate()
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    objectId.store (0);
    valueEditable = false;
    storable = false;
    storageVersion = 0;
}

void RemoteObject::unregister()
{
    client->removeServerMessageListener (getId(), this);
    client->unregisterObject (this);
}

void RemoteObject::insertChildIds (std::int32_t start, const std::vector<std::int64_t>& ids)
{
    const std::lock_guard<std::recursive_mutex> lock (childrenLock());

    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        const auto id = ids[i];

        if (std::any_of (children.begin(), children.end(), [id] (const ChildEntry& e) { return e.id == id; }))
            continue;

        const auto position = static_cast<std::int64_t> (start) + static_cast<std::int64_t> (i);

        if (position < 0 || position >= static_cast<std::int64_t> (children.size()))
            children.push_back ({ {}, id });
        else
            children.insert (children.begin() + position, ChildEntry { {}, id });
    }
}

void RemoteObject::replaceText (std::unique_ptr<std::string>& text, const std::string& newText)
{
    if (*text == newText)
        return;

    // Readers may still hold the old text; changes are rare, so it stays alive.
    retiredTexts.push_back (std::exchange (text, std::make_unique<std::string> (newText)));
}

ZubiProtocolMessage::ObjectPath RemoteObject::makeIdPath() const
{
    ZubiProtocolMessage::ObjectPath path;
    path.set_id (getId());
    return path;
}

void RemoteObject::setParentPointer (RemoteObject* newParent)
{
    parentPointer.store (newParent);
}

void RemoteObject::setFullPath (const std::string& newPath)
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    fullPath = newPath;
}

//==============================================================================
const char* RemoteObject::getTypeName() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return storageTypeName->c_str();
}

std::int32_t RemoteObject::getTypeVersion() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return storageVersion;
}

ZubiProtocolMessage::ObjectInfo* RemoteObject::getObjectInfo()
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return &recordOf (objectInfo);
}

void RemoteObject::setObjectInfo (const ZubiProtocolMessage::ObjectInfo& info)
{
    sendObjectInfo (info);
}

bool RemoteObject::sendObjectInfo (const ZubiProtocolMessage::ObjectInfo& info)
{
    ZubiProtocolMessage::SetObjectInfoRequest request;
    *request.mutable_object_path() = makeIdPath();
    *request.mutable_object_info() = info;
    ZubiProtocolMessage::SetObjectInfoResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.SetObjectInfo (request, &response, deadline); })
        && isOk (response.result());
}

bool RemoteObject::isStorable() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return storable;
}

bool RemoteObject::readFromBuffer (const std::string& bytes)
{
    ZubiProtocolMessage::ReadFromBufferRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_buffer (bytes);
    request.set_should_be_undoable (false);
    ZubiProtocolMessage::ReadFromBufferResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.ReadFromBuffer (request, &response, deadline); })
        && isOk (response.result());
}

bool RemoteObject::writeToBuffer (std::string& bytes)
{
    ZubiProtocolMessage::WriteToBufferRequest request;
    *request.mutable_object_path() = makeIdPath();
    ZubiProtocolMessage::WriteToBufferResponse response;

    if (! callBlocking (*client, [&] (auto& stub, auto deadline) { stub.WriteToBuffer (request, &response, deadline); })
        || ! isOk (response.result()))
        return false;

    bytes = response.buffer();
    return true;
}

void RemoteObject::writeToStream (CodedStreamOutput& output)
{
    std::string bytes;

    if (writeToBuffer (bytes))
        output.writeString (bytes);
}

bool RemoteObject::readFromStream (CodedStreamInput& input)
{
    std::string bytes;
    return input.readString (bytes) && readFromBuffer (bytes);
}

std::string RemoteObject::getDebugString() const
{
    ZubiProtocolMessage::DebugStringRequest request;
    *request.mutable_object_path() = makeIdPath();
    ZubiProtocolMessage::DebugStringResponse response;

    if (callBlocking (*client, [&] (auto& stub, auto deadline) { stub.DebugString (request, &response, deadline); })
        && isOk (response.result()))
        return response.debug_string();

    return {};
}

bool RemoteObject::hasDefaultSettings()
{
    ZubiProtocolMessage::HasDefaultSettingsRequest request;
    *request.mutable_object_path() = makeIdPath();
    ZubiProtocolMessage::HasDefaultSettingsResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.HasDefaultSettings (request, &response, deadline); })
        && isOk (response.result()) && response.has_default_settings();
}

bool RemoteObject::writeAsDefaults()
{
    ZubiProtocolMessage::WriteAsDefaultsRequest request;
    *request.mutable_object_path() = makeIdPath();
    ZubiProtocolMessage::WriteAsDefaultsResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.WriteAsDefaults (request, &response, deadline); })
        && isOk (response.result());
}

bool RemoteObject::loadDefaultSettings()
{
    ZubiProtocolMessage::RecallDefaultSettingsRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_should_be_undoable (false);
    ZubiProtocolMessage::RecallDefaultSettingsResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.RecallDefaultSettings (request, &response, deadline); })
        && isOk (response.result()) && response.had_default_settings();
}

//==============================================================================
bool RemoteObject::hasParent() const
{
    return objectId.load() != 0 && client != nullptr;
}

std::int64_t RemoteObject::getId() const
{
    return objectId.load();
}

void RemoteObject::setNameWithoutNotification (const char* newName)
{
    if (newName == nullptr)
        return;

    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    replaceText (name, newName);
}

const char* RemoteObject::getName() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return name->c_str();
}

std::string RemoteObject::getFullPath() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return fullPath;
}

std::string RemoteObject::getDisplayPath (const Object* stop) const
{
    const auto base = stop != nullptr ? stop->getFullPath() : std::string();
    const auto path = getFullPath();

    if (base.size() >= path.size())
        return {};

    const auto rest = path.substr (std::min (path.size(), base.size() + 1));
    std::string result;
    std::size_t start = 0;

    while (start <= rest.size())
    {
        auto end = rest.find ('|', start);

        if (end == std::string::npos)
            end = rest.size();

        const auto element = rest.substr (start, end - start);
        start = end + 1;

        if (element.empty() || isGenericObjectName (element.c_str()))
            continue;

        std::uint64_t number = 0;
        const auto* last = element.data() + element.size();
        const auto [parsedUpTo, error] = std::from_chars (element.data(), last, number);

        // A number too long for 64 bits is shown as it stands.
        if (error == std::errc() && parsedUpTo == last && number < std::numeric_limits<std::uint64_t>::max())
            result += std::to_string (number + 1);
        else
            result += element;

        result += ": ";
    }

    if (result.size() >= 2)
        result.resize (result.size() - 2);

    return result;
}

Object* RemoteObject::getParent() const
{
    if (auto* known = parentPointer.load())
        return known;

    const auto ids = getParentIds();

    if (ids.empty())
        return nullptr;

    // Fetched without this proxy's locks: the directory may be waiting for them meanwhile.
    auto fetched = client->getObjectById (ids.front());
    ObjectReference<Object> replaced; // released after the lock
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);

    if (parentPointer.load() == nullptr && fetched != nullptr)
    {
        replaced = std::exchange (ownedParent, fetched);
        parentPointer.store (fetched.get());
    }

    return parentPointer.load();
}

const std::int32_t* RemoteObject::getDatabaseDataTypes() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return databaseTypes != nullptr ? databaseTypes->data() : nullptr;
}

Uuid RemoteObject::getObjectUuid() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    const auto& record = objectInfo != nullptr ? *objectInfo : ZubiProtocolMessage::ObjectInfo::default_instance();
    return Uuid::fromBytes (record.uuid().data(), record.uuid().size());
}

std::int64_t RemoteObject::getDatabaseId() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return databaseRowId;
}

Uuid RemoteObject::getLoadedUuid() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return copiedFromUuid;
}

std::int64_t RemoteObject::getLoadedRowId() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return copiedFromRowId;
}

std::int64_t RemoteObject::writeToDatabase (std::int64_t rowId, const Uuid* newUuid)
{
    ZubiProtocolMessage::WriteToDatabaseRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_database_row_id (rowId);

    if (newUuid != nullptr)
        request.set_new_uuid (newUuid->getBytes().data(), newUuid->getBytes().size());

    ZubiProtocolMessage::WriteToDatabaseResponse response;

    if (callBlocking (*client, [&] (auto& stub, auto deadline) { stub.WriteToDatabase (request, &response, deadline); })
        && isOk (response.result()))
        return response.database_row_id();

    return 0;
}

bool RemoteObject::copyFromDatabase (std::int64_t rowId, bool applyDirectly)
{
    ZubiProtocolMessage::CopyFromDatabaseRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_database_row_id (rowId);
    request.set_change_type (toCopyFromDatabaseChangeType (applyDirectly ? ChangeType::direct : ChangeType::userAction));
    ZubiProtocolMessage::CopyFromDatabaseResponse response;

    if (! callBlocking (*client, [&] (auto& stub, auto deadline) { stub.CopyFromDatabase (request, &response, deadline); })
        || ! isOk (response.result()))
        return false;

    if (response.has_object_info())
    {
        const std::lock_guard<std::recursive_mutex> lock (objectMutex);
        recordOf (objectInfo).CopyFrom (response.object_info());
    }

    return true;
}

ObjectReference<Object> RemoteObject::getReference()
{
    const auto currentDescriptor = getRemoteDescriptor();

    if (currentDescriptor == nullptr || currentDescriptor->getType() != ParameterDescriptor::OBJECT_ALIAS)
        return ObjectReference<Object> (this);

    const auto value = getValue();

    if (value.getType() != Value::Type::Int64)
        return {};

    return client->getObjectById (value.toInt64());
}

std::int32_t RemoteObject::getNumChildren() const
{
    const std::lock_guard<std::recursive_mutex> lock (childrenLock());
    return static_cast<std::int32_t> (children.size());
}

Object* RemoteObject::getChildByName (const char* childName) const
{
    std::int32_t index = -1;
    return findChildByName (childName, index).get();
}

Object* RemoteObject::getChild (std::int32_t index) const
{
    std::int64_t id = 0;
    {
        const std::lock_guard<std::recursive_mutex> lock (childrenLock());

        if (index < 0 || index >= static_cast<std::int32_t> (children.size()))
            return nullptr;

        const auto& entry = children[static_cast<std::size_t> (index)];

        if (entry.proxy != nullptr)
            return entry.proxy.get();

        id = entry.id;
    }

    return fetchChild (index, id).get();
}

ObjectReference<RemoteObject> RemoteObject::fetchChild (std::int32_t index, std::int64_t id) const
{
    // Fetched without the children lock: the directory builds proxies under its own lock and
    // needs the children lock for them.
    auto fetched = client->getObjectById (id);
    const std::lock_guard<std::recursive_mutex> lock (childrenLock());

    // The list may have changed meanwhile; the entry must still be the one asked for.
    if (index < 0 || index >= static_cast<std::int32_t> (children.size()))
        return {};

    auto& entry = children[static_cast<std::size_t> (index)];

    if (entry.id != id)
        return {};

    if (entry.proxy == nullptr && fetched != nullptr)
    {
        entry.proxy = fetched;
        entry.proxy->setParentPointer (const_cast<RemoteObject*> (this));
    }

    return entry.proxy;
}

ObjectReference<RemoteObject> RemoteObject::findChildByName (const char* childName, std::int32_t& index) const
{
    index = -1;

    if (childName == nullptr)
        return {};

    // Walked over a copy: neither a child's name nor a fetch may run under the children lock.
    std::vector<ChildEntry> entries;
    {
        const std::lock_guard<std::recursive_mutex> lock (childrenLock());
        entries = children;
    }

    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const auto position = static_cast<std::int32_t> (i);
        auto child = entries[i].proxy != nullptr ? entries[i].proxy : fetchChild (position, entries[i].id);

        if (child != nullptr && std::strcmp (child->getName(), childName) == 0)
        {
            index = position;
            return child;
        }
    }

    return {};
}

std::int32_t RemoteObject::indexOfChildByName (const char* childName) const
{
    std::int32_t index = -1;
    findChildByName (childName, index);
    return index;
}

std::int32_t RemoteObject::indexOfChild (const Object* child) const
{
    const std::lock_guard<std::recursive_mutex> lock (childrenLock());

    // Only proxies already fetched can be this child; unfetched entries are not fetched for it.
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i].proxy.get() == child)
            return static_cast<std::int32_t> (i);

    return -1;
}

bool RemoteObject::hasDynamicChildren() const
{
    ZubiProtocolMessage::HasDynamicChildrenRequest request;
    *request.mutable_object_path() = makeIdPath();
    ZubiProtocolMessage::HasDynamicChildrenResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.HasDynamicChildren (request, &response, deadline); })
        && response.has_dynamic_children();
}

bool RemoteObject::canCreateChild() const
{
    ZubiProtocolMessage::CanCreateChildRequest request;
    *request.mutable_object_path() = makeIdPath();
    ZubiProtocolMessage::CanCreateChildResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.CanCreateChildObject (request, &response, deadline); })
        && response.can_create_child();
}

const char* RemoteObject::getChildTypeName() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return childStorageTypeName->c_str();
}

bool RemoteObject::canCreateChildOfType (const char* typeName) const
{
    ZubiProtocolMessage::CanCreateTypeRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_storage_type_name (typeName != nullptr ? typeName : "");
    ZubiProtocolMessage::CanCreateTypeResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.CanCreateType (request, &response, deadline); })
        && response.can_create_type();
}

std::int32_t RemoteObject::createChildren (std::int32_t index, std::int32_t count, std::int32_t changeType)
{
    ZubiProtocolMessage::CreateChildRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_start_index (index);
    request.set_num_objects (count);
    request.set_change_type (toObjectChangeType (changeType));
    ZubiProtocolMessage::CreateChildResponse response;

    if (! callBlocking (*client, [&] (auto& stub, auto deadline) { stub.CreateChildObject (request, &response, deadline); })
        || ! isOk (response.result()))
        return 0;

    insertChildIds (response.start_index(), { response.child_object_id().begin(), response.child_object_id().end() });
    return response.child_object_id_size();
}

bool RemoteObject::deleteChildren (std::int32_t index, std::int32_t count, std::int32_t changeType)
{
    ZubiProtocolMessage::DeleteChildRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_start_index (index);
    request.set_num_objects (count);
    request.set_change_type (toObjectChangeType (changeType));
    ZubiProtocolMessage::DeleteChildResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.DeleteChildObject (request, &response, deadline); })
        && isOk (response.result());
}

void RemoteObject::rearrangeChildren (const std::vector<std::int32_t>& newOrder)
{
    ZubiProtocolMessage::RearrangeChildRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.mutable_index()->Add (newOrder.begin(), newOrder.end());
    request.set_change_type (toObjectChangeType (ChangeType::userAction));
    sendWithoutWaiting (*client, request, [] (auto& stub, const auto& r, rpcz::rpc* call, rpcz::closure* done)
                        { stub.RearrangeChildObject (r, nullptr, call, done); });
}

void RemoteObject::addReference()
{
    const std::lock_guard<std::mutex> lock (referenceLock());
    ++referenceCount;
}

void RemoteObject::releaseReference()
{
    {
        const std::lock_guard<std::mutex> lock (referenceLock());

        if (--referenceCount > 0 || releasing)
            return;

        releasing = true;
    }

    unregister();
    client->deleteLater (this);
}

bool RemoteObject::tryAddReference()
{
    const std::lock_guard<std::mutex> lock (referenceLock());

    if (releasing || referenceCount <= 0)
        return false;

    ++referenceCount;
    return true;
}

void RemoteObject::releaseLinks()
{
    std::vector<ChildEntry> released;
    {
        const std::lock_guard<std::recursive_mutex> lock (childrenLock());

        for (auto& entry : children)
        {
            if (entry.proxy != nullptr)
            {
                entry.proxy->setParentPointer (nullptr);
                released.push_back (ChildEntry { std::move (entry.proxy), entry.id });
                entry.proxy = nullptr;
            }
        }
    }
    released.clear();

    ObjectReference<Object> parent;
    {
        const std::lock_guard<std::recursive_mutex> lock (objectMutex);
        parent.swap (ownedParent);
        parentPointer.store (nullptr);
    }
}

std::int32_t RemoteObject::getReferenceCount() const
{
    const std::lock_guard<std::mutex> lock (referenceLock());
    return referenceCount;
}

//==============================================================================
ParameterDescriptor* RemoteObject::getParameterDescriptor() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);

    if (descriptor != nullptr)
        return descriptor.get();

    return &DummyParameterDescriptor::getInstance();
}

bool RemoteObject::hasParameterDescriptor() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return descriptor != nullptr;
}

Value RemoteObject::getValue() const
{
    const std::lock_guard<std::recursive_mutex> lock (valueLock());
    return serverValue;
}

void RemoteObject::setValue (const Value& value, std::int32_t changeType)
{
    if (getId() == 0)
        return;

    const auto currentDescriptor = getRemoteDescriptor();

    if (currentDescriptor == nullptr)
        return; // an object without a value has nothing to set

    {
        const std::lock_guard<std::recursive_mutex> lock (valueLock());
        const Value& reference = noLocalValue ? serverValue : localValue;

        if (value == reference)
            return;

        localValue = value;
        noLocalValue = false;
    }

    ZubiProtocolMessage::SetValueRequest request;
    *request.mutable_object_path() = makeIdPath();
    currentDescriptor->toRemoteValue (value).toMessage (*request.mutable_value());
    request.set_change_type (toObjectChangeType (changeType));
    sendWithoutWaiting (*client, request, [] (auto& stub, const auto& r, rpcz::rpc* call, rpcz::closure* done)
                        { stub.SetValue (r, nullptr, call, done); });
}

void RemoteObject::setValueByRelativeSteps (std::int32_t steps, bool useControlTravel, std::int32_t changeType)
{
    if (getId() == 0)
        return;

    ZubiProtocolMessage::SetValueByRelativeStepsRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_step (steps);
    request.set_coarse_change (useControlTravel);
    request.set_change_type (toObjectChangeType (changeType));
    sendWithoutWaiting (*client, request, [] (auto& stub, const auto& r, rpcz::rpc* call, rpcz::closure* done)
                        { stub.SetValueByRelativeSteps (r, nullptr, call, done); });
}

void RemoteObject::suggestValue (const Value& value)
{
    const auto currentDescriptor = getRemoteDescriptor();
    ZubiProtocolMessage::SuggestValueRequest request;
    *request.mutable_object_path() = makeIdPath();
    (currentDescriptor != nullptr ? currentDescriptor->toRemoteValue (value) : value).toMessage (*request.mutable_value());
    sendWithoutWaiting (*client, request, [] (auto& stub, const auto& r, rpcz::rpc* call, rpcz::closure* done)
                        { stub.SuggestValue (r, nullptr, call, done); });
}

bool RemoteObject::isUndoable() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return undoManager != nullptr && descriptor != nullptr && descriptor->allowsUndo();
}

bool RemoteObject::isValueEditable() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return valueEditable;
}

bool RemoteObject::readFromBufferUndoable (const std::string& bytes)
{
    ZubiProtocolMessage::ReadFromBufferRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_buffer (bytes);
    request.set_should_be_undoable (true);
    ZubiProtocolMessage::ReadFromBufferResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.ReadFromBuffer (request, &response, deadline); })
        && isOk (response.result());
}

bool RemoteObject::recallDefaultSettings()
{
    ZubiProtocolMessage::RecallDefaultSettingsRequest request;
    *request.mutable_object_path() = makeIdPath();
    request.set_should_be_undoable (true);
    ZubiProtocolMessage::RecallDefaultSettingsResponse response;
    return callBlocking (*client, [&] (auto& stub, auto deadline) { stub.RecallDefaultSettings (request, &response, deadline); })
        && isOk (response.result()) && response.had_default_settings();
}

void RemoteObject::collectModulationTargets (std::vector<ObjectReference<Object>>& targets)
{
    client->collectModulationTargets (getId(), targets);
}

std::string RemoteObject::getTextForValue (const Value& value) const
{
    const auto currentDescriptor = getRemoteDescriptor();

    if (currentDescriptor == nullptr)
        return DummyParameterDescriptor::getInstance().convertValueToText (value);

    const bool isCurrent = [&]
    {
        const std::lock_guard<std::recursive_mutex> lock (valueLock());
        return value == serverValue;
    }();

    const bool localStrings = currentDescriptor->getType() == ParameterDescriptor::STRING_LIST
                           && ! currentDescriptor->getStringList().empty();

    if (! isCurrent || localStrings)
        return currentDescriptor->convertValueToText (value);

    {
        const std::shared_lock<std::shared_mutex> lock (textLock());

        if (valueText.has_value())
            return *valueText;
    }

    // Computed without the shared lock (it may ask the instrument); kept only when nothing
    // newer arrived meanwhile.
    auto text = currentDescriptor->convertValueToText (value);
    const std::unique_lock<std::shared_mutex> lock (textLock());

    if (! valueText.has_value() && getValue() == value)
        valueText = text;

    return text;
}

UndoManagerBase* RemoteObject::getUndoManager()
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return undoManager.get();
}

std::shared_ptr<RemoteUndoManager> RemoteObject::getRemoteUndoManager() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return undoManager;
}

std::shared_ptr<RemoteParameterDescriptor> RemoteObject::getRemoteDescriptor() const
{
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    return descriptor;
}

std::vector<std::int64_t> RemoteObject::getParentIds() const
{
    const std::lock_guard<std::mutex> lock (parentIdsMutex);
    return parentIds;
}

std::vector<std::int64_t> RemoteObject::getChildIds() const
{
    const std::lock_guard<std::recursive_mutex> lock (childrenLock());
    std::vector<std::int64_t> ids;

    for (const auto& entry : children)
        ids.push_back (entry.id);

    return ids;
}

void RemoteObject::applyValue (const Value& value, std::int32_t changeType)
{
    notifyValueAboutToChange (value);
    {
        const std::lock_guard<std::recursive_mutex> lock (valueLock());
        serverValue = value;
    }
    notifyValueChanged (changeType);
}

void RemoteObject::storeValue (const Value& value)
{
    const std::lock_guard<std::recursive_mutex> lock (valueLock());
    serverValue = value;
}

Object* RemoteObject::getChildAt (std::int32_t index) const
{
    const std::lock_guard<std::recursive_mutex> lock (childrenLock());
    return children.at (static_cast<std::size_t> (index)).proxy.get();
}

void RemoteObject::removeChildrenInternal (std::int32_t index, std::int32_t count, bool)
{
    std::vector<ChildEntry> removed;
    {
        const std::lock_guard<std::recursive_mutex> childLock (childrenLock());
        const auto size = static_cast<std::int32_t> (children.size());

        if (index < 0 || index >= size || count <= 0)
            return;

        count = std::min (count, size - index);
        const auto first = children.begin() + index;
        removed.assign (first, first + count);
        children.erase (first, first + count);

        for (auto& entry : removed)
            if (entry.proxy != nullptr)
                entry.proxy->setParentPointer (nullptr);
    }
    // The references go after the erasure, outside the locks.
}

void RemoteObject::adjustNotificationDepth (std::int32_t delta)
{
    notificationDepth += delta;
}

std::int32_t RemoteObject::getNotificationDepth() const
{
    return notificationDepth;
}

Object::Listener* RemoteObject::getNotificationObserver() const
{
    return nullptr;
}

std::mutex& RemoteObject::getListenerMutex() const
{
    return listenerLock();
}

std::set<Object*>& RemoteObject::getPendingListenerCompactions() const
{
    return pendingCompactions();
}

//==============================================================================
void RemoteObject::parameterDescriptorChanged (ParameterDescriptor&)
{
    const std::unique_lock<std::shared_mutex> lock (textLock());
    valueText.reset();
}

void RemoteObject::handleServerMessage (const ServerPublishMessage& message)
{
    const ObjectReference<RemoteObject> keepAlive (this);

    switch (message.server_message_type_case())
    {
        case ServerPublishMessage::kObjectDeleted:
            unregister();
            invalidate();
            notifyDeleted();
            break;

        case ServerPublishMessage::kObjectEnablementChanged:
            storeEnabled (message.object_enablement_changed().enabled());
            notifyEnablementChanged();
            break;

        case ServerPublishMessage::kObjectRenamed:
            rename (message.object_renamed().name().c_str());
            break;

        case ServerPublishMessage::kObjectValueChanged:
            handleValueChanged (message);
            break;

        case ServerPublishMessage::kObjectValueDescriptorReassigned:
            handleDescriptorReassigned (message.object_value_descriptor_reassigned().value_descriptor_id());
            break;

        case ServerPublishMessage::kObjectInfoChanged:
        {
            {
                const std::lock_guard<std::recursive_mutex> lock (objectMutex);
                recordOf (objectInfo).CopyFrom (message.object_info_changed().info());
            }
            notifyInfoChanged();
            break;
        }

        case ServerPublishMessage::kObjectDatabaseIdChanged:
        {
            {
                const auto& changed = message.object_database_id_changed();
                const std::lock_guard<std::recursive_mutex> lock (objectMutex);
                recordOf (objectInfo).set_uuid (changed.uuid());
                databaseRowId = changed.row_id();
                copiedFromUuid = Uuid::fromBytes (changed.copied_from_uuid().data(), changed.copied_from_uuid().size());
                copiedFromRowId = changed.copied_from_row_id();
            }
            notifyDatabaseIdChanged();
            break;
        }

        case ServerPublishMessage::kObjectRecallStarted:
            notifyRecallStarted();
            break;

        case ServerPublishMessage::kObjectRecallCompleted:
            notifyRecallCompleted();
            break;

        case ServerPublishMessage::kObjectChildChanged:
            handleChildChanged (message.object_child_changed().child_index(), message.object_child_changed().new_child_object_id());
            break;

        case ServerPublishMessage::kObjectChildAdded:
        {
            const auto& added = message.object_child_added();
            insertChildIds (added.start_index(), { added.child_object_id().begin(), added.child_object_id().end() });
            notifyChildrenAdded (added.start_index(), added.child_object_id_size());
            break;
        }

        case ServerPublishMessage::kObjectChildDeleted:
            removeChildren (message.object_child_deleted().start_index(), message.object_child_deleted().num_objects(), false);
            break;

        case ServerPublishMessage::kObjectChildRearranged:
        {
            const auto& order = message.object_child_rearranged().index();
            handleChildrenRearranged ({ order.begin(), order.end() });
            break;
        }

        default:
            break;
    }
}

void RemoteObject::handleValueChanged (const ServerPublishMessage& message)
{
    const auto currentDescriptor = getRemoteDescriptor();

    if (currentDescriptor == nullptr)
        return;

    const auto& changed = message.object_value_changed();
    const auto converted = currentDescriptor->toLocalValue (changed.has_value() ? valueOfMessage (changed.value()) : Value());
    {
        const std::unique_lock<std::shared_mutex> lock (textLock());
        valueText = changed.value_as_text();
    }

    notifyValueAboutToChange (converted);
    {
        const std::lock_guard<std::recursive_mutex> lock (valueLock());
        serverValue = converted;
    }
    notifyValueChanged (ChangeType::direct);

    const std::lock_guard<std::recursive_mutex> lock (valueLock());
    noLocalValue = true;
}

void RemoteObject::handleDescriptorReassigned (std::int64_t descriptorId)
{
    {
        const std::unique_lock<std::shared_mutex> lock (textLock());
        valueText.reset();
    }

    std::shared_ptr<RemoteParameterDescriptor> old; // released after the lock
    const std::lock_guard<std::recursive_mutex> lock (objectMutex);
    old = descriptor;

    if (old != nullptr)
        old->removeListener (this);

    descriptor = client->getParameterDescriptor (descriptorId);

    if (descriptor != nullptr)
        descriptor->addListener (this);

    notifyValueDescriptorReassigned();
}

void RemoteObject::handleChildChanged (std::int32_t index, std::int64_t newChildId)
{
    auto replacement = client->getObjectById (newChildId);

    if (replacement == nullptr || index < 0)
        return;

    bool sameObject = false;
    {
        const std::lock_guard<std::recursive_mutex> lock (childrenLock());

        if (index >= static_cast<std::int32_t> (children.size()))
            return;

        sameObject = children[static_cast<std::size_t> (index)].id == newChildId;
    }

    if (sameObject)
    {
        replacement->removeChildren (0, replacement->getNumChildren(), false);
        ZubiProtocolMessage::ObjectPath path;
        path.set_id (newChildId);
        replacement->fetchDigest (path);
        notifyChildChanged (index, replacement.get());
        return;
    }

    ObjectReference<RemoteObject> previous;
    {
        const std::lock_guard<std::recursive_mutex> lock (childrenLock());

        if (index >= static_cast<std::int32_t> (children.size()))
            return;

        auto& entry = children[static_cast<std::size_t> (index)];
        previous = entry.proxy;

        if (previous != nullptr)
            previous->setParentPointer (nullptr);

        replacement->setParentPointer (this);
        entry.proxy = replacement;
        entry.id = newChildId;
    }

    notifyChildChanged (index, previous.get());
}

void RemoteObject::handleChildrenRearranged (const std::vector<std::int32_t>& order)
{
    std::vector<ChildEntry> replaced;
    {
        const std::lock_guard<std::recursive_mutex> lock (childrenLock());
        const auto n = children.size();
        std::vector<ChildEntry> rearranged (n);
        std::vector<bool> filled (n, false);
        std::vector<bool> moved (n, false);

        // A position outside the list, or one already taken, is ignored rather than trusted.
        for (std::size_t j = 0; j < order.size() && j < n; ++j)
        {
            const auto target = order[j];

            if (target < 0 || static_cast<std::size_t> (target) >= n || filled[static_cast<std::size_t> (target)])
                continue;

            rearranged[static_cast<std::size_t> (target)] = children[j];
            filled[static_cast<std::size_t> (target)] = true;
            moved[j] = true;
        }

        // A child left out is no longer ours; it must not point back at a parent that may go first.
        for (std::size_t j = 0; j < n; ++j)
            if (! moved[j] && children[j].proxy != nullptr)
                children[j].proxy->setParentPointer (nullptr);

        replaced.swap (children);
        children.swap (rearranged);
    }

    notifyChildrenRearranged (order);
}
} // namespace Corvane
