/*
 * Each method builds its response locally, fills it while the object-tree lock is held and sends
 * it once the lock is free, so sending never keeps a writer waiting. The calls about one
 * descriptor go through serve, which adds the guard, the lock, the lookup and the result for an
 * unknown id; they supply only the work on the descriptor found. GetMultipleDigests does these
 * steps itself, because it lets go of the lock between entries. Values enter through valueOf and
 * leave through toMessage.
 */
#include "ParameterDescriptorServiceImpl.h"

#include "Server.h"
#include "ServiceMethodGuard.h"

#include "Object/Object.h"
#include "Object/RecursiveSharedMutex.h"
#include "Parameter/ParameterDescriptorMap.h"
#include "Parameter/ServerParameterDescriptor.h"
#include "Utility/TextUtilities.h"

#include <vector>

namespace Corvane
{
namespace
{
using namespace ZubiProtocolMessage;

constexpr const char* serviceName = "ParameterDescriptorService";

// Value alone means the internal type here; the message type of the same name has to be written
// with its namespace.
Value valueOf (const ZubiProtocolMessage::Value& message)
{
    Value value;
    value.assignFromMessage (message);
    return value;
}

// Changes only the letters a to z and keeps the length, so a position found in the result is also
// right in the original text; withoutUnit relies on this. Bytes of multibyte characters pass
// unchanged.
std::string toUpperAscii (std::string text)
{
    for (auto& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char> (c - 'a' + 'A');

    return text;
}

// The text before the first occurrence of the unit, letter case ignored; the whole text when the
// unit is empty or absent.
std::string withoutUnit (std::string text, const std::string& unit)
{
    // A search for an empty string succeeds at position 0, which would cut the whole text away.
    if (unit.empty())
        return text;

    // Both sides are raised to upper case for the search only; the cut is made in the original.
    // With the unit "dB", "12.5 DB" is found at position 5 and leaves "12.5 ", the blank included.
    const auto position = toUpperAscii (text).find (toUpperAscii (unit));

    if (position != std::string::npos)
        text.resize (position);

    return text;
}
} // namespace

ParameterDescriptorServiceImpl::ParameterDescriptorServiceImpl (Server& serverToServe) : server (serverToServe)
{
}

// Runs the work on the descriptor with this id, or sets RESULT_NO_OBJECT without calling it.
// Response can be any message with set_result. The reference given to the work is good only until
// the work returns, as the lock ends then.
template <typename Response, typename Work>
void ParameterDescriptorServiceImpl::serve (const char* method, std::int64_t descriptorId, Response& response, Work&& work)
{
    // The guard encloses the lock, so an exception from the work has already released the lock
    // when the guard turns it into a result.
    guardServiceMethod (serviceName, method, response, [&]
    {
        // Taken before the lookup: otherwise the descriptor could go away between being found and
        // being used.
        const RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());

        if (auto* descriptor = ParameterDescriptorMap::getInstance().find (descriptorId))
            work (*descriptor);
        else
            response.set_result (RESULT_NO_OBJECT);
    });
}

//==============================================================================
void ParameterDescriptorServiceImpl::fillDescriptorDigest (const ParameterDescriptor& descriptor, GetParameterDescriptorDigestResponse& digest)
{
    // No lock is taken in this function; both callers here hold the object-tree lock while the
    // descriptor and its root object are read.
    descriptor.toMessage (*digest.mutable_value_descriptor());

    if (descriptor.getType() == ParameterDescriptor::STRING_LIST)
    {
        // Without group names value_group stays empty. Otherwise it gets one entry per text, so
        // the same index serves both lists.
        const auto numGroups = descriptor.getNumValueGroupNames();

        // Both ends belong to the range, and text k stands for the integer minimum + k: a range of
        // 2 to 4 gives three texts, the first for 2. The 64-bit counter can step past the largest
        // 32-bit integer, where a narrower one would overflow and not end the loop.
        for (std::int64_t i = descriptor.getMinInt(); i <= descriptor.getMaxInt(); ++i)
        {
            const auto value = Value::makeInt (static_cast<std::int32_t> (i));
            digest.add_string_list_value (descriptor.convertValueToText (value));

            if (numGroups != 0)
                digest.add_value_group (descriptor.getValueGroup (value));

            // Holds the integers themselves, not flags, so this list may be shorter than the
            // texts: a range of 0 to 2 in which 1 is invalid gives three texts and the valid
            // values 0 and 2.
            if (descriptor.isValidValue (value))
                digest.add_valid_value()->set_int_value (static_cast<std::int32_t> (i));
        }
    }

    for (const auto type : descriptor.getAssociatedDatabaseTypes())
    {
        // A zero ends the list, and what follows it is not sent: 3, 5, 0, 0 gives 3 and 5.
        if (type == 0)
            break;

        digest.add_associated_database_type (type);
    }

    if (const auto* root = descriptor.getAssociatedRootObject())
        digest.set_associated_root_object_id (root->getId());
}

void ParameterDescriptorServiceImpl::GetDigest (const GetParameterDescriptorDigestRequest& request,
                                                rpcz::reply<GetParameterDescriptorDigestResponse> reply)
{
    GetParameterDescriptorDigestResponse response;
    serve ("GetDigest", request.value_descriptor_id(), response,
           [&] (ParameterDescriptor& descriptor) { fillDescriptorDigest (descriptor, response); });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::GetMultipleDigests (const GetParameterDescriptorMultipleDigestsRequest& request,
                                                         rpcz::reply<GetParameterDescriptorMultipleDigestsResponse> reply)
{
    GetParameterDescriptorMultipleDigestsResponse response;

    // The lock is taken per entry, so that a writer can get in between two of them.
    guardServiceMethod (serviceName, "GetMultipleDigests", response, [&]
    {
        // Checked before the first lookup, so a request that is too long takes no lock, gets no
        // digests and has one result for the whole response.
        if (request.value_descriptor_id_size() > Server::maxEntriesPerBulkCall)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }

        // One guard surrounds the whole loop, so an exception in one entry also ends the work on
        // those after it.
        for (const auto id : request.value_descriptor_id())
        {
            const RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());
            auto* descriptor = ParameterDescriptorMap::getInstance().find (id);
            // Added before the check, so that an unknown id keeps its place: of three ids with the
            // second unknown, the second digest carries only RESULT_NO_OBJECT.
            auto& digest = *response.add_digest();

            if (descriptor != nullptr)
                fillDescriptorDigest (*descriptor, digest);
            else
                digest.set_result (RESULT_NO_OBJECT);
        }
    });

    reply.send (response);
}

//==============================================================================
void ParameterDescriptorServiceImpl::IsValidValue (const IsValidValueRequest& request, rpcz::reply<IsValidValueResponse> reply)
{
    IsValidValueResponse response;
    // A value that is not accepted is a normal answer, is_valid false, and sets no failure result.
    serve ("IsValidValue", request.value_descriptor_id(), response,
           [&] (ParameterDescriptor& descriptor) { response.set_is_valid (descriptor.isValidValue (valueOf (request.value()))); });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::GetValidValues (const GetValidValuesRequest& request, rpcz::reply<GetValidValuesResponse> reply)
{
    GetValidValuesResponse response;
    serve ("GetValidValues", request.value_descriptor_id(), response, [&] (ParameterDescriptor& descriptor)
    {
        std::vector<Value> values;
        descriptor.getValidValues (values);

        for (const auto& value : values)
            value.toMessage (*response.add_valid_value());
    });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::ClipValue (const ClipValueRequest& request, rpcz::reply<ClipValueResponse> reply)
{
    ClipValueResponse response;
    serve ("ClipValue", request.value_descriptor_id(), response, [&] (ParameterDescriptor& descriptor)
    {
        // clipValue changes its argument, so it works on a local copy; the request is const.
        auto value = valueOf (request.value());
        descriptor.clipValue (value);
        value.toMessage (*response.mutable_value());
    });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::ConvertValueToText (const ConvertValueToTextRequest& request,
                                                         rpcz::reply<ConvertValueToTextResponse> reply)
{
    ConvertValueToTextResponse response;
    // The same conversion fills string_list_value in a digest, so both give the same text for a
    // value.
    serve ("ConvertValueToText", request.value_descriptor_id(), response,
           [&] (ParameterDescriptor& descriptor) { response.set_text (descriptor.convertValueToText (valueOf (request.value()))); });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::ConvertTextToValue (const ConvertTextToValueRequest& request,
                                                         rpcz::reply<ConvertTextToValueResponse> reply)
{
    ConvertTextToValueResponse response;
    serve ("ConvertTextToValue", request.value_descriptor_id(), response, [&] (ParameterDescriptor& descriptor)
    {
        // Trimmed first, then cut at the unit: with the unit "Hz", " 440 Hz " becomes "440 Hz" and
        // then "440 ", so the descriptor's parser still sees the blank before the unit.
        const auto text = withoutUnit (trimWhiteSpace (request.text()), descriptor.getUnitText());
        descriptor.convertTextToValue (text).toMessage (*response.mutable_value());
    });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::IsAssociatedLeafObject (const IsAssociatedLeafObjectRequest& request,
                                                             rpcz::reply<IsAssociatedLeafObjectResponse> reply)
{
    IsAssociatedLeafObjectResponse response;
    serve ("IsAssociatedLeafObject", request.value_descriptor_id(), response, [&] (ParameterDescriptor& descriptor)
    {
        // The lookup gives a bare pointer without a counted reference, so it is used only in here,
        // while serve holds the tree lock.
        if (const auto* object = server.getObjectById (request.object_id()))
            response.set_is_leaf (descriptor.isAssociatedLeafObject (object));
        else
            response.set_result (RESULT_NO_OBJECT);
    });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::GetModulationSourceObject (const GetModulationSourceObjectRequest& request,
                                                                rpcz::reply<GetModulationSourceObjectResponse> reply)
{
    GetModulationSourceObjectResponse response;
    serve ("GetModulationSourceObject", request.value_descriptor_id(), response, [&] (ParameterDescriptor& descriptor)
    {
        // Unlike an unknown object in IsAssociatedLeafObject, a source without an object sets no
        // failure result; the id just stays unset.
        if (const auto* source = descriptor.getModulationSourceObject (request.source_id()))
            response.set_object_id (source->getId());
    });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::GetValueGroup (const GetValueGroupRequest& request, rpcz::reply<GetValueGroupResponse> reply)
{
    GetValueGroupResponse response;
    // Works for a descriptor of any type, whereas a digest lists groups only for string lists that
    // have group names.
    serve ("GetValueGroup", request.value_descriptor_id(), response,
           [&] (ParameterDescriptor& descriptor) { response.set_value_group (descriptor.getValueGroup (valueOf (request.value()))); });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::ConvertValueToStorage (const ConvertValueToStorageRequest& request,
                                                            rpcz::reply<ConvertValueToStorageResponse> reply)
{
    ConvertValueToStorageResponse response;
    serve ("ConvertValueToStorage", request.value_descriptor_id(), response, [&] (ParameterDescriptor& descriptor)
    {
        descriptor.convertValueToStorage (valueOf (request.value())).toMessage (*response.mutable_value());
    });
    reply.send (response);
}

void ParameterDescriptorServiceImpl::ConvertValueFromStorage (const ConvertValueFromStorageRequest& request,
                                                              rpcz::reply<ConvertValueFromStorageResponse> reply)
{
    ConvertValueFromStorageResponse response;
    // The request holds the stored form here and the response the plain value, the reverse of
    // ConvertValueToStorage. Both travel as the same message type, so nothing in the type tells
    // them apart.
    serve ("ConvertValueFromStorage", request.value_descriptor_id(), response, [&] (ParameterDescriptor& descriptor)
    {
        descriptor.convertValueFromStorage (valueOf (request.value())).toMessage (*response.mutable_value());
    });
    reply.send (response);
}
} // namespace Corvane
