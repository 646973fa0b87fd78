#pragma once

#include "API/Client/ServerMessageListener.h"
#include "Object/Object.h"
#include "Parameter/ParameterDescriptor.h"
#include "Parameter/Value.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ZubiProtocolMessage
{
class GetDigestResponse;
class ObjectInfo;
class ObjectPath;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class Client;
class RemoteParameterDescriptor;
class RemoteUndoManager;

/** The editor's proxy of one object of the instrument: a snapshot taken from one digest (identity,
    name, path, value, descriptor, children, parents, storage and database identity, undo manager),
    kept current by the instrument's notifications, with every other operation forwarded to the
    object service. Reference counted; made, found and deleted only through the client's
    directory. A proxy is valid while its id is not 0.

    `setValue` sends only values that differ from the last one sent (or from the instrument's value
    once a notification arrived) and does not wait; `getValue` answers the instrument's value until
    its notification comes back. */
class RemoteObject : public Object, public ServerMessageListener, public ParameterDescriptor::Listener
{
public:
    /** A proxy of the object with this id; fetches its digest (invalid on failure). */
    RemoteObject (Client& client, std::int64_t objectId);
    /** A proxy of the object at this path; fetches its digest (invalid on failure). */
    RemoteObject (Client& client, const std::string& path);
    /** A proxy made from a digest already fetched. */
    RemoteObject (Client& client, const ZubiProtocolMessage::GetDigestResponse& digest);

    /** Detaches children and parent, tells the listeners, releases descriptor and undo manager. */
    ~RemoteObject() override;

    //==============================================================================
    // Stored form, forwarded to the instrument.
    const char* getTypeName() const override;
    std::int32_t getTypeVersion() const override;
    /** The cached descriptive record. */
    ZubiProtocolMessage::ObjectInfo* getObjectInfo() override;
    /** Sends the record; the cache follows the instrument's notification. */
    void setObjectInfo (const ZubiProtocolMessage::ObjectInfo& info) override;
    /** As setObjectInfo, answering whether the instrument took the information. */
    bool sendObjectInfo (const ZubiProtocolMessage::ObjectInfo& info);
    bool isStorable() const override;
    bool readFromBuffer (const std::string& bytes) override;
    bool writeToBuffer (std::string& bytes) override;
    void writeToStream (CodedStreamOutput& output) override;
    bool readFromStream (CodedStreamInput& input) override;
    std::string getDebugString() const override;
    bool hasDefaultSettings() override;
    bool writeAsDefaults() override;
    bool loadDefaultSettings() override;

    //==============================================================================
    // Identity and tree.
    /** True while the proxy is valid (id not 0). */
    bool hasParent() const override;
    std::int64_t getId() const override;
    void setNameWithoutNotification (const char* newName) override;
    const char* getName() const override;
    std::string getFullPath() const override;
    /** The path below `stop` for people: generic names left out, numbers counted from 1. */
    std::string getDisplayPath (const Object* stop) const override;
    /** The parent proxy, fetched on first use. */
    Object* getParent() const override;
    const std::int32_t* getDatabaseDataTypes() const override;
    Uuid getObjectUuid() const override;
    std::int64_t getDatabaseId() const override;
    Uuid getLoadedUuid() const override;
    std::int64_t getLoadedRowId() const override;
    std::int64_t writeToDatabase (std::int64_t rowId, const Uuid* newUuid) override;
    bool copyFromDatabase (std::int64_t rowId, bool applyDirectly) override;
    /** For an object alias the aliased object, else this proxy. */
    ObjectReference<Object> getReference() override;
    std::int32_t getNumChildren() const override;
    /** The first child of that name; children not yet fetched are fetched on the way. */
    Object* getChildByName (const char* childName) const override;
    /** The child proxy at index, fetched on first use; null outside the list. */
    Object* getChild (std::int32_t index) const override;
    std::int32_t indexOfChildByName (const char* childName) const override;
    std::int32_t indexOfChild (const Object* child) const override;
    bool hasDynamicChildren() const override;
    bool canCreateChild() const override;
    const char* getChildTypeName() const override;
    bool canCreateChildOfType (const char* typeName) const override;
    /** Creates children on the instrument and enters their ids at once. */
    std::int32_t createChildren (std::int32_t index, std::int32_t count, std::int32_t changeType) override;
    /** Deletes children on the instrument; the entries follow its notification. */
    bool deleteChildren (std::int32_t index, std::int32_t count, std::int32_t changeType) override;
    /** Reorders the children on the instrument, without waiting. */
    void rearrangeChildren (const std::vector<std::int32_t>& newOrder) override;
    void addReference() override;
    /** The last release unregisters the proxy and queues it for deletion on the client thread. */
    void releaseReference() override;
    std::int32_t getReferenceCount() const override;

    /** Adds a reference unless the proxy is already on its way out; answers whether it did. */
    bool tryAddReference();

    /** Drops the references this proxy holds to its parent and children. A parent and a child
        that were both fetched hold each other; the client cuts these links at disconnect. */
    void releaseLinks();

    //==============================================================================
    // Value.
    /** The descriptor, or the dummy descriptor when the object has no value. */
    ParameterDescriptor* getParameterDescriptor() const override;
    bool hasParameterDescriptor() const override;
    /** The instrument's value as last reported. */
    Value getValue() const override;
    /** Sends the value unless it equals the reference value; listeners hear of it through the
        instrument's notification. */
    void setValue (const Value& value, std::int32_t changeType) override;
    void setValueByRelativeSteps (std::int32_t steps, bool useControlTravel, std::int32_t changeType) override;
    void suggestValue (const Value& value) override;
    /** True when the object has an undo manager and its descriptor allows undo. */
    bool isUndoable() const override;
    bool readFromBufferUndoable (const std::string& bytes) override;
    bool recallDefaultSettings() override;
    void collectModulationTargets (std::vector<ObjectReference<Object>>& targets) override;
    /** The text of a value; the current value's text is cached. */
    std::string getTextForValue (const Value& value) const override;
    /** The undo manager, or null. */
    UndoManagerBase* getUndoManager() override;
    void applyValue (const Value& value, std::int32_t changeType) override;
    void storeValue (const Value& value) override;
    Object* getChildAt (std::int32_t index) const override;
    void removeChildrenInternal (std::int32_t index, std::int32_t count, bool destroy) override;
    void adjustNotificationDepth (std::int32_t delta) override;
    std::int32_t getNotificationDepth() const override;
    Object::Listener* getNotificationObserver() const override;
    std::mutex& getListenerMutex() const override;
    std::set<Object*>& getPendingListenerCompactions() const override;

    /** True when the user may set the value. */
    bool isValueEditable() const;
    /** The shared undo manager proxy, or null. */
    std::shared_ptr<RemoteUndoManager> getRemoteUndoManager() const;
    /** The shared descriptor proxy, or null. */
    std::shared_ptr<RemoteParameterDescriptor> getRemoteDescriptor() const;
    /** The ids of the ancestors, nearest parent first. */
    std::vector<std::int64_t> getParentIds() const;
    /** The ids of the children, in order. */
    std::vector<std::int64_t> getChildIds() const;
    /** Replaces the stored path (the directory follows renames). */
    void setFullPath (const std::string& newPath);

    //==============================================================================
    /** Fetches and applies the digest; invalidates the proxy on failure. */
    void fetchDigest (const ZubiProtocolMessage::ObjectPath& path);
    /** Takes everything from a digest and registers for notifications. */
    void applyDigest (const ZubiProtocolMessage::GetDigestResponse& digest);
    /** Makes the proxy invalid (id 0). */
    void invalidate();
    /** Leaves the client's notification registry and directory. */
    void unregister();
    /** Enters child ids not yet present, from `start` on. */
    void insertChildIds (std::int32_t start, const std::vector<std::int64_t>& ids);

    /** Brings the snapshot up to date and tells the listeners; on the client thread. */
    void handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message) override;
    /** Forgets the cached value text. */
    void parameterDescriptorChanged (ParameterDescriptor& descriptor) override;

private:
    struct ChildEntry
    {
        ObjectReference<RemoteObject> proxy;
        std::int64_t id = 0;
    };

    ZubiProtocolMessage::ObjectPath makeIdPath() const;
    void replaceText (std::unique_ptr<std::string>& text, const std::string& newText);
    ObjectReference<RemoteObject> fetchChild (std::int32_t index, std::int64_t id) const;
    ObjectReference<RemoteObject> findChildByName (const char* childName, std::int32_t& index) const;
    void handleValueChanged (const ZubiProtocolMessage::ServerPublishMessage& message);
    void handleDescriptorReassigned (std::int64_t descriptorId);
    void handleChildChanged (std::int32_t index, std::int64_t newChildId);
    void handleChildrenRearranged (const std::vector<std::int32_t>& order);
    void setParentPointer (RemoteObject* newParent);

    Client* client;
    mutable std::recursive_mutex objectMutex;
    std::atomic<std::int64_t> objectId { 0 };
    // Texts handed out as pointers; replaced ones are kept, since a reader may still hold them.
    std::unique_ptr<std::string> name = std::make_unique<std::string>();
    std::unique_ptr<std::string> storageTypeName = std::make_unique<std::string>();
    std::unique_ptr<std::string> childStorageTypeName = std::make_unique<std::string>();
    std::vector<std::unique_ptr<std::string>> retiredTexts;
    std::string fullPath;
    bool storable = false;
    std::int32_t storageVersion = 0;
    std::unique_ptr<ZubiProtocolMessage::ObjectInfo> objectInfo;
    std::int64_t databaseRowId = 0;
    std::int64_t copiedFromRowId = 0;
    Uuid copiedFromUuid;
    mutable std::optional<std::string> valueText;
    std::shared_ptr<RemoteParameterDescriptor> descriptor;
    std::shared_ptr<RemoteUndoManager> undoManager;
    Value serverValue;
    Value localValue;
    bool noLocalValue = true;
    bool valueEditable = false;
    std::unique_ptr<std::vector<std::int32_t>> databaseTypes; // none before the first digest
    std::vector<std::unique_ptr<std::vector<std::int32_t>>> retiredDatabaseTypes; // kept like the texts
    mutable ObjectReference<Object> ownedParent;
    mutable std::atomic<RemoteObject*> parentPointer { nullptr };
    mutable std::vector<ChildEntry> children;
    mutable std::mutex parentIdsMutex; // a leaf: the directory reads the ids under its own lock
    std::vector<std::int64_t> parentIds;
    std::int32_t referenceCount = 0;
    bool releasing = false;
};
} // namespace Corvane
