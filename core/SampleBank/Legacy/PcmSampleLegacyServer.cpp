#include "SampleBank/Legacy/PcmSampleLegacyServer.h"

#include "SampleBank/Legacy/PcmSampleLegacyServerConnectionFactory.h"

#include <Poco/Exception.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Net/TCPServer.h>
#include <Poco/Net/TCPServerParams.h>
#include <Poco/ThreadPool.h>

#include <algorithm>

namespace Corvane
{
struct PcmSampleLegacyServer::Connection
{
    explicit Connection (const Poco::Net::StreamSocket& accepted) : socket (accepted) {}

    Poco::Net::StreamSocket socket;
    bool spoken = false;      // its first bytes arrived: it holds or waits for the session
    bool closedEarly = false; // it gave its place to a newer connection
};

namespace
{
// Wakes whatever waits on the socket (a receive returns 0, a send fails) without closing it
// under its user's feet.
void shutdownQuietly (Poco::Net::StreamSocket& socket)
{
    try
    {
        socket.shutdown();
    }
    catch (...)
    {
        // A peer that has gone already: nothing waits on it.
    }
}

std::chrono::microseconds toMicroseconds (std::chrono::milliseconds time) { return std::chrono::duration_cast<std::chrono::microseconds> (time); }
} // namespace

PcmSampleLegacyServer::PcmSampleLegacyServer (LegacyTransferHost& host) : PcmSampleLegacyServer (host, Limits()) {}

PcmSampleLegacyServer::PcmSampleLegacyServer (LegacyTransferHost& host, Limits serviceLimits) : session (host), limits (serviceLimits) {}

PcmSampleLegacyServer::~PcmSampleLegacyServer() { close(); }

bool PcmSampleLegacyServer::open (std::int32_t port, const std::string& address)
{
    close();
    openError.clear();
    try
    {
        Poco::Net::ServerSocket socket;
        // Address reuse lets a restart bind while old connections linger; port reuse would let a
        // second program listen on the same port and take some of this one's clients.
        socket.bind (Poco::Net::SocketAddress (address, std::uint16_t (port)), true, false);
        socket.listen();
        boundPort = socket.address().port();

        // The session, the waiting connections, and a few threads that close the ones beyond.
        const int threadCount = std::max (limits.maxWaiting, 0) + 4;
        threads = std::make_unique<Poco::ThreadPool> (1, threadCount);
        auto* params = new Poco::Net::TCPServerParams();
        params->setMaxThreads (threadCount);
        // A thread that looks for work just as the service stops waits this long before it sees so.
        params->setThreadIdleTime (Poco::Timespan (0, 250'000));
        server = std::make_unique<Poco::Net::TCPServer> (new PcmSampleLegacyServerConnectionFactory (*this), *threads, socket, params);
        server->start();
        return true;
    }
    catch (const Poco::Exception& error)
    {
        openError = error.displayText();
        server.reset();
        threads.reset();
        boundPort = 0;
        return false;
    }
}

void PcmSampleLegacyServer::close()
{
    if (server != nullptr)
    {
        // No connection is accepted or handed to a thread from here on.
        server->stop();
        {
            const std::lock_guard lock (connectionMutex);
            stopping = true;
            for (auto& connection : connections)
                shutdownQuietly (connection->socket);
        }
        // Every connection's thread has returned: none uses the session any more.
        threads->joinAll();
        server.reset();
        threads.reset();
        const std::lock_guard lock (connectionMutex);
        stopping = false;
    }
    boundPort = 0;
}

std::shared_ptr<PcmSampleLegacyServer::Connection> PcmSampleLegacyServer::admit (const Poco::Net::StreamSocket& socket)
{
    const std::lock_guard lock (connectionMutex);
    if (stopping)
        return nullptr;

    const auto open = std::count_if (connections.begin(), connections.end(), [] (const auto& c) { return ! c->closedEarly; });
    if (open > limits.maxWaiting)
    {
        const auto silent = std::find_if (connections.begin(), connections.end(), [] (const auto& c) { return ! c->spoken && ! c->closedEarly; });
        if (silent == connections.end())
            return nullptr;
        (*silent)->closedEarly = true;
        shutdownQuietly ((*silent)->socket);
    }

    auto connection = std::make_shared<Connection> (socket);
    connections.push_back (connection);
    return connection;
}

bool PcmSampleLegacyServer::waitForFirstBytes (Connection& connection)
{
    // Readable also means closed, by the peer or by a stop or an eviction here.
    const bool readable = connection.socket.poll (Poco::Timespan (toMicroseconds (limits.idle).count()), Poco::Net::Socket::SELECT_READ);
    const std::lock_guard lock (connectionMutex);
    if (! readable || connection.closedEarly || stopping)
        return false;
    connection.spoken = true;
    return true;
}

void PcmSampleLegacyServer::release (const std::shared_ptr<Connection>& connection, Poco::Net::StreamSocket& socket)
{
    const std::lock_guard lock (connectionMutex);
    if (connection != nullptr)
        connections.erase (std::remove (connections.begin(), connections.end(), connection), connections.end());
    // The accepting thread may still hold the last handle to it: closing here keeps the
    // descriptor's whole life on this thread, not on whichever thread lets go of it last.
    socket.close();
}
} // namespace Corvane
