/*
 * Builds each changed list in full on the calling thread and leaves only a pointer exchange to the
 * engine thread. Both add and remove copy the current list without a lock, so callers must not run
 * them at the same time, or one change would be lost.
 */
#include "Voice/VoiceAllocatorRegistry.h"

#include "Object/SynchronousCallQueue.h"

#include <algorithm>

namespace Corvane
{
VoiceAllocatorRegistry::VoiceAllocatorRegistry (SynchronousCallQueue* callQueue, std::int32_t expectedAllocators)
    : calls (callQueue),
      reserved (static_cast<std::size_t> (std::max (expectedAllocators, 1))),
      allocators (std::make_unique<std::vector<TimbreVoiceAllocator*>>())
{
    allocators->reserve (reserved);
}

void VoiceAllocatorRegistry::add (TimbreVoiceAllocator& allocator)
{
    auto copy = std::make_unique<std::vector<TimbreVoiceAllocator*>>();
    // Reserving before the copy and the append lets both use one allocation.
    copy->reserve (std::max (reserved, allocators->size() + 1));
    *copy = *allocators;
    copy->push_back (&allocator);
    swapIn (std::move (copy));
}

void VoiceAllocatorRegistry::remove (TimbreVoiceAllocator& allocator)
{
    auto copy = std::make_unique<std::vector<TimbreVoiceAllocator*>> (*allocators);
    copy->erase (std::remove (copy->begin(), copy->end(), &allocator), copy->end());
    swapIn (std::move (copy));
}

void VoiceAllocatorRegistry::swapIn (std::unique_ptr<std::vector<TimbreVoiceAllocator*>> replacement)
{
    // The old list is destroyed here, after the engine thread has stopped looking at it.
    auto swap = [&] { allocators.swap (replacement); };
    // The lambda works on the local replacement, so the queued call must finish before swapIn
    // returns.
    if (calls != nullptr)
        calls->callOnEngine (swap);
    else
        swap();
}
} // namespace Corvane
