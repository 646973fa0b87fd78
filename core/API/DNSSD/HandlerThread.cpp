#include "API/DNSSD/HandlerThread.h"

#include "API/DNSSD/DnsSdApi.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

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
    : Corvane::Thread ("Bonjour"), wakeDescriptor (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

ProcessResultHandler::HandlerThread::~HandlerThread()
{
    signalThreadShouldExit();
    wake();
    stopThread (-1);
    if (wakeDescriptor >= 0)
        ::close (wakeDescriptor);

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
        std::vector<int> sockets;
        {
            std::unique_lock lock (listMutex);
            servePass (lock);
            for (const auto* handler : handlers)
                if (handler != nullptr && ! handler->removalRequested && handler->socket.load() >= 0)
                    sockets.push_back (handler->socket.load());
        }
        waitForActivity (std::move (sockets));
    }
}

void ProcessResultHandler::HandlerThread::waitForActivity (std::vector<int> sockets)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (passIntervalMs);
    std::vector<pollfd> watched;
    watched.reserve (sockets.size() + 1);
    watched.push_back ({ wakeDescriptor, POLLIN, 0 });
    for (const auto socket : sockets)
        watched.push_back ({ socket, POLLIN, 0 });

    while (! threadShouldExit())
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return;
        const auto ready = ::poll (watched.data(), static_cast<nfds_t> (watched.size()), static_cast<int> (left));
        if (ready <= 0)
            return; // the interval passed, or a signal: a pass is due either way

        if ((watched[0].revents & POLLIN) != 0)
        {
            std::uint64_t count = 0;
            static_cast<void> (::read (wakeDescriptor, &count, sizeof (count)));
            return;
        }

        // Only waiting bytes make a pass useful; a socket that is ready without any (it hung up
        // or failed) would stay ready for good, so it is left for the next pass, not spun on.
        bool readable = false;
        for (auto& entry : watched)
        {
            if (entry.revents == 0 || entry.fd == wakeDescriptor)
                continue;
            if (bytesWaiting (entry.fd) > 0)
                readable = true;
            else
                entry.fd = -1;
        }
        if (readable)
            return;
    }
}

void ProcessResultHandler::HandlerThread::wake()
{
    if (wakeDescriptor < 0)
        return;
    const std::uint64_t one = 1;
    static_cast<void> (::write (wakeDescriptor, &one, sizeof (one)));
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
    instance->wake();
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
    instance->wake();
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
    instance->wake();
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
