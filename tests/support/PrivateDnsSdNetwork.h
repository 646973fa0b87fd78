#pragma once

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace CorvaneTest
{
/** A DNS-SD daemon of the test's own: a network namespace whose only interface is its loopback,
    and a mount namespace with a private /run/dbus and /run/avahi-daemon, holding a system D-Bus
    and an avahi-daemon limited to that loopback. Programs started inside publish, browse and
    resolve ".local" names through it alone, so a test may stop and start the daemon without
    touching the machine's, and nothing it announces is seen outside. Needs root, `unshare` and
    `nsenter`. */
class PrivateDnsSdNetwork
{
public:
    /** Makes the namespaces and starts the bus and the daemon. */
    PrivateDnsSdNetwork();

    /** Stops the daemon, the bus and the namespaces' holder. */
    ~PrivateDnsSdNetwork();

    PrivateDnsSdNetwork (const PrivateDnsSdNetwork&) = delete;
    PrivateDnsSdNetwork& operator= (const PrivateDnsSdNetwork&) = delete;

    /** Why the network cannot be used, or empty when it runs. */
    const std::string& whyUnavailable() const noexcept { return reason; }

    /** Starts program inside the namespaces, with environment ("NAME=value" each) on top of this
        process's own. The process id is the program's. */
    std::unique_ptr<InstrumentProcess> start (const std::string& program, const std::vector<std::string>& arguments,
                                              const std::vector<std::string>& environment = {}, bool readOutput = true);

    /** Starts the daemon and waits until it has started up; false when it did not. */
    bool startDaemon();

    /** Stops the daemon as its service manager does (SIGTERM) and waits for its end. */
    bool stopDaemon();

    /** Whether the daemon runs. */
    bool isDaemonRunning();

    /** What the daemon wrote in its runs so far. */
    std::string getDaemonOutput();

private:
    std::vector<std::string> inside (const std::string& program, const std::vector<std::string>& arguments) const;

    TemporaryFolder folder;
    std::unique_ptr<InstrumentProcess> holder;
    std::unique_ptr<InstrumentProcess> bus;
    std::unique_ptr<InstrumentProcess> daemon;
    std::string earlierDaemonOutput;
    std::string reason;
};
} // namespace CorvaneTest
