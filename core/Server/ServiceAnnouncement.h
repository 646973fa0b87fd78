#pragma once

#include "API/DNSSD/Service.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <memory>
#include <string>
#include <thread>

namespace Corvane
{
/** The server's DNS-SD announcement. A daemon that finds the name taken by another program
    either renames the service by itself or refuses the name, at once or once its probing finds
    the other; on a refusal the next free form ("<name> #2", "#3", …) is announced instead, so
    that a second instrument is found all the same. When the daemon goes away the announcement is made again under the same
    name, after a wait that grows from 250 ms to 8 s, until the daemon is back and takes it.
    Deleting the announcement withdraws it. */
class ServiceAnnouncement : private Bonjour::Service::Delegate
{
public:
    /** Announces `name` of `type` in the domain "local" on `port`. */
    ServiceAnnouncement (const std::string& type, const std::string& name, std::uint16_t port);
    ~ServiceAnnouncement() override;

    /** The name asked for. */
    const std::string& getRequestedName() const noexcept { return requestedName; }

    /** The name announced: the requested one or the renamed form taken instead. */
    std::string getAnnouncedName() const;

    /** Waits until the daemon has made the name known on the network (its probing done) or
        refused the announcement; answers whether the name is known. False after `timeout`. */
    bool waitUntilAnnounced (std::chrono::milliseconds timeout);

    /** How many other forms are tried after the requested name before giving up. */
    static constexpr int maximumRenames = 99;

private:
    void publishFailed (Bonjour::Service& failed, std::int32_t errorCode) override;
    void published (Bonjour::Service&) override;
    void announceAgainUntilStopped();
    /** Announces the current form, and the next ones while each is refused at once. */
    void announceFirstFreeForm();
    /** Says that the current form is taken and makes the next one current; false, with the
        announcement failed, when no form is left. */
    bool moveToNextForm();
    /** Has the thread of its own announce again: under the next form, or the same after a lost daemon. */
    void announceAgainSoon (bool underNextForm);

    enum class Outcome
    {
        pending,
        announced,
        failed
    };

    const std::string requestedName;
    std::atomic<std::int32_t> lastFailure { 0 };
    std::atomic<bool> tryingForms { false }; // a refusal now is answered by the loop of forms
    int renames = 0;
    std::mutex outcomeMutex;
    std::condition_variable outcomeChanged;
    Outcome outcome = Outcome::pending;
    mutable std::mutex nameMutex;
    std::string announcedName;
    std::uint16_t announcedPort = 0;
    std::string serviceType;

    // The announcement again after a lost daemon, on a thread of its own: the loss is reported
    // inside the library's reply, where the old service cannot be ended.
    std::mutex againMutex;
    std::condition_variable againChanged;
    bool againDue = false;
    bool renameDue = false;
    bool stopping = false;
    std::thread againThread;

    std::unique_ptr<Bonjour::Service> service; // last: withdrawn before the rest goes
};
} // namespace Corvane
