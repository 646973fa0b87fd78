#include "SampleBank/Legacy/PcmSampleLegacyServerConnection.h"

#include "SampleBank/Legacy/LegacyTransferChannel.h"
#include "SampleBank/Legacy/PcmSampleLegacyServer.h"

#include <Poco/Exception.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>

namespace Corvane
{
namespace
{
/** The session's view of a stream socket. */
class SocketChannel : public LegacyTransferChannel
{
public:
    explicit SocketChannel (Poco::Net::StreamSocket& stream) : socket (stream) {}

    int receive (void* buffer, int size) override
    {
        try
        {
            return socket.receiveBytes (buffer, size);
        }
        catch (const Poco::TimeoutException&)
        {
            throw Timeout();
        }
    }

    int send (const void* bytes, int size) override { return socket.sendBytes (bytes, size); }

private:
    Poco::Net::StreamSocket& socket;
};
} // namespace

PcmSampleLegacyServerConnection::PcmSampleLegacyServerConnection (const Poco::Net::StreamSocket& socket, PcmSampleLegacyServer& server)
    : Poco::Net::TCPServerConnection (socket), owner (server)
{
}

void PcmSampleLegacyServerConnection::run()
{
    try
    {
        const Poco::Timespan timeout (PcmSampleLegacyServer::timeoutSeconds, 0);
        socket().setReceiveTimeout (timeout);
        socket().setSendTimeout (timeout);
        SocketChannel channel (socket());
        owner.getSession().run (channel);
    }
    catch (...)
    {
        // A connection that fails takes nothing else down.
    }
}
} // namespace Corvane
