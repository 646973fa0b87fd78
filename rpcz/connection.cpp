/*
 * Passes requests to the manager with the connection's index; an empty request fails a fatal
 * check.
 */
#include "rpcz/connection.h"

#include "rpcz/clock.h"

#include <google/protobuf/stubs/logging.h>
#include <zmq.hpp>

namespace rpcz
{
void connection::send_request (std::vector<zmq::message_t>& request, std::int64_t deadline_ms, response_handler handler) const
{
    GOOGLE_CHECK (! request.empty());
    // The start time is read here, so time spent on the way to the broker counts against the
    // deadline.
    manager_->send_request (index_, request, deadline_ms, clock::now_ms(), std::move (handler));
}

void connection::send_blocking_request (std::vector<zmq::message_t>& request, std::int64_t deadline_ms,
                                        blocking_call& call) const
{
    GOOGLE_CHECK (! request.empty());
    manager_->send_blocking_request (index_, request, deadline_ms, clock::now_ms(), call);
}
} // namespace rpcz
