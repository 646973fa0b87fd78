#pragma once

#include "rpcz/connection_manager.h"

#include <cstdint>
#include <vector>

namespace zmq
{
class message_t;
}

namespace rpcz
{
struct blocking_call;

/** The calling side's handle of one connected endpoint: a position in the broker's list of
    connection sockets. Copies refer to the same socket. */
class connection
{
public:
    /** A handle that refers to no socket. */
    connection() noexcept = default;

    /** A handle of the connection socket at `index` of `manager`. */
    connection (connection_manager* manager, std::uint64_t index) noexcept : manager_ (manager), index_ (index) {}

    /** Hands a request (header and payload frames) to the broker, which numbers it, sends it and
        later runs `handler` once on a worker with DONE or DEADLINE_EXCEEDED. `deadline_ms` counts
        from this moment; -1 means none. Returns at once. */
    void send_request (std::vector<zmq::message_t>& request, std::int64_t deadline_ms, response_handler handler) const;

    /** Sends a request and waits: returns once `call` holds the response frames or the expiry of
        the deadline, which the caller then completes on its own thread instead of on a worker. */
    void send_blocking_request (std::vector<zmq::message_t>& request, std::int64_t deadline_ms, blocking_call& call) const;

    /** The manager this connection belongs to. */
    connection_manager* get_manager() const noexcept { return manager_; }

    /** The position of the connection socket in the broker's list. */
    std::uint64_t get_index() const noexcept { return index_; }

private:
    connection_manager* manager_ = nullptr;
    std::uint64_t index_ = 0;
};
} // namespace rpcz
