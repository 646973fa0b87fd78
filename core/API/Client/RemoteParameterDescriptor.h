#pragma once

#include "API/Client/ServerMessageListener.h"
#include "Object/Object.h"
#include "Parameter/ParameterDescriptor.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

namespace ZubiProtocolMessage
{
class GetParameterDescriptorDigestResponse;
}

namespace Corvane
{
class Client;
class ParameterControlTaper;
class ParameterDescriptorRemapping;
class ParameterDescriptorStorage;

/** The editor's proxy of one parameter descriptor of the instrument. Range, type, flags, unit,
    string list, value groups and valid values come from one digest; conversions the digest does
    not carry are asked of the instrument per call. A descriptor-changed notification fetches the
    digest again. One proxy per id and client, shared by the object proxies; the client's cache
    holds it weakly.

    A re-fetch builds the new digest aside and swaps it in, so readers on other threads never see
    a half-written descriptor; texts handed out earlier stay valid. */
class RemoteParameterDescriptor : public ParameterDescriptor, public ServerMessageListener, public Object::Listener
{
public:
    /** Registers for the id's notifications and fetches the digest. */
    RemoteParameterDescriptor (Client& client, std::int64_t descriptorId);
    /** Registers for the id's notifications and takes a digest already fetched. */
    RemoteParameterDescriptor (Client& client, std::int64_t descriptorId,
                               const ZubiProtocolMessage::GetParameterDescriptorDigestResponse& digest);
    /** Leaves the client's cache and notification registry. */
    ~RemoteParameterDescriptor() override;

    Value getMinValue() const override;
    Value getMaxValue() const override;
    std::int32_t getMinInt() const override;
    std::int32_t getMaxInt() const override;
    /** The valid values in the instrument's form, from the digest or asked once. */
    bool getValidValues (std::vector<Value>& values) const override;
    bool allowsUndo() const override;
    bool isValidValue (const Value& value) const override;
    ParameterType getType() const override;
    bool canModulate() const override;
    /** None. */
    ParameterDescriptor* getModulationIntensityDescriptor() const override;
    /** The object of a modulation source id, cached once found. */
    Object* getModulationSourceObject (std::int32_t sourceId) const override;
    const ParameterControlTaper* getControlTaper() const override;
    Value convertTextToValue (const std::string& text) const override;
    /** String-list texts are answered locally; anything else asks the instrument ("Invalid" on failure). */
    std::string convertValueToText (const Value& value) const override;
    std::int32_t getMaxTextLength() const override;
    std::string getUnitText() const override;
    std::int32_t getValueGroup (const Value& value) const override;
    std::int32_t getNumValueGroupNames() const override;
    const char* getValueGroupName (std::int32_t index) const override;
    Value convertValueToStorage (const Value& value) const override;
    Value convertValueFromStorage (const Value& stored) const override;
    std::vector<std::int32_t> getAssociatedDatabaseTypes() const override;
    /** The associated root object, fetched on first use. */
    Object* getAssociatedRootObject() const override;
    bool isAssociatedLeafObject (const Object* object) const override;

    /** Fetches the digest; false (nothing changed) on failure. */
    bool fetchDescriptorDigest();
    /** Takes a digest. */
    void applyDescriptorDigest (const ZubiProtocolMessage::GetParameterDescriptorDigestResponse& digest);
    /** An instrument value in the local form (through the remapping, when one applies). */
    Value toLocalValue (const Value& remoteValue) const;
    /** A local value in the instrument's form. */
    Value toRemoteValue (const Value& localValue) const;
    /** True once a digest was applied. */
    bool isDigestLoaded() const noexcept { return digestLoaded.load(); }
    /** The strings of a string-list descriptor. */
    std::vector<std::string> getStringList() const;

    /** Re-fetches on a descriptor-changed notification and tells the listeners. */
    void handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message) override;
    /** Drops the associated root object when it is deleted. */
    void objectDeleted (Object* object) override;

private:
    struct Digest;

    std::shared_ptr<const Digest> currentDigest() const;
    std::shared_ptr<ParameterDescriptorRemapping> currentRemapping() const;
    void clearModulationSources();

    Client& client;
    std::atomic<bool> digestLoaded { false };

    mutable std::shared_mutex digestMutex;
    std::shared_ptr<const Digest> digest;
    std::vector<std::shared_ptr<const Digest>> retiredDigests; // keep texts handed out valid

    // Valid values and value groups are filled on demand by any caller.
    mutable std::mutex validValuesMutex;
    mutable std::vector<Value> validValues;
    mutable bool validValuesKnown = false;
    mutable std::mutex valueGroupsMutex;
    std::vector<std::int32_t> valueGroups;
    bool valueGroupsKnown = false;

    mutable std::mutex objectCacheMutex;
    mutable ObjectReference<Object> associatedRootObject;
    mutable std::map<std::int32_t, ObjectReference<Object>> modulationSources;
};
} // namespace Corvane
