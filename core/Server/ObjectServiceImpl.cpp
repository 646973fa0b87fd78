/*
 * Answers clients' requests on the object tree: it finds an object by id or path, reads or changes
 * it under the tree lock and sends one reply once the locks are gone. Most methods hand their work
 * to `serve`, which takes the locks, looks the object up and answers RESULT_NO_OBJECT when there
 * is none. Writing to a file, to the database or as defaults goes in steps: the object's state is
 * taken under the tree, the disk is written without it, and the tree is taken again where objects
 * or tables must learn the outcome. Requests that may load stored rows open their reading of the
 * library before they take the tree.
 */
#include "ObjectServiceImpl.h"

#include "Server.h"
#include "ServiceMethodGuard.h"
#include "UserValueChange.h"

#include "Database/DatabaseSelectorParameterDescriptorBase.h"
#include "File/FileSystem.h"
#include "Library/ClientSoundWrite.h"
#include "Library/PooledLoadReading.h"
#include "Library/SoundLibrary.h"
#include "Object/CurrentObjectMap.h"
#include "Object/EngineBase.h"
#include "Object/Object.h"
#include "Object/ObjectPathResolver.h"
#include "Object/RecursiveSharedMutex.h"
#include "Object/ServerObject.h"
#include "Object/StoredObjectWrite.h"
#include "Object/SynchronousCallQueue.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolBase.h"
#include "Parameter/ServerParameterDescriptor.h"
#include "Server/ServerRoot.h"
#include "Server/TreeLockForLibraryWrite.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/DefaultsManager.h"
#include "Storage/ObjectFile.h"
#include "Undo/UndoManager.h"

#include <google/protobuf/arena.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{
namespace
{
using namespace ZubiProtocolMessage;

constexpr const char* serviceName = "ObjectService";

// A null text becomes an empty string, as a std::string must not be built from a null pointer.
std::string textOf (const char* text)
{
    return text != nullptr ? std::string (text) : std::string();
}

// The UUID's raw bytes, not a printable form. The length is passed along, so a zero byte inside
// does not end the string; `uuidFromBinaryString` is the way back.
std::string bytesOf (const Uuid& uuid)
{
    const auto& bytes = uuid.getBytes();
    return std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size());
}

// The object map's lock keeps objects from being built or destroyed while it is held.
std::unique_lock<std::recursive_mutex> lockObjectMap()
{
    // Without a map the returned lock owns nothing, so callers hold the result in either case and
    // need not ask. The mutex is recursive: a thread that already holds it may come through here
    // again.
    if (auto* map = CurrentObjectMap::getInstance())
        return std::unique_lock<std::recursive_mutex> (map->getMutex());

    return {};
}

// Marks a descriptor whose id a client receives, so that its changes reach the clients.
void publishDescriptor (ParameterDescriptor* descriptor)
{
    // A null descriptor, or one of another kind, fails the cast and is passed over.
    if (auto* serverDescriptor = dynamic_cast<ServerParameterDescriptor*> (descriptor))
        serverDescriptor->markPublished();
}

// Whether the order names each position from 0 to size - 1 exactly once. For size 3, the order 2,
// 0, 1 passes; 0, 0, 1 fails at the second 0 and 0, 3, 1 at the 3. The equal length matters as
// much as the loop: with it, no repeat and no value out of range also means that none is missing.
bool isPermutation (const google::protobuf::RepeatedField<std::int32_t>& order, std::int32_t size)
{
    if (order.size() != size)
        return false;

    std::vector<bool> seen (static_cast<std::size_t> (size), false);

    for (const auto position : order)
    {
        // The range is tested first, since only a position within it may index `seen`.
        if (position < 0 || position >= size || seen[static_cast<std::size_t> (position)])
            return false;

        seen[static_cast<std::size_t> (position)] = true;
    }

    return true;
}

// Only a refusal is an error to the client; an outcome of any other kind counts as success.
QueryResult resultOf (UserValueChange::Outcome outcome)
{
    return outcome == UserValueChange::Outcome::refused ? RESULT_WRONG_PARAMETER : RESULT_OK;
}

// The data folder's file system, with which a client's file path is opened beneath the data
// folder (null without one), so that nothing outside is ever touched.
FileSystem* dataFolder (const std::string& path)
{
    // The caller gets the file system back, not a checked path, and must open the file through it.
    // An empty path and one outside the data folder give null, just as a missing file system does.
    auto* fileSystem = FileSystem::getInstance();
    return fileSystem != nullptr && ! path.empty() && fileSystem->relativeInside (path) ? fileSystem : nullptr;
}

// `dataFolder` for a file a client writes, which never lies in "Internal": that folder is the
// library's own (its database, stored sounds, sample banks and settings).
FileSystem* dataFolderToWrite (const std::string& path)
{
    auto* fileSystem = dataFolder (path);
    if (fileSystem == nullptr)
        return nullptr;
    // The first name of the relative path decides: "Internal/a" is refused, while
    // "External/Internal/a" is not, as only the top folder is kept from clients. A relative path
    // without names cannot be a file and is refused too.
    const std::filesystem::path names (fileSystem->relativeInside (path).value_or (std::string()));
    return names.empty() || *names.begin() == "Internal" ? nullptr : fileSystem;
}

Uuid uuidFromBinaryString (const std::string& bytes)
{
    // Bytes of another length, an empty field among them, give a default Uuid rather than an
    // error.
    return bytes.size() == Uuid::size ? Uuid::fromBytes (bytes.data(), bytes.size()) : Uuid();
}

// Digest responses are built in an arena whose first block lies on the caller's stack, so that
// the digest of an ordinary object needs no heap allocation.
google::protobuf::ArenaOptions digestArenaOptions (char* initialBlock, std::size_t initialBlockSize)
{
    // The arena does not own the initial block, so the block has to outlive it. With a null block
    // of size 0 the arena starts on the heap instead, at 256 bytes, and its blocks grow up to
    // 8192.
    google::protobuf::ArenaOptions options;
    options.start_block_size = 256;
    options.max_block_size = 8192;
    options.initial_block = initialBlock;
    options.initial_block_size = initialBlockSize;
    return options;
}

// A bulk digest of thousands of objects: blocks sized by the count keep the arena off the heap's
// slow path (a digest takes a few hundred bytes).
google::protobuf::ArenaOptions bulkDigestArenaOptions (int numObjects)
{
    constexpr std::size_t bytesPerDigest = 256;
    constexpr std::size_t largestBlock = 1024 * 1024;
    auto options = digestArenaOptions (nullptr, 0);
    // For 1000 objects this is 256000 bytes; from 4096 objects on it stays at 1048576.
    // `GetMultipleDigests` builds its arena before it checks the count, so the cap bounds the
    // first block whatever a request holds. A count of 0 is taken as 1.
    const auto expected = std::min (static_cast<std::size_t> (std::max (numObjects, 1)) * bytesPerDigest, largestBlock);
    options.start_block_size = std::max (options.start_block_size, expected);
    // The largest block grows along with the first: 1000 objects raise it from 8192 to 256000, so
    // that later blocks are not smaller than the first one.
    options.max_block_size = std::max (options.max_block_size, expected);
    return options;
}
} // namespace

ObjectServiceImpl::ObjectServiceImpl (Server& serverToServe) : server (serverToServe)
{
}

//==============================================================================
template <typename Response, typename Work>
void ObjectServiceImpl::serve (const char* method, TreeHold hold, bool withObjectMap, const ObjectPath& path,
                               Response& response, Work&& work)
{
    // The locks below are locals of this lambda. They are released before `serve` returns, also
    // when the work throws, so the caller sends its reply without holding the tree.
    guardServiceMethod (serviceName, method, response, [&]
    {
        auto& treeLock = server.getObjectTreeLock();
        // Which lock is needed is known only at run time, so each kind waits in an optional and
        // exactly one is filled. They stand outside the branches because a lock made inside one
        // would end with it.
        std::optional<RecursiveSharedMutex::ScopedReadLock> readLock;
        std::optional<RecursiveSharedMutex::ScopedWriteLock> writeLock;
        std::optional<TreeLockForLibraryWrite> libraryWriterLock;

        if (hold == TreeHold::shared)
            readLock.emplace (treeLock);
        else if (hold == TreeHold::exclusiveBeforeLibraryWrite)
            libraryWriterLock.emplace (treeLock, SoundLibrary::getInstanceIfCreated());
        else
            writeLock.emplace (treeLock);

        // The map's lock comes after the tree's, the order that `fillDigestForPath` and the last
        // step of `WriteToDatabase` follow too. Taking the two the other way round in one place
        // could leave two threads waiting for each other.
        std::unique_lock<std::recursive_mutex> mapLock;

        if (withObjectMap)
            mapLock = lockObjectMap();

        // The lookup happens under the lock that the work runs under, so no other thread can take
        // the object out of the tree between finding and using it.
        auto* object = resolveObjectPath (path);

        if (object == nullptr)
        {
            response.set_result (RESULT_NO_OBJECT);
            return;
        }

        // On success `serve` itself leaves the result alone; work that can fail sets it.
        work (*object);
    });
}

// Callers hold the tree lock, shared or exclusive, while they look the object up and use it. A
// path that is neither an id nor a text gives null, which clients see as RESULT_NO_OBJECT. The
// resolver may be null and plays a part only for text paths.
Object* ObjectServiceImpl::resolveObjectPath (const ObjectPath& path, ObjectPathResolver* resolver)
{
    switch (path.object_path_type_case())
    {
        case ObjectPath::kId:   return server.getObjectById (path.id());
        case ObjectPath::kPath: return server.lookUpObjectByPath (path.path(), resolver);
        case ObjectPath::OBJECT_PATH_TYPE_NOT_SET:
        default:                break;
    }

    return nullptr;
}

//==============================================================================
void ObjectServiceImpl::GetID (const GetIDRequest& request, rpcz::reply<GetIDResponse> reply)
{
    GetIDResponse response;

    // This request carries the path as plain text, not as an `ObjectPath`, so it cannot go through
    // `serve` and does the same steps itself.
    guardServiceMethod (serviceName, "GetID", response, [&]
    {
        const RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());

        if (auto* object = server.lookUpObjectByPath (request.object_path()))
            response.set_object_id (object->getId());
        else
            response.set_result (RESULT_NO_OBJECT);
    });

    reply.send (response);
}

void ObjectServiceImpl::GetName (const GetNameRequest& request, rpcz::reply<GetNameResponse> reply)
{
    GetNameResponse response;
    serve ("GetName", TreeHold::shared, false, request.object_path(), response,
           [&] (Object& object) { response.set_name (textOf (object.getName())); });
    reply.send (response);
}

void ObjectServiceImpl::IsEnabled (const IsEnabledRequest& request, rpcz::reply<IsEnabledResponse> reply)
{
    IsEnabledResponse response;
    serve ("IsEnabled", TreeHold::shared, false, request.object_path(), response,
           [&] (Object& object) { response.set_enabled (object.isEnabled()); });
    reply.send (response);
}

void ObjectServiceImpl::GetFullPath (const GetFullPathRequest& request, rpcz::reply<GetFullPathResponse> reply)
{
    GetFullPathResponse response;
    serve ("GetFullPath", TreeHold::shared, false, request.object_path(), response,
           [&] (Object& object) { response.set_full_path (object.getFullPath()); });
    reply.send (response);
}

//==============================================================================
void ObjectServiceImpl::GetDigest (const GetDigestRequest& request, rpcz::reply<GetDigestResponse> reply)
{
    // The block is declared before the arena, so it is destroyed after it, and it is aligned for
    // whatever type the arena places at its start.
    alignas (std::max_align_t) char initialBlock[1024];
    google::protobuf::Arena arena (digestArenaOptions (initialBlock, sizeof (initialBlock)));
    // The response belongs to the arena and is not deleted on its own. It has to be sent before
    // the method returns, as the arena takes it along.
    auto& response = *google::protobuf::Arena::CreateMessage<GetDigestResponse> (&arena);

    guardServiceMethod (serviceName, "GetDigest", response, [&]
    {
        // `serve` is not used here, since `fillDigestForPath` looks the object up itself and takes
        // the map's lock as well.
        const RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());
        fillDigestForPath (request.object_path(), response);
    });

    reply.send (response);
}

void ObjectServiceImpl::GetMultipleDigests (const GetMultipleDigestsRequest& request, rpcz::reply<GetMultipleDigestsResponse> reply)
{
    google::protobuf::Arena arena (bulkDigestArenaOptions (request.object_path_size()));
    auto& response = *google::protobuf::Arena::CreateMessage<GetMultipleDigestsResponse> (&arena);

    guardServiceMethod (serviceName, "GetMultipleDigests", response, [&]
    {
        // The count is checked before the tree is locked, so that an oversized request holds
        // nobody up. The whole request is refused then, and no digest is made.
        if (request.object_path_size() > Server::maxEntriesPerBulkCall)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }

        const RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());

        // One resolver serves all the paths of the call. It is declared after the lock and
        // therefore gone before the tree is released, so nothing it holds is used once objects may
        // change.
        ObjectPathResolver resolver;

        // Each path gets its own digest, in the order of the request. A path without an object
        // gets one that says RESULT_NO_OBJECT, so clients can match digests to paths by index, and
        // one bad path does not spoil the others.
        for (const auto& path : request.object_path())
            fillDigestForPath (path, *response.add_digest(), &resolver);
    });

    reply.send (response);
}

void ObjectServiceImpl::GetDeepDigest (const GetDeepDigestRequest& request, rpcz::reply<GetDeepDigestResponse> reply)
{
    // How many objects lie below is not known yet, so the blocks cannot be sized by a count as in
    // `GetMultipleDigests`.
    google::protobuf::Arena arena (digestArenaOptions (nullptr, 0));
    auto& response = *google::protobuf::Arena::CreateMessage<GetDeepDigestResponse> (&arena);
    serve ("GetDeepDigest", TreeHold::shared, false, request.object_path(), response,
           [&] (Object& object) { fillDeepDigest (object, response); });
    reply.send (response);
}

void ObjectServiceImpl::fillDigestForPath (const ObjectPath& path, GetDigestResponse& digest, ObjectPathResolver* resolver)
{
    // Taken before the lookup, so that the object cannot be destroyed between being found and
    // being read. A bulk call takes it anew for each path, which lets other threads build or
    // destroy objects between two digests. The caller already holds the tree.
    const auto mapLock = lockObjectMap();

    if (auto* object = resolveObjectPath (path, resolver))
        fillDigest (*object, digest);
    else
        digest.set_result (RESULT_NO_OBJECT);
}

// Depth first, each object ahead of its children: for A with the children B and D, where B has the
// child C, the digests come as A, B, C, D. The caller holds the tree lock through the whole walk,
// and the recursion goes as deep as the tree does.
void ObjectServiceImpl::fillDeepDigest (Object& object, GetDeepDigestResponse& response)
{
    fillDigest (object, *response.add_digest());

    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        if (auto* child = object.getChild (i))
            fillDeepDigest (*child, response);
}

void ObjectServiceImpl::fillDigest (Object& object, GetDigestResponse& digest)
{
    // Even a request that only reads marks the object, and does so before its id goes out to the
    // client.
    object.markPublished();

    digest.set_object_id (object.getId());
    digest.set_name (textOf (object.getName()));
    digest.set_enabled (object.isEnabled());
    digest.set_value_editable (object.isUndoable());

    if (object.hasParameterDescriptor())
    {
        // The value is read once and used for both the message and the text, so that the two agree
        // even if the object's value moves meanwhile.
        const auto value = object.getValue();

        // A null value leaves out the descriptor's id and the text as well, and the descriptor is
        // not marked. `GetParameterDescriptor` gives the id in that case too.
        if (! value.isNull())
        {
            auto* descriptor = object.getParameterDescriptor();
            value.toMessage (*digest.mutable_value());
            publishDescriptor (descriptor);
            digest.set_value_descriptor_id (descriptor->getId());
            digest.set_value_as_text (object.getTextForValue (value));
        }
    }

    const auto numChildren = object.getNumChildren();

    // Null children are skipped, so an id's place in this list is the child's index only while no
    // child is null.
    for (std::int32_t i = 0; i < numChildren; ++i)
        if (const auto* child = object.getChild (i))
            digest.add_child_id (child->getId());

    // Nearest parent first and the root last; the root itself gets an empty list.
    for (const auto* parent = object.getParent(); parent != nullptr; parent = parent->getParent())
        digest.add_parent_id (parent->getId());

    // The field stays unset when there is no undo manager or when it is of another kind, since the
    // cast gives null for both.
    if (const auto* undoManager = dynamic_cast<const UndoManager*> (object.getUndoManager()))
        digest.set_undo_manager_id (undoManager->getId());

    digest.set_is_storable (object.isStorable());
    digest.set_storage_type_name (textOf (object.getTypeName()));
    digest.set_storage_version (object.getTypeVersion());
    digest.set_child_storage_type_name (textOf (object.getChildTypeName()));

    // The list ends with a zero: 3, 7, 0 adds 3 and 7. A null list and one that starts with the
    // zero both add nothing.
    if (const auto* types = object.getDatabaseDataTypes())
        for (; *types != 0; ++types)
            digest.add_database_type (*types);

    const auto rowId = object.getDatabaseId();
    digest.set_database_row_id (rowId);

    // There are three cases: the object's own info when it has one, an info holding just the UUID
    // when it has only a database row, and no info at all when it has neither.
    if (ZubiProtocolMessage::ObjectInfo info; object.copyObjectInfo (info))
        *digest.mutable_object_info() = std::move (info);
    else if (rowId != 0)
        digest.mutable_object_info()->set_uuid (bytesOf (object.getObjectUuid()));

    // A loaded row id of 0 means that no row was loaded, and both fields are then left out. This
    // is the row the content was copied from, which is told apart from the object's own row above.
    if (const auto loadedRowId = object.getLoadedRowId(); loadedRowId != 0)
    {
        digest.set_copied_from_database_uuid (bytesOf (object.getLoadedUuid()));
        digest.set_copied_from_database_row_id (loadedRowId);
    }

    digest.set_full_path (object.getFullPath());
}

//==============================================================================
void ObjectServiceImpl::GetNumChildren (const GetNumChildrenRequest& request, rpcz::reply<GetNumChildrenResponse> reply)
{
    GetNumChildrenResponse response;
    serve ("GetNumChildren", TreeHold::shared, false, request.object_path(), response,
           [&] (Object& object) { response.set_num_children (object.getNumChildren()); });
    reply.send (response);
}

void ObjectServiceImpl::GetChildObject (const GetChildRequest& request, rpcz::reply<GetChildResponse> reply)
{
    GetChildResponse response;
    serve ("GetChildObject", TreeHold::shared, false, request.object_path(), response, [&] (Object& object)
    {
        if (const auto* child = object.getChild (request.child_index()))
            response.set_object_id (child->getId());
        else
            response.set_result (RESULT_NO_OBJECT);
    });
    reply.send (response);
}

void ObjectServiceImpl::HasDynamicChildren (const HasDynamicChildrenRequest& request, rpcz::reply<HasDynamicChildrenResponse> reply)
{
    HasDynamicChildrenResponse response;
    serve ("HasDynamicChildren", TreeHold::shared, false, request.object_path(), response,
           [&] (Object& object) { response.set_has_dynamic_children (object.hasDynamicChildren()); });
    reply.send (response);
}

void ObjectServiceImpl::DeleteChildObject (const DeleteChildRequest& request, rpcz::reply<DeleteChildResponse> reply)
{
    DeleteChildResponse response;
    serve ("DeleteChildObject", TreeHold::exclusive, false, request.object_path(), response, [&] (Object& object)
    {
        // Widened to 64 bits so that the sum below cannot overflow: start 1 with count 2147483647
        // makes 2147483648, which is more than any number of children and is refused. Start 2 with
        // count 3 needs at least 5 children.
        const std::int64_t start = request.start_index();
        const std::int64_t count = request.num_objects();

        // Fixed children are held by the code around them, and a run past the end would be cut
        // short without an undo record: both are refused before anything is deleted.
        const bool deletable = object.hasDynamicChildren() && count >= 1 && start >= 0
                            && start + count <= object.getNumChildren();

        // A refused run never reaches `deleteChildren`. The client gets RESULT_NO_OBJECT for it,
        // the same answer as for a missing parent or a deletion that failed.
        if (! deletable || ! object.deleteChildren (request.start_index(), request.num_objects(), ChangeType::userAction))
            response.set_result (RESULT_NO_OBJECT);
    });
    reply.send (response);
}

void ObjectServiceImpl::RearrangeChildObject (const RearrangeChildRequest& request, rpcz::reply<RearrangeChildResponse> reply)
{
    RearrangeChildResponse response;
    serve ("RearrangeChildObject", TreeHold::exclusive, false, request.object_path(), response, [&] (Object& object)
    {
        // Checked against the number of children under the same exclusive lock as the change, so
        // the count cannot move in between. An order that repeats or lacks a position would lose a
        // child or name one twice.
        if (! object.hasDynamicChildren() || ! isPermutation (request.index(), object.getNumChildren()))
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }

        object.rearrangeChildren (std::vector<std::int32_t> (request.index().begin(), request.index().end()));
    });
    reply.send (response);
}

void ObjectServiceImpl::CreateChildObject (const CreateChildRequest& request, rpcz::reply<CreateChildResponse> reply)
{
    CreateChildResponse response;
    serve ("CreateChildObject", TreeHold::exclusive, false, request.object_path(), response, [&] (Object& object)
    {
        const auto numChildren = object.getNumChildren();
        const auto requested = request.start_index();
        // A start outside the list means the end. With 4 children, -1 and 9 both become 4, while 2
        // inserts before the third child. The index really used goes back to the client.
        const auto index = requested >= 0 && requested <= numChildren ? requested : numChildren;
        // Fewer children than asked for may come into being. The loop below runs by the number
        // created, so the reply lists only children that exist; none at all is answered as a
        // memory error.
        const auto created = object.createChildren (index, request.num_objects(), ChangeType::userAction);

        if (created < 1)
        {
            response.set_result (RESULT_MEMORY_ERROR);
            return;
        }

        response.set_start_index (index);

        for (std::int32_t i = 0; i < created; ++i)
            if (const auto* child = object.getChild (index + i))
                response.add_child_object_id (child->getId());
    });
    reply.send (response);
}

void ObjectServiceImpl::CanCreateChildObject (const CanCreateChildRequest& request, rpcz::reply<CanCreateChildResponse> reply)
{
    CanCreateChildResponse response;
    // The map's lock is held as well, so that no object is built or destroyed while the answer is
    // worked out.
    serve ("CanCreateChildObject", TreeHold::shared, true, request.object_path(), response,
           [&] (Object& object) { response.set_can_create_child (object.canCreateChild()); });
    reply.send (response);
}

void ObjectServiceImpl::CanCreateType (const CanCreateTypeRequest& request, rpcz::reply<CanCreateTypeResponse> reply)
{
    CanCreateTypeResponse response;
    serve ("CanCreateType", TreeHold::shared, false, request.object_path(), response, [&] (Object& object)
    {
        response.set_can_create_type (object.canCreateChildOfType (request.storage_type_name().c_str()));
    });
    reply.send (response);
}

//==============================================================================
void ObjectServiceImpl::GetParameterDescriptor (const GetParameterDescriptorRequest& request,
                                                rpcz::reply<GetParameterDescriptorResponse> reply)
{
    GetParameterDescriptorResponse response;
    serve ("GetParameterDescriptor", TreeHold::shared, false, request.object_path(), response, [&] (Object& object)
    {
        // An object without a descriptor is no error: the reply goes out with the id unset and the
        // result untouched.
        if (! object.hasParameterDescriptor())
            return;

        auto* descriptor = object.getParameterDescriptor();
        publishDescriptor (descriptor);
        response.set_value_descriptor_id (descriptor->getId());
    });
    reply.send (response);
}

void ObjectServiceImpl::GetValue (const GetValueRequest& request, rpcz::reply<GetValueResponse> reply)
{
    GetValueResponse response;
    // `mutable_value` marks the field as set, so the reply carries a value message even when the
    // object's value is null.
    serve ("GetValue", TreeHold::shared, false, request.object_path(), response,
           [&] (Object& object) { object.getValue().toMessage (*response.mutable_value()); });
    reply.send (response);
}

void ObjectServiceImpl::SetValue (const SetValueRequest& request, rpcz::reply<SetValueResponse> reply)
{
    SetValueResponse response;
    // A row id for a selector of stored sounds loads the row under the tree: the rows are read as
    // they stand before the tree is taken, so that no sync is waited for under it.
    std::unique_ptr<SoundLibrary::ReadingBeforeTheTree> reading;
    // Only a whole number can be a row id, so other values skip this first look and the extra turn
    // at the tree lock.
    if (request.value().has_int_64_value() || request.value().has_int_value())
    {
        bool selectsRows = false;
        {
            // Only the flag leaves this scope, not the object. The tree is free between here and
            // `serve`, which therefore looks the path up again and may find another object or
            // none.
            const RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());
            auto* object = resolveObjectPath (request.object_path());
            selectsRows = object != nullptr && dynamic_cast<DatabaseSelectorParameterDescriptorBase*> (object->getParameterDescriptor()) != nullptr;
        }
        // This stands outside the scope above because the shared lock must be gone first;
        // otherwise the reading would be opened under the tree after all. `reading` outlives the
        // call of `serve`, so it lasts through the load.
        if (selectsRows)
            reading = SoundLibrary::readBeforeTheTree();
    }
    serve ("SetValue", TreeHold::exclusive, true, request.object_path(), response, [&] (Object& object)
    {
        Value value;
        value.assignFromMessage (request.value());
        response.set_result (resultOf (UserValueChange::setValue (object, value)));
    });
    reply.send (response);
}

void ObjectServiceImpl::SetValueByRelativeSteps (const SetValueByRelativeStepsRequest& request,
                                                 rpcz::reply<SetValueByRelativeStepsResponse> reply)
{
    SetValueByRelativeStepsResponse response;
    // The same locks as in `SetValue`: exclusive, as the value changes, and with the map's lock.
    serve ("SetValueByRelativeSteps", TreeHold::exclusive, true, request.object_path(), response, [&] (Object& object)
    {
        const auto outcome = UserValueChange::setValueByRelativeSteps (object, request.step(), request.coarse_change());
        response.set_result (resultOf (outcome));
    });
    reply.send (response);
}

void ObjectServiceImpl::SuggestValue (const SuggestValueRequest& request, rpcz::reply<SuggestValueResponse> reply)
{
    SuggestValueResponse response;
    serve ("SuggestValue", TreeHold::exclusive, false, request.object_path(), response, [&] (Object& object)
    {
        Value value;
        value.assignFromMessage (request.value());
        // A suggestion has no outcome to report, so the client learns only whether the object was
        // found.
        object.suggestValue (value);
    });
    reply.send (response);
}

void ObjectServiceImpl::SetObjectInfo (const SetObjectInfoRequest& request, rpcz::reply<SetObjectInfoResponse> reply)
{
    SetObjectInfoResponse response;
    serve ("SetObjectInfo", TreeHold::exclusive, false, request.object_path(), response,
           [&] (Object& object) { object.setObjectInfo (request.object_info()); });
    reply.send (response);
}

//==============================================================================
void ObjectServiceImpl::HasDefaultSettings (const HasDefaultSettingsRequest& request, rpcz::reply<HasDefaultSettingsResponse> reply)
{
    HasDefaultSettingsResponse response;
    serve ("HasDefaultSettings", TreeHold::shared, false, request.object_path(), response,
           [&] (Object& object) { response.set_has_default_settings (object.hasDefaultSettings()); });
    reply.send (response);
}

//==============================================================================
void ObjectServiceImpl::WriteToFile (const WriteToFileRequest& request, rpcz::reply<WriteToFileResponse> reply)
{
    WriteToFileResponse response;
    // The object is written to memory under the tree; the file is written and synced holding no
    // lock that a knob move, a note, a digest or the engine needs, in the library's write turn
    // once the space reserve is made again. One write at a time from taking the bytes to the
    // rename: a file written later never ends with the bytes of an earlier state.
    const std::lock_guard lock (fileWriting);
    // The path is judged before the tree is locked. A refused one does not end the method here:
    // the object is then not written to memory, `bytes` stays empty and the reply says
    // RESULT_FILE_IO_ERROR.
    auto* files = dataFolderToWrite (request.file_path());
    std::optional<std::string> bytes;
    serve ("WriteToFile", TreeHold::shared, false, request.object_path(), response, [&] (Object& object)
    {
        auto* serverObject = dynamic_cast<ServerObject*> (&object);
        if (files != nullptr && serverObject != nullptr)
            server.getContext().getSynchronousCallQueue().callDirectly ([&]
            {
                // The object is written to a buffer of its own, which moves to `bytes` only on
                // success. A set `bytes` therefore holds a whole object, and an attempt that broke
                // off cannot replace a good file.
                std::string taken;
                if (ObjectFile::writeToBuffer (*serverObject, taken, nullptr))
                    bytes = std::move (taken);
            });
        if (! bytes)
            response.set_result (RESULT_FILE_IO_ERROR);
    });
    // `bytes` is set only where `files` was not null, so the pointer needs no second check below.
    if (bytes)
    {
        guardServiceMethod (serviceName, "WriteToFile", response, [&]
        {
            const auto write = [&] { return files->replaceFile (request.file_path(), *bytes); };
            // Without a library there is no write turn to wait for, and the file is replaced
            // directly. The library is only looked up here, not created for the sake of a file.
            auto* library = SoundLibrary::getInstanceIfCreated();
            const bool written = library != nullptr ? library->writeBesideTheLibrary (write) : write();
            response.set_result (written ? RESULT_OK : RESULT_FILE_IO_ERROR);
        });
    }
    reply.send (response);
}

void ObjectServiceImpl::ReadFromFile (const ReadFromFileRequest& request, rpcz::reply<ReadFromFileResponse> reply)
{
    ReadFromFileResponse response;
    // The rows that the stored UUIDs name are read as they stand before the tree is taken.
    const auto reading = SoundLibrary::readBeforeTheTree();
    serve ("ReadFromFile", TreeHold::exclusive, false, request.object_path(), response, [&] (Object& object)
    {
        // `dataFolder` rather than `dataFolderToWrite`: files in "Internal" may be read here,
        // though not written by `WriteToFile`.
        auto* files = dataFolder (request.file_path());
        auto* serverObject = dynamic_cast<ServerObject*> (&object);
        bool read = false;
        if (files != nullptr && serverObject != nullptr)
            serverObject->runWithEngineSafety ([&]
            {
                CodedStreamInput input;
                // The object is touched only once the file is open, as a failed `adoptFile` ends
                // the expression. A refused path, a file that cannot be opened and content that
                // cannot be read all leave `read` false and give the client the same result.
                read = input.adoptFile (files->openForReading (request.file_path()), 0) && serverObject->readFromStreamWithHeader (input);
            });
        response.set_result (read ? RESULT_OK : RESULT_FILE_IO_ERROR);
    });
    reply.send (response);
}

void ObjectServiceImpl::WriteToBuffer (const WriteToBufferRequest& request, rpcz::reply<WriteToBufferResponse> reply)
{
    WriteToBufferResponse response;
    serve ("WriteToBuffer", TreeHold::shared, false, request.object_path(), response, [&] (Object& object)
    {
        bool written = false;
        // The object writes straight into the reply's buffer, which saves a copy of what may be a
        // large object. After a failure the buffer is cleared, so that the client does not take a
        // part for the whole.
        server.getContext().getSynchronousCallQueue().callDirectly ([&] { written = object.writeToBuffer (*response.mutable_buffer()); });
        if (! written)
            response.clear_buffer();
        response.set_result (written ? RESULT_OK : RESULT_MEMORY_ERROR);
    });
    reply.send (response);
}

void ObjectServiceImpl::ReadFromBuffer (const ReadFromBufferRequest& request, rpcz::reply<ReadFromBufferResponse> reply)
{
    ReadFromBufferResponse response;
    // The rows that the stored UUIDs name are read as they stand before the tree is taken.
    const auto reading = SoundLibrary::readBeforeTheTree();
    serve ("ReadFromBuffer", TreeHold::exclusive, false, request.object_path(), response, [&] (Object& object)
    {
        bool read = false;
        // There are three ways in. An undoable load leaves everything to the object, a plain load
        // into a server object runs under its engine safety, and other objects are read directly.
        // `RecallDefaultSettings` chooses in the same way, so a change to one belongs in the other
        // as well.
        if (request.should_be_undoable())
            read = object.readFromBufferUndoable (request.buffer());
        else if (auto* serverObject = dynamic_cast<ServerObject*> (&object))
            serverObject->runWithEngineSafety ([&] { read = serverObject->readFromBuffer (request.buffer()); });
        else
            read = object.readFromBuffer (request.buffer());
        response.set_result (read ? RESULT_OK : RESULT_MEMORY_ERROR);
    });
    reply.send (response);
}

void ObjectServiceImpl::WriteToDatabase (const WriteToDatabaseRequest& request, rpcz::reply<WriteToDatabaseResponse> reply)
{
    WriteToDatabaseResponse response;
    // The object goes to memory under the tree; its file is written and the commit waits for its
    // syncs holding nothing that a knob move, a note or a digest needs, and the object takes the
    // row's identity under the tree again once the outcome is known (a failed commit leaves the
    // one it had).
    std::unique_ptr<StoredObjectWrite> write;
    // These variables carry the request across its three steps, since no lock lasts from one to
    // the next: `write` is null when there is nothing to commit, `writtenId` finds the object
    // again, and `refused` picks the error.
    std::int64_t writtenId = 0;
    bool refused = false;
    {
        // The first step's reads (the row of the UUID asked for) see the rows as they stand before
        // the tree is taken; the reading ends before the commit, whose check in the write's turn
        // must see the newest rows.
        const auto reading = SoundLibrary::readBeforeTheTree();
        serve ("WriteToDatabase", TreeHold::exclusive, false, request.object_path(), response, [&] (Object& object)
        {
            const auto* types = object.getDatabaseDataTypes();
            auto* serverObject = dynamic_cast<ServerObject*> (&object);
            // Only server objects with at least one database type can be stored. A list whose
            // first entry is 0 is empty, and the first type is the one the library is asked about.
            if (types == nullptr || types[0] == 0 || serverObject == nullptr)
            {
                response.set_result (RESULT_NO_OBJECT);
                return;
            }
            // A null UUID is passed on below as a null pointer, which means that the client asked
            // for none.
            const auto uuid = uuidFromBinaryString (request.new_uuid());
            server.getContext().getSynchronousCallQueue().callDirectly ([&] {
                auto* library = SoundLibrary::getInstanceIfCreated();
                refused = library != nullptr && ! library->mayClientWriteSound (types[0], request.database_row_id(), uuid);
                // A refused write is not begun at all, so nothing has to be undone for it.
                if (! refused)
                    write = serverObject->beginWriteToDatabase (request.database_row_id(), uuid.isNull() ? nullptr : &uuid);
            });
            // `write` is null for two reasons, and the client can tell them apart: a refusal is a
            // wrong parameter, and a write that could not begin is a file error.
            if (write == nullptr)
                response.set_result (refused ? RESULT_WRONG_PARAMETER : RESULT_FILE_IO_ERROR);
            else
                writtenId = write->getObjectId();
        });
    }
    if (write != nullptr)
    {
        bool committed = false;
        {
            // The row and UUID are checked again in the write's turn: the check made above holds
            // only until another client's write.
            ClientSoundWrite asClient;
            committed = write->commit();
            // Asked while `asClient` still stands, right after the commit it watches. The inner
            // scope then ends it before the listeners' reading is opened.
            refused = asClient.wasRefused();
        }
        // The library's listeners read their rows under the tree: they read them as they stand
        // once this commit is on the disk, without waiting there for other clients' syncs.
        const auto reading = committed ? SoundLibrary::readBeforeTheTree() : nullptr;
        guardServiceMethod (serviceName, "WriteToDatabase", response, [&]
        {
            // `serve` is not used for this step: it would look up the request's path again, which
            // may name another object by now. The step has to find the very object that was
            // written.
            const RecursiveSharedMutex::ScopedWriteLock treeLock (server.getObjectTreeLock());
            // Ids are never given again: the object of this id is the one written, or it went.
            bool alive = false;
            if (auto* map = CurrentObjectMap::getInstance())
            {
                const CurrentObjectMap::ScopedLock mapLock (*map);
                // The map gives null when the object is gone, and that never equals an address.
                // Only addresses are compared, so the object itself is not read before it is known
                // to be alive.
                alive = map->find (writtenId) == &write->getObject();
            }
            std::int64_t rowId = 0;
            // `finish` is called after a failed commit as well, and for an object that is gone; it
            // is told both facts. An id of 0 from it means that no row was written.
            server.getContext().getSynchronousCallQueue().callDirectly ([&] { rowId = write->finish (committed, alive); });
            if (rowId == 0)
                response.set_result (refused ? RESULT_WRONG_PARAMETER : RESULT_FILE_IO_ERROR);
            else
                response.set_database_row_id (rowId);
        });
    }
    reply.send (response);
}

void ObjectServiceImpl::CopyFromDatabase (const CopyFromDatabaseRequest& request, rpcz::reply<CopyFromDatabaseResponse> reply)
{
    CopyFromDatabaseResponse response;
    // The rows are read as they stand before the tree is taken: no sync is waited for under it.
    const auto reading = SoundLibrary::readBeforeTheTree();
    serve ("CopyFromDatabase", TreeHold::exclusive, false, request.object_path(), response, [&] (Object& object)
    {
        // A row that cannot be copied ends the work here, and the reply then carries no object
        // info.
        if (! object.copyFromDatabase (request.database_row_id(), false))
        {
            response.set_result (RESULT_FILE_IO_ERROR);
            return;
        }
        // Read after the copy, under the same lock, so the client gets the info as the object
        // holds it now. The field stays unset for an object without info.
        if (ZubiProtocolMessage::ObjectInfo info; object.copyObjectInfo (info))
            *response.mutable_object_info() = std::move (info);
    });
    reply.send (response);
}

void ObjectServiceImpl::WriteAsDefaults (const WriteAsDefaultsRequest& request, rpcz::reply<WriteAsDefaultsResponse> reply)
{
    WriteAsDefaultsResponse response;
    // The object is written to memory under the tree; the file is written and synced holding no
    // lock that a knob move, a note or a digest needs, and the table takes it under the tree.
    std::optional<DefaultsManager::DefaultsWrite> write;
    serve ("WriteAsDefaults", TreeHold::shared, false, request.object_path(), response, [&] (Object& object)
    {
        // Only server objects have defaults.
        if (auto* serverObject = dynamic_cast<ServerObject*> (&object))
            server.getContext().getSynchronousCallQueue().callDirectly ([&] { write = DefaultsManager::takeDefaults (*serverObject); });
        if (! write)
            response.set_result (RESULT_FILE_IO_ERROR);
    });
    if (write)
    {
        // Held from the file's writing until the table has taken the defaults. Two clients'
        // defaults thus reach the file and the table in the same order, and the two do not end
        // with different ones. It is taken with the tree released, so nobody waits for it while
        // holding the tree.
        const std::lock_guard lock (defaultsWriting);
        const bool written = DefaultsManager::writeDefaults (*write);
        guardServiceMethod (serviceName, "WriteAsDefaults", response, [&]
        {
            // After a failed write the table keeps its earlier defaults, so that it does not hold
            // settings that never reached the disk.
            if (! written)
            {
                response.set_result (RESULT_FILE_IO_ERROR);
                return;
            }
            const RecursiveSharedMutex::ScopedWriteLock treeLock (server.getObjectTreeLock());
            // The defaults are moved into the table, so `write` must not be used after this.
            DefaultsManager::useDefaults (std::move (*write));
        });
    }
    reply.send (response);
}

void ObjectServiceImpl::RecallDefaultSettings (const RecallDefaultSettingsRequest& request, rpcz::reply<RecallDefaultSettingsResponse> reply)
{
    RecallDefaultSettingsResponse response;
    // The rows that the stored UUIDs name are read as they stand before the tree is taken.
    const auto reading = SoundLibrary::readBeforeTheTree();
    serve ("RecallDefaultSettings", TreeHold::exclusive, false, request.object_path(), response, [&] (Object& object)
    {
        bool had = false;
        // As in `ReadFromBuffer`, only the plain load of a server object is wrapped in engine
        // safety here.
        if (request.should_be_undoable())
            had = object.recallDefaultSettings();
        else if (auto* serverObject = dynamic_cast<ServerObject*> (&object))
            serverObject->runWithEngineSafety ([&] { had = serverObject->loadDefaultSettings(); });
        else
            had = object.loadDefaultSettings();
        // An object without defaults is no error: the reply says false and the result is left
        // alone.
        response.set_had_default_settings (had);
    });
    reply.send (response);
}

void ObjectServiceImpl::GetPerformanceFromPool (const GetPerformanceFromPoolRequest& request,
                                                rpcz::reply<GetPerformanceFromPoolResponse> reply)
{
    GetPerformanceFromPoolResponse response;
    guardServiceMethod (serviceName, "GetPerformanceFromPool", response, [&]
    {
        // A performance not loaded yet loads here, its rows read as they stand before the tree is taken.
        auto* pool = server.getContext().findPerformancePool();
        PooledLoadReading reading (pool, request.pool_id());
        // Exclusive, although the client only asks for an id, since the performance may have to be
        // loaded first.
        RecursiveSharedMutex::ScopedWriteLock lock (server.getObjectTreeLock());
        reading.keepIfCurrent();
        auto* pooled = pool != nullptr ? pool->acquire (request.pool_id(), BackgroundLoader::loadNow, nullptr) : nullptr;
        auto* object = dynamic_cast<Object*> (pooled);
        // `acquire` takes a use of the pooled object, which has to be given back on both ways out.
        // Here `pooled` may be null (no pool, or nothing loaded) or something that is not an
        // `Object`, so the release that accepts null is the one called.
        if (object == nullptr)
        {
            PoolObject::releaseIfNotNull (pooled);
            response.set_result (RESULT_NO_OBJECT);
            return;
        }
        // A pooled performance's database id is its key in the pool.
        response.set_object_id (object->getId());
        // Given back only after the id has been read, because without a use the pool need not keep
        // the performance.
        pooled->releaseUse (false);
    });
    reply.send (response);
}

void ObjectServiceImpl::GetModulatedValuesAndSources (const GetModulatedValuesAndSourcesRequest& request,
                                                      rpcz::reply<GetModulatedValuesAndSourcesResponse> reply)
{
    GetModulatedValuesAndSourcesResponse response;
    guardServiceMethod (serviceName, "GetModulatedValuesAndSources", response, [&]
    {
        // Paths and source specifiers count together: the limit is on their sum, not on each list.
        // It is checked before the engine is asked, so an oversized request does not cost it any
        // time.
        if (request.object_path_size() + request.mod_source_specifier_size() > Server::maxEntriesPerBulkCall)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }
        auto& context = server.getContext();
        auto* engine = context.getEngine();
        // A missing or stopping engine is answered at once, before the tree is locked, rather than
        // by a call that waits for it.
        if (engine == nullptr || engine->isStopping())
        {
            response.set_result (RESULT_NO_OBJECT);
            return;
        }
        // Shared is enough, as values are only collected. It is held through the engine's call, so
        // the objects the request names cannot change in the tree while the engine reads them.
        RecursiveSharedMutex::ScopedReadLock lock (server.getObjectTreeLock());
        // Waits for the engine while its periods run; otherwise nobody would serve the call.
        context.getSynchronousCallQueue().callOnEngine ([&] { server.collectModulatedValues (request, response); });
    });
    reply.send (response);
}

void ObjectServiceImpl::GetProgramFromPool (const GetProgramFromPoolRequest&, rpcz::reply<GetProgramFromPoolResponse> reply)
{
    GetProgramFromPoolResponse response;
    response.set_result (RESULT_NO_OBJECT);
    reply.send (response);
}

void ObjectServiceImpl::DebugString (const DebugStringRequest& request, rpcz::reply<DebugStringResponse> reply)
{
    DebugStringResponse response;
    serve ("DebugString", TreeHold::shared, false, request.object_path(), response,
           [&] (Object& object) { response.set_debug_string (object.getDebugString()); });
    reply.send (response);
}

void ObjectServiceImpl::CollectModulationTargets (const CollectModulationTargetsRequest& request,
                                                  rpcz::reply<CollectModulationTargetsResponse> reply)
{
    CollectModulationTargetsResponse response;
    serve ("CollectModulationTargets", TreeHold::shared, false, request.object_path(), response, [&] (Object& object)
    {
        std::vector<ObjectReference<Object>> targets;
        object.collectModulationTargets (targets);

        // References that hold no object are skipped, so there may be fewer digests than targets.
        // Each target gets the full digest and is thereby marked as published, as if the client
        // had asked for it with `GetDigest`.
        for (const auto& target : targets)
            if (target != nullptr)
                fillDigest (*target, *response.add_digest());
    });
    reply.send (response);
}
} // namespace Corvane
