#include "Server/ServiceAnnouncement.h"

#include "API/DNSSD/DnsSdApi.h"

#include <cstdio>

namespace Corvane
{
ServiceAnnouncement::ServiceAnnouncement (const std::string& type, const std::string& name, std::uint16_t port)
    : requestedName (name)
{
    for (int renames = 0;; ++renames)
    {
        const auto candidate = renames == 0 ? name : name + " #" + std::to_string (renames + 1);
        lastFailure.store (Bonjour::noError);
        service = std::make_unique<Bonjour::Service> ("local", type, candidate, port);
        service->setDelegate (this);
        service->publish (0);
        // A refusal of a taken name comes back before `publish` returns.
        if (lastFailure.load() != Bonjour::nameConflictError)
            return;
        if (renames == maximumRenames)
        {
            std::fprintf (stderr, "DNS-SD: \"%s\" and its renamed forms are all taken; not announced\n", name.c_str());
            const std::lock_guard lock (outcomeMutex);
            outcome = Outcome::failed;
            return;
        }
        std::printf ("DNS-SD: the name \"%s\" is taken; trying \"%s #%d\"\n", candidate.c_str(), name.c_str(), renames + 2);
        std::fflush (stdout);
        service.reset();
    }
}

ServiceAnnouncement::~ServiceAnnouncement()
{
    service.reset();
}

void ServiceAnnouncement::publishFailed (Bonjour::Service& failed, std::int32_t errorCode)
{
    lastFailure.store (errorCode);
    if (errorCode == Bonjour::nameConflictError)
        return; // the constructor tries the next form

    std::fprintf (stderr, "DNS-SD: the announcement of \"%s\" failed (error %d)\n", failed.getName().c_str(), errorCode);
    const std::lock_guard lock (outcomeMutex);
    outcome = Outcome::failed;
    outcomeChanged.notify_all();
}

void ServiceAnnouncement::published (Bonjour::Service&)
{
    const std::lock_guard lock (outcomeMutex);
    outcome = Outcome::announced;
    outcomeChanged.notify_all();
}

bool ServiceAnnouncement::waitUntilAnnounced (std::chrono::milliseconds timeout)
{
    std::unique_lock lock (outcomeMutex);
    outcomeChanged.wait_for (lock, timeout, [this] { return outcome != Outcome::pending; });
    return outcome == Outcome::announced;
}
} // namespace Corvane
