#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace Corvane
{
/** A list of listeners that may be changed while it is being called: each listener is called
    with the list's lock released; one removed meanwhile is skipped for the rest of the call and
    erased when the last running call ends; one added meanwhile is not called by it. */
template <typename ListenerType>
class ListenerList
{
public:
    /** Appends a listener unless it is already there. */
    void add (ListenerType* listener)
    {
        std::lock_guard lock (mutex);
        if (std::find (entries.begin(), entries.end(), listener) == entries.end())
            entries.push_back (listener);
    }

    /** Removes a listener; during a call its entry is cleared and erased afterwards. */
    void remove (ListenerType* listener)
    {
        std::lock_guard lock (mutex);
        auto entry = std::find (entries.begin(), entries.end(), listener);
        if (entry == entries.end())
            return;
        if (depth > 0)
        {
            *entry = nullptr;
            needsCompaction = true;
        }
        else
            entries.erase (entry);
    }

    /** Calls `callback` with every listener, in list order. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        std::unique_lock lock (mutex);
        ++depth;
        const auto count = entries.size();
        for (std::size_t i = 0; i < count && i < entries.size(); ++i)
        {
            auto* listener = entries[i];
            if (listener == nullptr)
                continue;
            lock.unlock();
            callback (*listener);
            lock.lock();
        }
        if (--depth == 0 && needsCompaction)
        {
            entries.erase (std::remove (entries.begin(), entries.end(), nullptr), entries.end());
            needsCompaction = false;
        }
    }

private:
    std::mutex mutex;
    std::vector<ListenerType*> entries;
    int depth = 0;
    bool needsCompaction = false;
};
} // namespace Corvane
