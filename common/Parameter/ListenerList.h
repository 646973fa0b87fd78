#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace Corvane::Common
{
/** A list of listeners that may be added and removed from inside their own callbacks: the list
    mutex is released around each call, a listener removed during a call is only cleared, and
    the list drops cleared entries after the outermost call. */
template <typename ListenerType>
class ListenerList
{
public:
    /** Adds the listener unless it is present. */
    void add (ListenerType* listener)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back (listener);
    }

    /** Removes the listener (clears its entry while a call runs). */
    void remove (ListenerType* listener)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = std::find (listeners.begin(), listeners.end(), listener);

        if (found == listeners.end())
            return;

        if (depth > 0)
        {
            *found = nullptr;
            needsCompaction = true;
        }
        else
        {
            listeners.erase (found);
        }
    }

    /** Calls function for every listener, in order, without holding the list mutex. */
    template <typename Function>
    void call (Function&& function)
    {
        std::unique_lock<std::mutex> lock (mutex);
        ++depth;

        for (size_t i = 0; i < listeners.size(); ++i)
        {
            if (auto* listener = listeners[i])
            {
                lock.unlock();
                function (*listener);
                lock.lock();
            }
        }

        if (--depth == 0 && needsCompaction)
        {
            listeners.erase (std::remove (listeners.begin(), listeners.end(), nullptr), listeners.end());
            needsCompaction = false;
        }
    }

    /** The number of listeners. */
    size_t size() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return (size_t) std::count_if (listeners.begin(), listeners.end(), [] (auto* l) { return l != nullptr; });
    }

private:
    std::vector<ListenerType*> listeners;
    int depth = 0;
    bool needsCompaction = false;
    mutable std::mutex mutex;
};
} // namespace Corvane::Common
