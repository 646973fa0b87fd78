#include "rpcz/rpc.h"

#include <google/protobuf/stubs/logging.h>

namespace rpcz
{
void rpc::set_failed (int application_error, const std::string& error_message)
{
    error_message_ = error_message;
    application_error_ = application_error;
    set_status (status::APPLICATION_ERROR);
}

void rpc::wait()
{
    const status_code status = get_status();
    GOOGLE_CHECK_NE (status, status::INACTIVE) << "Request must be sent before calling wait()";
    sync_event_.wait();
}

std::string rpc::to_string() const
{
    const status_code status = get_status();
    std::string text = "status: ";
    if (rpc_response_header::status_code_IsValid (status))
        text += rpc_response_header::status_code_Name (status);
    if (status == status::APPLICATION_ERROR)
        text += "(" + std::to_string (application_error_) + ")";
    if (! error_message_.empty())
        text += ": " + error_message_;
    return text;
}
} // namespace rpcz
