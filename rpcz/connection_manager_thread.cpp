#include "rpcz/connection_manager_thread.h"

#include "rpcz/blocking_call.h"
#include "rpcz/clock.h"
#include "rpcz/closure.h"
#include "rpcz/frames.h"
#include "rpcz/worker_pool.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace rpcz
{
namespace
{
// The largest number of messages the broker thread takes from one socket before the others get
// their turn; other threads take everything there is.
constexpr int max_messages_per_turn = 64;

// After sends, and after blocking callers give back a socket on which calls wait, the broker
// thread looks at its sockets this often (see look_soon).
constexpr std::int64_t send_check_ms = 1;

// With no deadline due, the broker still looks up this often; a call whose deadline falls
// before the broker's planned wake-up has to wake it, so a longer nap means fewer wake-ups.
constexpr std::int64_t idle_wake_ms = 1000;

// Whole replies that the transport queues for one peer; more wait in the peer's backlog, where
// their bytes are counted.
constexpr int reply_queue_messages = 256;

// Monitor entries in the list of serving descriptors carry this bit in their socket index.
constexpr std::uint64_t monitor_flag = std::uint64_t (1) << 63;

// Event ids double modulo this prime (2^63 - 165).
constexpr std::uint64_t event_id_modulus = 0x7FFFFFFFFFFFFF5BULL;

/** The calling thread's own wake-up descriptor, for the blocking calls it makes. */
int this_thread_wake_fd()
{
    struct wake_descriptor
    {
        int fd = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
        ~wake_descriptor() { ::close (fd); }
    };
    thread_local wake_descriptor descriptor;
    if (descriptor.fd < 0)
        throw std::system_error (errno, std::generic_category(), "eventfd");
    return descriptor.fd;
}

void write_wake (int fd, bool& sent)
{
    if (sent)
        return;
    const std::uint64_t one = 1;
    if (::write (fd, &one, sizeof (one)) == sizeof (one))
        sent = true;
}

void read_wake (int fd, bool& sent)
{
    if (! sent)
        return;
    std::uint64_t count = 0;
    if (::read (fd, &count, sizeof (count)) < 0)
        count = 0;
    sent = false;
}

/** Receives one whole message without waiting; false when none is queued. A look that finds
    nothing leaves `frames` alone, without storage of its own. */
bool receive_whole_message (zmq::socket_t& socket, std::vector<zmq::message_t>& frames)
{
    zmq::message_t first;
    if (! receive_message (socket, first, ZMQ_DONTWAIT))
        return false;
    frames.clear();
    // Requests have five frames, responses four: room for them at once.
    frames.reserve (6);
    frames.push_back (std::move (first));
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
    thread_ = std::thread ([this] {
        ::pthread_setname_np (::pthread_self(), "rpcz broker");
        run();
    });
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
    outbox_.clear();
    // Pending calls are dropped without running their handlers.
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
    const std::uint64_t index = next_connection_index_++;
    entry->index = index;
    connections_.emplace (index, std::move (entry));
    sockets_changed_ = true;
    wake();
    return index;
}

std::uint64_t connection_manager_thread::bind (const std::string& endpoint, server_function function,
                                               connection_manager::serving_options options)
{
    auto socket = std::make_unique<zmq::socket_t> (context_, zmq::socket_type::router);
    socket->set (zmq::sockopt::linger, 0);
    socket->set (zmq::sockopt::ipv6, 1);
    // A full queue of a peer refuses a reply instead of dropping it; the reply then waits in
    // the peer's backlog, where it is counted.
    socket->set (zmq::sockopt::sndhwm, reply_queue_messages);
    socket->set (zmq::sockopt::router_mandatory, 1);
    if (options.max_request_bytes >= 0)
        socket->set (zmq::sockopt::maxmsgsize, options.max_request_bytes);

    auto state = std::make_unique<serving_state>();
    state->options = std::move (options);
    // The monitor reports every connection the socket accepts and loses, from before the first.
    // A name never used before: the endpoint of a closed socket may stay taken for a while.
    static std::atomic<std::uint64_t> monitors { 0 };
    const std::string monitor_endpoint = "inproc://rpcz-monitor-" + std::to_string (++monitors);
    if (zmq_socket_monitor (socket->handle(), monitor_endpoint.c_str(), ZMQ_EVENT_ACCEPTED | ZMQ_EVENT_DISCONNECTED) != 0)
        throw zmq::error_t();
    state->monitor = std::make_unique<zmq::socket_t> (context_, zmq::socket_type::pair);
    state->monitor->set (zmq::sockopt::linger, 0);
    // Events must never hold up the transport that reports them.
    state->monitor->set (zmq::sockopt::rcvhwm, 0);
    state->monitor->set (zmq::sockopt::sndhwm, 0);
    state->monitor->connect (monitor_endpoint);
    state->monitor_fd = state->monitor->get (zmq::sockopt::fd);
    try
    {
        socket->bind (endpoint);
    }
    catch (const zmq::error_t&)
    {
        zmq_socket_monitor (socket->handle(), nullptr, 0);
        throw;
    }

    auto entry = std::make_unique<socket_entry>();
    entry->fd = socket->get (zmq::sockopt::fd);
    entry->socket = std::move (socket);
    entry->serving = true;
    entry->function = std::make_shared<const server_function> (std::move (function));
    entry->peers = std::move (state);
    std::lock_guard<std::mutex> lock (mutex_);
    entry->index = serving_sockets_.size();
    entry->needs_check = true;
    serving_sockets_.push_back (std::move (entry));
    // The serving sockets are watched by an idle worker, not by the broker thread.
    workers_.serving_sockets_changed();
    return serving_sockets_.back()->index;
}

bool connection_manager_thread::is_peer_connected (std::uint64_t socket_index, const std::string& sender) const
{
    std::lock_guard<std::mutex> lock (mutex_);
    if (stopped_ || socket_index >= serving_sockets_.size())
        return false;
    const auto& state = serving_sockets_[socket_index]->peers;
    return state != nullptr && state->peers.count (sender) != 0;
}

void connection_manager_thread::disconnect (std::uint64_t connection_index)
{
    std::unique_lock<std::mutex> lock (mutex_);
    socket_entry* found = find_connection (connection_index);
    if (found == nullptr)
        return;
    socket_entry& entry = *found;
    if (entry.socket == nullptr || entry.closing)
        return;
    // The broker thread may be polling the socket: it closes it itself at its next turn.
    entry.closing = true;
    sockets_changed_ = true;
    for (auto it = pending_calls_.begin(); it != pending_calls_.end();)
    {
        if (it->second.connection_index == connection_index)
        {
            forget (it->second);
            complete (it->second, connection_manager::DEADLINE_EXCEEDED, nullptr);
            it = pending_calls_.erase (it);
        }
        else
            ++it;
    }
    if (stopped_)
        entry.socket.reset();
    wake();
    post_outbox (lock);
}

void connection_manager_thread::send_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                              std::int64_t deadline_ms, std::int64_t start_ms, response_handler handler)
{
    pending_call call;
    call.handler = std::move (handler);
    std::unique_lock<std::mutex> lock (mutex_);
    send_call (connection_index, frames, deadline_ms, start_ms, std::move (call));
    post_outbox (lock);
}

void connection_manager_thread::send_blocking_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                                       std::int64_t deadline_ms, std::int64_t start_ms, blocking_call& waiter)
{
    const int wake_fd = this_thread_wake_fd();
    pending_call call;
    call.blocking = &waiter;
    std::unique_lock<std::mutex> lock (mutex_);
    socket_entry* entry = send_call (connection_index, frames, deadline_ms, start_ms, std::move (call));
    if (entry == nullptr)
    {
        post_outbox (lock);
        return;
    }

    // Wait on the socket itself: the response wakes this thread directly. The broker thread
    // leaves the socket to its watchers; a deadline or a response taken by another thread
    // comes through the wake descriptor.
    waiter.wake_fd = wake_fd;
    pollfd fds[2] = { { entry->fd, POLLIN, 0 }, { wake_fd, POLLIN, 0 } };
    for (;;)
    {
        if (! waiter.done && entry->needs_check)
            drain (*entry, nullptr, 0, &waiter);
        if (waiter.done)
            break;
        waiter.sleeping = true;
        post_outbox (lock);
        ::poll (fds, 2, -1);
        lock.lock();
        waiter.sleeping = false;
        read_wake (wake_fd, waiter.wake_sent);
        if (fds[0].revents != 0)
            entry->needs_check = true;
        fds[0].revents = 0;
        fds[1].revents = 0;
    }
    if (--entry->watchers == 0)
    {
        if (entry->closing)
        {
            // The broker thread closes it.
            sockets_changed_ = true;
            wake();
        }
        else if (entry->pending_async > 0)
        {
            // The broker thread takes the socket back soon; otherwise at its next turn, or as
            // soon as an asynchronous call goes out on it.
            look_soon();
        }
    }
    post_outbox (lock);
}

connection_manager_thread::socket_entry* connection_manager_thread::send_call (
    std::uint64_t connection_index, std::vector<zmq::message_t>& frames, std::int64_t deadline_ms, std::int64_t start_ms,
    pending_call call)
{
    call.connection_index = connection_index;
    socket_entry* entry = find_connection (connection_index);
    if (stopped_ || quit_)
        return nullptr; // the manager is going away: the call stays unanswered, like those still pending
    if (entry == nullptr || entry->socket == nullptr || entry->closing)
    {
        // The connection was closed: no response can come any more.
        complete (call, connection_manager::DEADLINE_EXCEEDED, nullptr);
        return nullptr;
    }

    const std::uint64_t event_id = next_event_id();
    const bool has_deadline = deadline_ms != -1;
    const std::int64_t due_ms = start_ms + deadline_ms;
    if (has_deadline)
    {
        call.has_deadline = true;
        call.deadline = timers_.emplace (due_ms, event_id);
    }
    const bool watched = call.blocking != nullptr;
    if (watched)
        ++entry->watchers;
    if (! watched)
        ++entry->pending_async;
    auto [it, inserted] = pending_calls_.try_emplace (event_id);
    if (! inserted)
    {
        // The old call of that id is dropped.
        forget (it->second);
        if (it->second.has_deadline)
            timers_.erase (it->second.deadline);
    }
    it->second = std::move (call);

    // Never block: the queue has no limit, so this only fails when the transport cannot take
    // the message at all, and the call then ends at its deadline.
    zmq::socket_t& socket = *entry->socket;
    if (send_empty_message (socket, ZMQ_SNDMORE | ZMQ_DONTWAIT))
    {
        send_uint64 (socket, event_id, ZMQ_SNDMORE | ZMQ_DONTWAIT);
        forward_messages (socket, frames, ZMQ_DONTWAIT);
    }
    after_send (*entry, watched);
    if (has_deadline && due_ms < planned_wake_ms_)
        wake();
    return entry;
}

void connection_manager_thread::reply (std::uint64_t socket_index, const std::string& sender,
                                       const std::string& event_id, std::vector<zmq::message_t>& frames)
{
    std::unique_lock<std::mutex> lock (mutex_);
    if (stopped_ || socket_index >= serving_sockets_.size())
        return;
    socket_entry& entry = *serving_sockets_[socket_index];
    if (entry.socket == nullptr || entry.closing)
        return;

    // The identity frame routes the response.
    std::vector<zmq::message_t> message;
    message.reserve (frames.size() + 3);
    message.push_back (string_to_message (sender));
    message.emplace_back();
    message.push_back (string_to_message (event_id));
    for (auto& frame : frames)
        message.push_back (std::move (frame));

    serving_state& state = *entry.peers;
    const auto peer = state.peers.find (sender);
    if (peer != state.peers.end() && ! peer->second.backlog.empty())
    {
        // Behind the replies that wait already, in order.
        add_to_backlog (entry, sender, std::move (message));
        flush_backlogs (entry);
    }
    else
    {
        switch (try_send (*entry.socket, message))
        {
            case send_outcome::sent: break;
            case send_outcome::full: add_to_backlog (entry, sender, std::move (message)); break;
            case send_outcome::unreachable:
                // A peer that has gone takes its replies with it.
                if (peer != state.peers.end() && peer->second.fd < 0)
                    end_peer (entry, sender);
                break;
        }
        if (! state.backlogged.empty())
            flush_backlogs (entry);
    }
    after_send (entry, false);
    post_outbox (lock);
}

connection_manager_thread::send_outcome connection_manager_thread::try_send (zmq::socket_t& socket,
                                                                            std::vector<zmq::message_t>& message)
{
    for (std::size_t i = 0; i < message.size(); ++i)
    {
        const int flags = ZMQ_DONTWAIT | (i + 1 < message.size() ? ZMQ_SNDMORE : 0);
        while (zmq_msg_send (message[i].handle(), socket.handle(), flags) < 0)
        {
            const int error = zmq_errno();
            if (error == EINTR)
                continue;
            // Only the identity frame can be refused: the rest of a message always follows it.
            if (error == EAGAIN)
                return send_outcome::full;
            if (error == EHOSTUNREACH)
                return send_outcome::unreachable;
            throw zmq::error_t (error);
        }
    }
    return send_outcome::sent;
}

void connection_manager_thread::add_to_backlog (socket_entry& entry, const std::string& sender,
                                                std::vector<zmq::message_t> message)
{
    serving_state& state = *entry.peers;
    peer_record& peer = state.peers[sender]; // a peer not seen before is in process
    for (const auto& frame : message)
        peer.backlog_bytes += frame.size();
    peer.backlog.push_back (std::move (message));
    state.backlogged.insert (sender);
    if (! peer.paused && peer.backlog_bytes > workers_.limits().max_unsent_reply_bytes)
    {
        peer.paused = true;
        workers_.set_peer_paused (worker_pool::peer_key (entry.index, sender), true);
    }
}

void connection_manager_thread::flush_backlogs (socket_entry& entry)
{
    serving_state& state = *entry.peers;
    if (state.backlogged.empty() || entry.socket == nullptr)
        return;
    // Takes in the notices of what the peers have read, which make room in their queues.
    static_cast<void> (entry.socket->get (zmq::sockopt::events));
    const std::vector<std::string> senders (state.backlogged.begin(), state.backlogged.end());
    for (const auto& sender : senders)
        flush_backlog (entry, sender);
}

void connection_manager_thread::flush_backlog (socket_entry& entry, const std::string& sender)
{
    serving_state& state = *entry.peers;
    const auto found = state.peers.find (sender);
    if (found == state.peers.end())
    {
        state.backlogged.erase (sender);
        return;
    }
    peer_record& peer = found->second;
    while (! peer.backlog.empty())
    {
        auto& message = peer.backlog.front();
        std::size_t bytes = 0;
        for (const auto& frame : message)
            bytes += frame.size();
        const auto outcome = try_send (*entry.socket, message);
        if (outcome == send_outcome::full)
            break;
        if (outcome == send_outcome::unreachable)
        {
            end_peer (entry, sender);
            return;
        }
        peer.backlog_bytes -= bytes;
        peer.backlog.pop_front();
    }
    if (peer.backlog.empty())
        state.backlogged.erase (sender);
    if (peer.paused && peer.backlog_bytes <= workers_.limits().max_unsent_reply_bytes / 2)
    {
        peer.paused = false;
        workers_.set_peer_paused (worker_pool::peer_key (entry.index, sender), false);
    }
}

void connection_manager_thread::note_peer (socket_entry& entry, const zmq::message_t& identity)
{
    serving_state& state = *entry.peers;
    std::string sender = message_to_string (identity);
    if (state.peers.count (sender) != 0)
        return;
    // In-process peers carry no descriptor, and their closing is not reported.
    const int fd = zmq_msg_get (identity.handle(), ZMQ_SRCFD);
    if (fd < 0)
    {
        state.peers.emplace (std::move (sender), peer_record {});
        return;
    }
    // A new connection may have the descriptor of one that closed: its closing is reported
    // before the descriptor can be given out again, so the events read now tell them apart.
    read_monitor (entry);
    if (state.open_fds.count (fd) == 0)
        return; // its connection has closed already; its requests are still served
    state.peers_by_fd[fd].push_back (sender);
    auto& peer = state.peers[std::move (sender)];
    peer.fd = fd;
}

void connection_manager_thread::read_monitor (socket_entry& entry)
{
    serving_state& state = *entry.peers;
    state.monitor_pending = false;
    if (state.monitor == nullptr)
        return;
    zmq::message_t event;
    zmq::message_t address;
    while (receive_message (*state.monitor, event, ZMQ_DONTWAIT))
    {
        if (event.more())
            receive_message (*state.monitor, address);
        if (event.size() < 6)
            continue;
        std::uint16_t kind = 0;
        std::uint32_t value = 0;
        std::memcpy (&kind, event.data(), sizeof (kind));
        std::memcpy (&value, static_cast<const char*> (event.data()) + 2, sizeof (value));
        const int fd = static_cast<int> (value);

        // Peers still listed under a descriptor that is accepted again have gone unnoticed.
        const auto listed = state.peers_by_fd.find (fd);
        if (listed != state.peers_by_fd.end())
        {
            const auto senders = std::move (listed->second);
            state.peers_by_fd.erase (listed);
            for (const auto& sender : senders)
                end_peer (entry, sender);
        }
        if (kind == ZMQ_EVENT_ACCEPTED)
            state.open_fds.insert (fd);
        else
            state.open_fds.erase (fd);
    }
}

void connection_manager_thread::end_peer (socket_entry& entry, const std::string& sender)
{
    serving_state& state = *entry.peers;
    const auto found = state.peers.find (sender);
    if (found == state.peers.end())
        return;
    // Its replies can no longer be delivered; requests it sent are still served.
    if (found->second.paused)
        workers_.set_peer_paused (worker_pool::peer_key (entry.index, sender), false);
    state.peers.erase (found);
    state.backlogged.erase (sender);
    if (state.options.peer_closed)
    {
        worker_pool::work item;
        item.kind = worker_pool::work::run_closure;
        item.owned_closure = new_callback (state.options.peer_closed, entry.index, sender);
        outbox_.push_back (std::move (item));
    }
}

void connection_manager_thread::after_send (socket_entry& entry, bool self_watching)
{
    // A send may take in the socket's pending notices, so that its descriptor no longer
    // announces messages already queued: someone must look.
    if (entry.serving)
    {
        // The worker watching the serving sockets looks before it sleeps, and soon when asleep.
        entry.needs_check = true;
        workers_.serving_socket_sent();
        return;
    }
    if (entry.watchers > (self_watching ? 1 : 0))
    {
        // Someone else watches it, asleep: look now.
        drain (entry);
        return;
    }
    entry.needs_check = true;
    if (self_watching)
        return; // the caller looks before it sleeps
    // The broker thread looks before it sleeps, and sleeps briefly after sends, so that a stream
    // of asynchronous calls costs no system call each; only the first send after a quiet spell
    // wakes it.
    look_soon();
}

void connection_manager_thread::look_soon()
{
    recent_sends_ = true;
    if (sleeping_ && planned_wake_ms_ > clock::now_ms() + send_check_ms)
        wake();
}

void connection_manager_thread::drain (socket_entry& entry, std::vector<worker_pool::work>* found, int max_messages,
                                       const blocking_call* until)
{
    entry.needs_check = false;
    if (entry.socket == nullptr || entry.closing)
        return;
    std::vector<zmq::message_t> frames;
    for (int handled = 0; max_messages == 0 || handled < max_messages; ++handled)
    {
        if (! receive_whole_message (*entry.socket, frames))
            return;
        if (! entry.serving)
        {
            handle_response (frames);
            if (until != nullptr && until->done && entry.watchers == 1)
            {
                // The caller goes back with its response at once. What may follow it is taken
                // by the next one to look: soon by the broker thread when asynchronous calls
                // wait on the socket (nothing else can arrive but late replies). Other watchers
                // asleep would not learn of it: then the caller takes everything.
                entry.needs_check = true;
                if (entry.pending_async > 0)
                    look_soon();
                return;
            }
            continue;
        }
        note_peer (entry, frames[0]);
        worker_pool::work item;
        item.kind = worker_pool::work::server_request;
        item.function = entry.function;
        item.socket_index = entry.index;
        item.frames = std::move (frames);
        (found != nullptr ? *found : outbox_).push_back (std::move (item));
    }
    entry.needs_check = true;
}

void connection_manager_thread::serving_poll_fds (std::vector<pollfd>& fds, std::vector<std::uint64_t>& indexes)
{
    std::lock_guard<std::mutex> lock (mutex_);
    fds.clear();
    indexes.clear();
    for (const auto& entry : serving_sockets_)
    {
        if (entry->socket == nullptr || entry->closing)
            continue;
        fds.push_back (pollfd { entry->fd, POLLIN, 0 });
        indexes.push_back (entry->index);
        if (entry->peers->monitor_fd >= 0)
        {
            fds.push_back (pollfd { entry->peers->monitor_fd, POLLIN, 0 });
            indexes.push_back (entry->index | monitor_flag);
        }
    }
}

bool connection_manager_thread::take_requests (const std::vector<std::uint64_t>& ready,
                                               std::vector<worker_pool::work>& found, bool first_only)
{
    std::unique_lock<std::mutex> lock (mutex_);
    if (stopped_)
        return false;
    for (const std::uint64_t index : ready)
    {
        const std::uint64_t socket_index = index & ~monitor_flag;
        if (socket_index >= serving_sockets_.size())
            continue;
        if ((index & monitor_flag) != 0)
            serving_sockets_[socket_index]->peers->monitor_pending = true;
        else
            serving_sockets_[socket_index]->needs_check = true;
    }
    bool more = false;
    for (auto& entry : serving_sockets_)
    {
        if (entry->socket == nullptr)
            continue;
        if (entry->peers->monitor_pending)
            read_monitor (*entry);
        if (entry->needs_check && ! (first_only && ! found.empty()))
            drain (*entry, &found, first_only ? 1 : 0);
        flush_backlogs (*entry);
        more = more || entry->needs_check;
    }
    // Notices of closed connections go to the workers with the requests found.
    for (auto& item : outbox_)
        found.push_back (std::move (item));
    outbox_.clear();
    return more;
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
    forget (call);
    frames.erase (frames.begin(), frames.begin() + 2);
    complete (call, connection_manager::DONE, &frames);
}

void connection_manager_thread::forget (const pending_call& call)
{
    if (call.blocking != nullptr)
        return;
    if (socket_entry* entry = find_connection (call.connection_index))
        --entry->pending_async;
}

connection_manager_thread::socket_entry* connection_manager_thread::find_connection (std::uint64_t connection_index) const
{
    const auto found = connections_.find (connection_index);
    return found != connections_.end() ? found->second.get() : nullptr;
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
        waiter.done = true;
        if (waiter.sleeping)
            write_wake (waiter.wake_fd, waiter.wake_sent);
        return;
    }
    worker_pool::work item;
    item.kind = worker_pool::work::client_response;
    item.handler = std::move (call.handler);
    item.code = code;
    if (frames != nullptr)
        item.frames = std::move (*frames);
    outbox_.push_back (std::move (item));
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
        forget (call);
        call.has_deadline = false; // its timer is gone already
        complete (call, connection_manager::DEADLINE_EXCEEDED, nullptr);
    }
}

void connection_manager_thread::run()
{
    std::vector<pollfd> fds;
    std::vector<socket_entry*> polled;
    bool left_to_watchers = false;
    std::unique_lock<std::mutex> lock (mutex_);
    try
    {
        while (! quit_)
        {
            if (sockets_changed_ || left_to_watchers)
            {
                // Sockets that blocking callers watch are theirs; once the callers are done the
                // broker thread takes them back at its next turn, which comes soon (below).
                sockets_changed_ = false;
                left_to_watchers = false;
                fds.assign (1, pollfd { wake_fd_, POLLIN, 0 });
                polled.clear();
                for (auto it = connections_.begin(); it != connections_.end();)
                {
                    socket_entry* entry = it->second.get();
                    if (entry->closing && entry->watchers == 0)
                    {
                        // Nobody uses it any more: its calls were completed when it was closed.
                        it = connections_.erase (it);
                        continue;
                    }
                    ++it;
                    if (entry->socket == nullptr || entry->closing)
                        continue;
                    if (entry->watchers > 0)
                    {
                        left_to_watchers = true;
                        continue;
                    }
                    fds.push_back (pollfd { entry->fd, POLLIN, 0 });
                    polled.push_back (entry);
                }
            }
            bool more = false;
            for (auto* entry : polled)
            {
                if (entry->watchers > 0)
                {
                    // A blocking caller watches it now: leave it to them until they are done.
                    sockets_changed_ = true;
                    continue;
                }
                if (entry->needs_check)
                    drain (*entry, nullptr, max_messages_per_turn);
                more = more || entry->needs_check;
            }
            const std::int64_t now = clock::now_ms();
            run_due_timers (now);
            if (more || quit_ || sockets_changed_)
            {
                post_outbox (lock);
                lock.lock();
                continue;
            }

            std::int64_t timeout = recent_sends_ ? send_check_ms : idle_wake_ms;
            recent_sends_ = false;
            if (! timers_.empty())
                timeout = std::clamp<std::int64_t> (timers_.begin()->first - now, 0, timeout);
            planned_wake_ms_ = now + timeout;
            sleeping_ = true;
            post_outbox (lock);
            const int ready = ::poll (fds.data(), fds.size(), static_cast<int> (timeout));
            lock.lock();
            sleeping_ = false;
            read_wake (wake_fd_, wake_sent_);
            for (std::size_t i = 1; i < fds.size(); ++i)
            {
                // A descriptor only announces changes of the socket's notices, which an operation
                // on the socket may take in unseen: a quiet turn looks at every socket anyway.
                if (fds[i].revents != 0 || ready == 0)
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

void connection_manager_thread::post_outbox (std::unique_lock<std::mutex>& lock)
{
    // Work reaches the workers outside the lock, in one batch. Each thread keeps the storage of
    // its last batch for the outbox, so that a stream of calls does not grow a new one each time.
    if (outbox_.empty())
    {
        lock.unlock();
        return;
    }
    thread_local std::vector<worker_pool::work> spare;
    std::vector<worker_pool::work> own;
    // A closure freed while a batch is handed over may send again: that batch takes its own.
    auto& batch = spare.empty() ? spare : own;
    batch.swap (outbox_);
    lock.unlock();
    workers_.post (batch);
}

void connection_manager_thread::close_sockets()
{
    for (auto& [index, entry] : connections_)
        entry->socket.reset();
    for (auto& entry : serving_sockets_)
        close_serving_socket (*entry);
}

void connection_manager_thread::close_serving_socket (socket_entry& entry)
{
    // The transport reports events with a send that waits while the monitor's reader is gone:
    // the report ends first, or an I/O thread of the whole context could wait forever.
    if (entry.socket != nullptr)
        zmq_socket_monitor (entry.socket->handle(), nullptr, 0);
    entry.socket.reset();
    entry.peers->monitor.reset();
}

void connection_manager_thread::wake()
{
    if (sleeping_)
        write_wake (wake_fd_, wake_sent_);
}

std::uint64_t connection_manager_thread::next_event_id() noexcept
{
    event_id_state_ = (event_id_state_ * 2) % event_id_modulus;
    return event_id_state_;
}
} // namespace rpcz
