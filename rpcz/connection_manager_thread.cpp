#include "rpcz/connection_manager_thread.h"

#include "rpcz/blocking_call.h"
#include "rpcz/clock.h"
#include "rpcz/frames.h"
#include "rpcz/worker_pool.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace rpcz
{
namespace
{
// The largest number of messages taken from one socket before the others get their turn.
constexpr int max_messages_per_turn = 64;

// With no deadline due, the broker still looks up this often; a call whose deadline falls
// before the broker's planned wake-up has to wake it, so a longer nap means fewer wake-ups.
constexpr std::int64_t idle_wake_ms = 1000;

// Event ids double modulo this prime (2^63 - 165).
constexpr std::uint64_t event_id_modulus = 0x7FFFFFFFFFFFFF5BULL;

/** Receives one whole message without waiting; false when none is queued. */
bool receive_whole_message (zmq::socket_t& socket, std::vector<zmq::message_t>& frames)
{
    frames.clear();
    frames.emplace_back();
    if (! receive_message (socket, frames.back(), ZMQ_DONTWAIT))
    {
        frames.clear();
        return false;
    }
    // The parts of a message arrive together: the rest is there already.
    while (frames.back().more())
    {
        frames.emplace_back();
        receive_message (socket, frames.back());
    }
    return true;
}
} // namespace

connection_manager_thread::connection_manager_thread (zmq::context_t& context, worker_pool& workers)
    : context_ (context), workers_ (workers)
{
    wake_fd_ = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0)
        throw std::system_error (errno, std::generic_category(), "eventfd");
    event_id_state_ = (static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (&event_id_state_)) << 32)
                      + static_cast<std::uint64_t> (::getpid());
}

connection_manager_thread::~connection_manager_thread()
{
    stop();
    ::close (wake_fd_);
}

void connection_manager_thread::start()
{
    thread_ = std::thread ([this] { run(); });
}

void connection_manager_thread::stop()
{
    {
        std::lock_guard<std::mutex> lock (mutex_);
        quit_ = true;
        wake();
    }
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> lock (mutex_);
    if (stopped_)
        return;
    stopped_ = true;
    close_sockets();
    timers_.clear();
    // Pending calls are dropped without running their handlers; a thread still blocked in a call
    // is let go rather than left waiting for ever.
    for (auto& entry : pending_calls_)
    {
        if (entry.second.blocking != nullptr)
        {
            entry.second.has_deadline = false;
            complete (entry.second, connection_manager::DEADLINE_EXCEEDED, nullptr);
        }
    }
    pending_calls_.clear();
}

std::uint64_t connection_manager_thread::connect (const std::string& endpoint)
{
    auto socket = std::make_unique<zmq::socket_t> (context_, zmq::socket_type::dealer);
    socket->set (zmq::sockopt::linger, 0);
    socket->set (zmq::sockopt::ipv6, 1);
    // No request of ours is dropped for a full queue, and the responses to our own calls are
    // always taken in: both are bounded by the calls the application makes.
    socket->set (zmq::sockopt::sndhwm, 0);
    socket->set (zmq::sockopt::rcvhwm, 0);
    socket->connect (endpoint);

    auto entry = std::make_unique<socket_entry>();
    entry->fd = socket->get (zmq::sockopt::fd);
    entry->socket = std::move (socket);
    std::lock_guard<std::mutex> lock (mutex_);
    entry->index = connections_.size();
    connections_.push_back (std::move (entry));
    sockets_changed_ = true;
    wake();
    return connections_.back()->index;
}

std::uint64_t connection_manager_thread::bind (const std::string& endpoint, server_function function)
{
    auto socket = std::make_unique<zmq::socket_t> (context_, zmq::socket_type::router);
    socket->set (zmq::sockopt::linger, 0);
    socket->set (zmq::sockopt::ipv6, 1);
    // A ROUTER drops what does not fit its queue; replies are bounded by the requests taken in,
    // whose queue keeps its limit and so holds back a peer that floods us.
    socket->set (zmq::sockopt::sndhwm, 0);
    socket->bind (endpoint);

    auto entry = std::make_unique<socket_entry>();
    entry->fd = socket->get (zmq::sockopt::fd);
    entry->socket = std::move (socket);
    entry->serving = true;
    entry->function = std::make_shared<const server_function> (std::move (function));
    std::lock_guard<std::mutex> lock (mutex_);
    entry->index = serving_sockets_.size();
    serving_sockets_.push_back (std::move (entry));
    sockets_changed_ = true;
    wake();
    return serving_sockets_.back()->index;
}

void connection_manager_thread::disconnect (std::uint64_t connection_index)
{
    std::lock_guard<std::mutex> lock (mutex_);
    if (connection_index >= connections_.size())
        return;
    socket_entry& entry = *connections_[connection_index];
    if (entry.socket == nullptr || entry.closing)
        return;
    // The broker thread may be polling the socket: it closes it itself at its next turn.
    entry.closing = true;
    sockets_changed_ = true;
    for (auto it = pending_calls_.begin(); it != pending_calls_.end();)
    {
        if (it->second.connection_index == connection_index)
        {
            complete (it->second, connection_manager::DEADLINE_EXCEEDED, nullptr);
            it = pending_calls_.erase (it);
        }
        else
            ++it;
    }
    if (stopped_)
        entry.socket.reset();
    wake();
}

void connection_manager_thread::send_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                              std::int64_t deadline_ms, std::int64_t start_ms, response_handler handler)
{
    pending_call call;
    call.handler = std::move (handler);
    send_call (connection_index, frames, deadline_ms, start_ms, std::move (call));
}

void connection_manager_thread::send_blocking_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                                       std::int64_t deadline_ms, std::int64_t start_ms, blocking_call& waiter)
{
    pending_call call;
    call.blocking = &waiter;
    send_call (connection_index, frames, deadline_ms, start_ms, std::move (call));
}

void connection_manager_thread::send_call (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                           std::int64_t deadline_ms, std::int64_t start_ms, pending_call call)
{
    std::lock_guard<std::mutex> lock (mutex_);
    call.connection_index = connection_index;
    socket_entry* entry = connection_index < connections_.size() ? connections_[connection_index].get() : nullptr;
    if (stopped_ || quit_)
    {
        // The manager is going away: the call stays unanswered, like those still pending.
        if (call.blocking != nullptr)
            complete (call, connection_manager::DEADLINE_EXCEEDED, nullptr);
        return;
    }
    if (entry == nullptr || entry->socket == nullptr || entry->closing)
    {
        // The connection was closed: no response can come any more.
        complete (call, connection_manager::DEADLINE_EXCEEDED, nullptr);
        return;
    }

    const std::uint64_t event_id = next_event_id();
    const bool has_deadline = deadline_ms != -1;
    const std::int64_t due_ms = start_ms + deadline_ms;
    if (has_deadline)
    {
        call.has_deadline = true;
        call.deadline = timers_.emplace (due_ms, event_id);
    }
    auto [it, inserted] = pending_calls_.try_emplace (event_id);
    if (! inserted && it->second.has_deadline)
        timers_.erase (it->second.deadline);
    it->second = std::move (call);

    // Never block: the queue has no limit, so this only fails when the transport cannot take
    // the message at all, and the call then ends at its deadline.
    zmq::socket_t& socket = *entry->socket;
    if (send_empty_message (socket, ZMQ_SNDMORE | ZMQ_DONTWAIT))
    {
        send_uint64 (socket, event_id, ZMQ_SNDMORE | ZMQ_DONTWAIT);
        forward_messages (socket, frames, ZMQ_DONTWAIT);
    }
    after_send (*entry);
    if (has_deadline && due_ms < planned_wake_ms_)
        wake();
}

void connection_manager_thread::reply (std::uint64_t socket_index, const std::string& sender,
                                       const std::string& event_id, std::vector<zmq::message_t>& frames)
{
    std::lock_guard<std::mutex> lock (mutex_);
    if (stopped_ || socket_index >= serving_sockets_.size())
        return;
    socket_entry& entry = *serving_sockets_[socket_index];
    if (entry.socket == nullptr || entry.closing)
        return;
    zmq::socket_t& socket = *entry.socket;
    // The identity frame routes the response; a peer that has gone takes it with it.
    if (send_string (socket, sender, ZMQ_SNDMORE | ZMQ_DONTWAIT))
    {
        send_empty_message (socket, ZMQ_SNDMORE | ZMQ_DONTWAIT);
        send_string (socket, event_id, ZMQ_SNDMORE | ZMQ_DONTWAIT);
        forward_messages (socket, frames, ZMQ_DONTWAIT);
    }
    after_send (entry);
}

void connection_manager_thread::after_send (socket_entry& entry)
{
    // A send may take in the socket's pending notices, so that its descriptor no longer
    // announces messages already queued: someone must look. While the broker thread is awake it
    // does so before it sleeps; while it sleeps, looking here is cheaper than waking it.
    if (! sleeping_)
    {
        entry.needs_check = true;
        return;
    }
    drain (entry);
    if (entry.needs_check)
        wake();
}

void connection_manager_thread::drain (socket_entry& entry)
{
    entry.needs_check = false;
    if (entry.socket == nullptr || entry.closing)
        return;
    std::vector<zmq::message_t> frames;
    for (int handled = 0; handled < max_messages_per_turn; ++handled)
    {
        frames.reserve (6);
        if (! receive_whole_message (*entry.socket, frames))
            return;
        if (entry.serving)
            handle_request (entry, frames);
        else
            handle_response (frames);
    }
    entry.needs_check = true;
}

void connection_manager_thread::handle_response (std::vector<zmq::message_t>& frames)
{
    if (frames.size() < 2 || frames[0].size() != 0)
        return;
    // The event id comes from the network: anything but exactly 8 bytes is not ours.
    if (frames[1].size() != sizeof (std::uint64_t))
        return;
    auto it = pending_calls_.find (read_value<std::uint64_t> (frames[1]));
    if (it == pending_calls_.end())
        return;
    pending_call call = std::move (it->second);
    pending_calls_.erase (it);
    frames.erase (frames.begin(), frames.begin() + 2);
    complete (call, connection_manager::DONE, &frames);
}

void connection_manager_thread::handle_request (socket_entry& entry, std::vector<zmq::message_t>& frames)
{
    worker_pool::work item;
    item.kind = worker_pool::work::server_request;
    item.function = entry.function;
    item.socket_index = entry.index;
    item.frames = std::move (frames);
    workers_.post (std::move (item));
}

void connection_manager_thread::complete (pending_call& call, connection_manager::status code,
                                          std::vector<zmq::message_t>* frames)
{
    if (call.has_deadline)
    {
        timers_.erase (call.deadline);
        call.has_deadline = false;
    }
    if (call.blocking != nullptr)
    {
        blocking_call& waiter = *call.blocking;
        call.blocking = nullptr;
        waiter.code = code;
        if (frames != nullptr)
            waiter.frames = std::move (*frames);
        waiter.completed.signal(); // the waiter may be gone as soon as this returns
        return;
    }
    worker_pool::work item;
    item.kind = worker_pool::work::client_response;
    item.handler = std::move (call.handler);
    item.code = code;
    if (frames != nullptr)
        item.frames = std::move (*frames);
    workers_.post (std::move (item));
}

void connection_manager_thread::run_due_timers (std::int64_t now)
{
    while (! timers_.empty() && timers_.begin()->first <= now)
    {
        const std::uint64_t event_id = timers_.begin()->second;
        timers_.erase (timers_.begin());
        auto it = pending_calls_.find (event_id);
        if (it == pending_calls_.end())
            continue;
        pending_call call = std::move (it->second);
        pending_calls_.erase (it);
        call.has_deadline = false; // its timer is gone already
        complete (call, connection_manager::DEADLINE_EXCEEDED, nullptr);
    }
}

void connection_manager_thread::run()
{
    std::vector<pollfd> fds;
    std::vector<socket_entry*> polled;
    std::unique_lock<std::mutex> lock (mutex_);
    try
    {
        while (! quit_)
        {
            if (sockets_changed_)
            {
                sockets_changed_ = false;
                fds.assign (1, pollfd { wake_fd_, POLLIN, 0 });
                polled.clear();
                for (auto* list : { &connections_, &serving_sockets_ })
                {
                    for (auto& entry : *list)
                    {
                        if (entry->closing)
                            entry->socket.reset();
                        if (entry->socket == nullptr)
                            continue;
                        fds.push_back (pollfd { entry->fd, POLLIN, 0 });
                        polled.push_back (entry.get());
                    }
                }
            }
            bool more = false;
            for (auto* entry : polled)
            {
                if (entry->needs_check)
                    drain (*entry);
                more = more || entry->needs_check;
            }
            const std::int64_t now = clock::now_ms();
            run_due_timers (now);
            if (more || quit_ || sockets_changed_)
                continue;

            std::int64_t timeout = idle_wake_ms;
            if (! timers_.empty())
                timeout = std::clamp<std::int64_t> (timers_.begin()->first - now, 0, idle_wake_ms);
            planned_wake_ms_ = now + timeout;
            sleeping_ = true;
            lock.unlock();
            ::poll (fds.data(), fds.size(), static_cast<int> (timeout));
            lock.lock();
            sleeping_ = false;
            if (wake_sent_)
            {
                std::uint64_t count = 0;
                if (::read (wake_fd_, &count, sizeof (count)) < 0)
                    count = 0;
                wake_sent_ = false;
            }
            for (std::size_t i = 1; i < fds.size(); ++i)
            {
                if (fds[i].revents != 0)
                    polled[i - 1]->needs_check = true;
                fds[i].revents = 0;
            }
        }
    }
    catch (const zmq::error_t& e)
    {
        // A terminated context leaves nothing to serve; anything else is a fault of the layer.
        if (e.num() != ETERM)
            throw;
    }
}

void connection_manager_thread::close_sockets()
{
    for (auto* list : { &connections_, &serving_sockets_ })
        for (auto& entry : *list)
            entry->socket.reset();
}

void connection_manager_thread::wake()
{
    if (! sleeping_ || wake_sent_)
        return;
    const std::uint64_t one = 1;
    if (::write (wake_fd_, &one, sizeof (one)) == sizeof (one))
        wake_sent_ = true;
}

std::uint64_t connection_manager_thread::next_event_id() noexcept
{
    event_id_state_ = (event_id_state_ * 2) % event_id_modulus;
    return event_id_state_;
}
} // namespace rpcz
