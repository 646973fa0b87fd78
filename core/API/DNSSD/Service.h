#pragma once

#include "API/DNSSD/OwnedResultHandler.h"

#include <Poco/Event.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Bonjour
{
class ServiceBrowser;

/** One DNS-SD service instance: one that a browser heard of, which can be resolved to host,
    port and TXT record, or one made for publishing, which announces itself until it is
    stopped or deleted. Replies arrive on the "Bonjour" thread; the resolved flag is set only
    after host, port and TXT record, so a reader that sees it set finds them complete. */
class Service
{
public:
    /** What a service reports; every operation does nothing by default. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        /** A registration is about to start. */
        virtual void publishStarting (Service&) {}
        /** The registration failed. */
        virtual void publishFailed (Service&, std::int32_t /*errorCode*/) {}
        /** The service is announced. */
        virtual void published (Service&) {}
        /** A resolution failed; the next announcement of the service tries again. */
        virtual void resolveFailed (Service&, std::uint32_t /*interfaceIndex*/, std::int32_t /*errorCode*/) {}
        /** Host, port and TXT record are known. */
        virtual void resolved (Service&) {}
        /** The registration or resolution was stopped. */
        virtual void stopped (Service&) {}
    };

    /** The handler of a resolution. */
    using Resolver = OwnedResultHandler<Service>;
    /** The handler of a registration; deleting the service withdraws it. */
    using Publisher = OwnedResultHandler<Service>;

    /** A service heard of by browsing, not resolved yet (port 0). */
    Service (const std::string& domain, const std::string& type, const std::string& name);

    /** A service to publish on `port` (host byte order) under the default host. */
    Service (const std::string& domain, const std::string& type, const std::string& name, std::uint16_t port);

    /** Stops the service's registration and resolution (telling the delegate when one ran). */
    ~Service();

    Service (const Service&) = delete;
    Service& operator= (const Service&) = delete;

    /** Chooses who receives the reports; null drops them. */
    void setDelegate (Delegate* newDelegate) noexcept;

    /** Starts resolving unless a resolution is under way or has succeeded; one that failed is
        started again. Returns at once; the outcome reaches the delegate. */
    void resolve();

    /** True at once when resolved; otherwise resolves and waits up to `timeoutMs` for the
        outcome. Must not be called on the "Bonjour" thread. */
    bool resolveAndWait (std::int32_t timeoutMs);

    /** Announces the service with these DNS-SD flags unless it is announced already. */
    void publish (std::uint32_t flags);

    /** Withdraws the registration and ends the resolution; tells the delegate when one ran. */
    void stop();

    /** The domain, as announced or as given. */
    const std::string& getDomain() const noexcept { return domain; }
    /** The service type, such as "_zubi-synth._tcp". */
    const std::string& getType() const noexcept { return type; }
    /** The instance name (UTF-8). */
    const std::string& getName() const noexcept { return name; }

    /** The target host of the resolution; empty before. */
    std::string getHost() const;
    /** The port (host byte order): the resolved one, or the one to publish. */
    std::uint16_t getPort() const;
    /** The raw TXT record of the resolution. */
    std::vector<std::uint8_t> getTxtRecord() const;

    /** True once a resolution has succeeded; host, port and TXT record are then complete. */
    bool isResolved() const noexcept { return resolvedFlag.load (std::memory_order_acquire); }

    /** True when the last resolution failed. */
    bool hasResolveFailed() const noexcept { return resolveFailedFlag.load(); }

private:
    friend class ServiceBrowser;
    struct Replies;
    friend struct Replies;

    void handleResolveReply (std::uint32_t interfaceIndex, std::int32_t errorCode, const char* hostTarget,
                             std::uint16_t networkPort, std::uint16_t txtLength, const unsigned char* txtRecord);
    void handleRegisterReply (std::int32_t errorCode);
    std::int32_t startPublishing (std::uint32_t flags); // the library's immediate answer
    Delegate& getDelegate() const noexcept;

    const std::string domain;
    const std::string name;
    const std::string type;

    mutable std::mutex fieldMutex; // host, port and TXT record
    std::string host;
    std::uint16_t port = 0;
    std::vector<std::uint8_t> txtRecord;

    std::atomic<Delegate*> delegate { nullptr };
    std::atomic<bool> resolvedFlag { false };
    std::atomic<bool> resolveFailedFlag { false };
    Poco::Event resolvedEvent { Poco::Event::EVENT_AUTORESET };

    std::recursive_mutex handlerMutex;
    Publisher* publisher = nullptr;
    Resolver* resolver = nullptr;

    // Outstanding announcements (one per interface); only the browser's replies touch it.
    std::int32_t announcementCount = 0;
};
} // namespace Bonjour
