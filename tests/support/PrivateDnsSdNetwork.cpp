#include "PrivateDnsSdNetwork.h"

#include "WaitFor.h"

#include <csignal>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace CorvaneTest
{
namespace
{
using namespace std::chrono_literals;

constexpr const char* unshareProgram = "/usr/bin/unshare";
constexpr const char* nsenterProgram = "/usr/bin/nsenter";
constexpr const char* busProgram = "/usr/bin/dbus-daemon";
constexpr const char* daemonProgram = "/usr/sbin/avahi-daemon";

// The loopback-only daemon of scripts/avahi-loopback, without the D-Bus name of the machine's.
constexpr const char* daemonConfiguration = R"([server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000

[wide-area]
enable-wide-area=no

[publish]
publish-addresses=yes
publish-hinfo=no
publish-workstation=no
publish-domain=no
publish-aaaa-on-ipv4=no
publish-a-on-ipv6=no

[reflector]
enable-reflector=no

[rlimits]
)";

// Runs in the new namespaces: the loopback up, the daemons' run folders private, then it waits.
constexpr const char* holderScript = "ip link set lo up && ip link set lo multicast on"
                                     " && mkdir -p /run/dbus /run/avahi-daemon"
                                     " && mount -t tmpfs tmpfs /run/dbus && mount -t tmpfs tmpfs /run/avahi-daemon"
                                     " && echo namespaces-ready && exec sleep 86400";
} // namespace

PrivateDnsSdNetwork::PrivateDnsSdNetwork()
{
    if (::geteuid() != 0)
    {
        reason = "a private DNS-SD network needs root for its namespaces";
        return;
    }
    for (const auto* program : { unshareProgram, nsenterProgram, busProgram, daemonProgram })
    {
        if (::access (program, X_OK) != 0)
        {
            reason = std::string ("a private DNS-SD network needs ") + program;
            return;
        }
    }

    holder = std::make_unique<InstrumentProcess> (
        unshareProgram, std::vector<std::string> { "--net", "--mount", "--propagation", "private", "/bin/sh", "-c", holderScript });
    if (! holder->waitForText ("namespaces-ready", eventDeadline))
    {
        reason = "the namespaces could not be made: " + holder->getOutput();
        return;
    }

    std::ofstream (folder.path() / "avahi-daemon.conf") << daemonConfiguration;

    bus = std::make_unique<InstrumentProcess> (nsenterProgram, inside (busProgram, { "--system", "--nofork", "--nopidfile" }));
    const auto socket = "/proc/" + std::to_string (holder->getPid()) + "/root/run/dbus/system_bus_socket";
    if (! waitFor ([&] { return std::filesystem::exists (socket) || bus->waitForExit (0ms).has_value(); }) || ! std::filesystem::exists (socket))
    {
        reason = "the private D-Bus did not start: " + bus->getOutput();
        return;
    }

    if (! startDaemon())
        reason = "the private DNS-SD daemon did not start: " + getDaemonOutput();
}

PrivateDnsSdNetwork::~PrivateDnsSdNetwork()
{
    stopDaemon();
    for (auto* process : { &bus, &holder })
    {
        if (*process == nullptr)
            continue;
        (*process)->signal (SIGTERM);
        (*process)->waitForExit (eventDeadline);
        process->reset();
    }
}

std::vector<std::string> PrivateDnsSdNetwork::inside (const std::string& program, const std::vector<std::string>& arguments) const
{
    const auto namespaces = "/proc/" + std::to_string (holder->getPid()) + "/ns/";
    std::vector<std::string> all { "--net=" + namespaces + "net", "--mount=" + namespaces + "mnt", "--", program };
    all.insert (all.end(), arguments.begin(), arguments.end());
    return all;
}

std::unique_ptr<InstrumentProcess> PrivateDnsSdNetwork::start (const std::string& program, const std::vector<std::string>& arguments,
                                                               const std::vector<std::string>& environment, bool readOutput)
{
    return std::make_unique<InstrumentProcess> (nsenterProgram, inside (program, arguments), environment, readOutput);
}

bool PrivateDnsSdNetwork::startDaemon()
{
    if (holder == nullptr || bus == nullptr)
        return false;
    if (isDaemonRunning())
        return true;
    if (daemon != nullptr)
        earlierDaemonOutput += daemon->getOutput();

    const auto configuration = (folder.path() / "avahi-daemon.conf").string();
    daemon = start (daemonProgram, { "--no-chroot", "--no-rlimits", "--no-proc-title", "-f", configuration });
    return daemon->waitForText ("Server startup complete", eventDeadline);
}

bool PrivateDnsSdNetwork::stopDaemon()
{
    if (! isDaemonRunning())
        return true;
    daemon->signal (SIGTERM);
    return daemon->waitForExit (eventDeadline).has_value();
}

bool PrivateDnsSdNetwork::isDaemonRunning()
{
    return daemon != nullptr && ! daemon->waitForExit (0ms).has_value();
}

std::string PrivateDnsSdNetwork::getDaemonOutput()
{
    return earlierDaemonOutput + (daemon != nullptr ? daemon->getOutput() : std::string());
}
} // namespace CorvaneTest
