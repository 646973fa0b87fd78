/*
 * Forwards replies and connection checks to the manager, adding the stored socket index and peer;
 * an empty response fails a fatal check.
 */
#include "rpcz/client_connection.h"

#include "rpcz/connection_manager.h"

#include <google/protobuf/stubs/logging.h>
#include <zmq.hpp>

namespace rpcz
{
void client_connection::reply (std::vector<zmq::message_t>& response) const
{
    GOOGLE_CHECK (! response.empty());
    manager_->reply (socket_index_, sender_, event_id_, response);
}

bool client_connection::is_connected() const
{
    return manager_->is_peer_connected (socket_index_, sender_);
}
} // namespace rpcz
