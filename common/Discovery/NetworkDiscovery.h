#pragma once

#include "API/DNSSD/Service.h"
#include "API/DNSSD/ServiceBrowser.h"

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <vector>

namespace Corvane
{
/** Finds the instruments on the local network: browses DNS-SD for "_zubi-synth._tcp" in
    "local.", resolves every instance it hears of, and reports the resolved instances whose names
    begin with an accepted instrument name. Each change restarts a 100 ms timer, so a burst of
    announcements gives one report, on the message thread. When the DNS-SD daemon goes away (or
    is not there at the start), the browse and its resolves are ended, an empty list is reported,
    and browsing starts again, after a wait that grows from 250 ms to 8 s, until it runs. */
class NetworkDiscovery : public Bonjour::ServiceBrowser::Delegate, public Bonjour::Service::Delegate, private juce::Timer
{
public:
    /** Receives the reports. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;

        /** The resolved, accepted instances in the order of their first announcement, and the
            number still resolving. The services stay valid during the call; copy what you keep. */
        virtual void devicesChanged (const std::vector<Bonjour::Service*>& services, int numUnresolved) = 0;
    };

    /** Starts browsing at once; an instance is accepted when its name begins with one of
        `acceptedNames` (case-sensitively), or always when the list is empty. */
    explicit NetworkDiscovery (const juce::StringArray& acceptedNames);

    /** Stops browsing (nothing reaches the discovery afterwards) and forgets every service. */
    ~NetworkDiscovery() override;

    /** Chooses who receives the reports; set it right after construction. */
    void setDelegate (Delegate* newDelegate) noexcept { delegate = newDelegate; }

    /** The number of instances whose last resolution failed, as of the last report. They are
        neither listed nor counted as resolving, and are resolved again on their next
        announcement. */
    int getNumFailedResolutions() const noexcept { return numFailedResolutions; }

    //==============================================================================
    /** Resolves the new service and schedules a report. */
    void serviceFound (Bonjour::ServiceBrowser& browser, Bonjour::Service& service, bool moreComing) override;
    /** Forgets the service and schedules a report. */
    void serviceRemoved (Bonjour::ServiceBrowser& browser, Bonjour::Service& service, bool moreComing) override;
    /** Schedules a report. */
    void resolveFailed (Bonjour::Service& service, std::uint32_t interfaceIndex, std::int32_t errorCode) override;
    /** Schedules a report. */
    void resolved (Bonjour::Service& service) override;
    /** An error that says the daemon is gone schedules a new browse. */
    void browseFailed (Bonjour::ServiceBrowser& browser, std::uint32_t interfaceIndex, std::int32_t errorCode) override;

    /** True while no browse runs and one is due (the daemon went or was never reached). */
    bool isWaitingToBrowse() const noexcept { return retryDelayMs > 0; }

private:
    void timerCallback() override;
    bool isAccepted (const Bonjour::Service& service) const;
    void startBrowsing();
    void browseAgain();

    std::unique_ptr<Bonjour::ServiceBrowser> browser; // owns the services
    juce::CriticalSection knownServicesLock;
    juce::Array<Bonjour::Service*> knownServices; // owned by the browser
    std::vector<Bonjour::Service*> results;
    const juce::StringArray acceptedNames;
    Delegate* delegate = nullptr;
    int numFailedResolutions = 0;
    std::atomic<bool> browseLost { false };
    int retryDelayMs = 0; // the wait before the next browse while none runs; 0 while one runs
};
} // namespace Corvane
