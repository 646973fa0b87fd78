#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace Corvane
{
/** A registry that hands out 64-bit ids and resolves them. Ids start at 2 (0 and 1 are never
    given out) and are never reused, also after their object was removed. Entries are not owned:
    objects remove themselves before they die. All operations take the map's recursive mutex. */
template <typename T>
class ObjectMap
{
public:
    /** Locks the map's mutex for a scope, so that a found object cannot be removed meanwhile. */
    class ScopedLock
    {
    public:
        /** Locks the map. */
        explicit ScopedLock (const ObjectMap& map) : lock (map.mutex) {}

    private:
        std::lock_guard<std::recursive_mutex> lock;
    };

    /** An empty map whose first id is 2. */
    ObjectMap() = default;
    /** Destroys the map; it does not touch the registered objects. */
    virtual ~ObjectMap() = default;

    ObjectMap (const ObjectMap&) = delete;
    ObjectMap& operator= (const ObjectMap&) = delete;

    /** Registers an object under the next id and answers that id. A hidden one is not found
        until it is revealed. */
    std::int64_t add (T* object, bool hidden = false)
    {
        std::lock_guard lock (mutex);
        const auto id = nextId++;
        // Ids only grow: the new entry goes last.
        entries.emplace_hint (entries.end(), id, object);
        if (hidden)
            hiddenIds.insert (id);
        return id;
    }

    /** Lets ids registered hidden be found; ids gone meanwhile are skipped. */
    void reveal (const std::vector<std::int64_t>& ids)
    {
        std::lock_guard lock (mutex);
        for (const auto id : ids)
            hiddenIds.erase (id);
    }

    /** Removes an id; unknown ids are ignored. */
    void remove (std::int64_t id)
    {
        std::lock_guard lock (mutex);
        entries.erase (id);
        hiddenIds.erase (id);
    }

    /** The object registered under an id, or null (also while it is hidden). The pointer is only
        safe while the caller holds the map's mutex (see ScopedLock). */
    T* find (std::int64_t id) const
    {
        std::lock_guard lock (mutex);
        if (! hiddenIds.empty() && hiddenIds.count (id) != 0)
            return nullptr;
        const auto it = entries.find (id);
        return it != entries.end() ? it->second : nullptr;
    }

    /** The number of registered objects. */
    std::size_t size() const
    {
        std::lock_guard lock (mutex);
        return entries.size();
    }

    /** The id the next registration will receive. */
    std::int64_t getNextId() const
    {
        std::lock_guard lock (mutex);
        return nextId;
    }

    /** The map's mutex, for callers that resolve several ids under one lock. */
    std::recursive_mutex& getMutex() const noexcept { return mutex; }

private:
    mutable std::recursive_mutex mutex;
    std::map<std::int64_t, T*> entries;
    std::set<std::int64_t> hiddenIds;
    std::int64_t nextId = 2;
};
} // namespace Corvane
