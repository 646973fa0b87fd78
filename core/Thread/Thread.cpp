#include "Thread/Thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <iostream>

namespace Corvane
{
namespace
{
constexpr std::int32_t stopWarningMs = 5000;

// The priority table mapped onto nice values; raising above normal needs privileges, and a
// refusal only costs scheduling preference, so it is reported once and otherwise ignored.
int niceValueForPriority (std::int32_t priority)
{
    if (priority <= 0) return 19;
    if (priority == 1) return 10;
    if (priority <= 4) return 5;
    if (priority <= 6) return 0;
    if (priority <= 8) return -5;
    if (priority == 9) return -10;
    return -15;
}

std::atomic<bool> priorityFailureReported { false };
} // namespace

Thread::Thread (const std::string& threadName)
    : name (threadName.substr (0, maxNameLength))
{
}

Thread::~Thread()
{
    stopFlag.store (true);

    if (handle.joinable() && handle.get_id() == std::this_thread::get_id())
    {
        // Deleting the object from its own run: nobody can join it, so let it finish alone.
        handle.detach();
        return;
    }

    const std::lock_guard<std::mutex> control (controlMutex);

    if (! waitForEnd (stopWarningMs))
    {
        std::cerr << "Thread \"" << name << "\" has not stopped after " << stopWarningMs << " ms; still waiting\n";
        waitForEnd (-1);
    }

    joinEndedThread();
}

void Thread::startThread (std::int32_t priority, std::int32_t /*secondPriority*/, std::int32_t argument)
{
    const std::lock_guard<std::mutex> control (controlMutex);
    stopFlag.store (true);

    if (! waitForEnd (stopWarningMs))
    {
        std::cerr << "Thread \"" << name << "\" has not stopped after " << stopWarningMs << " ms; waiting before restart\n";
        waitForEnd (-1);
    }

    joinEndedThread();

    stopFlag.store (false);
    startArgument.store (argument);

    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        running = true;
    }

    handle = std::thread ([this] { threadEntry(); });

    idReady.wait();
    applyPriority (static_cast<std::uint32_t> (threadId.load()), priority);
    startSemaphore.set();
}

void Thread::stopThread (std::int32_t timeoutMs)
{
    stopFlag.store (true);

    if (handle.joinable() && handle.get_id() == std::this_thread::get_id())
        return;

    const std::lock_guard<std::mutex> control (controlMutex);

    if (waitForEnd (timeoutMs))
        joinEndedThread();
    else
        std::cerr << "Thread \"" << name << "\" did not stop within " << timeoutMs << " ms\n";
}

bool Thread::isThreadRunning() const
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return running;
}

bool Thread::setPriority (std::int32_t priority)
{
    const auto self = getCurrentThreadId();

    if (threadId.load() != self)
        return false;

    applyPriority (self, priority);
    return true;
}

void Thread::sleep (std::int32_t milliseconds)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds > 0 ? milliseconds : 0));
}

void Thread::sleepMicroseconds (std::int64_t microseconds)
{
    const auto ms = microseconds / 1000;

    if (ms <= 0)
        yield();
    else
        std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}

void Thread::yield()
{
    std::this_thread::yield();
}

std::uint32_t Thread::getCurrentThreadId()
{
    thread_local const auto id = static_cast<std::uint32_t> (::syscall (SYS_gettid));
    return id;
}

void Thread::setCurrentThreadName (const std::string& threadName)
{
    ::pthread_setname_np (::pthread_self(), threadName.substr (0, maxNameLength).c_str());
}

std::string Thread::getCurrentThreadName()
{
    return "name lookup not implemented";
}

void Thread::threadEntry()
{
    threadId.store (getCurrentThreadId());
    idReady.set();

    // run never starts before startThread has finished setting the thread up.
    startSemaphore.wait();
    setCurrentThreadName (name);

    run();

    {
        const std::lock_guard<std::mutex> lock (stateMutex);
        running = false;
        threadId.store (0);
    }

    endedCondition.notify_all();
}

bool Thread::waitForEnd (std::int32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock (stateMutex);

    if (timeoutMs < 0)
    {
        endedCondition.wait (lock, [this] { return ! running; });
        return true;
    }

    return endedCondition.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return ! running; });
}

void Thread::joinEndedThread()
{
    if (handle.joinable())
        handle.join();
}

void Thread::applyPriority (std::uint32_t osThreadId, std::int32_t priority)
{
    if (osThreadId == 0)
        return;

    if (::setpriority (PRIO_PROCESS, static_cast<id_t> (osThreadId), niceValueForPriority (priority)) != 0
        && ! priorityFailureReported.exchange (true))
        std::cerr << "Thread priority " << priority << " could not be applied; continuing at the current priority\n";
}
} // namespace Corvane
