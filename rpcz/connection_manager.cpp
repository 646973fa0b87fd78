#include "rpcz/connection_manager.h"

#include "rpcz/connection.h"
#include "rpcz/connection_manager_thread.h"
#include "rpcz/frames.h"
#include "rpcz/frontend_sockets.h"
#include "rpcz/internal_commands.h"
#include "rpcz/message_iterator.h"
#include "rpcz/sync_event.h"
#include "rpcz/worker_thread.h"

#include <zmq.hpp>

#include <sstream>

namespace rpcz
{
namespace
{
thread_local const connection_manager* current_worker_manager = nullptr;
thread_local zmq::socket_t* current_worker_socket = nullptr;

/** Reads a broker answer [empty] [result]; raises the transport error the broker reported. */
zmq::message_t read_answer (zmq::socket_t& socket, std::size_t success_size)
{
    message_iterator iter (socket);
    iter.next();
    zmq::message_t result;
    result.move (iter.next());
    if (result.size() != success_size && result.size() == sizeof (int))
        throw zmq::error_t (read_value<int> (result));
    return result;
}
} // namespace

connection_manager::connection_manager (zmq::context_t* context, int worker_threads, std::function<void()> thread_init)
    : context_ (context), termination_event_ (std::make_unique<sync_event>()), lifetime_ (std::make_shared<char> (0))
{
    std::ostringstream endpoint;
    endpoint << "inproc://" << static_cast<const void*> (this) << ".cm.frontend";
    frontend_endpoint_ = endpoint.str();

    auto frontend = std::make_unique<zmq::socket_t> (*context_, zmq::socket_type::router);
    frontend->set (zmq::sockopt::linger, 0);
    // Internal commands are never dropped: no high-water mark inside the process.
    frontend->set (zmq::sockopt::sndhwm, 0);
    frontend->set (zmq::sockopt::rcvhwm, 0);
    frontend->bind (frontend_endpoint_);
    frontend_sockets_ = std::make_unique<frontend_sockets> (*context_, frontend_endpoint_);

    for (int i = 0; i < worker_threads; ++i)
        worker_threads_.emplace_back (worker_thread::run, this, context_, frontend_endpoint_, thread_init);

    sync_event ready;
    broker_thread_ = std::thread (connection_manager_thread::run, context_, worker_threads, &ready, frontend.release());
    ready.wait();
}

connection_manager::~connection_manager()
{
    lifetime_.reset();
    zmq::socket_t& socket = get_frontend_socket();
    send_empty_message (socket, ZMQ_SNDMORE);
    send_char (socket, internal::kQuit);
    broker_thread_.join();
    for (auto& worker : worker_threads_)
        worker.join();
    frontend_sockets_.reset();
}

zmq::socket_t& connection_manager::get_frontend_socket()
{
    return frontend_sockets_->get();
}

zmq::socket_t& connection_manager::get_command_socket()
{
    if (current_worker_manager == this)
        return *current_worker_socket;
    return frontend_sockets_->get();
}

void connection_manager::set_current_worker (const connection_manager* manager, zmq::socket_t* socket) noexcept
{
    current_worker_manager = manager;
    current_worker_socket = socket;
}

connection connection_manager::connect (const std::string& endpoint)
{
    zmq::socket_t& socket = get_frontend_socket();
    send_empty_message (socket, ZMQ_SNDMORE);
    send_char (socket, internal::kConnect, ZMQ_SNDMORE);
    send_string (socket, endpoint);
    const zmq::message_t index = read_answer (socket, sizeof (std::uint64_t));
    return connection (this, read_value<std::uint64_t> (index));
}

void connection_manager::bind (const std::string& endpoint, server_function function)
{
    zmq::socket_t& socket = get_frontend_socket();
    send_empty_message (socket, ZMQ_SNDMORE);
    send_char (socket, internal::kBind, ZMQ_SNDMORE);
    send_string (socket, endpoint, ZMQ_SNDMORE);
    send_object (socket, std::move (function));
    read_answer (socket, 0);
}

void connection_manager::add_closure (closure* work)
{
    zmq::socket_t& socket = get_command_socket();
    send_empty_message (socket, ZMQ_SNDMORE);
    send_char (socket, internal::kRunClosure, ZMQ_SNDMORE);
    send_object (socket, internal::closure_frame (work));
}

void connection_manager::disconnect (std::uint64_t connection_index)
{
    zmq::socket_t& socket = get_command_socket();
    send_empty_message (socket, ZMQ_SNDMORE);
    send_char (socket, internal::kDisconnect, ZMQ_SNDMORE);
    send_uint64 (socket, connection_index);
}

void connection_manager::run()
{
    termination_event_->wait();
}

void connection_manager::terminate()
{
    termination_event_->signal();
}
} // namespace rpcz
