#pragma once

#include <zmq.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace rpcz
{
class closure;

/** The poll loop of one broker thread: a closure per socket, run whenever that socket is
    readable, and closures run once at a due time. Everything in it belongs to the thread that
    runs `loop`; nothing is locked. */
class reactor
{
public:
    /** Identifies a scheduled closure, so that it can be cancelled before it runs. */
    using timer = std::multimap<std::int64_t, closure*>::iterator;

    reactor() = default;

    /** Closes every socket, deletes every socket closure and every timed closure not yet run. */
    ~reactor();

    reactor (const reactor&) = delete;
    reactor& operator= (const reactor&) = delete;

    /** Takes both: `handler` runs (and is kept) each time the socket is readable. */
    void add_socket (zmq::socket_t* socket, closure* handler);

    /** Closes and deletes a socket added earlier, and its closure. */
    void remove_socket (zmq::socket_t* socket);

    /** Takes the closure and runs it once at the first turn at which clock::now_ms() >= due_ms;
        closures due at the same time run in the order they were scheduled. */
    timer run_closure_at (std::int64_t due_ms, closure* handler);

    /** Deletes a scheduled closure that has not run yet. */
    void cancel_closure (timer scheduled);

    /** Makes the loop return 0 at its next turn. */
    void set_should_quit() noexcept { should_quit_ = true; }

    /** Runs until set_should_quit (result 0) or until the context is terminated (result -1). */
    int loop();

private:
    /** Runs the due closures; answers the poll time-out until the next one (-1: none). */
    long process_closure_run_map();
    void rebuild_poll_items();

    bool should_quit_ = false;
    bool is_dirty_ = false;
    std::vector<std::pair<std::unique_ptr<zmq::socket_t>, std::unique_ptr<closure>>> sockets_;
    std::vector<zmq::pollitem_t> poll_items_;
    std::multimap<std::int64_t, closure*> closure_run_map_;
};
} // namespace rpcz
