#pragma once

#include "API/Message/ClientMessages.rpcz.h"

#include <atomic>
#include <cstdint>

namespace Corvane
{
class Server;

/** The instrument side of the client service: identification, admission and removal of
    clients, the date and time, the quit request and checkpoints. `Ping` keeps the generated
    answer (not implemented). */
class ClientServiceImpl : public ZubiProtocolMessage::ClientService
{
public:
    /** A service of this server, whose checkpoints count from 0. */
    explicit ClientServiceImpl (Server& server);

    /** Answers the API's and the product's identity. */
    void IdentifyServer (const ZubiProtocolMessage::ClientIdentifyServerRequest& request,
                         rpcz::reply<ZubiProtocolMessage::ClientIdentifyServerResponse> reply) override;

    /** Admits the client on the calling connection: its id, or 0 with the reason when refused. */
    void Add (const ZubiProtocolMessage::ClientAddRequest& request, rpcz::reply<ZubiProtocolMessage::ClientAddResponse> reply) override;

    /** Removes the client; RESULT_WRONG_PARAMETER for an id not admitted on this connection. */
    void Remove (const ZubiProtocolMessage::ClientRemoveRequest& request, rpcz::reply<ZubiProtocolMessage::ClientRemoveResponse> reply) override;

    /** Accepts the date and time; no clock of the instrument is set from it. */
    void SetDateTime (const ZubiProtocolMessage::SetDateTimeRequest& request, rpcz::reply<ZubiProtocolMessage::SetDateTimeResponse> reply) override;

    /** Passes the quit request to the server's listeners. */
    void Quit (const ZubiProtocolMessage::ServerQuitRequest& request, rpcz::reply<ZubiProtocolMessage::ServerQuitResponse> reply) override;

    /** Publishes the next checkpoint id, then answers it: a client that has seen the notification
        has seen everything published before. */
    void Checkpoint (const ZubiProtocolMessage::CheckpointRequest& request, rpcz::reply<ZubiProtocolMessage::CheckpointResponse> reply) override;

private:
    Server& server;
    std::atomic<std::uint32_t> checkpointCounter { 0 };
};
} // namespace Corvane
