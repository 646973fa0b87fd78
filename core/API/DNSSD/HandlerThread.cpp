#include "API/DNSSD/HandlerThread.h"

#include "API/DNSSD/DnsSdApi.h"

#include <algorithm>
#include <cstdlib>

#include <sys/ioctl.h>

namespace Bonjour
{
namespace
{
constexpr long passIntervalMs = 1000;

// Guards the instance pointer; held by every use of the instance from outside the thread, so
// that the destructor cannot free it under them.
std::mutex instanceMutex;
ProcessResultHandler::HandlerThread* instance = nullptr;
thread_local bool onHandlerThread = false;

std::int32_t bytesWaiting (std::int32_t socket)
{
    int count = 0;
    if (socket < 0 || ::ioctl (socket, FIONREAD, &count) != 0)
        return 0;
    return count;
}
} // namespace

ProcessResultHandler::HandlerThread::HandlerThread()
    : Corvane::Thread ("Bonjour")
{
}

ProcessResultHandler::HandlerThread::~HandlerThread()
{
    signalThreadShouldExit();
    wakeEvent.set();
    stopThread (-1);

    std::vector<ProcessResultHandler*> released;
    {
        const std::lock_guard instanceLock (instanceMutex);
        if (instance == this)
            instance = nullptr;

        const std::lock_guard lock (listMutex);
        for (auto* handler : handlers)
            if (handler != nullptr && handler->removalRequested)
                released.push_back (handler);
        handlers.clear();
    }

    // Handlers still held by their owners are deleted at once when those release them.
    for (auto* handler : released)
        delete handler;
}

void ProcessResultHandler::HandlerThread::run()
{
    onHandlerThread = true;
    while (! threadShouldExit())
    {
        std::unique_lock lock (listMutex);
        servePass (lock);
        lock.unlock();
        wakeEvent.tryWait (passIntervalMs);
    }
}

void ProcessResultHandler::HandlerThread::servePass (std::unique_lock<std::mutex>& lock)
{
    // Handlers started by replies of this pass are appended and served in the next one; entries
    // are read by index each time because the list may grow while unlocked.
    const auto count = handlers.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        auto* handler = handlers[i];
        if (handler == nullptr)
            continue;

        if (handler->removalRequested)
        {
            handlers[i] = nullptr;
            lock.unlock();
            delete handler;
            lock.lock();
            continue;
        }

        if (bytesWaiting (handler->socket.load()) <= 0)
            continue;

        auto* reference = handler->reference;
        lock.unlock();
        DNSServiceProcessResult (reference);
        lock.lock();
    }

    handlers.erase (std::remove (handlers.begin(), handlers.end(), nullptr), handlers.end());
}

void ProcessResultHandler::HandlerThread::add (ProcessResultHandler& handler)
{
    if (std::find (handlers.begin(), handlers.end(), &handler) == handlers.end())
        handlers.push_back (&handler);
}

void ProcessResultHandler::HandlerThread::watch (ProcessResultHandler& handler)
{
    std::unique_lock instanceLock (instanceMutex);
    while (instance == nullptr)
    {
        // Made outside the lock: registering a singleton takes the shutdown list's lock, which
        // the shutdown holds while it deletes this thread (and that takes the instance lock).
        instanceLock.unlock();
        auto* candidate = new HandlerThread();
        instanceLock.lock();
        if (instance != nullptr)
        {
            instanceLock.unlock();
            delete candidate;
            instanceLock.lock();
            continue;
        }

        // Registered after the library's own exit handler, so it runs before the library goes.
        static const bool stoppedAtExit = std::atexit (&HandlerThread::shutDownAtExit) == 0;
        static_cast<void> (stoppedAtExit);
        instance = candidate;
        instance->startThread (5);
    }

    {
        const std::lock_guard lock (instance->listMutex);
        instance->add (handler);
        handler.removalRequested = false;
    }
    instance->wakeEvent.set();
}

bool ProcessResultHandler::HandlerThread::dispose (ProcessResultHandler& handler)
{
    const std::lock_guard instanceLock (instanceMutex);
    if (instance == nullptr || ! instance->isThreadRunning())
        return false;

    {
        const std::lock_guard lock (instance->listMutex);
        instance->add (handler);
        handler.removalRequested = true;
    }
    instance->wakeEvent.set();
    return true;
}

void ProcessResultHandler::HandlerThread::unwatch (ProcessResultHandler& handler)
{
    const std::lock_guard instanceLock (instanceMutex);
    if (instance == nullptr)
        return;

    {
        const std::lock_guard lock (instance->listMutex);
        std::replace (instance->handlers.begin(), instance->handlers.end(), &handler, static_cast<ProcessResultHandler*> (nullptr));
    }
    instance->wakeEvent.set();
}

bool ProcessResultHandler::HandlerThread::isRunning()
{
    const std::lock_guard instanceLock (instanceMutex);
    return instance != nullptr && instance->isThreadRunning();
}

void ProcessResultHandler::HandlerThread::shutDownAtExit()
{
    HandlerThread* remaining = nullptr;
    {
        const std::lock_guard instanceLock (instanceMutex);
        remaining = instance;
    }
    // A program that did not delete its singletons at shutdown.
    delete remaining;
}

bool ProcessResultHandler::HandlerThread::isCurrentThread() noexcept
{
    return onHandlerThread;
}
} // namespace Bonjour
