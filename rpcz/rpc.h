#pragma once

#include "rpcz/status.h"
#include "rpcz/sync_event.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace rpcz
{
/** The state of one call on the calling side: its status, its application error and its
    deadline, and the event a caller waits on. One per call; it cannot be reused. */
class rpc
{
public:
    rpc() = default;
    rpc (const rpc&) = delete;
    rpc& operator= (const rpc&) = delete;

    /** True once the call has completed with status OK. */
    bool ok() const noexcept { return get_status() == status::OK; }

    /** INACTIVE before sending, ACTIVE while pending, then OK, APPLICATION_ERROR or DEADLINE_EXCEEDED. */
    status_code get_status() const noexcept { return static_cast<status_code> (status_.load (std::memory_order_acquire)); }

    /** The text of an application error; empty otherwise. */
    const std::string& get_error_message() const noexcept { return error_message_; }

    /** The code of an application error; 0 otherwise. */
    int get_application_error_code() const noexcept { return application_error_; }

    /** Milliseconds from the hand-over of the request; -1 means no deadline. */
    std::int64_t get_deadline_ms() const noexcept { return deadline_ms_; }

    /** Sets the deadline; call before sending. */
    void set_deadline_ms (std::int64_t deadline_ms) noexcept { deadline_ms_ = deadline_ms; }

    /** Stores a status. */
    void set_status (status_code status) noexcept { status_.store (status, std::memory_order_release); }

    /** Fails the call with APPLICATION_ERROR, this code and this text. */
    void set_failed (int application_error, const std::string& error_message);

    /** Blocks until the call is complete; no time limit of its own. The call must have been sent. */
    void wait();

    /** "status: " + the status name, then "(code)" for an application error, then ": " + the text. */
    std::string to_string() const;

private:
    friend class rpc_channel_impl;

    std::atomic<int> status_ { status::INACTIVE };
    std::string error_message_;
    int application_error_ = 0;
    std::int64_t deadline_ms_ = -1;
    sync_event sync_event_;
};
} // namespace rpcz
