#include "common/Discovery/NetworkDiscovery.h"

#include "common/Application/StartupProbe.h"

#include "API/DNSSD/DnsSdApi.h"

namespace Corvane
{
namespace
{
constexpr int reportDelayMs = 100;
constexpr int firstRetryDelayMs = 250;
constexpr int longestRetryDelayMs = 8000;
} // namespace

NetworkDiscovery::NetworkDiscovery (const juce::StringArray& names)
    : browser (std::make_unique<Bonjour::ServiceBrowser>()), acceptedNames (names)
{
    browser->setDelegate (this);
    startBrowsing();
}

void NetworkDiscovery::startBrowsing()
{
    if (browser->browse ("_zubi-synth._tcp", "local."))
    {
        retryDelayMs = 0;
        return;
    }

    retryDelayMs = retryDelayMs == 0 ? firstRetryDelayMs : juce::jmin (retryDelayMs * 2, longestRetryDelayMs);
    startTimer (retryDelayMs);
}

void NetworkDiscovery::browseAgain()
{
    // The library's state of a lost daemon is dead: its references are deallocated (each once,
    // with its handler) and nothing more is processed on them; a new browse makes new ones.
    // Not under the lock, as in the destructor.
    const bool wasBrowsing = retryDelayMs == 0;
    browser->stop();
    {
        const juce::ScopedLock lock (knownServicesLock);
        knownServices.clear();
        results.clear();
    }
    browser = std::make_unique<Bonjour::ServiceBrowser>();
    browser->setDelegate (this);
    startBrowsing();

    if (wasBrowsing && delegate != nullptr)
        delegate->devicesChanged (results, 0);
}

NetworkDiscovery::~NetworkDiscovery()
{
    // Not under the lock: stopping waits for a reply being delivered, which may want the lock.
    browser->stop();
    {
        const juce::ScopedLock lock (knownServicesLock);
        knownServices.clear();
        results.clear();
    }
    // Deleting the services waits for their replies being delivered; none comes afterwards to
    // start the timer again.
    browser.reset();
    stopTimer();
}

void NetworkDiscovery::serviceFound (Bonjour::ServiceBrowser&, Bonjour::Service& service, bool)
{
    Common::StartupProbe::mark ("service-found");
    service.setDelegate (this);
    service.resolve();
    {
        const juce::ScopedLock lock (knownServicesLock);
        knownServices.add (&service);
    }
    startTimer (reportDelayMs);
}

void NetworkDiscovery::serviceRemoved (Bonjour::ServiceBrowser&, Bonjour::Service& service, bool)
{
    {
        const juce::ScopedLock lock (knownServicesLock);
        knownServices.removeAllInstancesOf (&service);
    }
    startTimer (reportDelayMs);
}

void NetworkDiscovery::browseFailed (Bonjour::ServiceBrowser&, std::uint32_t, std::int32_t errorCode)
{
    if (errorCode != Bonjour::unknownError && errorCode != Bonjour::serviceNotRunningError)
        return;

    browseLost.store (true);
    startTimer (firstRetryDelayMs);
}

void NetworkDiscovery::resolveFailed (Bonjour::Service&, std::uint32_t, std::int32_t)
{
    startTimer (reportDelayMs);
}

void NetworkDiscovery::resolved (Bonjour::Service&)
{
    Common::StartupProbe::mark ("service-resolved");
    startTimer (reportDelayMs);
}

bool NetworkDiscovery::isAccepted (const Bonjour::Service& service) const
{
    if (acceptedNames.isEmpty())
        return true;

    // Compares code points, case-sensitively.
    const auto name = juce::String::fromUTF8 (service.getName().c_str());
    for (const auto& accepted : acceptedNames)
        if (name.startsWith (accepted))
            return true;
    return false;
}

void NetworkDiscovery::timerCallback()
{
    if (browseLost.exchange (false) || retryDelayMs > 0)
    {
        stopTimer();
        browseAgain();
        return;
    }

    // Held through the report: the browser deletes a removed service only after taking it out
    // of the known services, so the reported pointers stay valid.
    const juce::ScopedLock lock (knownServicesLock);
    stopTimer();

    results.clear();
    int numUnresolved = 0;
    int numFailed = 0;
    for (auto* service : knownServices)
    {
        if (service->isResolved())
        {
            if (isAccepted (*service))
                results.push_back (service);
        }
        else if (service->hasResolveFailed())
        {
            // Apart from those still resolving, so that one failure does not hold up connecting.
            ++numFailed;
        }
        else
        {
            ++numUnresolved;
        }
    }
    numFailedResolutions = numFailed;

    if (delegate != nullptr)
        delegate->devicesChanged (results, numUnresolved);
}
} // namespace Corvane
