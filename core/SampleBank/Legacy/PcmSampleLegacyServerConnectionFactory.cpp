/*
 * Hands Poco's TCP server a new connection object tied to the one service, which Poco deletes
 * after running it.
 */
#include "SampleBank/Legacy/PcmSampleLegacyServerConnectionFactory.h"

#include "SampleBank/Legacy/PcmSampleLegacyServerConnection.h"

namespace Corvane
{
Poco::Net::TCPServerConnection* PcmSampleLegacyServerConnectionFactory::createConnection (const Poco::Net::StreamSocket& socket)
{
    return new PcmSampleLegacyServerConnection (socket, owner);
}
} // namespace Corvane
