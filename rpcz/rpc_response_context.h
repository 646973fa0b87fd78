#pragma once

#include <string>

namespace google::protobuf
{
class Message;
}

namespace rpcz
{
class closure;
class rpc;

/** Where the completion of one call goes: bound into the call's response handler. */
struct rpc_response_context
{
    rpc* call = nullptr;                             ///< the call's state, made final on completion
    google::protobuf::Message* response = nullptr;   ///< parsed from the payload, or null
    std::string* response_bytes = nullptr;           ///< receives the payload bytes, or null
    closure* done = nullptr;                         ///< run after the event is signalled, or null
};
} // namespace rpcz
