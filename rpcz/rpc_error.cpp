#include "rpcz/rpc_error.h"

#include "rpcz/rpc.h"

namespace rpcz
{
rpc_error::rpc_error (const rpc& failed_call)
    : std::runtime_error (failed_call.to_string()), status_ (failed_call.get_status()),
      error_message_ (failed_call.get_error_message()), application_error_ (failed_call.get_application_error_code())
{
}
} // namespace rpcz
