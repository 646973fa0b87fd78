/*
 * Resolves one DNS-SD instance to its host, port and TXT record, or announces one, and reports the
 * outcome to a delegate. Each operation belongs to a handler; its replies arrive on the "Bonjour"
 * thread, pass through a static callback to that handler, and reach the service only while it is
 * still the handler's owner. handlerMutex guards starting and ending operations, while fieldMutex
 * guards the host, port and TXT record that a reply rewrites.
 */
#include "API/DNSSD/Service.h"

#include "API/DNSSD/DnsSdApi.h"

#include <arpa/inet.h>

#include <cstdio>
#include <utility>

namespace Bonjour
{
struct Service::Replies
{
    static void resolve (DNSServiceRef, DNSServiceFlags, std::uint32_t interfaceIndex, DNSServiceErrorType errorCode,
                                   const char*, const char* hostTarget, std::uint16_t networkPort, std::uint16_t txtLength,
                                   const unsigned char* txtRecord, void* context)
    {
        // The context is the handler, not the service, so a reply that comes after the service has
        // detached finds no owner and is dropped.
        static_cast<Resolver*> (context)->deliverToOwner ([&] (Service& service) {
            service.handleResolveReply (interfaceIndex, errorCode, hostTarget, networkPort, txtLength, txtRecord);
        });
    }

    static void registration (DNSServiceRef, DNSServiceFlags, DNSServiceErrorType errorCode, const char*,
                                        const char*, const char*, void* context)
    {
        static_cast<Publisher*> (context)->deliverToOwner ([&] (Service& service) { service.handleRegisterReply (errorCode); });
    }
};

namespace
{
Service::Delegate& silentDelegate()
{
    // Stands in when no delegate is set, so callers of getDelegate need no null check.
    static Service::Delegate delegate;
    return delegate;
}

template <typename Handler>
void detachAndRelease (Handler* handler)
{
    if (handler == nullptr)
        return;
    // Detaching first waits out a reply in delivery; the release itself does not wait for the
    // handler to be deleted.
    handler->detachOwner();
    handler->release();
}
} // namespace

Service::Service (const std::string& serviceDomain, const std::string& serviceType, const std::string& serviceName)
    : Service (serviceDomain, serviceType, serviceName, 0)
{
}

Service::Service (const std::string& serviceDomain, const std::string& serviceType, const std::string& serviceName,
                  std::uint16_t servicePort)
    : domain (serviceDomain), name (serviceName), type (serviceType), port (servicePort)
{
}

Service::~Service()
{
    // Handlers point back at this service, so they must be detached before its members go. If an
    // operation is still held, the delegate gets its stopped call from here and must still exist.
    stop();
}

void Service::setDelegate (Delegate* newDelegate) noexcept
{
    delegate.store (newDelegate);
}

Service::Delegate& Service::getDelegate() const noexcept
{
    // Loaded once, so the pointer tested is the one used even if another thread changes it
    // meanwhile.
    auto* current = delegate.load();
    return current != nullptr ? *current : silentDelegate();
}

void Service::resolve()
{
    const std::lock_guard lock (handlerMutex);
    // A resolver still waiting or already successful is kept; only a failed one is replaced.
    if (resolver != nullptr && ! resolveFailedFlag.load())
        return;

    detachAndRelease (std::exchange (resolver, nullptr));

    // Reset after the old resolver is detached, so that a late reply of its cannot mark the new
    // attempt.
    resolvedFlag.store (false);
    resolveFailedFlag.store (false);
    resolvedEvent.reset();

    auto* newResolver = new Resolver (*this);
    const auto result = DNSServiceResolve (newResolver->getReferenceSlot(), 0, 0, name.c_str(), type.c_str(), domain.c_str(),
                                           &Replies::resolve, newResolver);
    // Counted as failed, not as still resolving, so that the next announcement tries again.
    if (result != Bonjour::noError)
        resolveFailedFlag.store (true);
    newResolver->start();
    // The count starts at zero, so this is the hold that a later release drops.
    newResolver->retain();
    resolver = newResolver;
}

bool Service::resolveAndWait (std::int32_t timeoutMs)
{
    if (isResolved())
        return true;

    resolve();
    // Only a successful reply sets the event, so a failed one lasts the whole timeout. Waiting on
    // the "Bonjour" thread would hold up the very reply awaited.
    resolvedEvent.tryWait (timeoutMs);
    return isResolved();
}

void Service::publish (std::uint32_t flags)
{
    DNSServiceErrorType error = Bonjour::noError;
    {
        const std::lock_guard lock (handlerMutex);
        // A refused publisher stays set too, so another attempt needs a stop first.
        if (publisher != nullptr)
            return;
        error = startPublishing (flags);
    }
    // Some libraries refuse at once (a name another program registered on the same daemon) and
    // send no reply then: the refusal is reported like a replied one, not lost.
    if (error != Bonjour::noError)
        getDelegate().publishFailed (*this, error);
}

std::int32_t Service::startPublishing (std::uint32_t flags)
{

    auto* newPublisher = new Publisher (*this);
    // Told before the fields are copied, so changes the delegate makes to them now still enter
    // this registration. This call runs with handlerMutex held.
    getDelegate().publishStarting (*this);

    std::string hostName;
    std::uint16_t portToPublish = 0;
    std::vector<std::uint8_t> record;
    {
        const std::lock_guard fieldLock (fieldMutex);
        hostName = host;
        portToPublish = port;
        record = txtRecord;
    }

    // An empty host is passed as null, which makes the library use the machine's own host name.
    // Interface index 0 registers on all interfaces.
    const auto error = DNSServiceRegister (newPublisher->getReferenceSlot(), flags, 0, name.c_str(), type.c_str(), domain.c_str(),
                                           hostName.empty() ? nullptr : hostName.c_str(), htons (portToPublish),
                                           static_cast<std::uint16_t> (record.size()), record.empty() ? nullptr : record.data(),
                                           &Replies::registration, newPublisher);
    // A refusal (a name already taken) leaves nothing to watch and is reported to the delegate;
    // only a missing service is worth the handler's notice that mDNS is not available.
    if (error == Bonjour::noError || error == Bonjour::serviceNotRunningError)
        newPublisher->start();
    newPublisher->retain();
    publisher = newPublisher;
    return error;
}

void Service::stop()
{
    const std::lock_guard lock (handlerMutex);
    // With nothing running, the delegate hears nothing, so a repeated stop is silent.
    if (publisher == nullptr && resolver == nullptr)
        return;

    // The registration is withdrawn when this returns, so that whoever announces its own
    // departure next is no longer listed by then.
    if (auto* departing = std::exchange (publisher, nullptr))
    {
        departing->detachOwner();
        // On the "Bonjour" thread this returns at once, and the handler is deleted after the
        // current reply.
        departing->releaseAndWait();
    }
    detachAndRelease (std::exchange (resolver, nullptr));
    getDelegate().stopped (*this);
}

std::string Service::getHost() const
{
    const std::lock_guard lock (fieldMutex);
    return host;
}

std::uint16_t Service::getPort() const
{
    const std::lock_guard lock (fieldMutex);
    return port;
}

std::vector<std::uint8_t> Service::getTxtRecord() const
{
    const std::lock_guard lock (fieldMutex);
    return txtRecord;
}

void Service::handleResolveReply (std::uint32_t interfaceIndex, std::int32_t errorCode, const char* hostTarget,
                                  std::uint16_t networkPort, std::uint16_t txtLength, const unsigned char* record)
{
    if (errorCode != Bonjour::noError)
    {
        // Lets the next resolve start afresh; host, port and TXT record keep their earlier values.
        resolveFailedFlag.store (true);
        getDelegate().resolveFailed (*this, interfaceIndex, errorCode);
        std::printf ("DNSServiceResolve Error #%d\n", errorCode);
        return;
    }

    {
        // Released before the delegate is called, so it can use the getters, which take the same
        // mutex.
        const std::lock_guard lock (fieldMutex);
        host = hostTarget != nullptr ? hostTarget : "";
        port = ntohs (networkPort);
        if (record != nullptr)
            txtRecord.assign (record, record + txtLength);
        else
            txtRecord.clear();
    }
    resolveFailedFlag.store (false);
    // Readers that see the flag find host, port and TXT record complete.
    resolvedFlag.store (true, std::memory_order_release);
    // Set after the flag, so a woken waiter already finds the service resolved.
    resolvedEvent.set();
    getDelegate().resolved (*this);
}

void Service::handleRegisterReply (std::int32_t errorCode)
{
    if (errorCode != Bonjour::noError)
        getDelegate().publishFailed (*this, errorCode);
    else
        getDelegate().published (*this);
}
} // namespace Bonjour
