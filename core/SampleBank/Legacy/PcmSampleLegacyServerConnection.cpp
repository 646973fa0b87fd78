#include "SampleBank/Legacy/PcmSampleLegacyServerConnection.h"

#include "SampleBank/Legacy/LegacyTransferChannel.h"
#include "SampleBank/Legacy/PcmSampleLegacyServer.h"

#include <Poco/Exception.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

#include <sys/socket.h>

namespace Corvane
{
namespace
{
/** The session's view of a stream socket: every receive waits at most the idle time, none goes
    past the session's deadline, which starts at the first receive (when the connection has taken
    the session), and none reads once the service stops. */
class SocketChannel : public LegacyTransferChannel
{
public:
    SocketChannel (Poco::Net::StreamSocket& stream, const PcmSampleLegacyServer::Limits& serviceLimits, const std::atomic<bool>& serviceStopping)
        : socket (stream), limits (serviceLimits), stopping (serviceStopping)
    {
        socket.setSendTimeout (toTimespan (limits.idle));
    }

    int receive (void* buffer, int size) override
    {
        if (stopping)
            return 0;
        const auto now = Clock::now();
        if (deadline == Clock::time_point())
            deadline = now + limits.session;
        const auto wait = std::min<Clock::duration> (limits.idle, deadline - now);
        if (wait < std::chrono::milliseconds (1))
            throw Timeout();
        if (wait != currentWait)
        {
            socket.setReceiveTimeout (toTimespan (std::chrono::duration_cast<std::chrono::microseconds> (wait)));
            currentWait = wait;
        }
        try
        {
            return socket.receiveBytes (buffer, size);
        }
        catch (const Poco::TimeoutException&)
        {
            throw Timeout();
        }
    }

    // A peer (or a stop) that closed the socket makes the send fail, never signal the process.
    int send (const void* bytes, int size) override { return socket.sendBytes (bytes, size, MSG_NOSIGNAL); }

private:
    using Clock = std::chrono::steady_clock;

    static Poco::Timespan toTimespan (std::chrono::microseconds time) { return Poco::Timespan (time.count()); }

    Poco::Net::StreamSocket& socket;
    const PcmSampleLegacyServer::Limits& limits;
    const std::atomic<bool>& stopping;
    Clock::time_point deadline;
    Clock::duration currentWait {};
};
} // namespace

PcmSampleLegacyServerConnection::PcmSampleLegacyServerConnection (const Poco::Net::StreamSocket& socket, PcmSampleLegacyServer& server)
    : Poco::Net::TCPServerConnection (socket), owner (server)
{
}

void PcmSampleLegacyServerConnection::run()
{
    std::shared_ptr<PcmSampleLegacyServer::Connection> admitted;
    try
    {
        admitted = owner.admit (socket());
        if (admitted != nullptr && owner.waitForFirstBytes (*admitted))
        {
            SocketChannel channel (socket(), owner.getLimits(), owner.stopping);
            owner.getSession().run (channel);
        }
    }
    catch (...)
    {
        // A connection that fails takes nothing else down.
    }
    owner.release (admitted, socket());
}
} // namespace Corvane
