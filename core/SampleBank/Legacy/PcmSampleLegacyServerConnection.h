#pragma once

#include <Poco/Net/TCPServerConnection.h>

namespace Corvane
{
class PcmSampleLegacyServer;

/** One accepted connection of the legacy sample-transfer service: runs the session on its socket. */
class PcmSampleLegacyServerConnection : public Poco::Net::TCPServerConnection
{
public:
    /** A connection of the server over the socket. */
    PcmSampleLegacyServerConnection (const Poco::Net::StreamSocket& socket, PcmSampleLegacyServer& server);

    /** Sets the timeouts and runs the session loop; the socket closes when it returns. */
    void run() override;

private:
    PcmSampleLegacyServer& owner;
};
} // namespace Corvane
