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

    /** Waits for the client's first bytes outside the session, then runs the session loop within
        the service's deadlines; the socket closes when it returns. A connection the service has
        no place for returns at once. */
    void run() override;

private:
    PcmSampleLegacyServer& owner;
};
} // namespace Corvane
