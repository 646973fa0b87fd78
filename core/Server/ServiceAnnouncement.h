#pragma once

#include "API/DNSSD/Service.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace Corvane
{
/** The server's DNS-SD announcement. A daemon that finds the name taken by another program
    either renames the service by itself or refuses the name at once; on a refusal the next
    free form ("<name> #2", "#3", …) is announced instead, so that a second instrument is
    found all the same. Deleting the announcement withdraws it. */
class ServiceAnnouncement : private Bonjour::Service::Delegate
{
public:
    /** Announces `name` of `type` in the domain "local" on `port`. */
    ServiceAnnouncement (const std::string& type, const std::string& name, std::uint16_t port);
    ~ServiceAnnouncement() override;

    /** The name asked for. */
    const std::string& getRequestedName() const noexcept { return requestedName; }

    /** The name announced: the requested one or the renamed form taken instead. */
    const std::string& getAnnouncedName() const noexcept { return service->getName(); }

    /** How many other forms are tried after the requested name before giving up. */
    static constexpr int maximumRenames = 99;

private:
    void publishFailed (Bonjour::Service& failed, std::int32_t errorCode) override;

    const std::string requestedName;
    std::atomic<std::int32_t> lastFailure { 0 };
    std::unique_ptr<Bonjour::Service> service; // last: withdrawn before the rest goes
};
} // namespace Corvane
