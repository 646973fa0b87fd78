#pragma once

namespace ZubiProtocolMessage
{
class ServerPublishMessage;
}

namespace Corvane
{
/** Receives the server's notifications addressed to the object id it registered for with the
    client connection; called on the client's thread. */
class ServerMessageListener
{
public:
    /** Destroys the listener; it must have been unregistered first. */
    virtual ~ServerMessageListener() = default;

    /** One notification for the registered id. */
    virtual void handleServerMessage (const ZubiProtocolMessage::ServerPublishMessage& message) = 0;
};
} // namespace Corvane
