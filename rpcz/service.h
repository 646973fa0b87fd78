#pragma once

namespace google::protobuf
{
class Message;
class MethodDescriptor;
class ServiceDescriptor;
} // namespace google::protobuf

namespace rpcz
{
class server_channel;

/** The interface that rpcz::server dispatches to; every generated service base implements it. */
class service
{
public:
    virtual ~service() = default;

    /** The service's descriptor; its short name is the name the service is registered under. */
    virtual const google::protobuf::ServiceDescriptor* GetDescriptor() = 0;

    /** The default instance of the method's request type. */
    virtual const google::protobuf::Message& GetRequestPrototype (const google::protobuf::MethodDescriptor* method) const = 0;

    /** The default instance of the method's response type. */
    virtual const google::protobuf::Message& GetResponsePrototype (const google::protobuf::MethodDescriptor* method) const = 0;

    /** Runs the method on the request; the call is answered through `channel`, which passes to
        the method together with the duty to answer exactly once. */
    virtual void call_method (const google::protobuf::MethodDescriptor* method, const google::protobuf::Message& request,
                              server_channel* channel) = 0;
};
} // namespace rpcz
