#pragma once

#include "rpcz/connection_manager.h"

#include <functional>
#include <memory>
#include <string>

namespace zmq
{
class context_t;
}

namespace rpcz
{
class rpc_channel;

/** One side's RPC machinery: a ZeroMQ context (own or shared) and a connection manager with its
    broker and worker threads. */
class application
{
public:
    /** How the application is built. */
    struct options
    {
        /** Worker threads of the connection manager. */
        int worker_threads = 3;
        /** A context to share, or null to create and own one. */
        zmq::context_t* zeromq_context = nullptr;
        /** I/O threads of an own context. */
        int zeromq_io_threads = 1;
        /** Run first on every worker thread, when set. */
        std::function<void()> thread_init;
        /** Serve each peer's requests one at a time, in the order they arrived (requests of
            different peers still run at once). */
        bool requests_in_order_per_peer = false;
        /** What one peer of a serving socket may have waiting. */
        connection_manager_peer_limits peer_limits;
        /** Workers that may run beside `worker_threads`, each in place of one whose request waits
            for other requests' work (see worker_wait_began). */
        int spare_workers = default_spare_workers;
    };

    /** An application with the default options (three workers, an own context). */
    application();

    /** An application with these options. Raises zmq::error_t when a context cannot be created. */
    explicit application (options options);

    /** Destroys the connection manager (stopping its threads and closing its sockets), then
        terminates the context when it owns it. Channels must have been deleted before. */
    virtual ~application();

    application (const application&) = delete;
    application& operator= (const application&) = delete;

    /** A new channel to `endpoint` over a connection of its own; the caller owns it. */
    virtual rpc_channel* create_rpc_channel (const std::string& endpoint);

    /** Blocks until terminate() has been called. */
    virtual void run();

    /** Releases run(). */
    virtual void terminate();

    /** The connection manager, for servers built on this application. */
    connection_manager& get_connection_manager() noexcept { return *connection_manager_; }

private:
    bool owns_context_;
    zmq::context_t* context_;
    std::unique_ptr<connection_manager> connection_manager_;
};
} // namespace rpcz
