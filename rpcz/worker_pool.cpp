#include "rpcz/worker_pool.h"

#include "rpcz/client_connection.h"
#include "rpcz/closure.h"
#include "rpcz/message_iterator.h"

#include <google/protobuf/stubs/common.h>
#include <google/protobuf/stubs/logging.h>

#include <exception>

namespace rpcz
{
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

worker_pool::worker_pool (connection_manager* manager, int count, const std::function<void()>& thread_init)
    : manager_ (manager)
{
    threads_.reserve (static_cast<std::size_t> (count));
    try
    {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back ([this, thread_init] { run (thread_init); });
        std::unique_lock<std::mutex> lock (mutex_);
        started_.wait (lock, [this, count] { return running_ == count; });
    }
    catch (...)
    {
        stop();
        throw;
    }
}

worker_pool::~worker_pool()
{
    stop();
}

void worker_pool::post (work&& item)
{
    {
        std::lock_guard<std::mutex> lock (mutex_);
        if (stopping_)
            return;
        queue_.push_back (std::move (item));
    }
    wake_.notify_one();
}

void worker_pool::stop()
{
    {
        std::lock_guard<std::mutex> lock (mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_)
        if (thread.joinable())
            thread.join();
    threads_.clear();
    queue_.clear();
}

void worker_pool::run (const std::function<void()>& thread_init)
{
    if (thread_init)
        thread_init();
    std::unique_lock<std::mutex> lock (mutex_);
    ++running_;
    started_.notify_all();
    for (;;)
    {
        wake_.wait (lock, [this] { return stopping_ || ! queue_.empty(); });
        if (queue_.empty())
            return;
        work item (std::move (queue_.front()));
        queue_.pop_front();
        lock.unlock();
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
        lock.lock();
    }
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
