#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Corvane
{
class ChangeListener;

/** Tells its change listeners, synchronously and in the order they were added, that it changed.
    Listeners may be added and removed on any thread, also while they are being told and from
    inside their own callback: a removed listener is never called again, and once
    `removeChangeListener` returns on another thread than the delivering one, no call of that
    listener is still running, so it may be destroyed. */
class ChangeBroadcaster
{
public:
    /** A broadcaster with no listeners. */
    ChangeBroadcaster() = default;
    /** Destroys the broadcaster; nothing may be delivering at that time. */
    virtual ~ChangeBroadcaster() = default;

    ChangeBroadcaster (const ChangeBroadcaster&) = delete;
    ChangeBroadcaster& operator= (const ChangeBroadcaster&) = delete;

    /** Adds a listener at the end unless it is already there; one added during a delivery is
        first told by the next one. */
    void addChangeListener (ChangeListener* listener);
    /** Removes a listener; waits while another thread is calling it. */
    void removeChangeListener (ChangeListener* listener);
    /** Tells every listener present when it starts, on the calling thread, without holding the
        list's lock during the callbacks. */
    void sendChangeMessage();

    /** The number of entries in the list, counting those removed during a delivery that is still
        under way. */
    std::size_t getNumListenerEntries() const;

private:
    struct CallInProgress
    {
        ChangeListener* listener;
        std::thread::id thread;
    };

    void endCall();
    void endDelivery();
    bool isBeingCalledElsewhere (const ChangeListener* listener) const;

    mutable std::mutex mutex;
    std::condition_variable callEnded;
    std::vector<ChangeListener*> changeListeners;
    std::vector<CallInProgress> callsInProgress;
    std::int32_t depth = 0;
    bool needsCompaction = false;
};
} // namespace Corvane
