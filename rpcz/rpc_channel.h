#pragma once

#include <string>

namespace google::protobuf
{
class Message;
class MethodDescriptor;
} // namespace google::protobuf

namespace rpcz
{
class closure;
class rpc;

/** The interface through which client stubs send calls to one endpoint. */
class rpc_channel
{
public:
    /** Sends a call of `method` of the service registered as `service_name` and returns at once.
        On completion (on a worker thread) the response is parsed into `response`, the call's
        status is final, its event is signalled and then `done` runs when it is not null.
        `call`, `response` and `done` must stay alive until then. */
    virtual void call_method (const std::string& service_name, const google::protobuf::MethodDescriptor* method,
                              const google::protobuf::Message& request, google::protobuf::Message* response,
                              rpc* call, closure* done) = 0;

    /** The same with a pre-serialized request and a response kept as bytes. */
    virtual void call_method0 (const std::string& service_name, const std::string& method_name,
                               const std::string& request, std::string* response, rpc* call, closure* done) = 0;

    /** Sends a call and returns once it is complete: status final, response parsed. The default
        is call_method followed by wait; a channel may complete the call on the calling thread
        instead of on a worker. */
    virtual void call_method_blocking (const std::string& service_name, const google::protobuf::MethodDescriptor* method,
                                       const google::protobuf::Message& request, google::protobuf::Message* response,
                                       rpc* call);

    virtual ~rpc_channel() = default;
};
} // namespace rpcz
