/*
 * Relays TCP connections between loopback ports on one background thread. `bind` holds a port
 * without listening on it; `open` then listens and starts the thread, which polls the wake pipe,
 * the listener and both sockets of each forwarded connection. The destructor sets `stopping`,
 * writes a byte to the pipe to end the wait, and joins the thread before it closes the listener
 * and the pipe, so the thread never polls a descriptor closed under it there. The connection pairs
 * belong to the thread alone and need no lock.
 */
#include "TcpRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace CorvaneTest
{
namespace
{
sockaddr_in loopback (std::int32_t port)
{
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (static_cast<std::uint16_t> (port));
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    return address;
}

/** Writes all of `size` bytes; false when the peer is gone. */
bool writeAll (int fd, const char* data, ssize_t size)
{
    // `send` may take only part of the bytes, so the loop moves on by what was written until
    // nothing is left.
    while (size > 0)
    {
        // With MSG_NOSIGNAL a peer that has closed gives an error here instead of a SIGPIPE, which
        // would end the whole test process.
        const auto written = ::send (fd, data, static_cast<std::size_t> (size), MSG_NOSIGNAL);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        data += written;
        size -= written;
    }

    return true;
}
} // namespace

TcpRelay::TcpRelay (std::int32_t targetPort) : target (targetPort)
{
    int fds[2];

    if (::pipe2 (fds, O_CLOEXEC) == 0)
    {
        wakeRead = fds[0];
        wakeWrite = fds[1];
    }
}

TcpRelay::~TcpRelay()
{
    stopping.store (true);

    if (wakeWrite >= 0)
    {
        const char byte = 0;
        static_cast<void> (::write (wakeWrite, &byte, 1));
    }

    if (forwarder.joinable())
        forwarder.join();

    if (listener >= 0)
        ::close (listener);

    ::close (wakeRead);
    ::close (wakeWrite);
}

bool TcpRelay::bind (std::int32_t newPort)
{
    if (listener >= 0)
        ::close (listener);

    port = 0;
    listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (listener < 0)
        return false;

    // Lets the port be taken again while closed connections of an earlier user of it still linger
    // in TIME_WAIT.
    const int on = 1;
    ::setsockopt (listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on));
    const auto address = loopback (newPort);

    if (::bind (listener, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0)
    {
        ::close (listener);
        listener = -1;
        return false;
    }

    port = newPort;
    return true;
}

void TcpRelay::open()
{
    if (listener < 0 || forwarder.joinable() || ::listen (listener, 16) != 0)
        return;

    forwarder = std::thread ([this] { run(); });
}

void TcpRelay::run()
{
    // Pairs of (accepted, upstream) descriptors; each side's bytes go to the other.
    std::vector<std::pair<int, int>> pairs;

    while (! stopping.load())
    {
        // The order is relied on below: entry 0 is the wake pipe, 1 the listener, and pair i has 2
        // + 2i and 3 + 2i, so the upstream side of pair 1 is entry 5.
        std::vector<pollfd> fds { { wakeRead, POLLIN, 0 }, { listener, POLLIN, 0 } };

        for (const auto& pair : pairs)
        {
            fds.push_back ({ pair.first, POLLIN, 0 });
            fds.push_back ({ pair.second, POLLIN, 0 });
        }

        // If the pipe could not be made, `wakeRead` is -1 and poll skips it; the 200 ms timeout
        // still brings the loop back to `stopping`.
        if (::poll (fds.data(), fds.size(), 200) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }

        if ((fds[0].revents & POLLIN) != 0)
            break;

        std::vector<std::pair<int, int>> kept;

        for (std::size_t i = 0; i < pairs.size(); ++i)
        {
            bool alive = true;

            for (int side = 0; side < 2 && alive; ++side)
            {
                const auto& item = fds[2 + 2 * i + static_cast<std::size_t> (side)];

                if ((item.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;

                char buffer[65536];
                const auto got = ::recv (item.fd, buffer, sizeof (buffer), 0);
                const int other = side == 0 ? pairs[i].second : pairs[i].first;
                // An end of stream (0 bytes) from either side ends the pair in both directions; an
                // interrupted read keeps it for the next poll.
                alive = (got < 0 && errno == EINTR) || (got > 0 && writeAll (other, buffer, got));
            }

            if (alive)
            {
                kept.push_back (pairs[i]);
            }
            else
            {
                ::close (pairs[i].first);
                ::close (pairs[i].second);
            }
        }

        pairs = std::move (kept);

        // New pairs join only after the forwarding loop, as `fds` has no entries for them in this
        // round.
        if ((fds[1].revents & POLLIN) != 0)
        {
            const int accepted = ::accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC);

            if (accepted >= 0)
            {
                const int upstream = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const auto address = loopback (target);

                if (upstream >= 0 && ::connect (upstream, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
                {
                    const int on = 1;
                    ::setsockopt (accepted, IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));
                    ::setsockopt (upstream, IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));
                    pairs.emplace_back (accepted, upstream);
                }
                else
                {
                    if (upstream >= 0)
                        ::close (upstream);
                    ::close (accepted);
                }
            }
        }
    }

    for (const auto& pair : pairs)
    {
        ::close (pair.first);
        ::close (pair.second);
    }
}
} // namespace CorvaneTest
