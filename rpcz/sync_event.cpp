#include "rpcz/sync_event.h"

namespace rpcz
{
void sync_event::signal()
{
    // Notify while holding the lock: a waiter may destroy the event as soon as it can
    // reacquire the mutex, so nothing may touch it after the unlock.
    std::lock_guard<std::mutex> lock (mutex_);
    ready_ = true;
    condition_.notify_all();
}

void sync_event::wait()
{
    std::unique_lock<std::mutex> lock (mutex_);
    condition_.wait (lock, [this] { return ready_; });
}
} // namespace rpcz
