#include "API/DNSSD/ProcessResultHandler.h"

#include "API/DNSSD/DnsSdApi.h"

#include "API/DNSSD/HandlerThread.h"

#include <Poco/Event.h>

#include <cstdio>

namespace Bonjour
{
ProcessResultHandler::~ProcessResultHandler()
{
    if (reference != nullptr)
        DNSServiceRefDeallocate (reference);
    if (auto* event = deletedEvent.load())
        event->set();
}

bool ProcessResultHandler::start()
{
    // A failed start leaves no reference; the library is not asked about a null one.
    const std::int32_t newSocket = reference != nullptr ? DNSServiceRefSockFD (reference) : -1;
    if (newSocket < 0)
    {
        std::fputs ("mDNS service is not available.\n", stderr);
        return false;
    }

    socket.store (newSocket);
    HandlerThread::watch (*this);
    return true;
}

void ProcessResultHandler::retain() noexcept
{
    referenceCount.fetch_add (1);
}

void ProcessResultHandler::release()
{
    if (referenceCount.fetch_sub (1) != 1)
        return;

    if (! HandlerThread::dispose (*this))
        delete this;
}

void ProcessResultHandler::releaseAndWait()
{
    // The thread deletes released handlers after its current reply: it must not wait for itself.
    if (HandlerThread::isCurrentThread())
    {
        release();
        return;
    }

    Poco::Event deleted;
    deletedEvent.store (&deleted);
    if (referenceCount.fetch_sub (1) != 1)
    {
        deletedEvent.store (nullptr);
        return;
    }

    if (! HandlerThread::dispose (*this))
        delete this;
    deleted.wait();
}

void ProcessResultHandler::stop()
{
    HandlerThread::unwatch (*this);
    socket.store (-1);
}

bool ProcessResultHandler::isHandlerThreadRunning()
{
    return HandlerThread::isRunning();
}
} // namespace Bonjour
