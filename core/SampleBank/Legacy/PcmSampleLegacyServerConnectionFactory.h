#pragma once

#include <Poco/Net/TCPServerConnectionFactory.h>

namespace Corvane
{
class PcmSampleLegacyServer;

/** Makes a `PcmSampleLegacyServerConnection` of the server for each accepted socket. */
class PcmSampleLegacyServerConnectionFactory : public Poco::Net::TCPServerConnectionFactory
{
public:
    /** A factory for the server. */
    explicit PcmSampleLegacyServerConnectionFactory (PcmSampleLegacyServer& server) : owner (server) {}

    /** A new connection over the socket. */
    Poco::Net::TCPServerConnection* createConnection (const Poco::Net::StreamSocket& socket) override;

private:
    PcmSampleLegacyServer& owner;
};
} // namespace Corvane
