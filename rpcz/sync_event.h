#pragma once

#include <condition_variable>
#include <mutex>

namespace rpcz
{
/** A one-shot event on which threads wait for each other. Once signalled it stays signalled:
    later waits return at once. */
class sync_event
{
public:
    sync_event() = default;
    sync_event (const sync_event&) = delete;
    sync_event& operator= (const sync_event&) = delete;

    /** Marks the event as happened and wakes every waiter. */
    void signal();

    /** Blocks until the event has been signalled; no time limit. */
    void wait();

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool ready_ = false;
};
} // namespace rpcz
