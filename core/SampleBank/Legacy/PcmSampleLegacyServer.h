#pragma once

#include "SampleBank/Legacy/LegacyTransferSession.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Poco
{
class ThreadPool;
}

namespace Poco::Net
{
class StreamSocket;
class TCPServer;
} // namespace Poco::Net

namespace Corvane
{
class LegacyTransferHost;

/** The legacy sample-transfer service: a TCP server whose connections run the one session state
    in turn. The protocol carries no credentials, so the owner binds it where its other services
    listen.

    One client holds the session at a time, so the service bounds what a client may hold: a
    connection that sends nothing for the idle time is closed, a session ends at its deadline,
    and only a few connections wait for the session. A connection waits outside the session
    until its first bytes arrive, so connections that never speak keep nobody out. */
class PcmSampleLegacyServer
{
public:
    /** The port the object server opens the service on. */
    static constexpr std::int32_t defaultPort = 9876;

    /** How long the service waits for its clients, and how many it lets wait. */
    struct Limits
    {
        /** A connection that sends nothing for this long is closed: between commands, within a
            payload, and before its first bytes. Also the time a reply may take to be sent. */
        std::chrono::milliseconds idle { 10'000 };
        /** A session ends this long after it took the session, whatever it is doing. */
        std::chrono::milliseconds session { 30 * 60'000 };
        /** Connections that may wait for the session besides the one it serves. When all places
            are taken, a new connection takes the place of the one that has waited longest
            without sending a byte, or is closed at once when every waiting one has spoken. */
        int maxWaiting = 8;
    };

    /** A closed service over the host with the default limits. */
    explicit PcmSampleLegacyServer (LegacyTransferHost& host);
    /** A closed service over the host with these limits. */
    PcmSampleLegacyServer (LegacyTransferHost& host, Limits limits);
    /** Closes the service; an allocated bank that was not saved is removed. */
    virtual ~PcmSampleLegacyServer();

    PcmSampleLegacyServer (const PcmSampleLegacyServer&) = delete;
    PcmSampleLegacyServer& operator= (const PcmSampleLegacyServer&) = delete;

    /** Listens on the address and port (0: a free port), replacing an earlier server; false, with
        the reason in `getOpenError`, when the socket cannot be bound. The port is bound without
        port reuse, so a port another program listens on is refused. */
    bool open (std::int32_t port, const std::string& address = "127.0.0.1");
    /** Stops listening, closes every connection (the one in the session too) and returns once
        none runs any more. */
    void close();
    /** The bound port; 0 when closed. */
    std::int32_t getPort() const noexcept { return boundPort; }
    /** Why the last `open` failed; empty after one that succeeded. */
    const std::string& getOpenError() const noexcept { return openError; }

    /** The session state the connections share. */
    LegacyTransferSession& getSession() noexcept { return session; }
    /** The deadlines and the cap the service keeps. */
    const Limits& getLimits() const noexcept { return limits; }

private:
    friend class PcmSampleLegacyServerConnection;
    struct Connection;

    /** Registers an accepted connection; null (the connection is to close at once) while the
        service stops or when every waiting place is taken by a connection that has spoken. */
    std::shared_ptr<Connection> admit (const Poco::Net::StreamSocket& socket);
    /** Waits up to the idle time for the connection's first bytes; false when none came, or it
        was closed meanwhile to make room or for a stop. */
    bool waitForFirstBytes (Connection& connection);
    /** Forgets a connection that ends (null: one never admitted) and closes its socket on the
        connection's own thread, under the mutex the stop and the evictions shut sockets down with. */
    void release (const std::shared_ptr<Connection>& connection, Poco::Net::StreamSocket& socket);

    LegacyTransferSession session;
    const Limits limits;
    std::unique_ptr<Poco::ThreadPool> threads;
    std::unique_ptr<Poco::Net::TCPServer> server;
    std::int32_t boundPort = 0;
    std::string openError;

    std::mutex connectionMutex;
    std::vector<std::shared_ptr<Connection>> connections; // in order of arrival
    // Set under the mutex; read without it by the session's receives, so that a connection that
    // takes the session during a stop serves nothing.
    std::atomic<bool> stopping { false };
};
} // namespace Corvane
