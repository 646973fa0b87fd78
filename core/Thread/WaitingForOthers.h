#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Corvane
{
/** Marks, on the calling thread, a wait for what other threads do for other callers: another
    request's turn of a lock, a sync of the disk that other commits share. A thread that serves
    requests from a pool of workers tells its pool through the thread's hook, so that the pool
    puts another worker to work meanwhile: one caller's waits then hold no other caller. Marks
    inside marks count as one. */
class WaitingForOthers
{
public:
    /** What a thread does as its outermost marked wait begins and ends; null: nothing. */
    struct Hook
    {
        void (*began)() = nullptr;
        void (*ended)() = nullptr;
    };

    /** Sets the calling thread's hook. */
    static void setHookOfThisThread (Hook hook) noexcept;
    /** Whether the calling thread has a hook. */
    static bool isHooked() noexcept;

    /** Marks a wait of the calling thread while it lives. */
    WaitingForOthers();
    ~WaitingForOthers();

    WaitingForOthers (const WaitingForOthers&) = delete;
    WaitingForOthers& operator= (const WaitingForOthers&) = delete;

    /** `changed.wait (lock, done)`, marked as a wait for others when it has to wait. The hook
        runs without the lock held, so `done` is asked again after it. */
    template <typename Predicate>
    static void wait (std::condition_variable& changed, std::unique_lock<std::mutex>& lock, Predicate done)
    {
        if (done())
            return;
        if (! isHooked())
            return changed.wait (lock, done);
        marked (lock, [&] { changed.wait (lock, done); return true; });
    }

    /** `changed.wait_until (lock, deadline, done)`, marked as a wait for others when it has to
        wait. */
    template <typename Clock, typename Duration, typename Predicate>
    static bool waitUntil (std::condition_variable& changed, std::unique_lock<std::mutex>& lock,
                           const std::chrono::time_point<Clock, Duration>& deadline, Predicate done)
    {
        if (done())
            return true;
        if (! isHooked())
            return changed.wait_until (lock, deadline, done);
        return marked (lock, [&] { return changed.wait_until (lock, deadline, done); });
    }

private:
    /** Runs `wait` (which takes `lock` held) inside a mark, whose hook runs without the lock. */
    template <typename Wait>
    static bool marked (std::unique_lock<std::mutex>& lock, Wait wait)
    {
        lock.unlock();
        bool result = false;
        {
            const WaitingForOthers waiting;
            lock.lock();
            result = wait();
            lock.unlock();
        }
        lock.lock();
        return result;
    }
};
} // namespace Corvane
