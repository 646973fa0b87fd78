#pragma once

#include "API/DNSSD/OwnedResultHandler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Bonjour
{
class Service;

/** Browses DNS-SD for the services of one type in one domain. The services it hears of are kept
    in the order of their first announcement and owned by the browser; a service announced on
    several interfaces is reported once, and removed when the last of its announcements is
    withdrawn. Replies, and with them every delegate call, arrive on the "Bonjour" thread. */
class ServiceBrowser
{
public:
    /** What a browser reports; every operation does nothing by default. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        /** A service was announced for the first time. */
        virtual void serviceFound (ServiceBrowser&, Service&, bool /*moreComing*/) {}
        /** The last announcement of a service was withdrawn; the browser deletes the service
            right after this call. */
        virtual void serviceRemoved (ServiceBrowser&, Service&, bool /*moreComing*/) {}
        /** A browse is about to start. */
        virtual void browseStarting (ServiceBrowser&) {}
        /** The library reported an error; the browse goes on. */
        virtual void browseFailed (ServiceBrowser&, std::uint32_t /*interfaceIndex*/, std::int32_t /*errorCode*/) {}
        /** The browse was stopped. */
        virtual void browseStopped (ServiceBrowser&) {}
    };

    /** The handler of a browse operation. */
    using ServiceEnumerator = OwnedResultHandler<ServiceBrowser>;

    /** A browser that browses nothing yet and reports to nobody. */
    ServiceBrowser();

    /** Stops browsing, then deletes every service without telling the delegate. */
    virtual ~ServiceBrowser();

    ServiceBrowser (const ServiceBrowser&) = delete;
    ServiceBrowser& operator= (const ServiceBrowser&) = delete;

    /** Chooses who receives the reports; null drops them. Set it before browsing. */
    void setDelegate (Delegate* newDelegate) noexcept;

    /** Starts afresh: forgets the services found so far (without telling the delegate) and
        browses for `type` in `domain` on every interface. Without a DNS-SD service it prints
        "mDNS service is not available." and nothing is ever found; true when the browse runs. */
    bool browse (const std::string& type, const std::string& domain);

    /** Stops browsing: later replies reach nobody. Tells the delegate when a browse ran. */
    void stop();

private:
    struct Replies;
    friend struct Replies;

    void detachEnumerator();
    void handleReply (std::uint32_t flags, std::uint32_t interfaceIndex, std::int32_t errorCode, const char* name,
                      const char* type, const char* domain);
    Delegate& getDelegate() const noexcept;

    std::atomic<Delegate*> delegate { nullptr };
    ServiceEnumerator* enumerator = nullptr;
    // Changed by replies on the "Bonjour" thread, and by the owner's thread only once the
    // enumerator is detached.
    std::vector<std::unique_ptr<Service>> services;
};
} // namespace Bonjour
