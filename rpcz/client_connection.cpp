#include "rpcz/client_connection.h"

#include "rpcz/connection_manager.h"
#include "rpcz/frames.h"
#include "rpcz/internal_commands.h"

namespace rpcz
{
void client_connection::reply (std::vector<zmq::message_t>& response) const
{
    GOOGLE_CHECK (! response.empty());
    zmq::socket_t& socket = manager_->get_command_socket();
    send_empty_message (socket, ZMQ_SNDMORE);
    send_char (socket, internal::kReply, ZMQ_SNDMORE);
    send_uint64 (socket, socket_index_, ZMQ_SNDMORE);
    send_string (socket, sender_, ZMQ_SNDMORE);
    send_empty_message (socket, ZMQ_SNDMORE);
    send_string (socket, event_id_, ZMQ_SNDMORE);
    forward_messages (socket, response, 0);
}
} // namespace rpcz
