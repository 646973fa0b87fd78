#include "Server/ClientServiceImpl.h"

#include "API/Message/ServerMessages.pb.h"
#include "Server/Server.h"

namespace Corvane
{
ClientServiceImpl::ClientServiceImpl (Server& s)
    : server (s)
{
}

void ClientServiceImpl::IdentifyServer (const ZubiProtocolMessage::ClientIdentifyServerRequest&,
                                        rpcz::reply<ZubiProtocolMessage::ClientIdentifyServerResponse> reply)
{
    ZubiProtocolMessage::ClientIdentifyServerResponse response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    response.set_api_name (server.getApiName());
    response.set_api_version (server.getApiVersion());
    response.set_product_name (server.getProductName());
    response.set_product_name_code (server.getProductNameCode());
    response.set_product_version (server.getProductVersion());
    // No hardware identifier exists on this platform: the unique system id stays empty.
    response.set_system_architecture (server.getSystemArchitecture());
    reply.send (response);
}

void ClientServiceImpl::Add (const ZubiProtocolMessage::ClientAddRequest& request, rpcz::reply<ZubiProtocolMessage::ClientAddResponse> reply)
{
    ZubiProtocolMessage::ClientAddResponse response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    std::string reason;
    const auto clientId = server.addClient (request.client_name(), request.client_version(), reason);
    response.set_client_id (clientId & 0xFFFF);
    response.set_rejection_reason (reason);
    response.set_synth_is_unavailable (server.isSynthUnavailable());
    reply.send (response);
}

void ClientServiceImpl::Remove (const ZubiProtocolMessage::ClientRemoveRequest& request, rpcz::reply<ZubiProtocolMessage::ClientRemoveResponse> reply)
{
    ZubiProtocolMessage::ClientRemoveResponse response;
    const bool removed = server.removeClient (request.client_id());
    response.set_result (removed ? ZubiProtocolMessage::RESULT_OK : ZubiProtocolMessage::RESULT_WRONG_PARAMETER);
    reply.send (response);
}

void ClientServiceImpl::SetDateTime (const ZubiProtocolMessage::SetDateTimeRequest&, rpcz::reply<ZubiProtocolMessage::SetDateTimeResponse> reply)
{
    ZubiProtocolMessage::SetDateTimeResponse response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    reply.send (response);
}

void ClientServiceImpl::Quit (const ZubiProtocolMessage::ServerQuitRequest&, rpcz::reply<ZubiProtocolMessage::ServerQuitResponse> reply)
{
    server.quit();
    ZubiProtocolMessage::ServerQuitResponse response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    reply.send (response);
}

void ClientServiceImpl::Checkpoint (const ZubiProtocolMessage::CheckpointRequest&, rpcz::reply<ZubiProtocolMessage::CheckpointResponse> reply)
{
    if (server.isStopping())
    {
        ZubiProtocolMessage::CheckpointResponse response;
        response.set_result (ZubiProtocolMessage::RESULT_GENERIC_FAILURE);
        reply.send (response);
        return;
    }
    const auto checkpointId = checkpointCounter.fetch_add (1);

    ZubiProtocolMessage::ServerPublishMessage notice;
    notice.set_object_id (1);
    notice.mutable_checkpoint()->set_checkpoint_id (checkpointId);
    server.publish (notice);

    ZubiProtocolMessage::CheckpointResponse response;
    response.set_result (ZubiProtocolMessage::RESULT_OK);
    response.set_checkpoint_id (checkpointId);
    reply.send (response);
}
} // namespace Corvane
