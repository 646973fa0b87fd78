#pragma once

#include "rpcz/connection_manager.h"
#include "rpcz/worker_pool.h"

#include <zmq.hpp>

#include <poll.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <deque>
#include <vector>

namespace rpcz
{
struct blocking_call;

/** The broker of one connection manager: the network sockets, the calls waiting for a response,
    event ids and deadlines. Its thread waits for responses on the connection sockets and hands
    them to the workers, and runs the deadlines; it never runs user code.

    Requests and replies are sent by the thread that makes them, under the broker's lock, instead
    of being handed to another thread first; a caller waiting in a blocking call watches its
    connection socket itself, and an idle worker watches the serving sockets (worker_pool). A
    ZeroMQ socket is only ever used under the broker's lock, so by one thread at a time with a full
    memory barrier between users; its descriptor is polled outside the lock. */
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
    std::uint64_t bind (const std::string& endpoint, server_function function,
                        connection_manager::serving_options options);

    /** False once the connection of a peer that sent requests is known to have closed. */
    bool is_peer_connected (std::uint64_t socket_index, const std::string& sender) const;

    /** Closes a connection socket; its pending calls end with DEADLINE_EXCEEDED. */
    void disconnect (std::uint64_t connection_index);

    /** Numbers a call, schedules its deadline (from `start_ms`; -1: none) and sends it; `handler`
        later runs once on a worker. */
    void send_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames, std::int64_t deadline_ms,
                       std::int64_t start_ms, response_handler handler);

    /** The same for a caller that waits: returns once `call` is complete. The caller watches the
        connection socket meanwhile and takes the response from it itself. */
    void send_blocking_request (std::uint64_t connection_index, std::vector<zmq::message_t>& frames,
                                std::int64_t deadline_ms, std::int64_t start_ms, blocking_call& call);

    /** Sends response frames to the peer `sender` of serving socket `socket_index`. */
    void reply (std::uint64_t socket_index, const std::string& sender, const std::string& event_id,
                std::vector<zmq::message_t>& frames);

    /** The descriptors of the serving sockets, for poll, with the socket index of each. */
    void serving_poll_fds (std::vector<pollfd>& fds, std::vector<std::uint64_t>& indexes);

    /** Takes the requests waiting in the serving sockets at `ready` and in those that may hold
        messages no poll announces; appends them to `found` as work. With `first_only`, stops
        after the first request. Answers true when a socket may still hold requests. */
    bool take_requests (const std::vector<std::uint64_t>& ready, std::vector<worker_pool::work>& found,
                        bool first_only = false);

private:
    /** A peer of a serving socket: its connection and the replies it has not taken yet. */
    struct peer_record
    {
        int fd = -1; ///< the connection's descriptor; -1 for an in-process peer
        std::deque<std::vector<zmq::message_t>> backlog; ///< whole reply messages, identity first
        std::size_t backlog_bytes = 0;
        bool paused = false; ///< its requests are held back until the backlog shrinks
    };

    /** What a serving socket knows of its peers. The transport tells connections apart by
        descriptor only: a request carries its connection's descriptor, and the socket's monitor
        reports descriptors accepted and closed, in order. */
    struct serving_state
    {
        connection_manager::serving_options options;
        std::unique_ptr<zmq::socket_t> monitor; ///< receives the serving socket's connection events
        int monitor_fd = -1;
        bool monitor_pending = true; ///< the monitor may hold events
        std::unordered_map<std::string, peer_record> peers;
        std::unordered_map<int, std::vector<std::string>> peers_by_fd;
        std::unordered_set<int> open_fds;
        std::unordered_set<std::string> backlogged; ///< peers with replies waiting in the backlog
    };

    struct socket_entry
    {
        std::unique_ptr<zmq::socket_t> socket; ///< null once closed
        int fd = -1;                           ///< the socket's ZMQ_FD, for poll
        bool serving = false;
        std::uint64_t index = 0;
        std::shared_ptr<const server_function> function;
        bool needs_check = false; ///< may hold messages that no poll will announce
        bool closing = false;     ///< closed by the broker thread at its next turn
        int watchers = 0;         ///< callers in a blocking call watching this socket
        int pending_async = 0;    ///< asynchronous calls waiting for a response on it
        std::unique_ptr<serving_state> peers; ///< serving sockets only
    };

    enum class send_outcome
    {
        sent,
        full,       ///< the peer's queue is full; nothing was sent
        unreachable ///< the peer has gone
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
    socket_entry* send_call (std::uint64_t connection_index, std::vector<zmq::message_t>& frames, std::int64_t deadline_ms,
                             std::int64_t start_ms, pending_call call);
    /** Makes sure someone looks at a socket after a send (`self_watching`: by a caller that
        watches it). */
    void after_send (socket_entry& entry, bool self_watching);

    /** Makes the broker thread look at the sockets marked `needs_check` within send_check_ms. */
    void look_soon();

    /** Releases the lock and hands the work made meanwhile to the workers. */
    void post_outbox (std::unique_lock<std::mutex>& lock);
    /** Takes the messages waiting in a socket: responses complete their calls, requests become
        work (in `found`, or queued for the workers). At most `max_messages` (0: all); `until`:
        stops once that call is complete. */
    void drain (socket_entry& entry, std::vector<worker_pool::work>* found = nullptr, int max_messages = 0,
                const blocking_call* until = nullptr);
    void handle_response (std::vector<zmq::message_t>& frames);

    /** Records the peer of a request that arrived on a serving socket. */
    void note_peer (socket_entry& entry, const zmq::message_t& identity);
    /** Takes the connection events of a serving socket: peers whose connection closed end. */
    void read_monitor (socket_entry& entry);
    /** Forgets a peer whose connection has gone and tells the socket's owner. */
    void end_peer (socket_entry& entry, const std::string& sender);
    /** Sends one whole reply message without waiting. */
    static send_outcome try_send (zmq::socket_t& socket, std::vector<zmq::message_t>& message);
    /** Keeps a reply that the peer's queue could not take, holding the peer back when it has
        too many. */
    void add_to_backlog (socket_entry& entry, const std::string& sender, std::vector<zmq::message_t> message);
    /** Sends what the backlogs hold as far as the peers' queues take it. */
    void flush_backlogs (socket_entry& entry);
    void flush_backlog (socket_entry& entry, const std::string& sender);
    void run_due_timers (std::int64_t now);
    void complete (pending_call& call, connection_manager::status code, std::vector<zmq::message_t>* frames);

    /** Counts a call taken out of the pending calls off its socket. */
    void forget (const pending_call& call);
    /** The open or closing connection `connection_index`, or null once it is gone. */
    socket_entry* find_connection (std::uint64_t connection_index) const;
    void close_sockets();
    /** Ends a serving socket's monitor, then closes the socket and the monitor's reader. */
    static void close_serving_socket (socket_entry& entry);
    void wake();
    std::uint64_t next_event_id() noexcept;

    zmq::context_t& context_;
    worker_pool& workers_;
    std::thread thread_;
    int wake_fd_ = -1;

    mutable std::mutex mutex_; // guards everything below, and every use of the sockets
    // Keyed by a number never reused, so an entry can go once its socket is closed: a stale
    // index of a closed connection then finds nothing instead of a later connection.
    std::unordered_map<std::uint64_t, std::unique_ptr<socket_entry>> connections_;
    std::uint64_t next_connection_index_ = 0;
    std::vector<std::unique_ptr<socket_entry>> serving_sockets_;
    std::unordered_map<std::uint64_t, pending_call> pending_calls_;
    timer_map timers_;
    std::uint64_t event_id_state_ = 0;
    std::vector<worker_pool::work> outbox_;
    bool recent_sends_ = false;
    bool sockets_changed_ = true;
    bool sleeping_ = false;
    bool wake_sent_ = false;
    bool quit_ = false;
    bool stopped_ = false;
    std::int64_t planned_wake_ms_ = 0;
};
} // namespace rpcz
