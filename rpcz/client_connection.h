#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zmq
{
class message_t;
}

namespace rpcz
{
class connection_manager;

/** The serving side's return address of one request: the serving socket it came in on, the peer
    that sent it and its event id. */
class client_connection
{
public:
    /** The return address of a request that arrived on serving socket `socket_index`. */
    client_connection (connection_manager* manager, std::uint64_t socket_index, std::string sender, std::string event_id)
        : manager_ (manager), socket_index_ (socket_index), sender_ (std::move (sender)), event_id_ (std::move (event_id))
    {
    }

    /** Sends the response frames (header and payload) back to the peer through the broker.
        Callable from any thread. */
    void reply (std::vector<zmq::message_t>& response) const;

    /** False once the peer's connection is known to have closed. */
    bool is_connected() const;

    /** The manager the request arrived through. */
    connection_manager* get_manager() const noexcept { return manager_; }

    /** The position of the serving socket in the broker's list. */
    std::uint64_t get_socket_index() const noexcept { return socket_index_; }

    /** The identity frame the serving socket put in front of the request. */
    const std::string& get_sender() const noexcept { return sender_; }

    /** The bytes of the request's event-id frame, returned unchanged with the response. */
    const std::string& get_event_id() const noexcept { return event_id_; }

private:
    connection_manager* manager_;
    std::uint64_t socket_index_;
    std::string sender_;
    std::string event_id_;
};
} // namespace rpcz
