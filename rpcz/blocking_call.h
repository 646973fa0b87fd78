#pragma once

#include "rpcz/connection_manager.h"

#include <zmq.hpp>

#include <vector>

namespace rpcz
{
/** A blocking call while its caller waits: the caller watches the connection socket itself and
    takes the response from it, so that no other thread stands between the network and the
    caller. Every field is guarded by the broker's lock. */
struct blocking_call
{
    /** DONE with `frames`, or DEADLINE_EXCEEDED. */
    connection_manager::status code = connection_manager::DEADLINE_EXCEEDED;
    /** The response frames after the event id: header and payload. */
    std::vector<zmq::message_t> frames;
    /** True once `code` and `frames` are final. */
    bool done = false;
    /** The caller's own wake-up descriptor, written when the call completes on another thread. */
    int wake_fd = -1;
    /** The caller is (about to be) asleep in poll. */
    bool sleeping = false;
    /** `wake_fd` has been written and not read yet. */
    bool wake_sent = false;
};
} // namespace rpcz
