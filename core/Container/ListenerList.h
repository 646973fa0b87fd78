#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Thread/LockRank.h"

namespace Corvane
{
/** A list of listeners that may be changed while it is being called: each listener is called
    with the list's lock released; one removed meanwhile is skipped for the rest of the call and
    erased when the last running call ends; one added meanwhile is not called by it.

    Removing a listener waits while another thread is inside one of its callbacks, so that a
    listener may be destroyed as soon as its removal returns. A callback may remove its own
    listener (or any other) without waiting for itself. */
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

    /** Removes a listener; during a call its entry is cleared and erased afterwards. Returns once
        no other thread is calling it. */
    void remove (ListenerType* listener)
    {
        std::unique_lock lock (mutex);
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

        const auto self = std::this_thread::get_id();
        callEnded.wait (lock, [this, listener, self] {
            return std::none_of (running.begin(), running.end(),
                                 [listener, self] (const auto& call) { return call.first == listener && call.second != self; });
        });
    }

    /** Whether a listener is in the list (one removed during a call is not). */
    bool contains (const ListenerType* listener)
    {
        std::lock_guard lock (mutex);
        return listener != nullptr && std::find (entries.begin(), entries.end(), listener) != entries.end();
    }

    /** Calls `callback` with every listener, in list order. */
    template <typename Callback>
    void call (Callback&& callback)
    {
        std::unique_lock lock (mutex);
        ++depth;
        const auto self = std::this_thread::get_id();
        const auto count = entries.size();
        for (std::size_t i = 0; i < count && i < entries.size(); ++i)
        {
            auto* listener = entries[i];
            if (listener == nullptr)
                continue;
            running.emplace_back (listener, self);
            lock.unlock();
            try
            {
                callback (*listener);
            }
            catch (...)
            {
                lock.lock();
                endCall (listener, self);
                endNotification();
                throw;
            }
            lock.lock();
            endCall (listener, self);
        }
        endNotification();
    }

private:
    // Last in the lock order (Thread/LockRank.h): held for no call out of the list.
    RankedMutex<std::mutex> mutex { LockRank::listeners, "listener list lock" };
    std::condition_variable_any callEnded;
    std::vector<ListenerType*> entries;
    // The calls in progress: which listener, on which thread.
    std::vector<std::pair<ListenerType*, std::thread::id>> running;
    int depth = 0;
    bool needsCompaction = false;

    void endCall (ListenerType* listener, std::thread::id thread)
    {
        const auto found = std::find (running.rbegin(), running.rend(), std::make_pair (listener, thread));
        if (found != running.rend())
            running.erase (std::next (found).base());
        callEnded.notify_all();
    }

    void endNotification()
    {
        if (--depth == 0 && needsCompaction)
        {
            entries.erase (std::remove (entries.begin(), entries.end(), nullptr), entries.end());
            needsCompaction = false;
        }
    }
};
} // namespace Corvane
