#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zmq
{
class context_t;
class socket_t;
} // namespace zmq

namespace rpcz
{
/** The per-thread sockets through which application threads talk to one manager's broker.
    Each thread gets its own socket on first use; it is closed when the thread ends or, at the
    latest, when this registry is destroyed, so that no socket outlives its manager and a context
    can always be terminated. */
class frontend_sockets
{
public:
    /** Sockets of `context` connected to the broker's `endpoint`. */
    frontend_sockets (zmq::context_t& context, std::string endpoint);

    /** Closes the socket of every thread that still has one. No thread may use it any more. */
    ~frontend_sockets();

    frontend_sockets (const frontend_sockets&) = delete;
    frontend_sockets& operator= (const frontend_sockets&) = delete;

    /** The calling thread's socket, created and connected on its first call. */
    zmq::socket_t& get();

    /** One thread's socket; shared between that thread's clean-up and the registry's. */
    struct slot
    {
        std::mutex mutex;
        std::unique_ptr<zmq::socket_t> socket;
    };

private:
    zmq::socket_t& create_for_this_thread();

    zmq::context_t& context_;
    std::string endpoint_;
    std::uint64_t id_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<slot>> slots_;
};
} // namespace rpcz
