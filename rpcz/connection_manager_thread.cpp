#include "rpcz/connection_manager_thread.h"

#include "rpcz/closure.h"
#include "rpcz/frames.h"
#include "rpcz/internal_commands.h"
#include "rpcz/message_iterator.h"
#include "rpcz/sync_event.h"

#include <google/protobuf/stubs/logging.h>
#include <zmq.hpp>

#include <unistd.h>

#include <algorithm>

namespace rpcz
{
namespace
{
// The largest number of messages handled per socket before the broker polls again, so that one
// busy socket cannot starve the others. Messages after the first are taken without waiting:
// asking a socket whether it is readable costs a system call, a non-blocking receive does not
// while messages are queued.
constexpr int max_messages_per_turn = 64;

// Event ids double modulo this prime (2^63 - 165).
constexpr std::uint64_t event_id_modulus = 0x7FFFFFFFFFFFFF5BULL;

} // namespace

void connection_manager_thread::run (zmq::context_t* context, int worker_count, sync_event* ready, zmq::socket_t* frontend)
{
    connection_manager_thread broker (*context, frontend);
    broker.wait_for_workers_ready (worker_count);
    ready->signal();
    broker.reactor_.loop();
    // Leaving drops the pending calls unrun and lets the reactor close every socket.
}

connection_manager_thread::connection_manager_thread (zmq::context_t& context, zmq::socket_t* frontend)
    : context_ (context), frontend_ (frontend)
{
    reactor_.add_socket (frontend, new_permanent_callback (this, &connection_manager_thread::handle_frontend_socket));
    event_id_state_ = (static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (&event_id_state_)) << 32)
                      + static_cast<std::uint64_t> (::getpid());
}

std::uint64_t connection_manager_thread::next_event_id() noexcept
{
    event_id_state_ = (event_id_state_ * 2) % event_id_modulus;
    return event_id_state_;
}

void connection_manager_thread::wait_for_workers_ready (int worker_count)
{
    for (int i = 0; i < worker_count; ++i)
    {
        message_iterator iter (*frontend_);
        std::string worker = message_to_string (iter.next());
        GOOGLE_CHECK_EQ (0, iter.next().size());
        const char command = read_value<char> (iter.next());
        GOOGLE_CHECK_EQ (internal::kReady, command) << "Got unexpected command " << static_cast<int> (command);
        workers_.push_back (worker);
        idle_workers_.push_back (std::move (worker));
    }
}

void connection_manager_thread::handle_frontend_socket()
{
    for (int handled = 0; handled < max_messages_per_turn && ! workers_.empty(); ++handled)
    {
        message_iterator iter (*frontend_);
        if (! iter.try_receive_first())
            return;
        handle_frontend_message (iter);
    }
}

void connection_manager_thread::handle_frontend_message (message_iterator& iter)
{
    const std::string sender = message_to_string (iter.next());
    GOOGLE_CHECK_EQ (0, iter.next().size());
    const char command = read_value<char> (iter.next());
    switch (command)
    {
        case internal::kRequest:
            send_request (iter);
            break;
        case internal::kConnect:
            connect_socket (sender, iter);
            break;
        case internal::kBind:
            bind_socket (sender, iter);
            break;
        case internal::kReply:
            forward_reply (iter);
            break;
        case internal::kDisconnect:
            disconnect_socket (iter);
            break;
        case internal::kQuit:
            for (const auto& worker : workers_)
            {
                send_string (*frontend_, worker, ZMQ_SNDMORE);
                send_empty_message (*frontend_, ZMQ_SNDMORE);
                send_char (*frontend_, internal::kWorkerQuit);
            }
            break;
        case internal::kRunClosure:
            if (begin_worker_command (internal::kRunClosure))
                iter.forward_remaining (*frontend_);
            break;
        case internal::kReady:
            GOOGLE_CHECK (false);
            break;
        case internal::kWorkerDone:
            remove_worker (sender);
            break;
        case internal::kWorkerIdle:
            idle_workers_.push_back (sender);
            break;
        default:
            break;
    }
}

void connection_manager_thread::send_request (message_iterator& iter)
{
    const auto index = read_value<std::uint64_t> (iter.next());
    auto wrapper = take_object<internal::remote_response_wrapper> (iter.next());
    const std::uint64_t event_id = next_event_id();

    pending_call& call = pending_calls_[event_id];
    if (call.has_deadline)
        reactor_.cancel_closure (call.deadline);
    call.handler = std::move (wrapper.handler);
    call.connection_index = index;
    call.has_deadline = wrapper.deadline_ms != -1;
    if (call.has_deadline)
        call.deadline = reactor_.run_closure_at (wrapper.start_ms + wrapper.deadline_ms,
                                                 new_callback (this, &connection_manager_thread::handle_deadline, event_id));

    zmq::socket_t* socket = index < connections_.size() ? connections_[index] : nullptr;
    if (socket == nullptr)
    {
        // The connection was closed: no response can come any more.
        auto it = pending_calls_.find (event_id);
        expire_call (it->second);
        pending_calls_.erase (it);
        return;
    }
    // Never block the broker: the queue has no limit, so this only fails when the transport
    // cannot take the message at all, and the call then ends at its deadline.
    if (! send_empty_message (*socket, ZMQ_SNDMORE | ZMQ_DONTWAIT))
        return;
    send_uint64 (*socket, event_id, ZMQ_SNDMORE | ZMQ_DONTWAIT);
    iter.forward_remaining (*socket, ZMQ_DONTWAIT);
}

void connection_manager_thread::connect_socket (const std::string& sender, message_iterator& iter)
{
    const std::string endpoint = message_to_string (iter.next());
    zmq::message_t result;
    try
    {
        auto socket = std::make_unique<zmq::socket_t> (context_, zmq::socket_type::dealer);
        socket->set (zmq::sockopt::linger, 0);
        socket->set (zmq::sockopt::ipv6, 1);
        // No request of ours is dropped for a full queue, and the responses to our own calls
        // are always taken in: both are bounded by the calls the application makes.
        socket->set (zmq::sockopt::sndhwm, 0);
        socket->set (zmq::sockopt::rcvhwm, 0);
        socket->connect (endpoint);
        const std::uint64_t index = connections_.size();
        connections_.push_back (socket.get());
        reactor_.add_socket (socket.release(),
                             new_permanent_callback (this, &connection_manager_thread::handle_connection_socket, index));
        result.rebuild (&index, sizeof (index));
    }
    catch (const zmq::error_t& e)
    {
        // Reported to the waiting caller, which raises it on its own thread.
        const int error = e.num();
        result.rebuild (&error, sizeof (error));
    }
    answer (sender, result);
}

void connection_manager_thread::bind_socket (const std::string& sender, message_iterator& iter)
{
    const std::string endpoint = message_to_string (iter.next());
    auto function = std::make_unique<server_function> (take_object<server_function> (iter.next()));
    zmq::message_t result;
    try
    {
        auto socket = std::make_unique<zmq::socket_t> (context_, zmq::socket_type::router);
        socket->set (zmq::sockopt::linger, 0);
        socket->set (zmq::sockopt::ipv6, 1);
        // A ROUTER drops what does not fit its queue; replies are bounded by the requests taken
        // in, whose queue keeps its limit and so holds back a peer that floods us.
        socket->set (zmq::sockopt::sndhwm, 0);
        socket->bind (endpoint);
        const std::uint64_t index = serving_sockets_.size();
        serving_sockets_.push_back (socket.get());
        // The closure owns the function; it lives as long as the reactor, which outlives every
        // worker that may still be running it.
        const server_function* raw = function.get();
        reactor_.add_socket (socket.release(),
                             new_permanent_callback (
                                 [this, index, raw, owned = std::shared_ptr<server_function> (std::move (function))]
                                 { handle_serving_socket (index, raw); }));
    }
    catch (const zmq::error_t& e)
    {
        const int error = e.num();
        result.rebuild (&error, sizeof (error));
    }
    answer (sender, result);
}

void connection_manager_thread::answer (const std::string& sender, zmq::message_t& answer)
{
    send_string (*frontend_, sender, ZMQ_SNDMORE);
    send_empty_message (*frontend_, ZMQ_SNDMORE);
    send_message (*frontend_, answer, 0);
}

void connection_manager_thread::forward_reply (message_iterator& iter)
{
    const auto index = read_value<std::uint64_t> (iter.next());
    if (index >= serving_sockets_.size())
        return;
    iter.forward_remaining (*serving_sockets_[index], ZMQ_DONTWAIT);
}

void connection_manager_thread::disconnect_socket (message_iterator& iter)
{
    const auto index = read_value<std::uint64_t> (iter.next());
    if (index >= connections_.size() || connections_[index] == nullptr)
        return;
    reactor_.remove_socket (connections_[index]);
    connections_[index] = nullptr;
    for (auto it = pending_calls_.begin(); it != pending_calls_.end();)
    {
        if (it->second.connection_index == index)
        {
            expire_call (it->second);
            it = pending_calls_.erase (it);
        }
        else
            ++it;
    }
}

void connection_manager_thread::remove_worker (const std::string& worker)
{
    workers_.erase (std::remove (workers_.begin(), workers_.end(), worker), workers_.end());
    idle_workers_.erase (std::remove (idle_workers_.begin(), idle_workers_.end(), worker), idle_workers_.end());
    current_worker_ = 0;
    if (workers_.empty())
        reactor_.set_should_quit();
}

bool connection_manager_thread::begin_worker_command (char command)
{
    std::string worker;
    if (! idle_workers_.empty())
    {
        worker = std::move (idle_workers_.back());
        idle_workers_.pop_back();
    }
    else if (! workers_.empty())
    {
        if (current_worker_ >= workers_.size())
            current_worker_ = 0;
        worker = workers_[current_worker_];
        current_worker_ = (current_worker_ + 1) % workers_.size();
    }
    else
        return false;
    send_string (*frontend_, worker, ZMQ_SNDMORE);
    send_empty_message (*frontend_, ZMQ_SNDMORE);
    send_char (*frontend_, command, ZMQ_SNDMORE);
    return true;
}

void connection_manager_thread::expire_call (pending_call& call)
{
    if (call.has_deadline)
    {
        reactor_.cancel_closure (call.deadline);
        call.has_deadline = false;
    }
    if (! begin_worker_command (internal::kClientResponse))
        return;
    send_object (*frontend_, std::move (call.handler), ZMQ_SNDMORE);
    send_uint64 (*frontend_, connection_manager::DEADLINE_EXCEEDED, 0);
}

void connection_manager_thread::handle_deadline (std::uint64_t event_id)
{
    auto it = pending_calls_.find (event_id);
    if (it == pending_calls_.end())
        return;
    it->second.has_deadline = false; // the reactor has already let go of this closure
    expire_call (it->second);
    pending_calls_.erase (it);
}

void connection_manager_thread::handle_connection_socket (std::uint64_t index)
{
    zmq::socket_t& socket = *connections_[index];
    for (int handled = 0; handled < max_messages_per_turn; ++handled)
    {
        message_iterator iter (socket);
        if (! iter.try_receive_first())
            return;
        if (iter.next().size() != 0 || ! iter.has_more())
            continue;
        const zmq::message_t& event_id_frame = iter.next();
        // The event id comes from the network: anything but exactly 8 bytes is not ours.
        if (event_id_frame.size() != sizeof (std::uint64_t))
            continue;
        auto it = pending_calls_.find (read_value<std::uint64_t> (event_id_frame));
        if (it == pending_calls_.end())
            continue;
        pending_call call = std::move (it->second);
        pending_calls_.erase (it);
        if (call.has_deadline)
            reactor_.cancel_closure (call.deadline);
        if (! begin_worker_command (internal::kClientResponse))
            continue;
        send_object (*frontend_, std::move (call.handler), ZMQ_SNDMORE);
        send_uint64 (*frontend_, connection_manager::DONE, iter.has_more() ? ZMQ_SNDMORE : 0);
        iter.forward_remaining (*frontend_);
    }
}

void connection_manager_thread::handle_serving_socket (std::uint64_t index, const server_function* function)
{
    zmq::socket_t& socket = *serving_sockets_[index];
    for (int handled = 0; handled < max_messages_per_turn; ++handled)
    {
        message_iterator iter (socket);
        if (! iter.try_receive_first())
            return;
        if (! begin_worker_command (internal::kServerRequest))
            continue;
        send_pointer (*frontend_, function, ZMQ_SNDMORE);
        send_uint64 (*frontend_, index, ZMQ_SNDMORE);
        iter.forward_remaining (*frontend_);
    }
}
} // namespace rpcz
