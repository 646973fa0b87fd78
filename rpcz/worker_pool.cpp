#include "rpcz/worker_pool.h"

#include "rpcz/client_connection.h"
#include "rpcz/clock.h"
#include "rpcz/closure.h"
#include "rpcz/connection_manager_thread.h"
#include "rpcz/message_iterator.h"
#include "rpcz/peer_order.h"
#include "rpcz/waiting_worker.h"

#include <google/protobuf/stubs/common.h>
#include <google/protobuf/stubs/logging.h>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <exception>
#include <system_error>

namespace rpcz
{
namespace
{
// How long the leader sleeps at most while replies go out (see serving_socket_sent), and for
// how long after the last reply it keeps doing so.
constexpr int reply_check_ms = 1;
constexpr std::int64_t replies_recent_ms = 20;
// The peer whose request this worker serves, and whether its handler let the next one run.
struct serving_request
{
    worker_pool* pool = nullptr;
    const std::string* peer = nullptr;
    bool released = false;
};
thread_local serving_request* current_request = nullptr;
// The pool of the calling worker, and whether the worker waits for other work now.
thread_local worker_pool* current_pool = nullptr;
thread_local bool current_worker_waits = false;

// A socket's descriptor only announces changes of its notices, and an operation on the socket
// may take a notice in unseen; so a quiet leader still looks at every socket this often.
constexpr int idle_check_ms = 50;
// Each look in a row that found nothing, with nothing sent or announced since, doubles the wait
// up to this: a notice is taken in unseen only by an operation, which wakes the leader or falls
// in the time just after it, while an idle server's leader sleeps.
constexpr int longest_idle_check_ms = 1000;
// A watching worker that serves a request itself keeps the watch this long before an idle worker
// takes it over; one idle worker stands by for that until the watch has served nothing itself for
// the linger time.
constexpr std::int64_t takeover_ms = 2;
constexpr std::int64_t standby_linger_ms = 50;
// How many of one peer's requests may go on beside its next ones at once: each may wait for
// others' work on a spare, and the spares are everybody's.
constexpr std::size_t most_early_per_peer = 4;
} // namespace

worker_pool::work::work (work&& other) noexcept
    : kind (other.kind), owned_closure (other.owned_closure), function (std::move (other.function)),
      socket_index (other.socket_index), handler (std::move (other.handler)), code (other.code),
      frames (std::move (other.frames))
{
    other.owned_closure = nullptr;
}

worker_pool::work::~work()
{
    delete owned_closure;
}

worker_pool::worker_pool (connection_manager* manager, int count, const std::function<void()>& thread_init,
                          bool in_order_per_peer, connection_manager::peer_limits limits, int spare_count)
    : manager_ (manager), count_ (count), spare_count_ (std::max (spare_count, 0)), thread_init_ (thread_init),
      in_order_per_peer_ (in_order_per_peer), limits_ (limits)
{
    leader_wake_fd_ = ::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (leader_wake_fd_ < 0)
        throw std::system_error (errno, std::generic_category(), "eventfd");
    threads_.reserve (static_cast<std::size_t> (count));
    try
    {
        for (int i = 0; i < count; ++i)
        {
            threads_.emplace_back ([this] { run(); });
            const std::lock_guard<std::mutex> lock (mutex_);
            ++workers_;
        }
        std::unique_lock<std::mutex> lock (mutex_);
        started_.wait (lock, [this, count] { return running_ == count; });
    }
    catch (...)
    {
        stop();
        ::close (leader_wake_fd_);
        throw;
    }
}

worker_pool::~worker_pool()
{
    stop();
    ::close (leader_wake_fd_);
}

void worker_pool::post (work&& item)
{
    std::unique_lock<std::mutex> lock (mutex_);
    if (stopping_)
        return;
    enqueue (std::move (item));
    const std::size_t wakes = wake_idle (1);
    lock.unlock();
    notify (wakes);
}

void worker_pool::post (std::vector<work>& items)
{
    std::unique_lock<std::mutex> lock (mutex_);
    std::size_t wakes = 0;
    if (! stopping_)
    {
        for (auto& item : items)
            enqueue (std::move (item));
        wakes = wake_idle (items.size());
    }
    lock.unlock();
    items.clear();
    notify (wakes);
}

void worker_pool::serving_sockets_changed()
{
    std::unique_lock<std::mutex> lock (mutex_);
    ++serving_version_;
    serving_dirty_ = true;
    // The leader must see the new list; without one, an idle worker becomes leader.
    std::size_t wakes = 0;
    if (has_leader_)
        wake_leader();
    else
        wakes = wake_idle (1);
    lock.unlock();
    notify (wakes);
}

void worker_pool::serving_socket_sent()
{
    std::lock_guard<std::mutex> lock (mutex_);
    last_reply_ms_ = clock::now_ms();
    serving_dirty_ = true;
    // An awake leader, or the next worker to lead, looks anyway; only a long sleep is cut short.
    if (! leader_naps_)
        wake_leader();
}

std::size_t worker_pool::wake_idle (std::size_t count)
{
    std::size_t wakes = 0;
    for (; count > 0 && waiting_ > notified_; --count)
    {
        ++notified_;
        ++wakes;
    }
    if (wakes == 0)
        wake_leader();
    return wakes;
}

void worker_pool::notify (std::size_t wakes)
{
    // Outside the lock, so that a woken worker does not find it taken.
    for (; wakes > 0; --wakes)
        wake_.notify_one();
}

void worker_pool::wake_leader()
{
    if (! leader_sleeping_ || leader_wake_sent_)
        return;
    const std::uint64_t one = 1;
    if (::write (leader_wake_fd_, &one, sizeof (one)) == sizeof (one))
        leader_wake_sent_ = true;
}

void worker_pool::stop()
{
    {
        std::lock_guard<std::mutex> lock (mutex_);
        stopping_ = true;
        notified_ = waiting_;
        wake_.notify_all();
        parked_wake_.notify_all();
        wake_leader();
    }
    for (auto& thread : threads_)
        if (thread.joinable())
            thread.join();
    threads_.clear();
    queue_.clear();
    peers_.clear();
}

std::string worker_pool::peer_key (std::uint64_t socket_index, const std::string& sender)
{
    std::string key (reinterpret_cast<const char*> (&socket_index), sizeof (socket_index));
    key.append (sender);
    return key;
}

// The peer of a request: the serving socket it came in on and the sender's identity frame.
bool worker_pool::peer_of (const work& item, std::string& peer)
{
    if (item.kind != work::server_request || item.frames.empty())
        return false;
    peer = peer_key (item.socket_index, std::string (static_cast<const char*> (item.frames[0].data()), item.frames[0].size()));
    return true;
}

std::size_t worker_pool::request_bytes (const work& item)
{
    // Each frame costs its bytes and about a cache line of bookkeeping.
    std::size_t bytes = sizeof (work);
    for (const auto& frame : item.frames)
        bytes += frame.size() + 64;
    return bytes;
}

bool worker_pool::enqueue (work&& item)
{
    std::string peer;
    if (! peer_of (item, peer))
    {
        queue_.push_back (std::move (item));
        return true;
    }
    auto& state = peers_[peer];
    const std::size_t bytes = request_bytes (item);
    if (state.requests >= limits_.max_queued_requests || state.bytes + bytes > limits_.max_queued_request_bytes)
    {
        // A transport queue of our own per peer does not exist: the peer that keeps sending past
        // its share loses those requests instead of the others waiting behind them.
        ++dropped_requests_;
        if (state.requests == 0 && ! state.paused)
            peers_.erase (peer);
        return false;
    }
    ++state.requests;
    state.bytes += bytes;
    const bool nothing_before = state.waiting == nullptr || state.waiting->empty();
    if (nothing_before && ! state.paused && (! in_order_per_peer_ || state.running == 0))
    {
        queue_.push_back (std::move (item));
        ++state.running;
        return true;
    }
    if (state.waiting == nullptr)
        state.waiting = std::make_unique<std::deque<work>>();
    state.waiting->push_back (std::move (item));
    release_waiting (peer, state);
    return true;
}

void worker_pool::release_waiting (const std::string&, peer_state& state)
{
    if (state.waiting == nullptr)
        return;
    while (! state.paused && ! state.waiting->empty() && (! in_order_per_peer_ || state.running == 0))
    {
        queue_.push_back (std::move (state.waiting->front()));
        state.waiting->pop_front();
        ++state.running;
    }
}

void worker_pool::finish_request (const std::string& peer, std::size_t bytes, bool released)
{
    const auto entry = peers_.find (peer);
    if (entry == peers_.end())
        return;
    auto& state = entry->second;
    --state.requests;
    if (! released)
        --state.running;
    else
        --state.early;
    state.bytes -= bytes;
    if (state.requests == 0 && ! state.paused)
    {
        peers_.erase (entry);
        return;
    }
    release_waiting (peer, state);
}

void worker_pool::release_current_peer()
{
    auto* serving = current_request;
    if (serving == nullptr || serving->pool != this || serving->released)
        return;
    std::size_t wakes = 0;
    {
        std::lock_guard<std::mutex> lock (mutex_);
        const auto entry = peers_.find (*serving->peer);
        if (entry == peers_.end())
            return;
        auto& state = entry->second;
        // Past the bound the next request waits for this one's end, as without the call.
        if (state.early >= most_early_per_peer)
            return;
        serving->released = true;
        ++state.early;
        --state.running;
        const auto runnable = queue_.size();
        release_waiting (*serving->peer, state);
        if (queue_.size() > runnable)
            wakes = wake_idle (queue_.size() - runnable);
    }
    notify (wakes);
}

void let_next_request_start()
{
    if (current_request != nullptr)
        current_request->pool->release_current_peer();
}

void worker_pool::set_peer_paused (const std::string& peer, bool paused)
{
    std::unique_lock<std::mutex> lock (mutex_);
    if (paused)
    {
        peers_[peer].paused = true;
        return;
    }
    const auto entry = peers_.find (peer);
    if (entry == peers_.end() || ! entry->second.paused)
        return;
    auto& state = entry->second;
    state.paused = false;
    if (state.requests == 0)
    {
        peers_.erase (entry);
        return;
    }
    const std::size_t before = queue_.size();
    release_waiting (peer, state);
    const std::size_t wakes = queue_.size() > before ? wake_idle (queue_.size() - before) : 0;
    lock.unlock();
    notify (wakes);
}

std::uint64_t worker_pool::dropped_requests() const
{
    std::lock_guard<std::mutex> lock (mutex_);
    return dropped_requests_;
}

void worker_pool::run()
{
    ::pthread_setname_np (::pthread_self(), "rpcz worker");
    current_pool = this;
    if (thread_init_)
        thread_init_();
    std::unique_lock<std::mutex> lock (mutex_);
    ++running_;
    started_.notify_all();
    std::size_t wakes = 0;
    for (;;)
    {
        if (! queue_.empty())
        {
            serve_next (lock, wakes);
            wakes = 0;
            continue;
        }
        if (stopping_)
        {
            lock.unlock();
            notify (wakes);
            return;
        }
        if (available() > count_)
        {
            park (lock, wakes);
            wakes = 0;
            continue;
        }
        if (! has_leader_ && serving_version_ != 0 && broker_ != nullptr)
        {
            wakes += lead (lock);
            continue;
        }
        if (wakes > 0)
        {
            lock.unlock();
            notify (wakes);
            wakes = 0;
            lock.lock();
            continue;
        }
        wait_idle (lock);
    }
}

void worker_pool::serve_next (std::unique_lock<std::mutex>& lock, std::size_t wakes)
{
    std::string peer;
    serving_request serving { this, &peer, false };
    bool from_peer = false;
    std::size_t bytes = 0;
    {
        work item (std::move (queue_.front()));
        queue_.pop_front();
        from_peer = peer_of (item, peer);
        bytes = from_peer ? request_bytes (item) : 0;
        lock.unlock();
        notify (wakes);
        current_request = from_peer ? &serving : nullptr;
        try
        {
            execute (item);
        }
        catch (const google::protobuf::FatalException&)
        {
            throw;
        }
        catch (const std::exception& e)
        {
            GOOGLE_LOG (ERROR) << "Exception in RPC worker: " << e.what();
        }
        catch (...)
        {
            GOOGLE_LOG (ERROR) << "Unknown exception in RPC worker";
        }
        current_request = nullptr;
    }
    lock.lock();
    // This worker takes the peer's next request itself, on its next turn.
    if (from_peer)
        finish_request (peer, bytes, serving.released);
}

void worker_pool::wait_idle (std::unique_lock<std::mutex>& lock)
{
    ++waiting_;
    const std::int64_t now = clock::now_ms();
    if (has_leader_ && ! standby_ && (leader_inline_ || now - last_inline_ms_ <= standby_linger_ms))
    {
        // The watching worker serves what it finds itself: one idle worker wakes now and then to
        // take the watch over should that take long, also when it went idle long after the
        // watch began to serve.
        standby_ = true;
        const std::int64_t due = (leader_inline_ ? leader_inline_since_ms_ : now) + takeover_ms;
        wake_.wait_until (lock, std::chrono::steady_clock::time_point (std::chrono::milliseconds (due)));
        standby_ = false;
    }
    else
        wake_.wait (lock);
    --waiting_;
    // Any wake counts against the notifications, so that none is thought pending that is not.
    if (notified_ > 0)
        --notified_;
    if (has_leader_ && leader_inline_ && ! stopping_ && clock::now_ms() - leader_inline_since_ms_ >= takeover_ms)
    {
        // It has served for long: the watch passes to this worker, and that one goes idle after.
        ++leader_term_;
        has_leader_ = false;
        leader_inline_ = false;
    }
}

void worker_pool::park (std::unique_lock<std::mutex>& lock, std::size_t wakes)
{
    if (wakes > 0)
    {
        lock.unlock();
        notify (wakes);
        lock.lock();
        if (available() <= count_ || stopping_)
            return;
    }
    ++parked_;
    parked_wake_.wait (lock, [this] { return unparks_ > 0 || stopping_; });
    // Whoever told it to go on counted it back already.
    if (unparks_ > 0)
        --unparks_;
    else
        --parked_;
}

void worker_pool::worker_waits (bool waits)
{
    std::size_t wakes = 0;
    {
        std::lock_guard<std::mutex> lock (mutex_);
        if (! waits)
        {
            // Should that leave one worker too many, the first to be idle parks.
            --blocked_;
            return;
        }
        ++blocked_;
        if (has_leader_ && leader_inline_ && leader_thread_ == std::this_thread::get_id())
        {
            // A watch that waits watches nothing: another worker takes it over now.
            ++leader_term_;
            has_leader_ = false;
            leader_inline_ = false;
            wakes = wake_idle (1);
        }
        if (! stopping_ && available() < count_)
        {
            if (parked_ > 0)
            {
                --parked_;
                ++unparks_;
                parked_wake_.notify_one();
            }
            else if (workers_ < count_ + spare_count_)
            {
                try
                {
                    threads_.emplace_back ([this] { run(); });
                    ++workers_;
                }
                catch (const std::system_error& e)
                {
                    GOOGLE_LOG (ERROR) << "No spare RPC worker: " << e.what();
                }
            }
        }
    }
    notify (wakes);
}

int worker_pool::thread_count() const
{
    std::lock_guard<std::mutex> lock (mutex_);
    return workers_;
}

int worker_pool::parked_count() const
{
    std::lock_guard<std::mutex> lock (mutex_);
    return parked_;
}

void worker_wait_began()
{
    if (current_pool == nullptr || current_worker_waits)
        return;
    current_worker_waits = true;
    current_pool->worker_waits (true);
}

void worker_wait_ended()
{
    if (current_pool == nullptr || ! current_worker_waits)
        return;
    current_worker_waits = false;
    current_pool->worker_waits (false);
}

std::size_t worker_pool::lead (std::unique_lock<std::mutex>& lock)
{
    has_leader_ = true;
    leader_thread_ = std::this_thread::get_id();
    const std::uint64_t term = ++leader_term_;
    std::vector<pollfd> fds;
    std::vector<std::uint64_t> indexes;
    std::vector<std::uint64_t> ready;
    std::vector<work> found;
    std::uint64_t version = 0;
    int idle_check = idle_check_ms;
    for (;;)
    {
        const bool refresh = version != serving_version_;
        version = serving_version_;
        // Only look when the sockets may hold something: a new leader thus keeps off the broker's
        // lock, which the worker it took over from is about to need for its reply.
        const bool look = serving_dirty_ || ! ready.empty();
        // Woken by a request with nothing else to do, the leader takes that one alone: the look
        // that finds the socket empty, which it must make before it sleeps, then comes after the
        // reply instead of before it.
        const bool first_only = ! serving_dirty_ && queue_.empty();
        serving_dirty_ = false;
        lock.unlock();
        if (refresh)
        {
            broker_->serving_poll_fds (fds, indexes);
            fds.insert (fds.begin(), pollfd { leader_wake_fd_, POLLIN, 0 });
        }
        const bool more = look && broker_->take_requests (ready, found, first_only);
        ready.clear();
        lock.lock();
        if (more)
            serving_dirty_ = true;
        for (auto& item : found)
            enqueue (std::move (item));
        found.clear();
        if (stopping_)
            break;
        if (queue_.size() == 1)
        {
            // A lone piece of work is served here: handing the watch to another worker first
            // would cost two thread switches, more than most requests take. An idle worker
            // stands by to take over the watch should it take long.
            leader_inline_ = true;
            leader_inline_since_ms_ = clock::now_ms();
            last_inline_ms_ = leader_inline_since_ms_;
            std::size_t wakes = 0;
            if (! standby_ && waiting_ > notified_)
            {
                ++notified_;
                wakes = 1;
            }
            serve_next (lock, wakes);
            if (leader_term_ != term)
                return 0; // another worker watches now
            leader_inline_ = false;
            continue;
        }
        if (! queue_.empty())
            break;
        if (version != serving_version_)
            continue;
        // While replies go out, a send may take in a socket's notices: look again soon.
        leader_naps_ = clock::now_ms() - last_reply_ms_ <= replies_recent_ms;
        leader_sleeping_ = true;
        lock.unlock();
        const int polled = ::poll (fds.data(), fds.size(), leader_naps_ ? reply_check_ms : idle_check);
        lock.lock();
        if (polled == 0)
            for (std::size_t i = 1; i < fds.size(); ++i)
                ready.push_back (indexes[i - 1]);
        idle_check = polled == 0 && ! leader_naps_ ? std::min (2 * idle_check, longest_idle_check_ms) : idle_check_ms;
        leader_sleeping_ = false;
        leader_naps_ = false;
        if (leader_wake_sent_)
        {
            std::uint64_t count = 0;
            if (::read (leader_wake_fd_, &count, sizeof (count)) < 0)
                count = 0;
            leader_wake_sent_ = false;
        }
        for (std::size_t i = 1; i < fds.size(); ++i)
        {
            if (fds[i].revents != 0)
                ready.push_back (indexes[i - 1]);
            fds[i].revents = 0;
        }
    }
    // Another idle worker takes over the watch while this one serves what it found.
    has_leader_ = false;
    std::size_t wakes = 0;
    for (std::size_t i = 0; i < queue_.size() && waiting_ > notified_; ++i)
    {
        ++notified_;
        ++wakes;
    }
    return wakes;
}

void worker_pool::execute (work& item)
{
    switch (item.kind)
    {
        case work::run_closure:
        {
            closure* job = item.owned_closure;
            item.owned_closure = nullptr;
            job->run();
            break;
        }
        case work::server_request:
        {
            // Requests come from the network: [identity] [empty] [event id] [header] [payload];
            // one that stops short of its event id is ignored.
            auto& frames = item.frames;
            if (frames.size() < 3 || frames[1].size() != 0)
                break;
            const client_connection connection (manager_, item.socket_index,
                                                std::string (static_cast<const char*> (frames[0].data()), frames[0].size()),
                                                std::string (static_cast<const char*> (frames[2].data()), frames[2].size()));
            message_iterator iter (frames, 3);
            (*item.function) (connection, iter);
            break;
        }
        case work::client_response:
        {
            message_iterator iter (item.frames);
            item.handler (item.code, iter);
            break;
        }
    }
}
} // namespace rpcz
