#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Corvane
{
class DynamicObjectPoolManager;

/** The memory of start caches and preloaded bank data: one block managed by a TLSF allocator,
    or, without a block, the platform's aligned heap. */
class SampleMemoryPool
{
public:
    /** A pool without a block. */
    SampleMemoryPool() = default;
    /** Destroys the allocator and frees a block the pool allocated. */
    ~SampleMemoryPool();

    SampleMemoryPool (const SampleMemoryPool&) = delete;
    SampleMemoryPool& operator= (const SampleMemoryPool&) = delete;

    /** Allocates a block of this many bytes and manages it; false when it cannot be had. */
    bool create (std::size_t size);

    /** Manages caller memory (not freed by the pool). */
    bool create (void* memory, std::size_t size);

    /** Size bytes at this alignment. Throws std::bad_alloc when the free bytes are fewer than
        size; null when no free block fits. Without a block, the aligned heap. */
    void* allocate (std::size_t size, std::size_t alignment);

    /** Gives a block back; null does nothing. */
    void release (void* pointer);

    /** While the free bytes are below the low-water mark, evicts the least recently used idle object. */
    void reclaim (DynamicObjectPoolManager& manager);

    /** Whether the pool manages a block. */
    bool hasBlock() const noexcept { return block != nullptr; }
    /** Bytes still available (each allocation counts its overhead). */
    std::int32_t getFreeBytes() const noexcept;
    /** Block size minus the allocator's overhead. */
    std::int32_t getCapacity() const noexcept { return capacity; }
    /** Capacity / 64. */
    std::int32_t getLowWaterMark() const noexcept { return lowWaterMark; }
    /** Number of allocations asked for. */
    std::int32_t getAllocationCount() const noexcept;
    /** Number of releases. */
    std::int32_t getReleaseCount() const noexcept;

private:
    void destroy();

    mutable std::mutex mutex;
    bool ownsMemory = false;
    void* block = nullptr;
    void* allocator = nullptr;
    std::int32_t freeBytes = 0;
    std::int32_t capacity = 0;
    std::int32_t lowWaterMark = 0;
    std::int32_t allocationCount = 0;
    std::int32_t releaseCount = 0;
};
} // namespace Corvane
