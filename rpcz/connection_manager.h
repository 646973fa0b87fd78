#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zmq
{
class context_t;
class message_t;
} // namespace zmq

namespace rpcz
{
struct blocking_call;
class client_connection;
class closure;
class connection;
class connection_manager_thread;
class message_iterator;
class sync_event;
class worker_pool;

/** Told on a worker thread that the connection of a peer (serving socket index, identity frame)
    has closed. */
using connection_manager_peer_closed_function = std::function<void (std::uint64_t socket_index, const std::string& sender)>;

/** How a serving socket treats its peers. */
struct connection_manager_serving_options
{
    /** The largest request frame, in bytes; a peer that sends a larger one is disconnected by the
        transport before the frame is read. -1: no limit. */
    std::int64_t max_request_bytes = -1;
    /** Called once for each TCP peer whose connection has closed after it sent a request. */
    connection_manager_peer_closed_function peer_closed;
};

/** How much one peer may have waiting in the serving side. A peer over a limit is held back:
    beyond its unsent reply bytes its requests are not served until it reads its replies; beyond
    its queued requests further requests are dropped unanswered. */
struct connection_manager_peer_limits
{
    /** Requests taken in and not yet served. */
    std::size_t max_queued_requests = 16384;
    /** Bytes of those requests. */
    std::size_t max_queued_request_bytes = std::size_t (32) << 20;
    /** Bytes of replies that the peer has not taken yet. */
    std::size_t max_unsent_reply_bytes = std::size_t (8) << 20;
};

/** Workers a connection manager may start beside its own, each in place of one whose request
    waits for other requests' work (see worker_wait_began), unless told otherwise. */
constexpr int default_spare_workers = 64;

/** Owns the RPC machinery of one application: the broker, which owns the network sockets and the
    calls waiting for a response and has a thread of its own, and a fixed number of worker threads
    that run response handlers, server functions and closures. Any thread may use the manager at
    once without locks of its own. */
class connection_manager
{
public:
    /** The completion code handed to a response handler. */
    enum status
    {
        DONE = 2,              ///< a response arrived; the iterator stands before its header frame
        DEADLINE_EXCEEDED = 3, ///< the deadline passed; no frames follow
    };

    /** Completes one call on a worker thread. */
    using response_handler = std::function<void (status, message_iterator&)>;

    /** Serves one request on a worker thread; the iterator stands before the request header. */
    using server_function = std::function<void (const client_connection&, message_iterator&)>;

    /** Told on a worker thread that a peer's connection has closed. */
    using peer_closed_function = connection_manager_peer_closed_function;

    /** How a serving socket treats its peers. */
    using serving_options = connection_manager_serving_options;

    /** How much one peer may have waiting in the serving side. */
    using peer_limits = connection_manager_peer_limits;

    /** Starts the broker and `worker_threads` workers in `context`; returns once they run.
        `thread_init`, when set, runs first on every worker thread. With `in_order_per_peer`, each
        peer's requests are served one at a time in the order they arrived. Up to `spare_workers`
        more run in place of workers that wait for other work (see worker_wait_began). */
    connection_manager (zmq::context_t* context, int worker_threads, std::function<void()> thread_init = {},
                        bool in_order_per_peer = false, peer_limits limits = {}, int spare_workers = default_spare_workers);

    /** Stops the broker and the workers, closes every socket of the manager and drops the calls
        still pending without completing them. Must not run on one of the manager's own threads. */
    virtual ~connection_manager();

    connection_manager (const connection_manager&) = delete;
    connection_manager& operator= (const connection_manager&) = delete;

    /** Connects a new socket to a peer endpoint; succeeds even when no peer listens yet.
        Raises zmq::error_t when the transport rejects the endpoint. */
    virtual connection connect (const std::string& endpoint);

    /** Binds a new serving socket; each request arriving there runs `function` on a worker.
        Raises zmq::error_t when the endpoint cannot be bound. */
    virtual void bind (const std::string& endpoint, server_function function);

    /** The same with options for the socket's peers. */
    void bind (const std::string& endpoint, server_function function, serving_options options);

    /** False once the connection of a peer that sent requests to serving socket `socket_index`
        is known to have closed (true for in-process peers, whose closing is not seen). */
    bool is_peer_connected (std::uint64_t socket_index, const std::string& sender) const;

    /** Runs the closure once on a worker thread; ownership passes with it. */
    virtual void add_closure (closure* work);

    /** Blocks until terminate() has been called (at once if it already was). */
    virtual void run();

    /** Releases every run(). Stops nothing. */
    virtual void terminate();

    /** Closes a connection socket made by connect(); its pending calls end with DEADLINE_EXCEEDED. */
    void disconnect (std::uint64_t connection_index);

    /** Sends a request (header and payload frames) on connection `connection_index`; `handler`
        later runs once on a worker with DONE or DEADLINE_EXCEEDED. `deadline_ms` (-1: none)
        counts from `start_ms`. Returns at once. */
    void send_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames, std::int64_t deadline_ms,
                       std::int64_t start_ms, response_handler handler);

    /** The same for a caller that waits: returns once `call` is complete, with the response frames
        or DEADLINE_EXCEEDED, for the caller to complete the call on its own thread. */
    void send_blocking_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                std::int64_t deadline_ms, std::int64_t start_ms, blocking_call& call);

    /** Sends response frames (header and payload) to the peer `sender` of serving socket
        `socket_index`, tagged with the request's `event_id`. */
    void reply (std::uint64_t socket_index, const std::string& sender, const std::string& event_id,
                std::vector<zmq::message_t>& frames);

    /** A token that expires when the manager is destroyed, for objects that may outlive it. */
    std::weak_ptr<void> lifetime_token() const { return lifetime_; }

private:
    std::unique_ptr<sync_event> termination_event_;
    std::unique_ptr<worker_pool> workers_;
    std::unique_ptr<connection_manager_thread> broker_;
    std::shared_ptr<char> lifetime_;
};

/** The completion code handed to a response handler. */
using connection_manager_status = connection_manager::status;
/** Completes one call on a worker thread. */
using response_handler = connection_manager::response_handler;
/** Serves one request on a worker thread. */
using server_function = connection_manager::server_function;
/** Told that a peer's connection has closed. */
using peer_closed_function = connection_manager::peer_closed_function;
} // namespace rpcz
