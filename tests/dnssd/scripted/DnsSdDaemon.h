#pragma once

#include <string>

namespace CorvaneTest
{
/** Why the DNS-SD daemon cannot be used by the tests that publish or browse, or empty when it
    can: the system's DNS-SD library must be loaded and able to start a browse. */
std::string whyDnsSdDaemonIsUnreachable();

/** The first IPv4 address the system resolver gives for a host name, or empty. */
std::string resolveIpv4 (const std::string& hostName);
} // namespace CorvaneTest
