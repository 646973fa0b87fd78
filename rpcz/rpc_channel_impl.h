#pragma once

#include "rpcz/connection.h"
#include "rpcz/rpc_channel.h"
#include "rpcz/rpc_response_context.h"

#include <memory>
#include <vector>

namespace zmq
{
class message_t;
}

namespace rpcz
{
/** A channel over one connection of a connection manager: builds the request frames of each call
    and completes the call when the broker hands over the response or the expiry of its deadline.
    Deleting the channel closes its connection socket; calls still pending on it then end with
    DEADLINE_EXCEEDED. The channel must be deleted before its application. */
class rpc_channel_impl : public rpc_channel
{
public:
    /** A channel that sends every call over `connection`. */
    explicit rpc_channel_impl (const connection& connection);

    ~rpc_channel_impl() override;

    void call_method (const std::string& service_name, const google::protobuf::MethodDescriptor* method,
                      const google::protobuf::Message& request, google::protobuf::Message* response, rpc* call,
                      closure* done) override;

    void call_method0 (const std::string& service_name, const std::string& method_name, const std::string& request,
                       std::string* response, rpc* call, closure* done) override;

    /** Completes the call on the calling thread: the response frames come straight from the
        broker, without a worker in between. */
    void call_method_blocking (const std::string& service_name, const google::protobuf::MethodDescriptor* method,
                               const google::protobuf::Message& request, google::protobuf::Message* response,
                               rpc* call) override;

    /** Completes a call: parses the response into the context's targets, sets the final status,
        signals the call's event and runs `done`. Does not use the channel, so a completion that
        comes after the channel's deletion is safe. */
    static void handle_client_response (const rpc_response_context& context, connection_manager_status code,
                                        message_iterator& iter);

private:
    /** The header and payload frames of a call; raises invalid_message_error. */
    static std::vector<zmq::message_t> request_frames (const std::string& service_name, const std::string& method_name,
                                                       zmq::message_t& payload);

    static zmq::message_t serialize_request (const google::protobuf::Message& request);

    void send_call (const std::string& service_name, const std::string& method_name, zmq::message_t& payload,
                    const rpc_response_context& context);

    connection connection_;
    std::weak_ptr<void> manager_lifetime_;
};
} // namespace rpcz
