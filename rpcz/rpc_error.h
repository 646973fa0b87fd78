#pragma once

#include "rpcz/status.h"

#include <stdexcept>
#include <string>

namespace rpcz
{
class rpc;

/** Thrown by a blocking call that did not end with status OK; what() is the call's to_string(). */
class rpc_error : public std::runtime_error
{
public:
    /** A copy of the final state of `failed_call`. */
    explicit rpc_error (const rpc& failed_call);

    /** APPLICATION_ERROR, DEADLINE_EXCEEDED or whatever else ended the call. */
    status_code get_status() const noexcept { return status_; }

    /** The application error's text; empty for errors of the layer itself. */
    const std::string& get_error_message() const noexcept { return error_message_; }

    /** The application error's code; 0 when the status is not APPLICATION_ERROR. */
    int get_application_error_code() const noexcept { return application_error_; }

private:
    status_code status_;
    std::string error_message_;
    int application_error_;
};
} // namespace rpcz
