#include "rpcz/rpc_channel_impl.h"

#include "rpcz/blocking_call.h"
#include "rpcz/closure.h"
#include "rpcz/invalid_message_error.h"
#include "rpcz/message_iterator.h"
#include "rpcz/rpc.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/wire_format_lite.h>
#include <zmq.hpp>

#include <climits>
#include <vector>

namespace rpcz
{
namespace
{
/** The serialized rpc_request_header with `service` (field 3) and `method` (field 4), written
    straight into its frame. */
zmq::message_t make_request_header (const std::string& service, const std::string& method)
{
    using google::protobuf::internal::WireFormatLite;
    using google::protobuf::io::CodedOutputStream;
    auto field_size = [] (const std::string& text)
    { return text.empty() ? 0 : 1 + CodedOutputStream::VarintSize32 (static_cast<std::uint32_t> (text.size())) + text.size(); };

    zmq::message_t frame (field_size (service) + field_size (method));
    auto* out = frame.data<std::uint8_t>();
    if (! service.empty())
        out = WireFormatLite::WriteStringToArray (rpc_request_header::kServiceFieldNumber, service, out);
    if (! method.empty())
        WireFormatLite::WriteStringToArray (rpc_request_header::kMethodFieldNumber, method, out);
    return frame;
}
} // namespace

rpc_channel_impl::rpc_channel_impl (const connection& connection)
    : connection_ (connection), manager_lifetime_ (connection.get_manager()->lifetime_token())
{
}

rpc_channel_impl::~rpc_channel_impl()
{
    if (! manager_lifetime_.expired())
        connection_.get_manager()->disconnect (connection_.get_index());
}

void rpc_channel_impl::call_method (const std::string& service_name, const google::protobuf::MethodDescriptor* method,
                                    const google::protobuf::Message& request, google::protobuf::Message* response,
                                    rpc* call, closure* done)
{
    GOOGLE_CHECK_EQ (call->get_status(), status::INACTIVE);
    zmq::message_t payload = serialize_request (request);
    send_call (service_name, method->name(), payload, rpc_response_context { call, response, nullptr, done });
}

void rpc_channel_impl::call_method_blocking (const std::string& service_name, const google::protobuf::MethodDescriptor* method,
                                             const google::protobuf::Message& request, google::protobuf::Message* response,
                                             rpc* call)
{
    GOOGLE_CHECK_EQ (call->get_status(), status::INACTIVE);
    zmq::message_t payload = serialize_request (request);
    std::vector<zmq::message_t> frames = request_frames (service_name, method->name(), payload);
    call->set_status (status::ACTIVE);
    blocking_call waiter;
    connection_.send_blocking_request (frames, call->get_deadline_ms(), waiter);
    message_iterator iter (waiter.frames);
    handle_client_response (rpc_response_context { call, response, nullptr, nullptr }, waiter.code, iter);
}

zmq::message_t rpc_channel_impl::serialize_request (const google::protobuf::Message& request)
{
    const std::size_t size = request.ByteSizeLong();
    if (size > INT_MAX || ! request.IsInitialized())
        throw invalid_message_error ("Request serialization failed.");
    zmq::message_t payload (size);
    request.SerializeWithCachedSizesToArray (payload.data<std::uint8_t>());
    return payload;
}

std::vector<zmq::message_t> rpc_channel_impl::request_frames (const std::string& service_name, const std::string& method_name,
                                                              zmq::message_t& payload)
{
    std::vector<zmq::message_t> frames;
    frames.reserve (2);
    frames.push_back (make_request_header (service_name, method_name));
    frames.push_back (std::move (payload));
    return frames;
}

void rpc_channel_impl::call_method0 (const std::string& service_name, const std::string& method_name,
                                     const std::string& request, std::string* response, rpc* call, closure* done)
{
    GOOGLE_CHECK_EQ (call->get_status(), status::INACTIVE);
    zmq::message_t payload (request.data(), request.size());
    send_call (service_name, method_name, payload, rpc_response_context { call, nullptr, response, done });
}

void rpc_channel_impl::send_call (const std::string& service_name, const std::string& method_name,
                                  zmq::message_t& payload, const rpc_response_context& context)
{
    std::vector<zmq::message_t> frames = request_frames (service_name, method_name, payload);
    context.call->set_status (status::ACTIVE);
    connection_.send_request (frames, context.call->get_deadline_ms(),
                              [context] (connection_manager_status code, message_iterator& iter)
                              { handle_client_response (context, code, iter); });
}

void rpc_channel_impl::handle_client_response (const rpc_response_context& context, connection_manager_status code,
                                               message_iterator& iter)
{
    rpc* call = context.call;
    switch (code)
    {
        case connection_manager::DONE:
        {
            if (! iter.has_more())
            {
                call->set_failed (application_error::INVALID_MESSAGE, "");
                break;
            }
            const zmq::message_t& header_frame = iter.next();
            rpc_response_header header;
            // A successful response has a zero-length header: nothing to parse.
            if (header_frame.size() != 0 && ! header.ParseFromArray (header_frame.data(), static_cast<int> (header_frame.size())))
            {
                call->set_failed (application_error::INVALID_MESSAGE, "");
                break;
            }
            if (header.status() != status::OK)
            {
                call->set_failed (header.application_error(), header.error());
                break;
            }
            // A success without its payload frame fails as an invalid message.
            if (! iter.has_more())
            {
                call->set_failed (application_error::INVALID_MESSAGE, "");
                break;
            }
            const zmq::message_t& payload = iter.next();
            if (context.response != nullptr)
            {
                if (payload.size() > INT_MAX
                    || ! context.response->ParseFromArray (payload.data(), static_cast<int> (payload.size())))
                {
                    call->set_failed (application_error::INVALID_MESSAGE, "");
                    break;
                }
            }
            else if (context.response_bytes != nullptr)
                context.response_bytes->assign (static_cast<const char*> (payload.data()), payload.size());
            call->set_status (status::OK);
            break;
        }
        case connection_manager::DEADLINE_EXCEEDED:
            call->set_status (status::DEADLINE_EXCEEDED);
            break;
        default:
            GOOGLE_CHECK (false) << "Unexpected status: " << static_cast<int> (code);
    }
    call->sync_event_.signal();
    if (context.done != nullptr)
        context.done->run();
}
} // namespace rpcz
