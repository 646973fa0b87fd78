#pragma once

#include "API/DNSSD/Service.h"
#include "API/DNSSD/ServiceBrowser.h"

#include <mutex>
#include <string>
#include <vector>

namespace CorvaneDnsSdTest
{
/** Writes down every report of a browser and of its services, as "found A", "removed A",
    "resolved A host:port", "resolveFailed A -65537", and so on. */
class RecordingDelegate : public Bonjour::ServiceBrowser::Delegate, public Bonjour::Service::Delegate
{
public:
    /** The reports so far. */
    std::vector<std::string> events() const
    {
        const std::lock_guard lock (mutex);
        return log;
    }

    /** The number of reports that equal `event`. */
    int count (const std::string& event) const
    {
        int n = 0;
        for (const auto& e : events())
            n += e == event ? 1 : 0;
        return n;
    }

    /** When set, each found service reports to this delegate and starts resolving. */
    bool resolveFound = false;

    void serviceFound (Bonjour::ServiceBrowser&, Bonjour::Service& service, bool) override
    {
        add ("found " + service.getName());
        if (resolveFound)
        {
            service.setDelegate (this);
            service.resolve();
        }
    }
    void serviceRemoved (Bonjour::ServiceBrowser&, Bonjour::Service& service, bool) override { add ("removed " + service.getName()); }
    void browseStarting (Bonjour::ServiceBrowser&) override { add ("browseStarting"); }
    void browseFailed (Bonjour::ServiceBrowser&, std::uint32_t, std::int32_t errorCode) override
    {
        add ("browseFailed " + std::to_string (errorCode));
    }
    void browseStopped (Bonjour::ServiceBrowser&) override { add ("browseStopped"); }

    void publishStarting (Bonjour::Service& service) override { add ("publishStarting " + service.getName()); }
    void publishFailed (Bonjour::Service& service, std::int32_t errorCode) override
    {
        add ("publishFailed " + service.getName() + " " + std::to_string (errorCode));
    }
    void published (Bonjour::Service& service) override { add ("published " + service.getName()); }
    void resolveFailed (Bonjour::Service& service, std::uint32_t, std::int32_t errorCode) override
    {
        add ("resolveFailed " + service.getName() + " " + std::to_string (errorCode));
    }
    void resolved (Bonjour::Service& service) override
    {
        // What a reader on another thread finds once the flag is set.
        const auto txt = service.getTxtRecord();
        add ("resolved " + service.getName() + " " + (service.isResolved() ? "flag " : "noflag ") + service.getHost() + ":"
             + std::to_string (service.getPort()) + " txt=" + std::string (txt.begin(), txt.end()));
    }
    void stopped (Bonjour::Service& service) override { add ("stopped " + service.getName()); }

private:
    void add (const std::string& event)
    {
        const std::lock_guard lock (mutex);
        log.push_back (event);
    }

    mutable std::mutex mutex;
    std::vector<std::string> log;
};
} // namespace CorvaneDnsSdTest
