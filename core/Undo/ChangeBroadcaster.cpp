#include "Undo/ChangeBroadcaster.h"

#include "Undo/ChangeListener.h"

#include <algorithm>

namespace Corvane
{
void ChangeBroadcaster::addChangeListener (ChangeListener* listener)
{
    if (listener == nullptr)
        return;

    const std::lock_guard<std::mutex> lock (mutex);

    if (std::find (changeListeners.begin(), changeListeners.end(), listener) == changeListeners.end())
        changeListeners.push_back (listener);
}

void ChangeBroadcaster::removeChangeListener (ChangeListener* listener)
{
    if (listener == nullptr)
        return;

    std::unique_lock<std::mutex> lock (mutex);

    if (auto found = std::find (changeListeners.begin(), changeListeners.end(), listener); found != changeListeners.end())
    {
        // A delivery under way walks the list by index: its slots must stay where they are.
        if (depth == 0)
        {
            changeListeners.erase (found);
        }
        else
        {
            *found = nullptr;
            needsCompaction = true;
        }
    }

    // The caller may destroy the listener next; a call on the delivering thread itself is the
    // caller's own frame and cannot be waited for.
    callEnded.wait (lock, [this, listener] { return ! isBeingCalledElsewhere (listener); });
}

bool ChangeBroadcaster::isBeingCalledElsewhere (const ChangeListener* listener) const
{
    const auto self = std::this_thread::get_id();
    return std::any_of (callsInProgress.begin(), callsInProgress.end(),
                        [listener, self] (const CallInProgress& call) { return call.listener == listener && call.thread != self; });
}

void ChangeBroadcaster::sendChangeMessage()
{
    std::unique_lock<std::mutex> lock (mutex);
    ++depth;

    // Ends the delivery also when a callback throws, so deferred removals are still compacted
    // and no remover waits for a call that is over.
    struct DeliveryGuard
    {
        ChangeBroadcaster& broadcaster;
        std::unique_lock<std::mutex>& lock;
        bool calling = false;

        ~DeliveryGuard()
        {
            if (! lock.owns_lock())
                lock.lock();

            if (calling)
                broadcaster.endCall();

            broadcaster.endDelivery();
        }
    } guard { *this, lock };

    const auto count = changeListeners.size();

    for (std::size_t i = 0; i < count; ++i)
    {
        auto* listener = changeListeners[i];

        if (listener == nullptr)
            continue;

        callsInProgress.push_back ({ listener, std::this_thread::get_id() });
        guard.calling = true;
        lock.unlock();
        listener->broadcasterChanged (*this);
        lock.lock();
        guard.calling = false;
        endCall();
    }
}

void ChangeBroadcaster::endCall()
{
    // Nested deliveries on one thread end in reverse order: the newest record of this thread is the call that ended.
    const auto self = std::this_thread::get_id();
    const auto found = std::find_if (callsInProgress.rbegin(), callsInProgress.rend(),
                                     [self] (const CallInProgress& call) { return call.thread == self; });

    if (found != callsInProgress.rend())
        callsInProgress.erase (std::next (found).base());

    callEnded.notify_all();
}

void ChangeBroadcaster::endDelivery()
{
    if (--depth == 0 && needsCompaction)
    {
        std::erase (changeListeners, nullptr);
        needsCompaction = false;
    }
}

std::size_t ChangeBroadcaster::getNumListenerEntries() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return changeListeners.size();
}
} // namespace Corvane
