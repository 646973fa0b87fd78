/*
 * Turns the replies of a DNS-SD browse into a list of services and into delegate calls. browse()
 * cuts off the previous enumerator, empties the list and starts a new enumerator. The library then
 * calls back with that enumerator as context, which leads to handleReply(), where announcements
 * are counted per service. Stopping and destruction cut the enumerator off first, so that no reply
 * works on a list its owner is clearing.
 */
#include "API/DNSSD/ServiceBrowser.h"

#include "API/DNSSD/DnsSdApi.h"

#include "API/DNSSD/Service.h"

#include <algorithm>

namespace Bonjour
{
struct ServiceBrowser::Replies
{
    static void browse (DNSServiceRef, DNSServiceFlags flags, std::uint32_t interfaceIndex, DNSServiceErrorType errorCode,
                                  const char* name, const char* type, const char* domain, void* context)
    {
        // The context is the enumerator that browse() passed as the last argument of
        // DNSServiceBrowse, so both places must agree on its type. Going through it, not straight
        // to the browser, is what lets detachEnumerator() keep late replies away.
        static_cast<ServiceEnumerator*> (context)->deliverToOwner ([&] (ServiceBrowser& browser) {
            browser.handleReply (flags, interfaceIndex, errorCode, name, type, domain);
        });
    }
};

namespace
{
ServiceBrowser::Delegate& silentDelegate()
{
    // Stands in for a null delegate, so callers of getDelegate() need no test of their own.
    static ServiceBrowser::Delegate delegate;
    return delegate;
}

std::string textOrEmpty (const char* text)
{
    // Building a std::string from a null pointer is undefined, hence the test.
    return text != nullptr ? std::string (text) : std::string();
}
} // namespace

ServiceBrowser::ServiceBrowser() = default;

ServiceBrowser::~ServiceBrowser()
{
    // Must come before the list is emptied. The delegate still gets browseStopped here when a
    // browse ran, so it has to be alive or replaced by null beforehand.
    stop();
    services.clear();
}

void ServiceBrowser::setDelegate (Delegate* newDelegate) noexcept
{
    delegate.store (newDelegate);
}

ServiceBrowser::Delegate& ServiceBrowser::getDelegate() const noexcept
{
    // Loaded once, so the test and the use see the same pointer even if setDelegate() runs in
    // between.
    auto* current = delegate.load();
    return current != nullptr ? *current : silentDelegate();
}

bool ServiceBrowser::browse (const std::string& type, const std::string& domain)
{
    // The previous browse must not report into the list being replaced.
    detachEnumerator();
    services.clear();

    auto* newEnumerator = new ServiceEnumerator (*this);
    getDelegate().browseStarting (*this);
    // A failed call leaves no reference; the start below then reports that DNS-SD is missing.
    DNSServiceBrowse (newEnumerator->getReferenceSlot(), 0, 0, type.c_str(), domain.c_str(), &Replies::browse, newEnumerator);
    const bool started = newEnumerator->start();
    newEnumerator->retain();
    enumerator = newEnumerator;
    return started;
}

void ServiceBrowser::stop()
{
    if (enumerator == nullptr)
        return;

    // browse() calls detachEnumerator() directly, so restarting a running browse reports no
    // browseStopped.
    detachEnumerator();
    getDelegate().browseStopped (*this);
}

void ServiceBrowser::detachEnumerator()
{
    if (enumerator == nullptr)
        return;

    enumerator->detachOwner();
    // This gives up the reference taken by retain() in browse(); the pointer must not be used
    // afterwards.
    enumerator->release();
    enumerator = nullptr;
}

void ServiceBrowser::handleReply (std::uint32_t flags, std::uint32_t interfaceIndex, std::int32_t errorCode, const char* name,
                                  const char* type, const char* domain)
{
    if (errorCode != Bonjour::noError)
    {
        getDelegate().browseFailed (*this, interfaceIndex, errorCode);
        return;
    }

    const auto nameText = textOrEmpty (name);
    const auto typeText = textOrEmpty (type);
    const auto domainText = textOrEmpty (domain);
    const bool moreComing = (flags & flagMoreComing) != 0;

    // The interface index is not part of a service's identity: the same service on a second
    // interface finds the existing entry.
    auto found = std::find_if (services.begin(), services.end(), [&] (const auto& service) {
        return service->getName() == nameText && service->getType() == typeText && service->getDomain() == domainText;
    });

    const bool created = found == services.end();
    if (created)
        found = services.insert (services.end(), std::make_unique<Service> (domainText, typeText, nameText));

    // Refers to the service itself, not to the list's pointer, so it stays valid when the list
    // grows and moves its pointers.
    auto& service = **found;
    if ((flags & flagAdd) != 0)
    {
        ++service.announcementCount;
        if (created)
            getDelegate().serviceFound (*this, service, moreComing);
        else if (service.hasResolveFailed())
            service.resolve(); // a transient failure must not leave the service unresolved for good
        return;
    }

    // Announced on two interfaces, the count is 2: the first withdrawal leaves 1 and ends here,
    // the second leaves 0 and goes on to removal.
    if (--service.announcementCount > 0)
        return;

    getDelegate().serviceRemoved (*this, service, moreComing);
    // The delegate may have started or stopped things; find the entry again before erasing.
    const auto entry = std::find_if (services.begin(), services.end(), [&] (const auto& s) { return s.get() == &service; });
    // The entry is gone already when the delegate called browse(), which clears the list.
    if (entry != services.end())
        services.erase (entry);
}
} // namespace Bonjour
