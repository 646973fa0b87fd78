#pragma once

#include "rpcz/connection_manager.h"
#include "rpcz/reactor.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace zmq
{
class context_t;
class socket_t;
} // namespace zmq

namespace rpcz
{
class message_iterator;
class sync_event;

/** The broker: the state and body of a connection manager's broker thread. It alone owns the
    network sockets and the calls waiting for a response; it numbers each call with an event id,
    enforces deadlines, matches responses and hands all work to the workers. It never runs user code. */
class connection_manager_thread
{
public:
    /** The thread body: waits for `worker_count` workers to announce themselves on `frontend`,
        signals `ready`, then serves until every worker has quit. Takes the frontend socket. */
    static void run (zmq::context_t* context, int worker_count, sync_event* ready, zmq::socket_t* frontend);

private:
    struct pending_call
    {
        response_handler handler;
        std::uint64_t connection_index = 0;
        bool has_deadline = false;
        reactor::timer deadline;
    };

    connection_manager_thread (zmq::context_t& context, zmq::socket_t* frontend);

    void wait_for_workers_ready (int worker_count);
    void handle_frontend_socket();
    void handle_frontend_message (message_iterator& iter);
    void handle_connection_socket (std::uint64_t index);
    void handle_serving_socket (std::uint64_t index, const server_function* function);
    void handle_deadline (std::uint64_t event_id);

    void send_request (message_iterator& iter);
    void connect_socket (const std::string& sender, message_iterator& iter);
    void bind_socket (const std::string& sender, message_iterator& iter);
    void forward_reply (message_iterator& iter);
    void disconnect_socket (message_iterator& iter);
    void remove_worker (const std::string& worker);

    /** Hands a call's handler to a worker with DEADLINE_EXCEEDED. */
    void expire_call (pending_call& call);

    /** Picks a worker and sends [identity] [empty] [command]; false when no worker is left. */
    bool begin_worker_command (char command);

    /** Sends [sender] [empty] [answer] to an application thread waiting for it. */
    void answer (const std::string& sender, zmq::message_t& answer);

    std::uint64_t next_event_id() noexcept;

    zmq::context_t& context_;
    zmq::socket_t* frontend_;
    reactor reactor_;
    std::unordered_map<std::uint64_t, pending_call> pending_calls_;
    std::uint64_t event_id_state_;
    std::vector<zmq::socket_t*> connections_;
    std::vector<zmq::socket_t*> serving_sockets_;
    std::vector<std::string> workers_;
    std::vector<std::string> idle_workers_;
    std::size_t current_worker_ = 0;
};
} // namespace rpcz
