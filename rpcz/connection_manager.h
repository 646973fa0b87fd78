#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zmq
{
class context_t;
class socket_t;
} // namespace zmq

namespace rpcz
{
class client_connection;
class closure;
class connection;
class frontend_sockets;
class message_iterator;
class sync_event;

/** Owns the RPC machinery of one application: one broker thread, which alone touches the network
    sockets, and a fixed number of worker threads that run response handlers, server functions and
    closures. Application threads talk to the broker only through an in-process socket of their
    own, so any number of threads may use the manager at once without locks. */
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

    /** Starts the broker and `worker_threads` workers in `context`; returns once every worker has
        announced itself. `thread_init`, when set, runs first on every worker thread. */
    connection_manager (zmq::context_t* context, int worker_threads, std::function<void()> thread_init = {});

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

    /** Runs the closure once on a worker thread; ownership passes with it. */
    virtual void add_closure (closure* work);

    /** Blocks until terminate() has been called (at once if it already was). */
    virtual void run();

    /** Releases every run(). Stops nothing. */
    virtual void terminate();

    /** The calling thread's own socket to the broker, created on the thread's first use. */
    zmq::socket_t& get_frontend_socket();

    /** The socket for commands the broker does not answer (requests, replies, closures): on one
        of this manager's workers its worker socket, so that a reply and the worker's next idle
        notice reach the broker together; on any other thread get_frontend_socket(). */
    zmq::socket_t& get_command_socket();

    /** Marks the calling thread as a worker of `manager` whose socket is `socket` (null: none). */
    static void set_current_worker (const connection_manager* manager, zmq::socket_t* socket) noexcept;

    /** Closes a connection socket made by connect(); its pending calls end with DEADLINE_EXCEEDED. */
    void disconnect (std::uint64_t connection_index);

    /** A token that expires when the manager is destroyed, for objects that may outlive it. */
    std::weak_ptr<void> lifetime_token() const { return lifetime_; }

private:
    zmq::context_t* context_;
    std::string frontend_endpoint_;
    std::unique_ptr<frontend_sockets> frontend_sockets_;
    std::unique_ptr<sync_event> termination_event_;
    std::thread broker_thread_;
    std::vector<std::thread> worker_threads_;
    std::shared_ptr<char> lifetime_;
};

/** The completion code handed to a response handler. */
using connection_manager_status = connection_manager::status;
/** Completes one call on a worker thread. */
using response_handler = connection_manager::response_handler;
/** Serves one request on a worker thread. */
using server_function = connection_manager::server_function;
} // namespace rpcz
