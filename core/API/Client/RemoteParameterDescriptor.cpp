/*
 * Answers questions about a parameter's range, type, texts and permitted values from a local
 * digest, and asks the instrument's descriptor service where the digest has no answer. Readers
 * take a shared snapshot of the digest and work on it without a lock, while a change notification
 * builds a new digest and swaps it in as a whole. Where a remapping exists, callers see the
 * remapped descriptor and its values, and conversions to and from the instrument's values happen
 * at the edge. Valid values, value groups and resolved objects sit outside the digest under their
 * own mutexes, which are released before a blocking call starts.
 */
#include "API/Client/RemoteParameterDescriptor.h"

#include "API/Client/BlockingCall.h"
#include "API/Client/Client.h"
#include "API/Client/RemoteObject.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "API/Message/ServerMessages.pb.h"
#include "Parameter/ParameterControlTaper.h"
#include "Parameter/ParameterDescriptorRemapping.h"
#include "Parameter/ParameterDescriptorStorage.h"
#include "Parameter/ParameterTextConverter.h"

#include <algorithm>

namespace Corvane
{
/** Everything a digest sets, replaced as a whole by a re-fetch. */
struct RemoteParameterDescriptor::Digest
{
    // The descriptor as the instrument states it, before any remapping.
    std::shared_ptr<ParameterDescriptorStorage> server = std::make_shared<ParameterDescriptorStorage>();
    // Texts of a string list; entry 0 belongs to the server descriptor's minimum value, not
    // necessarily to value 0.
    std::vector<std::string> stringList;
    std::vector<std::int32_t> associatedTypes;
    std::int64_t associatedRootId = 0;
    // Null when the client has no remapping for the descriptor's name; the getters below branch on
    // that.
    std::shared_ptr<ParameterDescriptorRemapping> remapping;
    std::shared_ptr<ParameterControlTaper> taper;
};

namespace
{
Value valueOfMessage (const ZubiProtocolMessage::Value& message)
{
    Value value;
    value.assignFromMessage (message);
    return value;
}

std::int32_t intOf (const Value& value)
{
    // Any value that is not an integer counts as 0 here, so callers that index or subtract with
    // the result never fail on a foreign type.
    return value.isInt() ? value.getInt() : 0;
}

/** Runs a blocking descriptor-service call with the client's default deadline. */
template <typename Call>
bool callBlocking (Client& client, Call call)
{
    // The qualified name selects the function of the enclosing namespace, which this helper of the
    // same name would otherwise hide from ordinary lookup.
    return Corvane::callBlocking (client.getParameterDescriptorService(), client.getDefaultDeadline(), call);
}

bool isOk (ZubiProtocolMessage::QueryResult result)
{
    return result == ZubiProtocolMessage::RESULT_OK;
}
} // namespace

//==============================================================================
RemoteParameterDescriptor::RemoteParameterDescriptor (Client& c, std::int64_t descriptorId)
    : client (c),
      digest (std::make_shared<Digest>())
{
    // The id must be set first, because the fetch builds its request from getId(). If the fetch
    // fails, the proxy keeps the empty digest made above and digestLoaded is not set by this
    // constructor.
    setId (descriptorId);
    client.addServerMessageListener (descriptorId, this);
    fetchDescriptorDigest();
}

RemoteParameterDescriptor::RemoteParameterDescriptor (Client& c, std::int64_t descriptorId,
                                                      const ZubiProtocolMessage::GetParameterDescriptorDigestResponse& message)
    : client (c),
      digest (std::make_shared<Digest>())
{
    // Same order as above, but the digest is supplied by the caller, so construction makes no
    // fetch of its own.
    setId (descriptorId);
    client.addServerMessageListener (descriptorId, this);
    applyDescriptorDigest (message);
}

RemoteParameterDescriptor::~RemoteParameterDescriptor()
{
    // The client's entries for this id go first, before the caches they could lead to are taken
    // apart.
    client.forgetParameterDescriptor (getId());
    client.removeServerMessageListener (getId(), this);
    clearModulationSources();

    const std::lock_guard<std::mutex> lock (objectCacheMutex);

    // The listener is removed before the reference is dropped. Should this be the last reference,
    // the dying object can then no longer call objectDeleted, which would try to take the mutex
    // already held here.
    if (associatedRootObject != nullptr)
        associatedRootObject->removeListener (this);

    associatedRootObject.reset();
}

std::shared_ptr<const RemoteParameterDescriptor::Digest> RemoteParameterDescriptor::currentDigest() const
{
    // The lock covers just the copy of the pointer. The caller's copy keeps that digest alive, so
    // several fields read from it belong together even if a new digest is swapped in meanwhile.
    const std::shared_lock<std::shared_mutex> lock (digestMutex);
    return digest;
}

std::shared_ptr<ParameterDescriptorRemapping> RemoteParameterDescriptor::currentRemapping() const
{
    return currentDigest()->remapping;
}

//==============================================================================
bool RemoteParameterDescriptor::fetchDescriptorDigest()
{
    ZubiProtocolMessage::GetParameterDescriptorDigestRequest request;
    request.set_value_descriptor_id (getId());
    ZubiProtocolMessage::GetParameterDescriptorDigestResponse response;

    // The result code is looked at only after the call itself succeeded. On either failure the
    // current digest stays in place untouched.
    if (! callBlocking (client, [&] (auto& stub, auto deadline) { stub.GetDigest (request, &response, deadline); })
        || ! isOk (response.result()))
        return false;

    applyDescriptorDigest (response);
    return true;
}

void RemoteParameterDescriptor::applyDescriptorDigest (const ZubiProtocolMessage::GetParameterDescriptorDigestResponse& message)
{
    const auto previous = currentDigest();
    // Works on a copy so that readers of the published digest never see a half-filled one. Parts
    // the message does not bring, such as the associated types, carry over from the previous
    // digest.
    auto next = std::make_shared<Digest> (*previous);
    // The copy above shares the storage pointer with the previous digest. Without a fresh storage,
    // parsing the message would change the descriptor under readers that still use the old
    // snapshot.
    next->server = std::make_shared<ParameterDescriptorStorage>();
    next->server->fromMessage (message.value_descriptor());

    if (next->server->getType() == STRING_LIST)
        next->stringList.assign (message.string_list_value().begin(), message.string_list_value().end());

    {
        const std::lock_guard<std::mutex> lock (valueGroupsMutex);
        // An empty list means the instrument sent no groups, not that there are none:
        // getValueGroup then asks for them value by value.
        valueGroupsKnown = message.value_group_size() > 0;

        if (valueGroupsKnown)
            valueGroups.assign (message.value_group().begin(), message.value_group().end());
    }
    {
        const std::lock_guard<std::mutex> lock (validValuesMutex);
        // As with the groups, an empty list only marks the values as unknown, which makes
        // getValidValues and isValidValue turn to the instrument again.
        validValuesKnown = message.valid_value_size() > 0;

        if (validValuesKnown)
        {
            validValues.clear();

            for (const auto& value : message.valid_value())
                validValues.push_back (valueOfMessage (value));
        }
    }

    if (message.associated_database_type_size() > 0)
        next->associatedTypes.assign (message.associated_database_type().begin(), message.associated_database_type().end());

    next->associatedRootId = message.associated_root_object_id();
    // Looked up anew for each digest, since the name that selects the remapping comes from the
    // message.
    next->remapping = client.findRemapping (next->server->getName());

    if (message.has_value_descriptor() && message.value_descriptor().has_control_taper())
        next->taper = ParameterControlTaper::createFromMessage (message.value_descriptor().control_taper());

    {
        const std::unique_lock<std::shared_mutex> lock (digestMutex);
        // The old digest is kept, not freed, because getControlTaper and getValueGroupName hand
        // out raw pointers that callers may still hold. The list grows by one entry with every
        // digest applied.
        retiredDigests.push_back (digest);
        digest = next;
        setName (next->server->getName());
    }

    // Set after the swap, so whoever sees the flag true also finds the loaded digest.
    digestLoaded.store (true);
}

Value RemoteParameterDescriptor::toLocalValue (const Value& remoteValue) const
{
    // The remapping's source side is the instrument's value and its target side is the value
    // callers of this class see. Without a remapping both are the same and the value passes
    // through unchanged.
    const auto d = currentDigest();
    return d->remapping != nullptr ? d->remapping->convertToTarget (*d->server, remoteValue) : remoteValue;
}

Value RemoteParameterDescriptor::toRemoteValue (const Value& localValue) const
{
    // The inverse direction, used before a value is compared with instrument data or sent in a
    // text, validity or group request.
    const auto d = currentDigest();
    return d->remapping != nullptr ? d->remapping->convertToSource (*d->server, localValue) : localValue;
}

std::vector<std::string> RemoteParameterDescriptor::getStringList() const
{
    return currentDigest()->stringList;
}

//==============================================================================
Value RemoteParameterDescriptor::getMinValue() const
{
    const auto d = currentDigest();

    // A remapped parameter reports an integer bound whatever the target descriptor holds; a bound
    // that is not an integer becomes 0.
    if (d->remapping != nullptr)
        return Value::makeInt (intOf (d->remapping->getRemapToDescriptor().getMinValue()));

    return d->server->getMinValue();
}

Value RemoteParameterDescriptor::getMaxValue() const
{
    const auto d = currentDigest();

    if (d->remapping != nullptr)
        return Value::makeInt (intOf (d->remapping->getRemapToDescriptor().getMaxValue()));

    return d->server->getMaxValue();
}

std::int32_t RemoteParameterDescriptor::getMinInt() const
{
    const auto d = currentDigest();
    return d->remapping != nullptr ? d->remapping->getRemapToDescriptor().getMinInt() : d->server->getMinInt();
}

std::int32_t RemoteParameterDescriptor::getMaxInt() const
{
    const auto d = currentDigest();
    return d->remapping != nullptr ? d->remapping->getRemapToDescriptor().getMaxInt() : d->server->getMaxInt();
}

bool RemoteParameterDescriptor::allowsUndo() const
{
    const auto d = currentDigest();
    return d->remapping != nullptr ? d->remapping->getRemapToDescriptor().allowsUndo() : d->server->allowsUndo();
}

ParameterDescriptor::ParameterType RemoteParameterDescriptor::getType() const
{
    const auto d = currentDigest();
    return d->remapping != nullptr ? d->remapping->getRemapToDescriptor().getType() : d->server->getType();
}

bool RemoteParameterDescriptor::canModulate() const
{
    const auto d = currentDigest();
    return d->remapping != nullptr ? d->remapping->getRemapToDescriptor().canModulate() : d->server->canModulate();
}

ParameterDescriptor* RemoteParameterDescriptor::getModulationIntensityDescriptor() const
{
    // This proxy offers no intensity descriptor, so callers have to handle null.
    return nullptr;
}

const ParameterControlTaper* RemoteParameterDescriptor::getControlTaper() const
{
    const auto d = currentDigest();

    if (d->remapping != nullptr)
        return d->remapping->getRemapToDescriptor().getControlTaper();

    return d->taper.get(); // retired digests keep earlier tapers alive for their readers
}

std::int32_t RemoteParameterDescriptor::getMaxTextLength() const
{
    const auto d = currentDigest();
    return d->remapping != nullptr ? d->remapping->getRemapToDescriptor().getMaxTextLength() : d->server->getMaxTextLength();
}

std::string RemoteParameterDescriptor::getUnitText() const
{
    const auto d = currentDigest();
    return d->remapping != nullptr ? d->remapping->getRemapToDescriptor().getUnitText() : d->server->getUnitText();
}

std::int32_t RemoteParameterDescriptor::getNumValueGroupNames() const
{
    // Group names come from the instrument's descriptor even when a remapping is present, unlike
    // the range, type and unit above.
    return currentDigest()->server->getNumValueGroupNames();
}

const char* RemoteParameterDescriptor::getValueGroupName (std::int32_t index) const
{
    // The snapshot taken here ends with the statement, but its digest lives on as the current or a
    // retired one, and the returned pointer relies on that.
    return currentDigest()->server->getValueGroupName (index);
}

std::vector<std::int32_t> RemoteParameterDescriptor::getAssociatedDatabaseTypes() const
{
    return currentDigest()->associatedTypes;
}

//==============================================================================
Value RemoteParameterDescriptor::convertTextToValue (const std::string& text) const
{
    const auto d = currentDigest();

    // The remapping's own converter already yields a value in the callers' form, so no request and
    // no further conversion is needed.
    if (d->remapping != nullptr && d->remapping->getTextConverter() != nullptr)
        return Value::makeInt (d->remapping->getTextConverter()->textToValue (text));

    ZubiProtocolMessage::ConvertTextToValueRequest request;
    request.set_value_descriptor_id (getId());
    request.set_text (text);
    ZubiProtocolMessage::ConvertTextToValueResponse response;

    if (! callBlocking (client, [&] (auto& stub, auto deadline) { stub.ConvertTextToValue (request, &response, deadline); })
        || ! isOk (response.result()))
        return {};

    // The instrument answers in its own values, hence the conversion back. A failed request
    // returns a default-constructed Value instead.
    return toLocalValue (response.has_value() ? valueOfMessage (response.value()) : Value());
}

std::string RemoteParameterDescriptor::convertValueToText (const Value& value) const
{
    const auto d = currentDigest();

    // Three sources are tried from cheapest to dearest: the remapping's converter, the cached
    // string list, then a blocking request. The converter takes the value as given, while the
    // other two need the instrument's form.
    if (d->remapping != nullptr && d->remapping->getTextConverter() != nullptr)
        return d->remapping->getTextConverter()->valueToText (intOf (value));

    const auto remote = toRemoteValue (value);

    if (d->server->getType() == STRING_LIST)
    {
        // List positions count from the minimum: with a minimum of 1, value 3 gives index 2, the
        // third text. The subtraction runs in 64 bits because, for example, 2147483647 minus a
        // minimum of -1 does not fit in 32. An index outside the list falls through to the
        // instrument.
        const auto index = static_cast<std::int64_t> (intOf (remote)) - intOf (d->server->getMinValue());

        if (index >= 0 && index < static_cast<std::int64_t> (d->stringList.size()))
            return d->stringList[static_cast<std::size_t> (index)];
    }

    ZubiProtocolMessage::ConvertValueToTextRequest request;
    request.set_value_descriptor_id (getId());
    remote.toMessage (*request.mutable_value());
    ZubiProtocolMessage::ConvertValueToTextResponse response;

    if (! callBlocking (client, [&] (auto& stub, auto deadline) { stub.ConvertValueToText (request, &response, deadline); })
        || ! isOk (response.result()))
        return "Invalid";

    return response.text();
}

bool RemoteParameterDescriptor::isValidValue (const Value& value) const
{
    // The cached list holds the instrument's values, so the candidate has to be converted before
    // the search.
    const auto remote = toRemoteValue (value);
    // A text parameter's list of allowed integers says nothing about texts: the instrument decides.
    const bool listDecides = getType() != ParameterDescriptor::STRING;
    {
        const std::lock_guard<std::mutex> lock (validValuesMutex);

        if (validValuesKnown && listDecides)
            return std::find (validValues.begin(), validValues.end(), remote) != validValues.end();
    }

    ZubiProtocolMessage::IsValidValueRequest request;
    request.set_value_descriptor_id (getId());
    remote.toMessage (*request.mutable_value());
    ZubiProtocolMessage::IsValidValueResponse response;
    // A call that fails or times out counts as not valid.
    return callBlocking (client, [&] (auto& stub, auto deadline) { stub.IsValidValue (request, &response, deadline); })
        && isOk (response.result()) && response.is_valid();
}

bool RemoteParameterDescriptor::getValidValues (std::vector<Value>& values) const
{
    {
        const std::lock_guard<std::mutex> lock (validValuesMutex);

        // The flag decides, not the list's size.
        if (validValuesKnown)
        {
            if (&values != &validValues)
                values = validValues;

            return true;
        }
    }

    ZubiProtocolMessage::GetValidValuesRequest request;
    request.set_value_descriptor_id (getId());
    ZubiProtocolMessage::GetValidValuesResponse response;

    if (! callBlocking (client, [&] (auto& stub, auto deadline) { stub.GetValidValues (request, &response, deadline); })
        || ! isOk (response.result()))
        return false;

    // The answer is stored for later calls and for isValidValue until a new digest replaces or
    // resets it. The lock was not held during the request, so another thread may have filled the
    // list already; clearing it first avoids duplicates.
    const std::lock_guard<std::mutex> lock (validValuesMutex);
    validValues.clear();

    for (const auto& value : response.valid_value())
        validValues.push_back (valueOfMessage (value));

    validValuesKnown = true;
    values = validValues;
    return true;
}

std::int32_t RemoteParameterDescriptor::getValueGroup (const Value& value) const
{
    const auto remote = toRemoteValue (value);
    {
        const std::lock_guard<std::mutex> lock (valueGroupsMutex);

        if (valueGroupsKnown)
        {
            const auto index = intOf (remote);
            // A value outside the known list gives group 0 without a request: with three groups,
            // both -1 and 3 give 0. A failed request further down also ends in 0.
            return index >= 0 && static_cast<std::size_t> (index) < valueGroups.size() ? valueGroups[static_cast<std::size_t> (index)] : 0;
        }
    }

    ZubiProtocolMessage::GetValueGroupRequest request;
    request.set_value_descriptor_id (getId());
    remote.toMessage (*request.mutable_value());
    ZubiProtocolMessage::GetValueGroupResponse response;

    if (callBlocking (client, [&] (auto& stub, auto deadline) { stub.GetValueGroup (request, &response, deadline); })
        && isOk (response.result()))
        return response.value_group();

    return 0;
}

Value RemoteParameterDescriptor::convertValueToStorage (const Value& value) const
{
    ZubiProtocolMessage::ConvertValueToStorageRequest request;
    request.set_value_descriptor_id (getId());
    value.toMessage (*request.mutable_value());
    ZubiProtocolMessage::ConvertValueToStorageResponse response;

    // Success needs both a completed call and an OK result; otherwise the caller gets a
    // default-constructed Value.
    if (callBlocking (client, [&] (auto& stub, auto deadline) { stub.ConvertValueToStorage (request, &response, deadline); })
        && isOk (response.result()))
        return valueOfMessage (response.value());

    return {};
}

Value RemoteParameterDescriptor::convertValueFromStorage (const Value& stored) const
{
    ZubiProtocolMessage::ConvertValueFromStorageRequest request;
    request.set_value_descriptor_id (getId());
    stored.toMessage (*request.mutable_value());
    ZubiProtocolMessage::ConvertValueFromStorageResponse response;

    // Follows the same failure rule as convertValueToStorage.
    if (callBlocking (client, [&] (auto& stub, auto deadline) { stub.ConvertValueFromStorage (request, &response, deadline); })
        && isOk (response.result()))
        return valueOfMessage (response.value());

    return {};
}

//==============================================================================
Object* RemoteParameterDescriptor::getModulationSourceObject (std::int32_t sourceId) const
{
    {
        const std::lock_guard<std::mutex> lock (objectCacheMutex);

        // The returned pointer is borrowed: the map entry holds the reference, and
        // clearModulationSources gives it up when the descriptor changes.
        if (auto found = modulationSources.find (sourceId); found != modulationSources.end())
            return found->second.get();
    }

    ZubiProtocolMessage::GetModulationSourceObjectRequest request;
    request.set_value_descriptor_id (getId());
    request.set_source_id (sourceId);
    ZubiProtocolMessage::GetModulationSourceObjectResponse response;

    // An object id of 0 stands for no object. Misses are not cached, so the next call for this
    // source asks again.
    if (! callBlocking (client, [&] (auto& stub, auto deadline) { stub.GetModulationSourceObject (request, &response, deadline); })
        || response.object_id() == 0)
        return nullptr;

    ObjectReference<Object> object = client.getObjectById (response.object_id());

    if (object == nullptr)
        return nullptr;

    const std::lock_guard<std::mutex> lock (objectCacheMutex);
    // The lock was released during the lookup, so another thread may have entered the same source
    // by now; its entry is simply overwritten.
    auto& entry = modulationSources[sourceId];
    entry = object;
    return entry.get();
}

Object* RemoteParameterDescriptor::getAssociatedRootObject() const
{
    {
        const std::lock_guard<std::mutex> lock (objectCacheMutex);

        if (associatedRootObject != nullptr)
            return associatedRootObject.get();
    }

    // Resolved outside the lock, since finding the object may take a while and objectDeleted needs
    // the same mutex.
    ObjectReference<Object> object = client.getObjectById (currentDigest()->associatedRootId);

    if (object == nullptr)
        return nullptr;

    const std::lock_guard<std::mutex> lock (objectCacheMutex);

    // Two threads can both find the cache empty. If the first has stored and registered by the
    // time the second arrives here, the second removes that registration before adding its own, so
    // a single one remains and one removeListener in the destructor is enough.
    if (associatedRootObject != nullptr)
        associatedRootObject->removeListener (const_cast<RemoteParameterDescriptor*> (this));

    associatedRootObject = object;
    object->addListener (const_cast<RemoteParameterDescriptor*> (this));
    return associatedRootObject.get();
}

bool RemoteParameterDescriptor::isAssociatedLeafObject (const Object* object) const
{
    // Null is answered locally, because the request needs the object's id.
    if (object == nullptr)
        return false;

    ZubiProtocolMessage::IsAssociatedLeafObjectRequest request;
    request.set_value_descriptor_id (getId());
    request.set_object_id (object->getId());
    ZubiProtocolMessage::IsAssociatedLeafObjectResponse response;
    return callBlocking (client, [&] (auto& stub, auto deadline) { stub.IsAssociatedLeafObject (request, &response, deadline); })
        && response.is_leaf();
}

void RemoteParameterDescriptor::objectDeleted (Object* object)
{
    // Declared before the lock and therefore destroyed after it is released. If this were the last
    // reference, the object's destruction would run without the mutex held, and anything it calls
    // back could take it again.
    ObjectReference<Object> released;
    const std::lock_guard<std::mutex> lock (objectCacheMutex);

    // A notice about an object other than the cached root leaves the cache alone.
    if (associatedRootObject.get() == object)
        released.swap (associatedRootObject);
}

void RemoteParameterDescriptor::clearModulationSources()
{
    // Emptied by swapping for the same reason as in objectDeleted: the references are dropped once
    // the lock is gone.
    std::map<std::int32_t, ObjectReference<Object>> released;
    const std::lock_guard<std::mutex> lock (objectCacheMutex);
    released.swap (modulationSources);
}

void RemoteParameterDescriptor::handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message)
{
    if (message.server_message_type_case() != ZubiProtocolMessage::ServerPublishMessage::kParameterDescriptorChanged)
        return;

    // Order matters: stale sources go first, then the new digest is fetched, and listeners are
    // told last so that what they read back is the new state. They are told even if the fetch
    // fails, in which case they still find the previous digest. RemoteObject, for one, uses the
    // call to forget its cached value text.
    clearModulationSources();
    fetchDescriptorDigest();
    forEachListener ([] (ParameterDescriptor::Listener& listener, ParameterDescriptor& descriptor)
                     { listener.parameterDescriptorChanged (descriptor); });
}
} // namespace Corvane
