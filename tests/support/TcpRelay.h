#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace CorvaneTest
{
/** Forwards TCP connections made to a port on 127.0.0.1 to another loopback port, byte for byte
    both ways. The port is held from `bind` on, but connections to it are refused until `open`:
    a connecting peer that retries (as ZeroMQ does) gets through only then, so a test decides the
    moment a connection is made. */
class TcpRelay
{
public:
    /** Forwards to 127.0.0.1:`targetPort`. */
    explicit TcpRelay (std::int32_t targetPort);
    /** Closes the port and every forwarded connection. */
    ~TcpRelay();

    /** Takes 127.0.0.1:`port` without listening (a port held before is let go); false when it
        is taken. */
    bool bind (std::int32_t port);
    /** Starts accepting and forwarding. */
    void open();
    /** The port `bind` took, or 0. */
    std::int32_t getPort() const noexcept { return port; }

private:
    void run();

    const std::int32_t target;
    std::int32_t port = 0;
    int listener = -1;
    int wakeRead = -1, wakeWrite = -1;
    std::atomic<bool> stopping { false };
    std::thread forwarder;
};
} // namespace CorvaneTest
