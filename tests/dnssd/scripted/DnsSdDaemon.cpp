#include "DnsSdDaemon.h"

#include "API/DNSSD/DnsSdApi.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstdio>

namespace CorvaneTest
{
std::string whyDnsSdDaemonIsUnreachable()
{
    DNSServiceRef reference = nullptr;
    const auto result = DNSServiceBrowse (
        &reference, 0, 0, "_zubi-synth._tcp", "local.",
        [] (DNSServiceRef, DNSServiceFlags, uint32_t, DNSServiceErrorType, const char*, const char*, const char*, void*) {}, nullptr);
    if (result != Bonjour::noError || reference == nullptr)
        return "no DNS-SD daemon answers (error " + std::to_string (result)
               + "); scripts/test starts one on the loopback interface";

    const bool watchable = DNSServiceRefSockFD (reference) >= 0;
    DNSServiceRefDeallocate (reference);
    return watchable ? std::string() : "the DNS-SD library gives no socket to watch";
}

std::vector<std::string> browseDaemon (const std::string& arguments)
{
    std::vector<std::string> lines;
    auto* pipe = ::popen (("timeout -s KILL 10 avahi-browse " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return lines;
    char buffer[1024];
    while (std::fgets (buffer, sizeof (buffer), pipe) != nullptr)
    {
        std::string line (buffer);
        lines.push_back (line.substr (0, line.find_last_not_of ('\n') + 1));
    }
    ::pclose (pipe);
    return lines;
}

std::string resolveIpv4 (const std::string& hostName)
{
    addrinfo hints {};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo (hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
        return {};

    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop (AF_INET, &reinterpret_cast<sockaddr_in*> (found->ai_addr)->sin_addr, text, sizeof (text));
    ::freeaddrinfo (found);
    return text;
}
} // namespace CorvaneTest
