#include "rpcz/rpc_channel.h"

#include "rpcz/rpc.h"

namespace rpcz
{
void rpc_channel::call_method_blocking (const std::string& service_name, const google::protobuf::MethodDescriptor* method,
                                        const google::protobuf::Message& request, google::protobuf::Message* response,
                                        rpc* call)
{
    call_method (service_name, method, request, response, call, nullptr);
    call->wait();
}
} // namespace rpcz
