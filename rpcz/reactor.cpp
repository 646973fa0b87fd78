#include "rpcz/reactor.h"

#include "rpcz/clock.h"
#include "rpcz/closure.h"

#include <google/protobuf/stubs/logging.h>

#include <cerrno>
#include <limits>

namespace rpcz
{
reactor::~reactor()
{
    for (auto& entry : closure_run_map_)
        delete entry.second;
    closure_run_map_.clear();
    for (auto& entry : sockets_)
        entry.first->close();
}

void reactor::add_socket (zmq::socket_t* socket, closure* handler)
{
    sockets_.emplace_back (std::unique_ptr<zmq::socket_t> (socket), std::unique_ptr<closure> (handler));
    is_dirty_ = true;
}

void reactor::remove_socket (zmq::socket_t* socket)
{
    for (auto it = sockets_.begin(); it != sockets_.end(); ++it)
    {
        if (it->first.get() == socket)
        {
            it->first->close();
            sockets_.erase (it);
            is_dirty_ = true;
            return;
        }
    }
}

reactor::timer reactor::run_closure_at (std::int64_t due_ms, closure* handler)
{
    return closure_run_map_.emplace (due_ms, handler);
}

void reactor::cancel_closure (timer scheduled)
{
    delete scheduled->second;
    closure_run_map_.erase (scheduled);
}

void reactor::rebuild_poll_items()
{
    poll_items_.resize (sockets_.size());
    for (std::size_t i = 0; i < sockets_.size(); ++i)
        poll_items_[i] = zmq::pollitem_t { sockets_[i].first->handle(), 0, ZMQ_POLLIN, 0 };
    is_dirty_ = false;
}

long reactor::process_closure_run_map()
{
    const std::int64_t now = clock::now_ms();
    while (! closure_run_map_.empty() && closure_run_map_.begin()->first <= now)
    {
        // Out of the map before it runs: the closure may schedule or cancel others.
        closure* due = closure_run_map_.begin()->second;
        closure_run_map_.erase (closure_run_map_.begin());
        due->run();
    }
    if (closure_run_map_.empty())
        return -1;
    const std::int64_t wait = closure_run_map_.begin()->first - now;
    return static_cast<long> (std::min<std::int64_t> (wait, std::numeric_limits<std::int32_t>::max()));
}

int reactor::loop()
{
    for (;;)
    {
        if (should_quit_)
            return 0;
        if (is_dirty_)
            rebuild_poll_items();
        const long timeout = process_closure_run_map();
        if (should_quit_)
            return 0;
        const int rc = zmq_poll (poll_items_.data(), static_cast<int> (poll_items_.size()), timeout);
        if (rc < 0)
        {
            const int zmq_err = zmq_errno();
            GOOGLE_CHECK_NE (zmq_err, EFAULT);
            if (zmq_err == ETERM)
                return -1;
        }
        for (std::size_t i = 0; i < poll_items_.size(); ++i)
        {
            if (poll_items_[i].revents == 0)
                continue;
            poll_items_[i].revents = 0;
            sockets_[i].second->run();
            // A closure that added or removed a socket has made the remaining items stale;
            // readable sockets are reported again by the next poll.
            if (is_dirty_)
                break;
        }
    }
}
} // namespace rpcz
