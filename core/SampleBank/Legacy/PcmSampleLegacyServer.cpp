#include "SampleBank/Legacy/PcmSampleLegacyServer.h"

#include "SampleBank/Legacy/PcmSampleLegacyServerConnectionFactory.h"

#include <Poco/Exception.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/TCPServer.h>

namespace Corvane
{
PcmSampleLegacyServer::PcmSampleLegacyServer (LegacyTransferHost& host) : session (host) {}

PcmSampleLegacyServer::~PcmSampleLegacyServer() { close(); }

bool PcmSampleLegacyServer::open (std::int32_t port, const std::string& address)
{
    close();
    try
    {
        Poco::Net::ServerSocket socket (Poco::Net::SocketAddress (address, std::uint16_t (port)));
        boundPort = socket.address().port();
        server = std::make_unique<Poco::Net::TCPServer> (new PcmSampleLegacyServerConnectionFactory (*this), socket);
        server->start();
        return true;
    }
    catch (const Poco::Exception&)
    {
        server.reset();
        boundPort = 0;
        return false;
    }
}

void PcmSampleLegacyServer::close()
{
    if (server != nullptr)
    {
        server->stop();
        // A connection that was accepted still uses the session: let it end first.
        session.waitUntilIdle();
        server.reset();
    }
    boundPort = 0;
}
} // namespace Corvane
