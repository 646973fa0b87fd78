#pragma once

#include "rpcz/connection_manager.h"
#include "rpcz/sync_event.h"

#include <zmq.hpp>

#include <vector>

namespace rpcz
{
/** The meeting point of a blocking call and the thread that receives its response: the response
    is handed over as frames and parsed on the waiting thread, so a blocking call needs no worker. */
struct blocking_call
{
    /** DONE with `frames`, or DEADLINE_EXCEEDED. */
    connection_manager::status code = connection_manager::DEADLINE_EXCEEDED;
    /** The response frames after the event id: header and payload. */
    std::vector<zmq::message_t> frames;
    /** Signalled once `code` and `frames` are final. */
    sync_event completed;
};
} // namespace rpcz
