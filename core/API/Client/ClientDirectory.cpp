// The client connection's object directory, descriptor cache and its other service calls.
#include "API/Client/Client.h"

#include "API/Client/BlockingCall.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteParameterDescriptor.h"
#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/FileSystemMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/ParameterDescriptorMessages.rpcz.h"
#include "Parameter/ParameterDescriptorRemappingList.h"

#include <google/protobuf/arena.h>

#include <algorithm>
#include <bit>
#include <ctime>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace Corvane
{
namespace
{
// Gives the key under which objectsByPath files a path. The result refers either to the argument
// or to the static root string, so the argument must outlive it. Because a key is never empty, an
// empty Registration::path can mean that the proxy holds no path.
const std::string& pathKey (const std::string& path)
{
    // Static because a reference to it is returned; a local string would be gone by the time the
    // caller read it.
    static const std::string root ("|");
    return path.empty() ? root : path;
}

/** The descriptor ids named by digests, without zeros. */
template <typename Digests>
std::vector<std::int64_t> descriptorIdsOf (const Digests& digests)
{
    // Order and duplicates are kept: digests naming descriptors 5, 0, 5 give {5, 5}.
    // prefetchParameterDescriptors drops the repeats later.
    std::vector<std::int64_t> ids;

    for (const auto& digest : digests)
        if (digest.value_descriptor_id() != 0)
            ids.push_back (digest.value_descriptor_id());

    return ids;
}
} // namespace

//==============================================================================
ObjectReference<Object> Client::findObjectById (std::int64_t id)
{
    return getObjectById (id);
}

// Goes through the id: getObjectId asks the server first, then getObjectById looks in the
// directory or builds a proxy. A path that cannot be resolved yields id 0, which getObjectById
// turns into a null reference.
ObjectReference<Object> Client::findObjectByPath (const std::string& fullPath)
{
    return getObjectById (getObjectId (fullPath));
}

// Appends exactly one entry per path, in the order of paths, so paths[i] belongs to the entry at
// the old size of objects plus i. A path that was not found gets a null reference.
void Client::findObjectsByPaths (const std::vector<std::string>& paths, std::vector<ObjectReference<Object>>& objects)
{
    std::vector<ObjectReference<Object>> found;
    fetchObjectsByPaths (paths, found);
    // A fetch that fails early may leave found shorter than paths; the resize pads it with null
    // references so that positions still match.
    found.resize (paths.size());
    objects.insert (objects.end(), found.begin(), found.end());
}

// Appends to objects and keeps what was there. The result of the fetch is not passed on, so a
// caller cannot tell an empty subtree from a failed call.
void Client::collectObjectsBelowPath (const std::string& path, std::vector<ObjectReference<Object>>& objects)
{
    std::vector<ObjectReference<Object>> found;
    fetchObjectsBelowPath (path, found);
    objects.insert (objects.end(), found.begin(), found.end());
}

//==============================================================================
ObjectReference<RemoteObject> Client::getObject (const std::string& path)
{
    // Checked before the directory is searched, so without a connection even a proxy that is
    // already registered is not handed out.
    if (! isConnectedWithSocket())
        return {};

    if (auto existing = lookUpObjectByPath (path))
        return existing;

    // The root's path is empty; the server knows it as "|".
    return registerNewObject (new RemoteObject (*this, pathKey (path)));
}

// Id 0 stands for no object throughout this code, and it is answered with null without asking the
// directory or the server.
ObjectReference<RemoteObject> Client::getObjectById (std::int64_t id)
{
    if (! isConnectedWithSocket() || id == 0)
        return {};

    if (auto existing = lookUpObjectById (id))
        return existing;

    return registerNewObject (new RemoteObject (*this, id));
}

// Takes ownership of a freshly built proxy. The reference is made first, so that the early return
// gives the proxy up instead of leaking it.
ObjectReference<RemoteObject> Client::registerNewObject (RemoteObject* created)
{
    ObjectReference<RemoteObject> proxy (created);

    if (! proxy->hasParent())
        return {};

    // Filed under the path the proxy itself reports, which for a proxy built from an id is the
    // first time the path is known here.
    registerObject (proxy->getFullPath(), proxy.get());
    return proxy;
}

// Asks the server each time, without looking in the directory. A failed call and a refused answer
// both come back as 0.
std::int64_t Client::getObjectId (const std::string& path)
{
    ZubiProtocolMessage::GetIDRequest request;
    request.set_object_path (path);
    ZubiProtocolMessage::GetIDResponse response;

    if (! callBlocking (objectService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                        { stub.GetID (request, &response, deadline); }))
        return 0;

    return response.result() == ZubiProtocolMessage::RESULT_OK ? response.object_id() : 0;
}

ObjectReference<RemoteObject> Client::lookUpObjectById (std::int64_t id)
{
    // Held until the reference has been taken: the directory stores plain pointers, and a proxy
    // could otherwise be deleted between the search and tryAddReference.
    const std::lock_guard<std::recursive_mutex> lock (directoryMutex);
    const auto found = objectsById.find (id);

    return takeRegisteredObject (found == objectsById.end() ? nullptr : found->second);
}

ObjectReference<RemoteObject> Client::lookUpObjectByPath (const std::string& path)
{
    const std::lock_guard<std::recursive_mutex> lock (directoryMutex);
    const auto found = objectsByPath.find (pathKey (path));

    return takeRegisteredObject (found == objectsByPath.end() ? nullptr : found->second);
}

// Turns a directory pointer into a counted reference, or null. The caller must hold
// directoryMutex; both lookups do so, and their lock lasts until this has returned.
ObjectReference<RemoteObject> Client::takeRegisteredObject (RemoteObject* proxy)
{
    if (proxy == nullptr)
        return {};

    // A proxy that no longer reports a parent is dropped from the directory on the way, so the
    // next lookup misses and a new proxy can be built.
    if (! proxy->hasParent())
    {
        unregisterObject (proxy);
        return {};
    }

    // Taken under the directory lock: a proxy whose last reference is going (it leaves the
    // directory only after its count reached zero) must not be handed out again.
    if (! proxy->tryAddReference())
        return {};

    // The false keeps the reference from counting once more, since tryAddReference has already
    // added the count it will give back.
    return ObjectReference<RemoteObject> (proxy, false);
}

// Files a proxy by path, by id and under each of its ancestors, and records all of that in its
// Registration so that it can be removed again without a search. It may be called again for a
// registered proxy, whose entries are then brought up to date. No reference is added: the
// directory does not keep proxies alive.
void Client::registerObject (const std::string& path, RemoteObject* object)
{
    if (object == nullptr || ! object->hasParent())
        return;

    const std::lock_guard<std::recursive_mutex> lock (directoryMutex);

    // Read under the lock, so once the session is marked closed nothing enters the directory any
    // more.
    if (sessionClosed)
        return;

    const auto& key = pathKey (path);

    // One search per map for a proxy new to the directory, which a bulk lookup makes thousands of.
    auto [entry, isNew] = registrations.try_emplace (object);
    auto& registration = entry->second;

    // True for every new proxy, since its path is still empty and a key never is. For a known
    // proxy it means that the path has changed, and the old key must go before the new one is
    // entered.
    if (registration.path != key)
    {
        if (! registration.path.empty())
            objectsByPath.erase (registration.path);

        // A path taken by another proxy is this one's now; the other keeps no path.
        if (auto [taken, isNewPath] = objectsByPath.try_emplace (key, object); ! isNewPath && taken->second != object)
        {
            // Without this the displaced proxy would still record the path, and unregistering it
            // would erase the entry that now names this proxy.
            forgetPathOf (taken->second);
            taken->second = object;
        }

        registration.path = key;
    }

    // Must come before ancestors and placesBelow are overwritten, as they are the only record of
    // where the proxy stands in the old lists. A new proxy stands in none.
    if (! isNew)
        forgetAncestors (object, registration);

    registration.id = object->getId();
    registration.ancestors = object->getParentIds();
    registration.placesBelow.reserve (registration.ancestors.size());
    // The latest proxy registered for an id wins. An older one may live on, which is why
    // unregisterObject compares pointers before erasing the id.
    objectsById.insert_or_assign (registration.id, object);

    for (const auto ancestor : registration.ancestors)
    {
        auto& below = objectsByAncestor[ancestor];
        // The size before the push is the index the proxy is about to get: in a list of three it
        // becomes place 3. ancestors[k] and placesBelow[k] always describe the same list.
        registration.placesBelow.push_back (below.size());
        below.push_back (object);
    }
}

// Takes a proxy out of its ancestors' lists in constant time per list, apart from the scan of the
// moved proxy's own ancestors. With [P, Q, R] and P leaving place 0, R moves there, the list
// becomes [R, Q], and R's registration is told that its place is now 0. The order within a list
// therefore means nothing. The caller holds directoryMutex.
void Client::forgetAncestors (RemoteObject* object, Registration& registration)
{
    // After an earlier call placesBelow is empty while ancestors is still filled; the smaller
    // count makes a second call do nothing.
    const auto count = std::min (registration.ancestors.size(), registration.placesBelow.size());

    for (std::size_t k = 0; k < count; ++k)
    {
        const auto ancestor = registration.ancestors[k];
        const auto place = registration.placesBelow[k];
        const auto below = objectsByAncestor.find (ancestor);

        // The recorded place is trusted only if the list still has this proxy there; otherwise
        // another proxy would be removed in its stead.
        if (below == objectsByAncestor.end() || place >= below->second.size() || below->second[place] != object)
            continue;

        // The list's last proxy takes the place, and its registration learns it.
        auto& proxies = below->second;
        auto* moved = proxies.back();
        proxies[place] = moved;
        proxies.pop_back();

        // When the proxy was itself the last in the list, the pop has already removed it and no
        // other place has changed.
        if (moved != object)
        {
            if (auto other = registrations.find (moved); other != registrations.end())
            {
                auto& movedEntry = other->second;

                for (std::size_t m = 0; m < movedEntry.ancestors.size() && m < movedEntry.placesBelow.size(); ++m)
                {
                    if (movedEntry.ancestors[m] == ancestor)
                    {
                        // Without this update the moved proxy would keep pointing past the end of
                        // the list or at a different proxy, and would later fail the check above
                        // and stay in the list.
                        movedEntry.placesBelow[m] = place;
                        break;
                    }
                }
            }
        }

        // Empty lists are dropped, so objectsByAncestor holds just the ids that have registered
        // proxies below them.
        if (proxies.empty())
            objectsByAncestor.erase (below);
    }

    registration.placesBelow.clear();
}

// Clears the record in the registration but leaves objectsByPath alone; registerObject reassigns
// that entry itself right afterwards.
void Client::forgetPathOf (RemoteObject* object)
{
    if (auto own = registrations.find (object); own != registrations.end())
        own->second.path.clear();
}

// Undoes registerObject from the stored Registration. The pointer serves as a key and is not
// dereferenced, and a proxy that is not registered is ignored, so repeated calls do no harm.
void Client::unregisterObject (RemoteObject* object)
{
    const std::lock_guard<std::recursive_mutex> lock (directoryMutex);
    const auto registration = registrations.find (object);

    if (registration == registrations.end())
        return;

    // A recorded path means that the entry in objectsByPath is this proxy's own, since a proxy
    // losing its path to another has the record cleared. No pointer comparison is needed here,
    // unlike for the id below.
    if (! registration->second.path.empty())
        objectsByPath.erase (registration->second.path);

    // Only the entry naming this proxy: a newer proxy of the same id keeps its place.
    if (auto entry = objectsById.find (registration->second.id); entry != objectsById.end() && entry->second == object)
        objectsById.erase (entry);

    // Has to precede the erase, which destroys the registration that holds the places.
    forgetAncestors (object, registration->second);
    registrations.erase (registration);
}

// Returns a copy, because callers unregister proxies while walking the result and that reorders or
// erases the list itself. It takes no lock: the caller must hold directoryMutex for as long as it
// uses the pointers.
std::vector<RemoteObject*> Client::proxiesBelow (std::int64_t ancestorId) const
{
    const auto below = objectsByAncestor.find (ancestorId);

    if (below == objectsByAncestor.end())
        return {};

    return { below->second.begin(), below->second.end() };
}

// Removes every registered proxy that has this id among its ancestors, at any depth, but not the
// proxy of the id itself. Works in two steps: references are collected under the lock, then links
// are released without it.
void Client::unregisterObjectsBelow (std::int64_t ancestorId)
{
    std::vector<ObjectReference<RemoteObject>> gone;
    {
        const std::lock_guard<std::recursive_mutex> lock (directoryMutex);

        for (auto* proxy : proxiesBelow (ancestorId))
        {
            // A proxy whose count has already reached zero cannot be held and is on its way to
            // deletion; it is still unregistered below, but its links are not released from here.
            if (proxy->tryAddReference())
                gone.emplace_back (proxy, false);

            unregisterObject (proxy);
        }
    }

    // Outside the directory lock: releasing links may delete proxies, which take it again.
    releaseLinksOf (gone);
}

// Drops the children at positions start to start + count - 1 with all that is below them; start 1
// and count 2 on [a, b, c, d] drops b and c. The ids come from the parent proxy's own child list,
// so this has to run while that list still names the removed children.
void Client::unregisterRemovedChildren (std::int64_t parentId, std::int32_t start, std::int32_t count)
{
    const auto parent = lookUpObjectById (parentId);

    if (parent == nullptr || start < 0 || count <= 0)
        return;

    const auto ids = parent->getChildIds();

    // The sum is formed in std::size_t, where two positive 32-bit values cannot overflow. A range
    // reaching past the end of the list is cut off there.
    for (auto i = static_cast<std::size_t> (start); i < ids.size() && i < static_cast<std::size_t> (start) + static_cast<std::size_t> (count); ++i)
    {
        unregisterObjectsBelow (ids[i]);

        if (const auto child = lookUpObjectById (ids[i]))
            unregisterObject (child.get());
    }
}

// First releases the links of all proxies, then drops the references, so no proxy held in the list
// is deleted while the loop is still running. Must be called without directoryMutex.
void Client::releaseLinksOf (std::vector<ObjectReference<RemoteObject>>& proxies)
{
    for (auto& proxy : proxies)
        proxy->releaseLinks();

    proxies.clear();
}

// Rewrites the paths of all registered proxies below a renamed object. The first usable proxy
// supplies the old and new prefix, the paths to change are collected, and the directory is then
// updated in two passes. The path of the renamed object itself is not touched here.
void Client::renameObjectsBelow (std::int64_t objectId, const std::string& newName)
{
    const std::lock_guard<std::recursive_mutex> lock (directoryMutex);
    std::vector<std::pair<RemoteObject*, std::string>> renamed;
    std::string oldPrefix;
    std::string newPrefix;
    bool prefixesKnown = false;

    for (auto* proxy : proxiesBelow (objectId))
    {
        const auto path = proxy->getFullPath();

        if (! prefixesKnown)
        {
            const auto ancestors = proxy->getParentIds();
            const auto position = std::find (ancestors.begin(), ancestors.end(), objectId);

            // This proxy's parent ids do not contain the object, so it cannot supply the prefixes;
            // the next one is tried.
            if (position == ancestors.end())
                continue;

            // The (i + 1)-th "|" from the end closes the renamed object's name, the (i + 2)-th opens it.
            const auto i = static_cast<std::size_t> (position - ancestors.begin());
            // With path "|A|B|C" and the object at index 0 of the parent ids, the first bar from
            // the end is at 4 and the second at 2, enclosing "B". At index 1 the bars are at 2 and
            // 0, enclosing "A".
            std::size_t closing = std::string::npos;
            std::size_t opening = std::string::npos;
            std::size_t bars = 0;

            for (std::size_t k = path.size(); k-- > 0;)
            {
                if (path[k] != '|')
                    continue;

                ++bars;

                if (bars == i + 1)
                    closing = k;
                else if (bars == i + 2)
                {
                    opening = k;
                    break;
                }
            }

            if (opening == std::string::npos || closing == std::string::npos)
                continue;

            // This path already carries the new name, so it cannot tell the old one; a later proxy
            // may still have it.
            if (path.compare (opening + 1, closing - opening - 1, newName) == 0)
                continue;

            // Both prefixes include the closing bar. Renaming B to D in "|A|B|C" gives "|A|B|" and
            // "|A|D|", and the bar keeps a sibling such as "|A|B2|C" from matching.
            oldPrefix = path.substr (0, closing + 1);
            newPrefix = path.substr (0, opening + 1) + newName + "|";
            prefixesKnown = true;
        }

        // Skips proxies that already have the new path and those that are not under the old
        // prefix, so running the rename twice changes nothing more.
        if (path.compare (0, newPrefix.size(), newPrefix) == 0 || path.compare (0, oldPrefix.size(), oldPrefix) != 0)
            continue;

        renamed.emplace_back (proxy, newPrefix + path.substr (oldPrefix.size()));
    }

    // All old keys leave before a new one is entered. In a single pass, a new path equal to the
    // old path of a proxy still to come would find its key taken.
    for (const auto& [proxy, newPath] : renamed)
    {
        if (auto own = registrations.find (proxy); own != registrations.end() && ! own->second.path.empty())
        {
            objectsByPath.erase (own->second.path);
            own->second.path.clear();
        }
    }

    for (const auto& [proxy, newPath] : renamed)
    {
        // A key held by a proxy outside this rename is not taken over. The renamed proxy then has
        // no path entry, though it can still be found by id, and its own path is updated in either
        // case.
        if (auto own = registrations.find (proxy); own != registrations.end() && objectsByPath.emplace (newPath, proxy).second)
            own->second.path = newPath;

        proxy->setFullPath (newPath);
    }
}

// Queues a proxy for deletion instead of deleting it on the spot, as the caller may be in the
// middle of a notification to it. The inner scope gives up deletionMutex before runDeletionQueue,
// which locks it again.
void Client::deleteLater (ServerMessageListener* proxy)
{
    {
        const std::lock_guard<std::mutex> lock (deletionMutex);
        deletionQueue.insert (proxy);
    }

    // Without a client thread nobody else would run the queue.
    if (disconnected.load())
        runDeletionQueue();
}

void Client::runDeletionQueue()
{
    {
        // A listener being handed a notification must outlive the call.
        const std::lock_guard<std::mutex> lock (listenerMutex);

        // Nothing is lost by returning: the queue stays as it is and a later run empties it.
        if (dispatchDepth > 0)
            return;
    }

    for (;;)
    {
        ServerMessageListener* next = nullptr;
        {
            // Taken out before the deletion, so that two threads never delete one proxy.
            const std::lock_guard<std::mutex> lock (deletionMutex);

            if (deletionQueue.empty())
                return;

            next = *deletionQueue.begin();
            deletionQueue.erase (deletionQueue.begin());
        }

        // Runs with neither mutex held, so a destructor may itself call deleteLater. What it adds
        // is picked up by the next turn of the loop.
        delete next;
    }
}

//==============================================================================
bool Client::fetchObjectsByPaths (const std::vector<std::string>& paths, std::vector<ObjectReference<Object>>& objects)
{
    // A single path needs no batch and takes the ordinary route. Here the result says whether the
    // object was found, whereas for several paths true can come with null entries.
    if (paths.size() == 1)
    {
        objects.clear();
        objects.push_back (getObject (paths.front()));
        return objects.front() != nullptr;
    }

    objects.resize (paths.size());

    // Thousands of digests at a time: one arena instead of a heap block per field, its blocks sized
    // by the count (a path and its digest take a few hundred bytes).
    google::protobuf::ArenaOptions arenaOptions;
    // For 1000 paths the first block is 256,000 bytes; 10,000 paths would need 2,560,000 and are
    // held to 1,048,576. The library's own start size is the lower bound.
    arenaOptions.start_block_size = std::clamp<std::size_t> (paths.size() * 256, arenaOptions.start_block_size, 1024 * 1024);
    // The largest block may not be smaller than the first one.
    arenaOptions.max_block_size = std::max (arenaOptions.max_block_size, arenaOptions.start_block_size);
    google::protobuf::Arena arena (arenaOptions);
    auto& request = *google::protobuf::Arena::CreateMessage<ZubiProtocolMessage::GetMultipleDigestsRequest> (&arena);
    request.mutable_object_path()->Reserve (static_cast<int> (paths.size()));

    // A path asked for twice is requested once; its places in `objects` form a chain. The paths
    // requested so far are found in an open table at most half full, with no heap block per path.
    constexpr auto none = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> requested; // a slot holds an index into firstOfRequested, or none
    std::vector<std::size_t> firstOfRequested;
    std::vector<std::size_t> lastOfRequested;
    // Links each place to the next one with the same path. For paths A, B, A, none of them
    // registered, the request is A, B, the first places are {0, 1}, the last places {2, 1}, and
    // nextOfSamePath[0] is 2.
    std::vector<std::size_t> nextOfSamePath (paths.size(), none);

    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        if (auto existing = lookUpObjectByPath (paths[i]))
        {
            objects[i] = std::move (existing);
            continue;
        }

        // objects may have come in with entries, which resize keeps; a place not yet resolved must
        // not show an old one.
        objects[i] = nullptr;

        // Built at the first miss, so a lookup served wholly from the directory allocates no
        // table. Just the paths from i on can enter it: with 5 left, 10 is rounded up to 16 slots.
        // The power of two lets a mask replace the modulo.
        if (requested.empty())
            requested.assign (std::bit_ceil ((paths.size() - i) * 2), none);

        const auto mask = requested.size() - 1;
        auto slot = std::hash<std::string_view> {} (paths[i]) & mask;

        // Steps on to the next slot when another path occupies this one. It always ends, since at
        // least half of the slots stay free.
        while (requested[slot] != none && paths[firstOfRequested[requested[slot]]] != paths[i])
            slot = (slot + 1) & mask;

        if (const auto entry = requested[slot]; entry == none)
        {
            requested[slot] = firstOfRequested.size();
            request.add_object_path()->set_path (paths[i]);
            firstOfRequested.push_back (i);
            lastOfRequested.push_back (i);
        }
        else
        {
            nextOfSamePath[lastOfRequested[entry]] = i;
            lastOfRequested[entry] = i;
        }
    }

    // Everything was found in the directory, so no connection is needed and no call is made.
    if (firstOfRequested.empty())
        return true;

    auto& response = *google::protobuf::Arena::CreateMessage<ZubiProtocolMessage::GetMultipleDigestsResponse> (&arena);

    if (! isConnectedWithSocket()
        || ! callBlocking (objectService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                           { stub.GetMultipleDigests (request, &response, deadline); }))
        return false;

    // The server answered but refused: the requested places stay null, and what the directory
    // supplied remains valid.
    if (response.result() != ZubiProtocolMessage::RESULT_OK)
        return true;

    // descriptorCache holds weak pointers, so prefetched descriptors would die at once without
    // these references. They last until the function returns, by when the new proxies have been
    // built.
    std::vector<std::shared_ptr<RemoteParameterDescriptor>> keepAlive;
    prefetchDescriptorsOfDigests (descriptorIdsOf (response.digest()), keepAlive);

    // One lock for the whole batch; registerObject takes it again for each proxy, which the
    // recursive mutex permits. It is taken after the blocking calls, so other threads can use the
    // directory while the server works.
    const std::lock_guard<std::recursive_mutex> lock (directoryMutex);
    // Digests are matched to requested paths by position, and an answer of a different length must
    // not index past either list.
    const auto count = std::min<std::size_t> (static_cast<std::size_t> (response.digest_size()), firstOfRequested.size());

    for (std::size_t j = 0; j < count; ++j)
    {
        const auto& digest = response.digest (static_cast<int> (j));

        // No object behind this path; its places keep the null set earlier.
        if (digest.object_id() == 0)
            continue;

        ObjectReference<RemoteObject> proxy (new RemoteObject (*this, digest));

        if (! proxy->hasParent())
            return false;

        registerObject (request.object_path (static_cast<int> (j)).path(), proxy.get());

        // Follows the chain, so that all places asking for the same path share one proxy.
        for (auto index = firstOfRequested[j]; index != none; index = nextOfSamePath[index])
            objects[index] = proxy;
    }

    return true;
}

// Fetches a whole subtree with one call and builds a new proxy for each digest that has an id,
// without looking for registered ones first. objects is replaced, not appended to; false in the
// middle of the loop leaves the proxies made so far in it.
bool Client::fetchObjectsBelowPath (const std::string& path, std::vector<ObjectReference<Object>>& objects)
{
    objects.clear();

    if (! isConnectedWithSocket())
        return false;

    google::protobuf::Arena arena;
    ZubiProtocolMessage::GetDeepDigestRequest request;
    request.mutable_object_path()->set_path (path);
    auto& response = *google::protobuf::Arena::CreateMessage<ZubiProtocolMessage::GetDeepDigestResponse> (&arena);

    if (! callBlocking (objectService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                        { stub.GetDeepDigest (request, &response, deadline); }))
        return false;

    if (response.result() != ZubiProtocolMessage::RESULT_OK)
        return true;

    std::vector<std::shared_ptr<RemoteParameterDescriptor>> keepAlive;
    prefetchDescriptorsOfDigests (descriptorIdsOf (response.digest()), keepAlive);

    const std::lock_guard<std::recursive_mutex> lock (directoryMutex);

    for (const auto& digest : response.digest())
    {
        if (digest.object_id() == 0)
            continue;

        ObjectReference<RemoteObject> proxy (new RemoteObject (*this, digest));

        if (! proxy->hasParent())
            return false;

        registerObject (proxy->getFullPath(), proxy.get());
        objects.emplace_back (proxy);
    }

    return true;
}

void Client::prefetchDescriptorsOfDigests (const std::vector<std::int64_t>& ids,
                                          std::vector<std::shared_ptr<RemoteParameterDescriptor>>& keepAlive)
{
    // Zero or one id sends no batch. The count is taken before repeats are removed, so {7, 7}
    // still goes out, as a request for 7 alone.
    if (ids.size() > 1)
        prefetchParameterDescriptors (ids, keepAlive);
}

//==============================================================================
std::shared_ptr<RemoteParameterDescriptor> Client::getParameterDescriptor (std::int64_t descriptorId)
{
    {
        // The lock ends before a descriptor is built, as the mutex is not recursive and must not
        // be held through the constructor. Two threads missing the same id may thus each build
        // one, and the one stored last is shared from then on.
        const std::lock_guard<std::mutex> lock (descriptorMutex);

        // An entry alone is not enough: the weak pointer may have expired, and then a new
        // descriptor replaces it.
        if (auto found = descriptorCache.find (descriptorId); found != descriptorCache.end())
            if (auto existing = found->second.lock())
                return existing;
    }

    auto created = shareProxy (new RemoteParameterDescriptor (*this, descriptorId));

    const std::lock_guard<std::mutex> lock (descriptorMutex);
    descriptorCache[descriptorId] = created;
    return created;
}

// Fetches the descriptors not yet in the cache with one call. Failures are silent, because
// getParameterDescriptor builds whatever is missing later. The caller must hold on to keepAlive
// for as long as it wants the results to stay cached.
void Client::prefetchParameterDescriptors (const std::vector<std::int64_t>& descriptorIds,
                                           std::vector<std::shared_ptr<RemoteParameterDescriptor>>& keepAlive)
{
    ZubiProtocolMessage::GetParameterDescriptorMultipleDigestsRequest request;
    // Mirrors the ids in the request in the same order, so that digest i of the answer can be
    // assigned to collected[i].
    std::vector<std::int64_t> collected;
    {
        const std::lock_guard<std::mutex> lock (descriptorMutex);

        for (const auto id : descriptorIds)
        {
            if (descriptorCache.count (id) != 0 || std::find (collected.begin(), collected.end(), id) != collected.end())
                continue;

            collected.push_back (id);
            request.add_value_descriptor_id (id);
        }
    }

    if (collected.empty())
        return;

    ZubiProtocolMessage::GetParameterDescriptorMultipleDigestsResponse response;

    if (! callBlocking (descriptorService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                        { stub.GetMultipleDigests (request, &response, deadline); }))
        return;

    if (response.result() != ZubiProtocolMessage::RESULT_OK)
        return;

    const auto count = std::min<std::size_t> (collected.size(), static_cast<std::size_t> (response.digest_size()));

    for (std::size_t i = 0; i < count; ++i)
    {
        const auto& digest = response.digest (static_cast<int> (i));

        // One failed descriptor does not spoil the rest; it simply stays out of the cache.
        if (digest.result() != ZubiProtocolMessage::RESULT_OK)
            continue;

        auto created = shareProxy (new RemoteParameterDescriptor (*this, collected[i], digest));
        keepAlive.push_back (created);

        const std::lock_guard<std::mutex> lock (descriptorMutex);
        descriptorCache[collected[i]] = created;
    }
}

void Client::forgetParameterDescriptor (std::int64_t descriptorId)
{
    const std::lock_guard<std::mutex> lock (descriptorMutex);

    // A dying descriptor leaves the cache; a newer living one of the same id stays.
    if (auto found = descriptorCache.find (descriptorId); found != descriptorCache.end() && found->second.expired())
        descriptorCache.erase (found);
}

// Null is refused because findRemapping dereferences the tables unchecked, and a table already in
// the list keeps its position.
void Client::addRemappingTable (const std::shared_ptr<ParameterDescriptorRemappingList>& table)
{
    if (table != nullptr && std::find (remappingTables.begin(), remappingTables.end(), table) == remappingTables.end())
        remappingTables.push_back (table);
}

void Client::removeRemappingTable (const std::shared_ptr<ParameterDescriptorRemappingList>& table)
{
    remappingTables.erase (std::remove (remappingTables.begin(), remappingTables.end(), table), remappingTables.end());
}

// Tables are asked in the order they were added and the first match wins, so an earlier table
// hides a later one with the same name.
std::shared_ptr<ParameterDescriptorRemapping> Client::findRemapping (const std::string& descriptorName) const
{
    for (const auto& table : remappingTables)
        if (auto found = table->findByName (descriptorName))
            return found;

    return {};
}

//==============================================================================
bool Client::collectModulationTargets (std::int64_t objectId, std::vector<ObjectReference<Object>>& targets)
{
    if (! isConnectedWithSocket())
        return false;

    ZubiProtocolMessage::CollectModulationTargetsRequest request;
    request.mutable_object_path()->set_id (objectId);
    ZubiProtocolMessage::CollectModulationTargetsResponse response;

    if (! callBlocking (objectService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                        { stub.CollectModulationTargets (request, &response, deadline); })
        || response.result() != ZubiProtocolMessage::RESULT_OK)
        return false;

    std::vector<std::shared_ptr<RemoteParameterDescriptor>> keepAlive;
    prefetchDescriptorsOfDigests (descriptorIdsOf (response.digest()), keepAlive);

    for (const auto& digest : response.digest())
    {
        if (auto existing = lookUpObjectById (digest.object_id()))
        {
            targets.emplace_back (std::move (existing));
            continue;
        }

        ObjectReference<Object> proxy (new RemoteObject (*this, digest));

        if (proxy->hasParent())
            targets.push_back (std::move (proxy));
    }

    return true;
}

// Values carry no ids and are matched by position alone, so both counts must equal what was asked
// for: 3 objects and 2 sources need exactly 3 and 2 values. Otherwise both lists stay empty.
bool Client::copyModulatedValues (const ZubiProtocolMessage::GetModulatedValuesAndSourcesResponse& response, int expectedObjects,
                                  int expectedSources, std::vector<float>& objectValues, std::vector<float>& sourceValues)
{
    objectValues.clear();
    sourceValues.clear();

    if (response.result() != ZubiProtocolMessage::RESULT_OK || response.object_value_size() != expectedObjects
        || response.mod_source_value_size() != expectedSources)
        return false;

    objectValues.assign (response.object_value().begin(), response.object_value().end());
    sourceValues.assign (response.mod_source_value().begin(), response.mod_source_value().end());
    return true;
}

// Shared end of both getModulatedValuesAndSources overloads, which fill in the objects by id or by
// path. The sources are added here, and the expected counts are read back from the finished
// request.
bool Client::runModulatedValuesCall (ZubiProtocolMessage::GetModulatedValuesAndSourcesRequest& request,
                                     const std::vector<ModulationSourceReference>& sources,
                                     std::vector<float>& objectValues, std::vector<float>& sourceValues)
{
    for (const auto& source : sources)
    {
        auto* specifier = request.add_mod_source_specifier();
        // A source without an object is sent as id 0 and not left out, which would shift the
        // values of all later sources.
        specifier->mutable_reference_path()->set_id (source.object != nullptr ? source.object->getId() : 0);
        specifier->set_mod_source (source.index);
    }

    // Cleared before the call as well, so a failed call does not leave values from an earlier one.
    objectValues.clear();
    sourceValues.clear();
    ZubiProtocolMessage::GetModulatedValuesAndSourcesResponse response;

    if (! callBlocking (objectService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                        { stub.GetModulatedValuesAndSources (request, &response, deadline); }))
        return false;

    return copyModulatedValues (response, request.object_path_size(), request.mod_source_specifier_size(), objectValues, sourceValues);
}

bool Client::getModulatedValues (const std::vector<Object*>& objects, std::vector<float>& objectValues)
{
    std::vector<float> ignored;
    return getModulatedValuesAndSources (objects, objectValues, {}, ignored);
}

bool Client::getModulatedValuesAndSources (const std::vector<Object*>& objects, std::vector<float>& objectValues,
                                           std::vector<ModulationSourceReference> sources, std::vector<float>& sourceValues)
{
    ZubiProtocolMessage::GetModulatedValuesAndSourcesRequest request;

    // Null objects keep their place as id 0, so objectValues[i] still belongs to objects[i].
    for (auto* object : objects)
        request.add_object_path()->set_id (object != nullptr ? object->getId() : 0);

    return runModulatedValuesCall (request, sources, objectValues, sourceValues);
}

bool Client::getModulatedValuesAndSources (const std::vector<std::string>& paths, std::vector<float>& objectValues,
                                           std::vector<ModulationSourceReference> sources, std::vector<float>& sourceValues)
{
    ZubiProtocolMessage::GetModulatedValuesAndSourcesRequest request;

    for (const auto& path : paths)
        request.add_object_path()->set_path (path);

    return runModulatedValuesCall (request, sources, objectValues, sourceValues);
}

// Common end of both pool lookups. An answer that is in order but has id 0 also gives null,
// through getObjectById.
ObjectReference<RemoteObject> Client::makeProxyFromPoolAnswer (bool ok, std::int64_t objectId)
{
    return ok ? getObjectById (objectId) : ObjectReference<RemoteObject>();
}

ObjectReference<RemoteObject> Client::getProgramFromPool (std::int64_t poolId)
{
    ZubiProtocolMessage::GetProgramFromPoolRequest request;
    request.set_pool_id (poolId);
    ZubiProtocolMessage::GetProgramFromPoolResponse response;
    const bool called = callBlocking (objectService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                                      { stub.GetProgramFromPool (request, &response, deadline); });
    // The id is read even after a failed call, where it is of no consequence: ok is false and
    // makeProxyFromPoolAnswer ignores it.
    return makeProxyFromPoolAnswer (called && response.result() == ZubiProtocolMessage::RESULT_OK, response.object_id());
}

ObjectReference<RemoteObject> Client::getPerformanceFromPool (std::int64_t poolId)
{
    ZubiProtocolMessage::GetPerformanceFromPoolRequest request;
    request.set_pool_id (poolId);
    ZubiProtocolMessage::GetPerformanceFromPoolResponse response;
    const bool called = callBlocking (objectService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                                      { stub.GetPerformanceFromPool (request, &response, deadline); });
    return makeProxyFromPoolAnswer (called && response.result() == ZubiProtocolMessage::RESULT_OK, response.object_id());
}

// Sends the current time in UTC, not local time. The outcome is not reported to the caller.
void Client::setDateTime()
{
    auto* stub = clientService.get();

    if (stub == nullptr)
        return;

    const std::time_t now = std::time (nullptr);
    std::tm utc {};
    gmtime_r (&now, &utc);

    ZubiProtocolMessage::SetDateTimeRequest request;
    // tm_year counts from 1900, so 2024 is held as 124 and sent as 2024.
    request.set_year (static_cast<std::uint32_t> (utc.tm_year + 1900));
    request.set_month (static_cast<std::uint32_t> (utc.tm_mon)); // counted from 0 on both sides
    request.set_day (static_cast<std::uint32_t> (utc.tm_mday));
    request.set_hour (static_cast<std::uint32_t> (utc.tm_hour));
    request.set_minute (static_cast<std::uint32_t> (utc.tm_min));
    request.set_second (static_cast<std::uint32_t> (utc.tm_sec));
    ZubiProtocolMessage::SetDateTimeResponse response;
    callBlocking (stub, defaultDeadline.load(), [&] (auto& service, std::int32_t deadline)
                  { service.SetDateTime (request, &response, deadline); });
}

// Neither the result of the call nor the answer is looked at, so the caller learns nothing about
// whether the server complied.
void Client::quitServer()
{
    ZubiProtocolMessage::ServerQuitRequest request;
    ZubiProtocolMessage::ServerQuitResponse response;
    callBlocking (clientService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                  { stub.Quit (request, &response, deadline); });
}

bool Client::writeGlobalSettings()
{
    if (! isConnectedWithSocket())
        return false;

    ZubiProtocolMessage::WriteGlobalSettingsRequest request;
    ZubiProtocolMessage::WriteGlobalSettingsResponse response;

    // True needs both a completed call and an accepting answer; the && ensures the response is
    // read only after the call has succeeded.
    return callBlocking (fileSystemService.get(), defaultDeadline.load(), [&] (auto& stub, std::int32_t deadline)
                         { stub.WriteGlobalSettings (request, &response, deadline); })
        && response.result() == ZubiProtocolMessage::RESULT_OK;
}
} // namespace Corvane
