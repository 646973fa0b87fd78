#pragma once

#include "rpcz/client_connection.h"
#include "rpcz/server_channel.h"

#include <memory>

namespace zmq
{
class message_t;
}

namespace rpcz
{
/** The return path of one request: turns a response, response bytes or an error into the
    response frames and sends them back to the peer that asked. Owns the parsed request. */
class server_channel_impl : public server_channel
{
public:
    /** A channel answering the request that arrived with this return address. */
    explicit server_channel_impl (const client_connection& connection);

    /** Sends the response. A response too large to serialize is answered with INVALID_MESSAGE
        instead, and then raises invalid_message_error "Invalid response message". */
    void send (const google::protobuf::Message& response) override;

    void send_error (int application_error, const std::string& error_message = "") override;

    ~server_channel_impl() override;

    void send0 (const std::string& response) override;

    /** Takes the parsed request, which lives as long as the channel. */
    void set_request (google::protobuf::Message* request);

private:
    void send_generic_response (zmq::message_t& header, zmq::message_t& payload);

    client_connection connection_;
    std::unique_ptr<google::protobuf::Message> request_;
};
} // namespace rpcz
