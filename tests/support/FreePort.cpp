/*
 * Finds loopback TCP ports by binding a throwaway socket and closing it again, so a result is a
 * hint and not a reservation. The pair search and the bind loop both draw their candidates from
 * the single-port search and go on to another when one proves unusable. These searches report
 * failure as 0.
 */
#include "FreePort.h"

#include <exception>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace CorvaneTest
{
std::int32_t freeLoopbackPort()
{
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);

    if (fd < 0)
        return 0;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads the choice back into the same
    // structure.
    address.sin_port = 0;
    socklen_t length = sizeof (address);
    std::int32_t port = 0;

    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
        && ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) == 0)
        port = ntohs (address.sin_port);

    ::close (fd);
    return port;
}

bool canBindLoopbackPort (std::int32_t port)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // As a server binds: a connection of an earlier run still in TIME_WAIT does not stop it.
    const int on = 1;
    ::setsockopt (fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    address.sin_port = htons (static_cast<std::uint16_t> (port));
    const bool bound = ::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0;
    ::close (fd);
    return bound;
}

std::int32_t freeLoopbackPortPair()
{
    // 65535 is refused because its successor, 65536, would be cut to 0 in canBindLoopbackPort, and
    // a bind to port 0 succeeds on whatever port is free.
    for (int attempt = 0; attempt < 100; ++attempt)
        if (const auto port = freeLoopbackPort(); port > 0 && port < 65535 && canBindLoopbackPort (port + 1))
            return port;
    return 0;
}

std::int32_t bindFreeLoopbackPort (const std::function<bool (std::int32_t)>& bind, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const auto candidate = freeLoopbackPort();

        try
        {
            // A candidate out of range is not offered to `bind`, but still uses up an attempt.
            if (candidate > 0 && candidate < 65535 && bind (candidate))
                return candidate;
        }
        catch (const std::exception&)
        {
            // taken meanwhile: try another
        }
    }

    return 0;
}
} // namespace CorvaneTest
