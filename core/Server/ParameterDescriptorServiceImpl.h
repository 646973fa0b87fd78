#pragma once

#include "API/Message/ParameterDescriptorMessages.rpcz.h"

#include <cstdint>

namespace Corvane
{
class ParameterDescriptor;
class Server;

/** The instrument side of `ParameterDescriptorService`: a client that learnt a descriptor's id
    from the object service asks here for its description, its valid values and the conversions
    between values, texts and stored forms, so that it shows, parses and clips values exactly as
    the instrument does.

    Descriptors are found by id in the process-wide descriptor registry; an id that names none
    answers RESULT_NO_OBJECT. Every method holds the object-tree lock shared while it works, so no
    descriptor that an object owns goes away meanwhile, and an exception becomes
    RESULT_GENERIC_FAILURE. */
class ParameterDescriptorServiceImpl : public ZubiProtocolMessage::ParameterDescriptorService
{
public:
    /** A service for the server's clients; the server outlives it. */
    explicit ParameterDescriptorServiceImpl (Server& server);

    /** The digest of one descriptor. */
    void GetDigest (const ZubiProtocolMessage::GetParameterDescriptorDigestRequest& request,
                    rpcz::reply<ZubiProtocolMessage::GetParameterDescriptorDigestResponse> reply) override;
    /** One digest per id, in request order, each with its own result. */
    void GetMultipleDigests (const ZubiProtocolMessage::GetParameterDescriptorMultipleDigestsRequest& request,
                             rpcz::reply<ZubiProtocolMessage::GetParameterDescriptorMultipleDigestsResponse> reply) override;
    /** Whether the descriptor accepts the value. */
    void IsValidValue (const ZubiProtocolMessage::IsValidValueRequest& request, rpcz::reply<ZubiProtocolMessage::IsValidValueResponse> reply) override;
    /** Every valid value, in the descriptor's order. */
    void GetValidValues (const ZubiProtocolMessage::GetValidValuesRequest& request, rpcz::reply<ZubiProtocolMessage::GetValidValuesResponse> reply) override;
    /** The value brought into the descriptor's range. */
    void ClipValue (const ZubiProtocolMessage::ClipValueRequest& request, rpcz::reply<ZubiProtocolMessage::ClipValueResponse> reply) override;
    /** The text shown for a value. */
    void ConvertValueToText (const ZubiProtocolMessage::ConvertValueToTextRequest& request,
                             rpcz::reply<ZubiProtocolMessage::ConvertValueToTextResponse> reply) override;
    /** The value a user's text stands for, with white space trimmed and the unit cut off. */
    void ConvertTextToValue (const ZubiProtocolMessage::ConvertTextToValueRequest& request,
                             rpcz::reply<ZubiProtocolMessage::ConvertTextToValueResponse> reply) override;
    /** Whether an object may be selected as a leaf; RESULT_NO_OBJECT also for an unknown object. */
    void IsAssociatedLeafObject (const ZubiProtocolMessage::IsAssociatedLeafObjectRequest& request,
                                 rpcz::reply<ZubiProtocolMessage::IsAssociatedLeafObjectResponse> reply) override;
    /** The id of the object a modulation source id stands for; 0 when none. */
    void GetModulationSourceObject (const ZubiProtocolMessage::GetModulationSourceObjectRequest& request,
                                    rpcz::reply<ZubiProtocolMessage::GetModulationSourceObjectResponse> reply) override;
    /** The value group of a value. */
    void GetValueGroup (const ZubiProtocolMessage::GetValueGroupRequest& request, rpcz::reply<ZubiProtocolMessage::GetValueGroupResponse> reply) override;
    /** The stored form of a value. */
    void ConvertValueToStorage (const ZubiProtocolMessage::ConvertValueToStorageRequest& request,
                                rpcz::reply<ZubiProtocolMessage::ConvertValueToStorageResponse> reply) override;
    /** The value of a stored form. */
    void ConvertValueFromStorage (const ZubiProtocolMessage::ConvertValueFromStorageRequest& request,
                                  rpcz::reply<ZubiProtocolMessage::ConvertValueFromStorageResponse> reply) override;

    /** Fills a descriptor's digest: its message and, for string lists only, the text, group and
        validity of every integer of its range. */
    static void fillDescriptorDigest (const ParameterDescriptor& descriptor, ZubiProtocolMessage::GetParameterDescriptorDigestResponse& digest);

private:
    template <typename Response, typename Work>
    void serve (const char* method, std::int64_t descriptorId, Response& response, Work&& work);

    Server& server;
};
} // namespace Corvane
