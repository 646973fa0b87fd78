#pragma once

#include "rpcz/connection_manager.h"

#include <zmq.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <thread>
#include <vector>

namespace rpcz
{
class closure;
class connection_manager_thread;

/** The worker threads of one connection manager. They run closures, serve requests and complete
    calls, one piece of work at a time each, taking it from one shared queue, so that no work waits
    behind a busy worker while another is idle.

    One idle worker at a time (the leader) watches the serving sockets itself, so that a request
    goes from the network straight to the thread that serves it. A lone request the leader serves
    itself, keeping the watch, while an idle worker stands by to take the watch over once that has
    taken a few milliseconds; before serving more than one, the leader hands the watch to another
    idle worker. While every worker is busy, requests wait in their sockets.

    A worker whose work waits for other work (see worker_wait_began) does not count: while it
    waits, a spare worker runs in its place, started once and parked when no longer needed, so
    that `count` workers stay at work up to `spare_count` such waits at once. */
class worker_pool
{
public:
    /** One piece of work. Work that is dropped unrun (at shutdown) deletes its closure. */
    struct work
    {
        enum kind_type
        {
            run_closure,     ///< `owned_closure` runs once
            server_request,  ///< `function` serves `frames` (identity, delimiter, event id, header, payload)
            client_response, ///< `handler` completes a call with `code` and `frames` (header, payload)
        };

        work() = default;
        work (work&& other) noexcept;
        work& operator= (work&&) = delete;
        ~work();

        kind_type kind = run_closure;
        closure* owned_closure = nullptr;
        std::shared_ptr<const server_function> function;
        std::uint64_t socket_index = 0;
        response_handler handler;
        connection_manager::status code = connection_manager::DONE;
        std::vector<zmq::message_t> frames;
    };

    /** Starts `count` workers for `manager` and returns once each has run `thread_init` (when set).
        Each peer of a serving socket may have `limits` waiting. At most `spare_count` spares are
        started, each running `thread_init` first. */
    worker_pool (connection_manager* manager, int count, const std::function<void()>& thread_init,
                 bool in_order_per_peer = false, connection_manager::peer_limits limits = {},
                 int spare_count = default_spare_workers);

    /** Stops the workers (see stop). */
    ~worker_pool();

    worker_pool (const worker_pool&) = delete;
    worker_pool& operator= (const worker_pool&) = delete;

    /** The broker whose serving sockets idle workers watch; set once, before any bind. */
    void attach (connection_manager_thread* broker) noexcept { broker_ = broker; }

    /** Queues work for the next idle worker. Ignored once stopping. */
    void post (work&& item);

    /** Queues a batch of work at once; the batch is emptied. */
    void post (std::vector<work>& items);

    /** Serving sockets were added: the leader watches the new list. */
    void serving_sockets_changed();

    /** A reply went out on a serving socket, which may now hold requests its descriptor no
        longer announces: the leader looks at it before it sleeps, and after a short nap. */
    void serving_socket_sent();

    /** Holds back (or releases) the requests of a peer that has too many unsent replies. The
        peer is named as by peer_key. Its request being served finishes. */
    void set_peer_paused (const std::string& peer, bool paused);

    /** With in-order serving, called by the handler of a peer's request on this worker: the
        peer's next request may run now, beside the rest of this one. Nothing elsewhere, nor a
        second time for the same request. */
    void release_current_peer();

    /** The calling worker of this pool waits for other work (see worker_wait_began), or no longer. */
    void worker_waits (bool waits);

    /** Threads started so far, spares included, and of those the parked ones. */
    int thread_count() const;
    int parked_count() const;

    /** The limits each peer works within. */
    const connection_manager::peer_limits& limits() const noexcept { return limits_; }

    /** Requests dropped so far because their peer had too many waiting. */
    std::uint64_t dropped_requests() const;

    /** The name of a peer of a serving socket, the same for its requests and its replies. */
    static std::string peer_key (std::uint64_t socket_index, const std::string& sender);

    /** Lets every worker finish the work queued so far, then ends and joins them. Joining from one
        of the workers raises the thread library's resource error. */
    void stop();

private:
    void run();

    /** Workers neither parked nor waiting for other work. */
    int available() const noexcept { return workers_ - parked_ - blocked_; }
    /** Parks this worker, once `wakes` workers are notified, while the others are enough. */
    void park (std::unique_lock<std::mutex>& lock, std::size_t wakes);

    /** Watches the serving sockets until there is work; answers how many idle workers to wake. */
    std::size_t lead (std::unique_lock<std::mutex>& lock);
    /** Counts up to `count` idle workers as woken (to be notified once the lock is released), or
        wakes the leader when none sleeps on the queue; answers how many to notify. */
    std::size_t wake_idle (std::size_t count);

    /** Takes the first runnable work and runs it with the lock released; `wakes` workers are
        notified once the lock is released. */
    void serve_next (std::unique_lock<std::mutex>& lock, std::size_t wakes);

    /** Sleeps until notified; as the stand-by of a watching worker that serves work itself, only
        until that has taken long, and then takes over the watch. */
    void wait_idle (std::unique_lock<std::mutex>& lock);

    /** Wakes that many workers asleep on the queue; call without the lock. */
    void notify (std::size_t wakes);

    /** Wakes the leader when it sleeps in poll. */
    void wake_leader();
    void execute (work& item);

    /** What the pool keeps of one peer that has requests waiting or is held back. */
    struct peer_state
    {
        /** Not yet runnable, in arrival order; made when first needed, as most requests can
            run at once. */
        std::unique_ptr<std::deque<work>> waiting;
        std::size_t requests = 0;      ///< waiting, runnable or being served
        std::size_t bytes = 0;         ///< of those requests
        std::size_t running = 0;       ///< runnable or being served
        std::size_t early = 0;         ///< being served beside the next ones (let them start)
        bool paused = false;
    };

    /** Names the peer a request came from; answers false for other work. */
    static bool peer_of (const work& item, std::string& peer);
    /** The memory a request takes while it waits, roughly. */
    static std::size_t request_bytes (const work& item);
    /** Queues work; a request waits behind the requests of the same peer that came before it
        (with in-order serving) and while its peer is held back. Answers false when dropped. */
    bool enqueue (work&& item);
    /** Moves a peer's waiting requests to the runnable queue as far as it may run them. */
    void release_waiting (const std::string& peer, peer_state& state);
    /** After a peer's request has been served: its next request, if any, becomes runnable
        (unless the handler let it run already). */
    void finish_request (const std::string& peer, std::size_t bytes, bool released);

    connection_manager* manager_;
    const int count_;
    const int spare_count_;
    const std::function<void()> thread_init_;
    const bool in_order_per_peer_;
    const connection_manager::peer_limits limits_;
    connection_manager_thread* broker_ = nullptr;
    int leader_wake_fd_ = -1;

    mutable std::mutex mutex_; // guards everything below
    std::condition_variable wake_;
    std::condition_variable started_;
    std::deque<work> queue_; ///< runnable work only
    /** Peers with requests taken in and not yet served, or held back. With in-order serving one
        request per peer runs at a time, so that a client's changes apply in the order it sent
        them. */
    std::unordered_map<std::string, peer_state> peers_;
    std::uint64_t dropped_requests_ = 0;
    int running_ = 0;
    int workers_ = 0; ///< threads started, spares included
    int blocked_ = 0; ///< workers waiting for other work
    int parked_ = 0;  ///< spare workers parked, not counting those told to go on
    int unparks_ = 0; ///< parked workers told to go on that have not yet
    std::condition_variable parked_wake_;
    int waiting_ = 0;  ///< workers asleep on `wake_`
    int notified_ = 0; ///< of those, already told to wake
    bool has_leader_ = false;
    std::uint64_t leader_term_ = 0;   ///< counts the watches taken, so a leader that was replaced knows
    bool leader_inline_ = false;      ///< the watching worker serves work itself
    std::thread::id leader_thread_;   ///< the watching worker
    std::int64_t leader_inline_since_ms_ = 0;
    std::int64_t last_inline_ms_ = -1000000; ///< clock::now_ms() when the watch last served work itself
    bool standby_ = false;            ///< an idle worker sleeps with a timeout to take over the watch
    bool leader_sleeping_ = false;
    bool leader_wake_sent_ = false;
    bool leader_naps_ = false;  ///< the leader sleeps briefly: it will look soon without waking
    std::int64_t last_reply_ms_ = -1000000; ///< clock::now_ms() of the last reply sent
    std::uint64_t serving_version_ = 0;
    bool serving_dirty_ = false; ///< a serving socket may hold requests no poll announces
    bool stopping_ = false;
    /** Added to under the mutex until stopping; the constructor's before any other use. */
    std::vector<std::thread> threads_;
};
} // namespace rpcz
