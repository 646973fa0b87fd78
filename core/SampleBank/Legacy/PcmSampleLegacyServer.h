#pragma once

#include "SampleBank/Legacy/LegacyTransferSession.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Poco::Net
{
class TCPServer;
}

namespace Corvane
{
class LegacyTransferHost;

/** The legacy sample-transfer service: a TCP server whose connections run the one session state
    in turn. The protocol carries no credentials, so the owner binds it where its other services
    listen. */
class PcmSampleLegacyServer
{
public:
    /** The port the object server opens the service on. */
    static constexpr std::int32_t defaultPort = 9876;
    /** Receive and send timeout of a connection, in seconds. */
    static constexpr int timeoutSeconds = 10;

    /** A closed service over the host. */
    explicit PcmSampleLegacyServer (LegacyTransferHost& host);
    /** Closes the service; an allocated bank that was not saved is removed. */
    virtual ~PcmSampleLegacyServer();

    PcmSampleLegacyServer (const PcmSampleLegacyServer&) = delete;
    PcmSampleLegacyServer& operator= (const PcmSampleLegacyServer&) = delete;

    /** Listens on the address and port (0: a free port), replacing an earlier server; false when
        the socket cannot be bound. */
    bool open (std::int32_t port, const std::string& address = "127.0.0.1");
    /** Stops listening. */
    void close();
    /** The bound port; 0 when closed. */
    std::int32_t getPort() const noexcept { return boundPort; }

    /** The session state the connections share. */
    LegacyTransferSession& getSession() noexcept { return session; }

private:
    LegacyTransferSession session;
    std::unique_ptr<Poco::Net::TCPServer> server;
    std::int32_t boundPort = 0;
};
} // namespace Corvane
