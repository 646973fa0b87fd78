#pragma once

#include "Performance/PerformanceSignalListListener.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Corvane
{
/** The listener part of a performance's signal lists: listeners (not owned) under their mutex,
    which is held while they are called. */
class PerformanceSignalListSupport
{
public:
    /** Adds a listener once. */
    void addSignalListener (PerformanceSignalListListener* listener)
    {
        const std::lock_guard<std::mutex> lock (listenerMutex);

        if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
            listeners.push_back (listener);
    }

    /** Removes a listener. */
    void removeSignalListener (PerformanceSignalListListener* listener)
    {
        const std::lock_guard<std::mutex> lock (listenerMutex);
        listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
    }

protected:
    /** Calls the function on every listener, holding the mutex. */
    template <typename Function>
    void callSignalListeners (Function&& function)
    {
        const std::lock_guard<std::mutex> lock (listenerMutex);

        for (auto* listener : listeners)
            function (*listener);
    }

private:
    std::vector<PerformanceSignalListListener*> listeners;
    std::mutex listenerMutex;
};
} // namespace Corvane
