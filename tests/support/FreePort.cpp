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
    address.sin_port = 0;
    socklen_t length = sizeof (address);
    std::int32_t port = 0;

    if (::bind (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) == 0
        && ::getsockname (fd, reinterpret_cast<sockaddr*> (&address), &length) == 0)
        port = ntohs (address.sin_port);

    ::close (fd);
    return port;
}

std::int32_t bindFreeLoopbackPort (const std::function<bool (std::int32_t)>& bind, int attempts)
{
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        const auto candidate = freeLoopbackPort();

        try
        {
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
