#pragma once

#include <functional>
#include <string>

namespace zmq
{
class context_t;
}

namespace rpcz
{
class connection_manager;

/** The body of a connection manager's worker threads: one command from the broker at a time
    (a closure to run, a request to serve, a response to complete) until told to quit. */
class worker_thread
{
public:
    /** Runs `thread_init`, announces the worker to the broker at `frontend_endpoint` and serves
        commands until kWorkerQuit. An exception thrown by the work it runs is logged and the worker
        goes on; the layer's fatal checks are not caught. */
    static void run (connection_manager* manager, zmq::context_t* context, std::string frontend_endpoint,
                     std::function<void()> thread_init);
};
} // namespace rpcz
