#include "rpcz/server_channel_impl.h"

#include "rpcz/invalid_message_error.h"
#include "rpcz/status.h"

#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>
#include <zmq.hpp>

#include <climits>
#include <vector>

namespace rpcz
{
server_channel_impl::server_channel_impl (const client_connection& connection) : connection_ (connection) {}

server_channel_impl::~server_channel_impl() = default;

void server_channel_impl::set_request (google::protobuf::Message* request)
{
    request_.reset (request);
}

void server_channel_impl::send (const google::protobuf::Message& response)
{
    const std::size_t size = response.ByteSizeLong();
    if (size > INT_MAX || ! response.IsInitialized())
    {
        // The caller learns of the failure now instead of waiting for its deadline.
        send_error (application_error::INVALID_MESSAGE);
        throw invalid_message_error ("Invalid response message");
    }
    zmq::message_t payload (size);
    response.SerializeWithCachedSizesToArray (payload.data<std::uint8_t>());
    // Every field of a success header is at its default, so it is zero bytes long.
    zmq::message_t header;
    send_generic_response (header, payload);
}

void server_channel_impl::send_error (int application_error, const std::string& error_message)
{
    rpc_response_header generic_rpc_response;
    generic_rpc_response.set_status (status::APPLICATION_ERROR);
    generic_rpc_response.set_application_error (application_error);
    if (! error_message.empty())
        generic_rpc_response.set_error (error_message);
    const std::size_t msg_size = generic_rpc_response.ByteSizeLong();
    zmq::message_t header (msg_size);
    GOOGLE_CHECK (generic_rpc_response.SerializeToArray (header.data(), static_cast<int> (msg_size)));
    zmq::message_t payload;
    send_generic_response (header, payload);
}

void server_channel_impl::send0 (const std::string& response)
{
    zmq::message_t header;
    zmq::message_t payload (response.data(), response.size());
    send_generic_response (header, payload);
}

void server_channel_impl::send_generic_response (zmq::message_t& header, zmq::message_t& payload)
{
    std::vector<zmq::message_t> frames;
    frames.reserve (2);
    frames.push_back (std::move (header));
    frames.push_back (std::move (payload));
    connection_.reply (frames);
}
} // namespace rpcz
