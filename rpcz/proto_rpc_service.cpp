#include "rpcz/proto_rpc_service.h"

#include "rpcz/server_channel_impl.h"
#include "rpcz/service.h"
#include "rpcz/status.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>

#include <climits>
#include <memory>

namespace rpcz
{
void proto_rpc_service::dispatch_request (const std::string& method_name, const void* payload,
                                          std::size_t payload_length, server_channel_impl* channel)
{
    std::unique_ptr<server_channel_impl> owned (channel);
    const google::protobuf::MethodDescriptor* method = service_->GetDescriptor()->FindMethodByName (method_name);
    if (method == nullptr)
    {
        owned->send_error (application_error::NO_SUCH_METHOD);
        return;
    }
    google::protobuf::Message* request = service_->GetRequestPrototype (method).New();
    GOOGLE_CHECK (request != nullptr) << "'service_->GetRequestPrototype(descriptor).New()' Must be non NULL";
    owned->set_request (request);
    if (payload_length > INT_MAX || ! request->ParseFromArray (payload, static_cast<int> (payload_length)))
    {
        owned->send_error (application_error::INVALID_MESSAGE);
        return;
    }
    service_->call_method (method, *request, owned.release());
}
} // namespace rpcz
