/*
 * Creates the process-wide ZeroMQ context on first use and hands out the same one until its owner
 * object is deleted.
 */
#include "API/ZeroMQ/ZmqContext.h"

#include <zmq.hpp>

#include <atomic>
#include <memory>
#include <mutex>

namespace Corvane::API
{
namespace
{
std::mutex creationMutex;
std::atomic<ZmqContext*> instance { nullptr };
} // namespace

zmq::context_t& ZmqContext::get()
{
    if (auto* existing = instance.load())
        return *existing->context;

    // Servers and clients may start on different threads: creation takes a lock.
    const std::lock_guard lock (creationMutex);
    // Another thread may have created the context while this one waited for the lock.
    if (auto* existing = instance.load())
        return *existing->context;

    auto* created = new ZmqContext();
    instance.store (created);
    return *created->context;
}

ZmqContext::ZmqContext()
{
    auto made = std::make_unique<zmq::context_t> (1, 1023);
    context = made.release();
}

ZmqContext::~ZmqContext()
{
    // The exchange needs a variable to compare with; it clears the instance only if that is still
    // this object.
    auto* self = this;
    instance.compare_exchange_strong (self, nullptr);
    delete context;
}
} // namespace Corvane::API
