/*
 * Announces the server over DNS-SD and keeps the announcement up when its name is taken or the
 * daemon goes away. The constructor publishes at once and steps through the renamed forms while
 * each is refused before `publish` returns. Later results arrive through the delegate methods,
 * which must not end the service they are called from, so they only record the outcome and wake a
 * separate thread that replaces it. `outcomeMutex`, `nameMutex` and `againMutex` each guard their
 * own part of the state.
 */
#include "Server/ServiceAnnouncement.h"

#include "API/DNSSD/DnsSdApi.h"

#include <cstdio>
#include <utility>

namespace Corvane
{
namespace
{
constexpr std::chrono::milliseconds firstAgainDelay { 250 };
constexpr std::chrono::milliseconds longestAgainDelay { 8000 };

// Only these errors lead to another try under the same name; a failure that is neither one of them
// nor a name conflict is final.
bool isDaemonLoss (std::int32_t errorCode)
{
    return errorCode == Bonjour::unknownError || errorCode == Bonjour::serviceNotRunningError;
}
} // namespace

ServiceAnnouncement::ServiceAnnouncement (const std::string& type, const std::string& name, std::uint16_t port)
    : requestedName (name), announcedName (name), announcedPort (port), serviceType (type)
{
    announceFirstFreeForm();
}

std::string ServiceAnnouncement::getAnnouncedName() const
{
    const std::lock_guard lock (nameMutex);
    return announcedName;
}

void ServiceAnnouncement::announceFirstFreeForm()
{
    // While this is set, `publishFailed` leaves a name conflict to this loop instead of waking the
    // thread for it as well.
    tryingForms.store (true);
    for (;;)
    {
        // For the name "Synth", `renames` 0 gives "Synth", 1 gives "Synth #2" and 2 gives "Synth
        // #3".
        const auto candidate = renames == 0 ? requestedName : requestedName + " #" + std::to_string (renames + 1);
        // Cleared before each try, or the refusal of the previous form would be read as the
        // refusal of this one.
        lastFailure.store (Bonjour::noError);
        {
            const std::lock_guard lock (nameMutex);
            announcedName = candidate;
        }
        // Ended first: the assignment alone would create the new service while the old one still
        // exists.
        service.reset();
        service = std::make_unique<Bonjour::Service> ("local", serviceType, candidate, announcedPort);
        service->setDelegate (this);
        service->publish (0);
        // A refusal of a name taken on this machine comes back before `publish` returns.
        if (lastFailure.load() != Bonjour::nameConflictError || ! moveToNextForm())
            break;
    }
    tryingForms.store (false);
}

bool ServiceAnnouncement::moveToNextForm()
{
    // With 99 renames allowed, the last form tried is "#100".
    if (renames == maximumRenames)
    {
        std::fprintf (stderr, "DNS-SD: \"%s\" and its renamed forms are all taken; not announced\n", requestedName.c_str());
        const std::lock_guard lock (outcomeMutex);
        outcome = Outcome::failed;
        return false;
    }
    std::printf ("DNS-SD: the name \"%s\" is taken; trying \"%s #%d\"\n", getAnnouncedName().c_str(), requestedName.c_str(), renames + 2);
    std::fflush (stdout);
    ++renames;
    return true;
}

ServiceAnnouncement::~ServiceAnnouncement()
{
    {
        // Set under the mutex so that the thread cannot miss it between its check and its wait.
        // From here on `announceAgainSoon` starts no thread, so the join below is final.
        const std::lock_guard lock (againMutex);
        stopping = true;
    }
    againChanged.notify_all();
    if (againThread.joinable())
        againThread.join();
    // Done after the join, because the thread replaces `service` too.
    service.reset();
}

void ServiceAnnouncement::announceAgainUntilStopped()
{
    auto delay = firstAgainDelay;
    std::unique_lock lock (againMutex);
    while (! stopping)
    {
        againChanged.wait (lock, [this] { return againDue || stopping; });
        // A taken name goes at once; a lost daemon is given time to come back.
        if (stopping || (! renameDue && againChanged.wait_for (lock, delay, [this] { return stopping; })))
            break;
        // Both flags are cleared before the lock is released, so that a failure reported during
        // the new announcement is kept for the next round.
        againDue = false;
        const bool rename = std::exchange (renameDue, false);
        lock.unlock();

        // Ended outside the lock: its end waits for the reply thread, whose reports take the lock.
        if (rename && moveToNextForm())
            announceFirstFreeForm();
        else if (rename)
            service.reset();
        else
        {
            service.reset();
            service = std::make_unique<Bonjour::Service> ("local", serviceType, getAnnouncedName(), announcedPort);
            service->setDelegate (this);
            service->publish (0);
        }

        lock.lock();
        // A failure already reported by now doubles the wait: 250, 500, 1000 ms and so on up to
        // 8000. Otherwise the next loss starts again at 250 ms.
        delay = againDue ? std::min (delay * 2, longestAgainDelay) : firstAgainDelay;
    }
}

// A name conflict leaves `outcome` alone, so that `waitUntilAnnounced` goes on waiting while other
// forms are tried. Other errors set it to failed, even when another try follows; a later success
// sets it to announced.
void ServiceAnnouncement::publishFailed (Bonjour::Service& failed, std::int32_t errorCode)
{
    lastFailure.store (errorCode);
    if (errorCode == Bonjour::nameConflictError && tryingForms.load())
        return; // the loop of forms tries the next one
    if (errorCode == Bonjour::nameConflictError)
    {
        // Found taken after the daemon's probing: the next form goes out, from the thread that
        // announces again after a lost daemon.
        announceAgainSoon (true);
        return;
    }

    std::fprintf (stderr, "DNS-SD: the announcement of \"%s\" failed (error %d)\n", failed.getName().c_str(), errorCode);
    {
        const std::lock_guard lock (outcomeMutex);
        outcome = Outcome::failed;
        outcomeChanged.notify_all();
    }

    if (isDaemonLoss (errorCode))
        announceAgainSoon (false);
}

void ServiceAnnouncement::announceAgainSoon (bool underNextForm)
{
    const std::lock_guard lock (againMutex);
    if (stopping)
        return;
    againDue = true;
    // A due rename is not undone by a daemon loss reported after it.
    renameDue = renameDue || underNextForm;
    // Started at the first need and then kept for later ones.
    if (! againThread.joinable())
        againThread = std::thread ([this] { announceAgainUntilStopped(); });
    againChanged.notify_all();
}

void ServiceAnnouncement::published (Bonjour::Service&)
{
    const std::lock_guard lock (outcomeMutex);
    outcome = Outcome::announced;
    outcomeChanged.notify_all();
}

bool ServiceAnnouncement::waitUntilAnnounced (std::chrono::milliseconds timeout)
{
    // Returns at once when an outcome is already known. After a failure that is tried again, a
    // later call can still answer true.
    std::unique_lock lock (outcomeMutex);
    outcomeChanged.wait_for (lock, timeout, [this] { return outcome != Outcome::pending; });
    return outcome == Outcome::announced;
}
} // namespace Corvane
