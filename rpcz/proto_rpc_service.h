#pragma once

#include "rpcz/rpc_service.h"

namespace rpcz
{
class service;

/** Adapts a generated service base to byte-level dispatch: finds the method by name, parses the
    request into the method's request type and calls the service. */
class proto_rpc_service : public rpc_service
{
public:
    /** An adapter of `service`, which its creator keeps alive. */
    explicit proto_rpc_service (service* service) noexcept : service_ (service) {}

    void dispatch_request (const std::string& method, const void* payload, std::size_t payload_length,
                           server_channel_impl* channel) override;

private:
    service* service_;
};
} // namespace rpcz
