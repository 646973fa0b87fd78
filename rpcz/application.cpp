/*
 * Ties the lifetime of a ZeroMQ context to the connection manager that uses it, and forwards
 * channel creation, run and terminate to that manager.
 */
#include "rpcz/application.h"

#include "rpcz/connection.h"
#include "rpcz/connection_manager.h"
#include "rpcz/rpc_channel_impl.h"

#include <zmq.hpp>

namespace rpcz
{
namespace
{
// Applies to an own context only; a shared one keeps the limit its creator gave it.
constexpr int max_sockets_per_context = 1023;
}

application::application() : application (options {}) {}

application::application (options options)
    : owns_context_ (options.zeromq_context == nullptr), context_ (options.zeromq_context)
{
    if (owns_context_)
        context_ = new zmq::context_t (options.zeromq_io_threads, max_sockets_per_context);
    try
    {
        connection_manager_ = std::make_unique<connection_manager> (context_, options.worker_threads,
                                                                     std::move (options.thread_init),
                                                                     options.requests_in_order_per_peer,
                                                                     options.peer_limits, options.spare_workers);
    }
    catch (...)
    {
        // The destructor does not run when a constructor throws, so an own context has to be
        // released here.
        if (owns_context_)
            delete context_;
        throw;
    }
}

application::~application()
{
    // The manager must go first: destroying a ZeroMQ context blocks until its sockets are closed.
    connection_manager_.reset();
    if (owns_context_)
        delete context_;
}

rpc_channel* application::create_rpc_channel (const std::string& endpoint)
{
    return new rpc_channel_impl (connection_manager_->connect (endpoint));
}

void application::run()
{
    connection_manager_->run();
}

void application::terminate()
{
    connection_manager_->terminate();
}
} // namespace rpcz
