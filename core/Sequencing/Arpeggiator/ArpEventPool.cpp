/*
 * Lends out ArpEvent pointers and takes them back under one mutex, adding blocks when too few are
 * free. Blocks stay until the pool is destroyed, so lent pointers remain valid as long as the
 * borrower keeps the pool alive.
 */
#include "Sequencing/Arpeggiator/ArpEventPool.h"

#include <algorithm>
#include <cstdio>

namespace Corvane
{
namespace
{
std::mutex productPoolMutex;
// A weak pointer, so the caller of setProductPool must hold the pool itself; once its last owner
// lets go, getProductPool returns null.
std::weak_ptr<ArpEventPool> productPool;
} // namespace

std::shared_ptr<ArpEventPool> ArpEventPool::getProductPool()
{
    const std::lock_guard<std::mutex> lock (productPoolMutex);
    return productPool.lock();
}

void ArpEventPool::setProductPool (std::shared_ptr<ArpEventPool> pool)
{
    const std::lock_guard<std::mutex> lock (productPoolMutex);
    productPool = pool;
}

ArpEventPool::ArpEventPool (std::int32_t initialEvents)
{
    grow (std::max (initialEvents, 64));
}

std::int32_t ArpEventPool::sizeFor (std::int32_t numArpeggiators) noexcept
{
    return std::max (64, std::max (numArpeggiators, 0) * shareSize);
}

void ArpEventPool::grow (std::int32_t count)
{
    // Each block is its own array, so adding one does not move events already lent. Reserving for
    // the full count lets giveBack insert without allocating.
    blocks.push_back (std::make_unique<ArpEvent[]> (static_cast<std::size_t> (count)));
    numEvents += count;
    freeEvents.reserve (static_cast<std::size_t> (numEvents));
    for (std::int32_t i = 0; i < count; ++i)
        freeEvents.push_back (&blocks.back()[static_cast<std::size_t> (i)]);
}

void ArpEventPool::lend (std::int32_t count, std::vector<ArpEvent*>& into, bool whilePlaying)
{
    // Every shortage is counted, but only the first one is logged.
    if (whilePlaying && shortages.fetch_add (1) == 0)
        std::fprintf (stderr, "Arpeggiator events ran short while playing; the event pool grows\n");

    const std::lock_guard<std::mutex> lock (mutex);
    while (static_cast<std::int32_t> (freeEvents.size()) < count)
        grow (growthStep);

    for (std::int32_t i = 0; i < count; ++i)
    {
        into.push_back (freeEvents.back());
        freeEvents.pop_back();
    }
}

void ArpEventPool::giveBack (std::vector<ArpEvent*>& from)
{
    const std::lock_guard<std::mutex> lock (mutex);
    freeEvents.insert (freeEvents.end(), from.begin(), from.end());
    from.clear();
}

std::int32_t ArpEventPool::getNumEvents() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return numEvents;
}

std::int32_t ArpEventPool::getNumFree() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return static_cast<std::int32_t> (freeEvents.size());
}
} // namespace Corvane
