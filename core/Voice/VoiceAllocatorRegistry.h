#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{
class SynchronousCallQueue;
class TimbreVoiceAllocator;

/** Every timbre voice allocator of the instrument, for the sub-rate event processor to walk, and
    the count of note-ons queued in any of them. The list is changed by swapping in a modified
    copy on the engine thread, so that a walk on that thread always sees a stable list. */
class VoiceAllocatorRegistry
{
public:
    /** A registry whose changes run through the queue (null: at once, on the calling thread). */
    explicit VoiceAllocatorRegistry (SynchronousCallQueue* calls = nullptr, std::int32_t expectedAllocators = 8);

    VoiceAllocatorRegistry (const VoiceAllocatorRegistry&) = delete;
    VoiceAllocatorRegistry& operator= (const VoiceAllocatorRegistry&) = delete;

    /** Appends the allocator. */
    void add (TimbreVoiceAllocator& allocator);
    /** Removes the allocator. */
    void remove (TimbreVoiceAllocator& allocator);

    /** The registered allocators (engine thread). */
    const std::vector<TimbreVoiceAllocator*>& getAllocators() const noexcept { return *allocators; }
    /** The number of registered allocators (engine thread). */
    std::int32_t getNumAllocators() const noexcept { return static_cast<std::int32_t> (allocators->size()); }

    /** Note-ons queued in any allocator. */
    std::atomic<std::int32_t> pendingNoteOns { 0 };

private:
    void swapIn (std::unique_ptr<std::vector<TimbreVoiceAllocator*>> replacement);

    SynchronousCallQueue* calls;
    std::size_t reserved;
    std::unique_ptr<std::vector<TimbreVoiceAllocator*>> allocators;
};
} // namespace Corvane
