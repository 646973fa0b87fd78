#pragma once

#include <cstddef>
#include <string>

namespace rpcz
{
class server_channel_impl;

/** A registered service as rpcz::server sees it: requests arrive as a method name and bytes. */
class rpc_service
{
public:
    virtual ~rpc_service() = default;

    /** Serves one request; `channel` passes to this call, which answers through it and deletes it. */
    virtual void dispatch_request (const std::string& method, const void* payload, std::size_t payload_length,
                                   server_channel_impl* channel) = 0;
};
} // namespace rpcz
