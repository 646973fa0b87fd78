#pragma once

#include "rpcz/connection_manager.h"

#include <zmq.hpp>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace rpcz
{
class closure;

/** The worker threads of one connection manager: they run closures, serve requests and complete
    calls, one piece of work at a time each, taking it from one shared queue so that no work waits
    behind a busy worker while another is idle. */
class worker_pool
{
public:
    /** One piece of work. Work that is dropped unrun (at shutdown) deletes its closure. */
    struct work
    {
        enum kind_type
        {
            run_closure,     ///< `closure` runs once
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

    /** Starts `count` workers for `manager` and returns once each has run `thread_init` (when set). */
    worker_pool (connection_manager* manager, int count, const std::function<void()>& thread_init);

    /** Stops the workers (see stop). */
    ~worker_pool();

    worker_pool (const worker_pool&) = delete;
    worker_pool& operator= (const worker_pool&) = delete;

    /** Queues work for the next idle worker. Ignored once stopping. */
    void post (work&& item);

    /** Lets every worker finish the work queued so far, then ends and joins them. Joining from one
        of the workers raises the thread library's resource error. */
    void stop();

private:
    void run (const std::function<void()>& thread_init);
    void execute (work& item);

    connection_manager* manager_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<work> queue_;
    std::condition_variable started_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
} // namespace rpcz
