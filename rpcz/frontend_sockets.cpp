#include "rpcz/frontend_sockets.h"

#include <zmq.hpp>

#include <algorithm>
#include <atomic>
#include <utility>

namespace rpcz
{
namespace
{
// Registries are told apart by a number that is never reused, not by address: a new manager at
// the address of a destroyed one must not find the old one's sockets.
std::atomic<std::uint64_t> next_registry_id { 1 };

/** The sockets of the current thread, closed when the thread ends. */
struct thread_sockets
{
    std::vector<std::pair<std::uint64_t, std::shared_ptr<frontend_sockets::slot>>> entries;

    ~thread_sockets()
    {
        for (auto& entry : entries)
        {
            std::lock_guard<std::mutex> lock (entry.second->mutex);
            entry.second->socket.reset();
        }
    }

    /** Forgets the slots whose registry has closed them. */
    void prune()
    {
        entries.erase (std::remove_if (entries.begin(), entries.end(),
                                       [] (const auto& entry)
                                       {
                                           std::lock_guard<std::mutex> lock (entry.second->mutex);
                                           return entry.second->socket == nullptr;
                                       }),
                       entries.end());
    }
};

thread_local thread_sockets this_thread_sockets;
thread_local std::uint64_t cached_registry_id = 0;
thread_local zmq::socket_t* cached_socket = nullptr;
} // namespace

frontend_sockets::frontend_sockets (zmq::context_t& context, std::string endpoint)
    : context_ (context), endpoint_ (std::move (endpoint)), id_ (next_registry_id++)
{
}

frontend_sockets::~frontend_sockets()
{
    std::lock_guard<std::mutex> lock (mutex_);
    for (auto& s : slots_)
    {
        std::lock_guard<std::mutex> slot_lock (s->mutex);
        s->socket.reset();
    }
    slots_.clear();
}

zmq::socket_t& frontend_sockets::get()
{
    if (cached_registry_id == id_)
        return *cached_socket;
    for (auto& entry : this_thread_sockets.entries)
    {
        if (entry.first == id_)
        {
            cached_registry_id = id_;
            cached_socket = entry.second->socket.get();
            return *cached_socket;
        }
    }
    return create_for_this_thread();
}

zmq::socket_t& frontend_sockets::create_for_this_thread()
{
    this_thread_sockets.prune();

    auto s = std::make_shared<slot>();
    s->socket = std::make_unique<zmq::socket_t> (context_, zmq::socket_type::dealer);
    s->socket->set (zmq::sockopt::linger, 0);
    // Commands must never be dropped or block on a full queue inside the process.
    s->socket->set (zmq::sockopt::sndhwm, 0);
    s->socket->set (zmq::sockopt::rcvhwm, 0);
    s->socket->connect (endpoint_);

    {
        std::lock_guard<std::mutex> lock (mutex_);
        // Slots of threads that have ended are empty by now.
        slots_.erase (std::remove_if (slots_.begin(), slots_.end(),
                                      [] (const std::shared_ptr<slot>& old)
                                      {
                                          std::lock_guard<std::mutex> slot_lock (old->mutex);
                                          return old->socket == nullptr;
                                      }),
                      slots_.end());
        slots_.push_back (s);
    }
    this_thread_sockets.entries.emplace_back (id_, s);
    cached_registry_id = id_;
    cached_socket = s->socket.get();
    return *cached_socket;
}
} // namespace rpcz
