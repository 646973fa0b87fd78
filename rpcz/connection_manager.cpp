/*
 * Owns the worker pool and the broker and joins them: calls on connections and sockets go to the
 * broker, closures go straight to the pool. Construction and destruction follow a strict order
 * because each of the two refers to the other.
 */
#include "rpcz/connection_manager.h"

#include "rpcz/closure.h"
#include "rpcz/connection.h"
#include "rpcz/connection_manager_thread.h"
#include "rpcz/sync_event.h"
#include "rpcz/worker_pool.h"

#include <zmq.hpp>

namespace rpcz
{
connection_manager::connection_manager (zmq::context_t* context, int worker_threads, std::function<void()> thread_init,
                                        bool in_order_per_peer, peer_limits limits, int spare_workers)
    : termination_event_ (std::make_unique<sync_event>()), lifetime_ (std::make_shared<char> (0))
{
    // The pool is built first because the broker's constructor takes a reference to it. The pool
    // then learns its broker through attach, and only after that does the broker start, so neither
    // side runs without knowing the other.
    workers_ = std::make_unique<worker_pool> (this, worker_threads, thread_init, in_order_per_peer, limits, spare_workers);
    broker_ = std::make_unique<connection_manager_thread> (*context, *workers_);
    workers_->attach (broker_.get());
    broker_->start();
}

connection_manager::~connection_manager()
{
    // Drops the manager's own reference before the teardown begins, so that a weak pointer made
    // from it can expire while the threads are still being stopped.
    lifetime_.reset();
    // The workers first: they finish what they were given (a blocking call one of them makes
    // still completes); work that arrives after that is dropped. Then the broker.
    workers_->stop();
    broker_->stop();
    // Both are stopped before either is destroyed. The broker goes first because it was given a
    // reference to the pool.
    broker_.reset();
    workers_.reset();
}

connection connection_manager::connect (const std::string& endpoint)
{
    return connection (this, broker_->connect (endpoint));
}

void connection_manager::bind (const std::string& endpoint, server_function function)
{
    // Same path as the overload below, with default serving options.
    broker_->bind (endpoint, std::move (function), {});
}

void connection_manager::bind (const std::string& endpoint, server_function function, serving_options options)
{
    broker_->bind (endpoint, std::move (function), std::move (options));
}

// The index counts serving sockets; it is not interchangeable with the connection index that
// send_request and disconnect take.
bool connection_manager::is_peer_connected (std::uint64_t socket_index, const std::string& sender) const
{
    return broker_->is_peer_connected (socket_index, sender);
}

// The pool receives the bare pointer, so the caller must not delete a one-shot closure after
// handing it over: it deletes itself once run.
void connection_manager::add_closure (closure* work)
{
    worker_pool::work item;
    item.kind = worker_pool::work::run_closure;
    item.owned_closure = work;
    workers_->post (std::move (item));
}

void connection_manager::disconnect (std::uint64_t connection_index)
{
    broker_->disconnect (connection_index);
}

void connection_manager::send_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                       std::int64_t deadline_ms, std::int64_t start_ms, response_handler handler)
{
    broker_->send_request (connection_index, frames, deadline_ms, start_ms, std::move (handler));
}

// The call object is passed by reference and filled in later, so it must outlive the wait.
void connection_manager::send_blocking_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                                std::int64_t deadline_ms, std::int64_t start_ms, blocking_call& call)
{
    broker_->send_blocking_request (connection_index, frames, deadline_ms, start_ms, call);
}

void connection_manager::reply (std::uint64_t socket_index, const std::string& sender, const std::string& event_id,
                                std::vector<zmq::message_t>& frames)
{
    broker_->reply (socket_index, sender, event_id, frames);
}

void connection_manager::run()
{
    termination_event_->wait();
}

// Only signals the event that run() waits on. Workers and broker keep going until the destructor
// stops them.
void connection_manager::terminate()
{
    termination_event_->signal();
}
} // namespace rpcz
