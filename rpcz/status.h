#pragma once

#include "rpcz/proto/rpcz.pb.h"

namespace rpcz
{
/** The state of a call, and the status of a response on the wire. */
using status_code = rpc_response_header::status_code;

/** Short names of the call states: status::OK, status::DEADLINE_EXCEEDED, ... */
namespace status
{
inline constexpr status_code OK = rpc_response_header::OK;
inline constexpr status_code INACTIVE = rpc_response_header::INACTIVE;
inline constexpr status_code ACTIVE = rpc_response_header::ACTIVE;
inline constexpr status_code CANCELLED = rpc_response_header::CANCELLED;
inline constexpr status_code APPLICATION_ERROR = rpc_response_header::APPLICATION_ERROR;
inline constexpr status_code DEADLINE_EXCEEDED = rpc_response_header::DEADLINE_EXCEEDED;
inline constexpr status_code TERMINATED = rpc_response_header::TERMINATED;
} // namespace status

/** The error codes the layer itself reports; any other code is a service's own. */
using application_error_code = rpc_response_header::application_error_code;

/** Short names of the layer's error codes: application_error::INVALID_HEADER, ... */
namespace application_error
{
inline constexpr application_error_code NO_ERROR = rpc_response_header::NO_ERROR;
inline constexpr application_error_code INVALID_HEADER = rpc_response_header::INVALID_HEADER;
inline constexpr application_error_code NO_SUCH_SERVICE = rpc_response_header::NO_SUCH_SERVICE;
inline constexpr application_error_code NO_SUCH_METHOD = rpc_response_header::NO_SUCH_METHOD;
inline constexpr application_error_code INVALID_MESSAGE = rpc_response_header::INVALID_MESSAGE;
inline constexpr application_error_code METHOD_NOT_IMPLEMENTED = rpc_response_header::METHOD_NOT_IMPLEMENTED;
} // namespace application_error
} // namespace rpcz
