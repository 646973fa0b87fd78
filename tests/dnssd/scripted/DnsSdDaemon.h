#pragma once

#include <string>
#include <vector>

namespace CorvaneTest
{
/** Why the DNS-SD daemon cannot be used by the tests that publish or browse, or empty when it
    can: the system's DNS-SD library must be loaded and able to start a browse. */
std::string whyDnsSdDaemonIsUnreachable();

/** The lines `avahi-browse <arguments>` prints. A browse that should end after its first list
    now and then waits on for ever, so it is killed after a few seconds and gives what it printed. */
std::vector<std::string> browseDaemon (const std::string& arguments);

/** The first IPv4 address the system resolver gives for a host name, or empty. */
std::string resolveIpv4 (const std::string& hostName);
} // namespace CorvaneTest
