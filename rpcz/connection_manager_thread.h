#pragma once

#include "rpcz/connection_manager.h"

#include <zmq.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace rpcz
{
struct blocking_call;
class worker_pool;

/** The broker of one connection manager: the network sockets, the calls waiting for a response,
    event ids and deadlines. Its thread waits for input on every socket and hands what arrives to
    the workers, or to the thread waiting in a blocking call; it never runs user code.

    Requests and replies are sent by the thread that makes them, under the broker's lock, instead
    of being handed to the broker thread first: a ZeroMQ socket is only ever used under that lock,
    so by one thread at a time with a full memory barrier between users, and the broker thread
    holds the lock whenever it is not asleep in poll. */
class connection_manager_thread
{
public:
    /** A broker for sockets of `context`, handing its work to `workers`. */
    connection_manager_thread (zmq::context_t& context, worker_pool& workers);

    /** Stops the thread when running and closes every socket. */
    ~connection_manager_thread();

    connection_manager_thread (const connection_manager_thread&) = delete;
    connection_manager_thread& operator= (const connection_manager_thread&) = delete;

    /** Starts the broker thread. */
    void start();

    /** Ends the broker thread, closes every socket and drops the pending calls unrun. Sends and
        replies after this are dropped. */
    void stop();

    /** A new connection socket (DEALER) to `endpoint`; answers its index. Raises zmq::error_t. */
    std::uint64_t connect (const std::string& endpoint);

    /** A new serving socket (ROUTER) bound to `endpoint`, whose requests go to `function`.
        Raises zmq::error_t. */
    std::uint64_t bind (const std::string& endpoint, server_function function);

    /** Closes a connection socket; its pending calls end with DEADLINE_EXCEEDED. */
    void disconnect (std::uint64_t connection_index);

    /** Numbers a call, schedules its deadline (from `start_ms`; -1: none) and sends it; `handler`
        later runs once on a worker. */
    void send_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames, std::int64_t deadline_ms,
                       std::int64_t start_ms, response_handler handler);

    /** The same for a call whose caller waits on `call` and completes it itself. */
    void send_blocking_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                std::int64_t deadline_ms, std::int64_t start_ms, blocking_call& call);

    /** Sends response frames to the peer `sender` of serving socket `socket_index`. */
    void reply (std::uint64_t socket_index, const std::string& sender, const std::string& event_id,
                std::vector<zmq::message_t>& frames);

private:
    struct socket_entry
    {
        std::unique_ptr<zmq::socket_t> socket; ///< null once closed
        int fd = -1;                           ///< the socket's ZMQ_FD, for poll
        bool serving = false;
        std::uint64_t index = 0;
        std::shared_ptr<const server_function> function;
        bool needs_check = false; ///< may hold messages that no poll will announce
        bool closing = false;     ///< closed by the broker thread at its next turn
    };

    using timer_map = std::multimap<std::int64_t, std::uint64_t>;

    struct pending_call
    {
        response_handler handler;
        blocking_call* blocking = nullptr;
        std::uint64_t connection_index = 0;
        bool has_deadline = false;
        timer_map::iterator deadline;
    };

    void run();
    void send_call (std::uint64_t connection_index, std::vector<zmq::message_t>& frames, std::int64_t deadline_ms,
                    std::int64_t start_ms, pending_call call);
    void after_send (socket_entry& entry);
    void drain (socket_entry& entry);
    void handle_response (std::vector<zmq::message_t>& frames);
    void handle_request (socket_entry& entry, std::vector<zmq::message_t>& frames);
    void run_due_timers (std::int64_t now);
    void complete (pending_call& call, connection_manager::status code, std::vector<zmq::message_t>* frames);
    void close_sockets();
    void wake();
    std::uint64_t next_event_id() noexcept;

    zmq::context_t& context_;
    worker_pool& workers_;
    std::thread thread_;
    int wake_fd_ = -1;

    std::mutex mutex_; // guards everything below, and every use of the sockets
    std::vector<std::unique_ptr<socket_entry>> connections_;
    std::vector<std::unique_ptr<socket_entry>> serving_sockets_;
    std::unordered_map<std::uint64_t, pending_call> pending_calls_;
    timer_map timers_;
    std::uint64_t event_id_state_ = 0;
    bool sockets_changed_ = true;
    bool sleeping_ = false;
    bool wake_sent_ = false;
    bool quit_ = false;
    bool stopped_ = false;
    std::int64_t planned_wake_ms_ = 0;
};
} // namespace rpcz
