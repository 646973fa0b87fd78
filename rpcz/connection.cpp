#include "rpcz/connection.h"

#include "rpcz/clock.h"
#include "rpcz/frames.h"
#include "rpcz/internal_commands.h"

namespace rpcz
{
void connection::send_request (std::vector<zmq::message_t>& request, std::int64_t deadline_ms, response_handler handler) const
{
    GOOGLE_CHECK (! request.empty());
    zmq::socket_t& socket = manager_->get_command_socket();
    send_empty_message (socket, ZMQ_SNDMORE);
    send_char (socket, internal::kRequest, ZMQ_SNDMORE);
    send_uint64 (socket, index_, ZMQ_SNDMORE);
    send_object (socket, internal::remote_response_wrapper { deadline_ms, clock::now_ms(), std::move (handler) }, ZMQ_SNDMORE);
    forward_messages (socket, request, 0);
}
} // namespace rpcz
