#pragma once

#include "API/Message/ObjectMessages.rpcz.h"

#include <cstdint>
#include <mutex>

namespace Corvane
{
class Object;
class ObjectPathResolver;
class Server;

/** The instrument side of `ObjectService`: clients read the object tree (identity, names,
    children, values, digests) and change it (values, children, object information) through it.

    Every method resolves its address, holds the object-tree lock (shared to read, exclusive to
    change) while it works, and answers once after releasing it; an exception becomes
    RESULT_GENERIC_FAILURE. Every object a client addresses or receives a digest of is marked
    published, and so is every descriptor whose id it hands out, so that their later changes reach
    the clients. Changes are user changes whatever change type the request names.

    The storage methods move an object's stored state to and from files (inside the data folder
    only), buffers, the sound database and the defaults of its type, hand out performances of the
    pool, and read modulated values on the engine thread. `HasValue` is left to the generated answer. */
class ObjectServiceImpl : public ZubiProtocolMessage::ObjectService
{
public:
    /** A service over the server's tree; the server outlives it. */
    explicit ObjectServiceImpl (Server& server);

    /** `object_id` of the object the text path names. */
    void GetID (const ZubiProtocolMessage::GetIDRequest& request, rpcz::reply<ZubiProtocolMessage::GetIDResponse> reply) override;
    /** `name` of the object. */
    void GetName (const ZubiProtocolMessage::GetNameRequest& request, rpcz::reply<ZubiProtocolMessage::GetNameResponse> reply) override;
    /** `enabled` flag of the object. */
    void IsEnabled (const ZubiProtocolMessage::IsEnabledRequest& request, rpcz::reply<ZubiProtocolMessage::IsEnabledResponse> reply) override;
    /** `full_path` of the object. */
    void GetFullPath (const ZubiProtocolMessage::GetFullPathRequest& request, rpcz::reply<ZubiProtocolMessage::GetFullPathResponse> reply) override;
    /** The digest of the object. */
    void GetDigest (const ZubiProtocolMessage::GetDigestRequest& request, rpcz::reply<ZubiProtocolMessage::GetDigestResponse> reply) override;
    /** One digest per address, in request order, each with its own result. */
    void GetMultipleDigests (const ZubiProtocolMessage::GetMultipleDigestsRequest& request,
                             rpcz::reply<ZubiProtocolMessage::GetMultipleDigestsResponse> reply) override;
    /** The digests of the object's subtree in depth-first pre-order. */
    void GetDeepDigest (const ZubiProtocolMessage::GetDeepDigestRequest& request, rpcz::reply<ZubiProtocolMessage::GetDeepDigestResponse> reply) override;
    /** `num_children` of the object. */
    void GetNumChildren (const ZubiProtocolMessage::GetNumChildrenRequest& request, rpcz::reply<ZubiProtocolMessage::GetNumChildrenResponse> reply) override;
    /** `object_id` of the child at `child_index`; RESULT_NO_OBJECT when there is none. */
    void GetChildObject (const ZubiProtocolMessage::GetChildRequest& request, rpcz::reply<ZubiProtocolMessage::GetChildResponse> reply) override;
    /** Whether clients may create and delete the object's children. */
    void HasDynamicChildren (const ZubiProtocolMessage::HasDynamicChildrenRequest& request,
                             rpcz::reply<ZubiProtocolMessage::HasDynamicChildrenResponse> reply) override;
    /** Deletes a run of children as one user change; RESULT_NO_OBJECT (nothing deleted) when the
        object has no dynamic children or the run is empty or reaches past the last child. */
    void DeleteChildObject (const ZubiProtocolMessage::DeleteChildRequest& request, rpcz::reply<ZubiProtocolMessage::DeleteChildResponse> reply) override;
    /** Reorders the children; RESULT_WRONG_PARAMETER (nothing changes) when the object has no
        dynamic children or the list is not a permutation of its child indexes. */
    void RearrangeChildObject (const ZubiProtocolMessage::RearrangeChildRequest& request,
                               rpcz::reply<ZubiProtocolMessage::RearrangeChildResponse> reply) override;
    /** Creates children at `start_index` (appending when it is outside the list) and answers the
        index used and their ids; RESULT_MEMORY_ERROR when none was created. */
    void CreateChildObject (const ZubiProtocolMessage::CreateChildRequest& request, rpcz::reply<ZubiProtocolMessage::CreateChildResponse> reply) override;
    /** Whether one more child can be created now. */
    void CanCreateChildObject (const ZubiProtocolMessage::CanCreateChildRequest& request,
                               rpcz::reply<ZubiProtocolMessage::CanCreateChildResponse> reply) override;
    /** Whether children of the storage type can be created. */
    void CanCreateType (const ZubiProtocolMessage::CanCreateTypeRequest& request, rpcz::reply<ZubiProtocolMessage::CanCreateTypeResponse> reply) override;
    /** The id of the object's descriptor (published); 0 for an object without a value. */
    void GetParameterDescriptor (const ZubiProtocolMessage::GetParameterDescriptorRequest& request,
                                 rpcz::reply<ZubiProtocolMessage::GetParameterDescriptorResponse> reply) override;
    /** The object's value (the null value for objects without one). */
    void GetValue (const ZubiProtocolMessage::GetValueRequest& request, rpcz::reply<ZubiProtocolMessage::GetValueResponse> reply) override;
    /** Sets the value as a user change; RESULT_WRONG_PARAMETER when it was refused (see `applyUserChange`). */
    void SetValue (const ZubiProtocolMessage::SetValueRequest& request, rpcz::reply<ZubiProtocolMessage::SetValueResponse> reply) override;
    /** Moves the value by relative steps as a user change; refused as `SetValue`. */
    void SetValueByRelativeSteps (const ZubiProtocolMessage::SetValueByRelativeStepsRequest& request,
                                  rpcz::reply<ZubiProtocolMessage::SetValueByRelativeStepsResponse> reply) override;
    /** Offers a value to the object without storing it. */
    void SuggestValue (const ZubiProtocolMessage::SuggestValueRequest& request, rpcz::reply<ZubiProtocolMessage::SuggestValueResponse> reply) override;
    /** Replaces the object's descriptive record. */
    void SetObjectInfo (const ZubiProtocolMessage::SetObjectInfoRequest& request, rpcz::reply<ZubiProtocolMessage::SetObjectInfoResponse> reply) override;
    /** Whether default settings are registered for the object's storage type. */
    void HasDefaultSettings (const ZubiProtocolMessage::HasDefaultSettingsRequest& request,
                             rpcz::reply<ZubiProtocolMessage::HasDefaultSettingsResponse> reply) override;
    /** Writes the object as a one-object file at `file_path`, which must lie inside the data
        folder; RESULT_FILE_IO_ERROR (nothing written) otherwise or when the write fails. */
    void WriteToFile (const ZubiProtocolMessage::WriteToFileRequest& request, rpcz::reply<ZubiProtocolMessage::WriteToFileResponse> reply) override;
    /** Reads the object from a one-object file inside the data folder, with engine safety;
        RESULT_FILE_IO_ERROR (object unchanged) for a path outside or a file it cannot read. */
    void ReadFromFile (const ZubiProtocolMessage::ReadFromFileRequest& request, rpcz::reply<ZubiProtocolMessage::ReadFromFileResponse> reply) override;
    /** The object's stored message in `buffer`; RESULT_MEMORY_ERROR when it cannot be written. */
    void WriteToBuffer (const ZubiProtocolMessage::WriteToBufferRequest& request, rpcz::reply<ZubiProtocolMessage::WriteToBufferResponse> reply) override;
    /** Reads the object's stored message from `buffer`, undoably when asked; RESULT_MEMORY_ERROR
        when it was not read. */
    void ReadFromBuffer (const ZubiProtocolMessage::ReadFromBufferRequest& request, rpcz::reply<ZubiProtocolMessage::ReadFromBufferResponse> reply) override;
    /** Writes the object to its row of the sound database (0: a new row) and answers the row;
        RESULT_NO_OBJECT for an object without data types, RESULT_FILE_IO_ERROR when nothing was written. */
    void WriteToDatabase (const ZubiProtocolMessage::WriteToDatabaseRequest& request, rpcz::reply<ZubiProtocolMessage::WriteToDatabaseResponse> reply) override;
    /** Copies a row into the object as a user change and answers its information; RESULT_FILE_IO_ERROR on failure. */
    void CopyFromDatabase (const ZubiProtocolMessage::CopyFromDatabaseRequest& request, rpcz::reply<ZubiProtocolMessage::CopyFromDatabaseResponse> reply) override;
    /** Makes the object the defaults of its type; RESULT_FILE_IO_ERROR when it cannot. */
    void WriteAsDefaults (const ZubiProtocolMessage::WriteAsDefaultsRequest& request, rpcz::reply<ZubiProtocolMessage::WriteAsDefaultsResponse> reply) override;
    /** Loads the defaults of the object's type, undoably when asked; `had_default_settings` tells whether there were any. */
    void RecallDefaultSettings (const ZubiProtocolMessage::RecallDefaultSettingsRequest& request,
                                rpcz::reply<ZubiProtocolMessage::RecallDefaultSettingsResponse> reply) override;
    /** The id of the pool's performance of row `pool_id` (loaded now); RESULT_NO_OBJECT without one. */
    void GetPerformanceFromPool (const ZubiProtocolMessage::GetPerformanceFromPoolRequest& request,
                                 rpcz::reply<ZubiProtocolMessage::GetPerformanceFromPoolResponse> reply) override;
    /** The modulated values of the objects and sources, read on the engine thread;
        RESULT_NO_OBJECT while the engine is not started. */
    void GetModulatedValuesAndSources (const ZubiProtocolMessage::GetModulatedValuesAndSourcesRequest& request,
                                       rpcz::reply<ZubiProtocolMessage::GetModulatedValuesAndSourcesResponse> reply) override;
    /** Always RESULT_NO_OBJECT: there is no program pool. */
    void GetProgramFromPool (const ZubiProtocolMessage::GetProgramFromPoolRequest& request,
                             rpcz::reply<ZubiProtocolMessage::GetProgramFromPoolResponse> reply) override;
    /** The object's debug text. */
    void DebugString (const ZubiProtocolMessage::DebugStringRequest& request, rpcz::reply<ZubiProtocolMessage::DebugStringResponse> reply) override;
    /** One digest per modulation target of the object, in the order collected. */
    void CollectModulationTargets (const ZubiProtocolMessage::CollectModulationTargetsRequest& request,
                                   rpcz::reply<ZubiProtocolMessage::CollectModulationTargetsResponse> reply) override;

    /** Fills the digest of an object, marking it (and its descriptor, when the digest carries a
        value) published. */
    static void fillDigest (Object& object, ZubiProtocolMessage::GetDigestResponse& digest);

private:
    enum class TreeHold
    {
        shared,
        exclusive,
        /** Exclusive, for work that writes to the sound library: taken once the library is free. */
        exclusiveBeforeLibraryWrite
    };

    template <typename Response, typename Work>
    void serve (const char* method, TreeHold hold, bool withObjectMap, const ZubiProtocolMessage::ObjectPath& path,
                Response& response, Work&& work);

    Object* resolveObjectPath (const ZubiProtocolMessage::ObjectPath& path, ObjectPathResolver* resolver = nullptr);
    void fillDigestForPath (const ZubiProtocolMessage::ObjectPath& path, ZubiProtocolMessage::GetDigestResponse& digest,
                            ObjectPathResolver* resolver = nullptr);
    static void fillDeepDigest (Object& object, ZubiProtocolMessage::GetDeepDigestResponse& response);

    Server& server;
    // One defaults write at a time, so that the file and the table end with the same bytes.
    std::mutex defaultsWriting;
    // One WriteToFile at a time; taken before the tree, and nothing holding the tree takes it.
    std::mutex fileWriting;
};
} // namespace Corvane
