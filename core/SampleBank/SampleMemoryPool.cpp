#include "SampleBank/SampleMemoryPool.h"

#include "Memory/Tlsf.h"
#include "Pool/DynamicObjectPoolManager.h"

#include <cstdlib>
#include <new>

namespace Corvane
{
SampleMemoryPool::~SampleMemoryPool() { destroy(); }

void SampleMemoryPool::destroy()
{
    std::lock_guard lock (mutex);
    if (block == nullptr)
        return;
    tlsf_destroy (allocator);
    if (ownsMemory)
        std::free (block);
    block = allocator = nullptr;
    ownsMemory = false;
    freeBytes = capacity = lowWaterMark = 0;
}

bool SampleMemoryPool::create (std::size_t size)
{
    void* memory = std::malloc (size);
    if (memory == nullptr)
        return false;
    if (! create (memory, size))
    {
        std::free (memory);
        return false;
    }
    ownsMemory = true;
    return true;
}

bool SampleMemoryPool::create (void* memory, std::size_t size)
{
    destroy();
    if (size > std::size_t (INT32_MAX))
        return false;
    void* control = tlsf_create_with_pool (memory, size);
    if (control == nullptr)
        return false;
    std::lock_guard lock (mutex);
    block = memory;
    allocator = control;
    capacity = std::int32_t (size - tlsf_pool_overhead() - tlsf_size());
    freeBytes = capacity;
    lowWaterMark = capacity / 64;
    return true;
}

void* SampleMemoryPool::allocate (std::size_t size, std::size_t alignment)
{
    if (block == nullptr)
    {
        const std::size_t align = alignment < sizeof (void*) ? sizeof (void*) : alignment;
        std::lock_guard lock (mutex);
        ++allocationCount;
        return std::aligned_alloc (align, (size + align - 1) / align * align);
    }
    if (std::int64_t (getFreeBytes()) < std::int64_t (size))
        throw std::bad_alloc();
    std::lock_guard lock (mutex);
    ++allocationCount;
    void* pointer = alignment <= 1 ? tlsf_malloc (allocator, size) : tlsf_memalign (allocator, alignment, size);
    if (pointer != nullptr)
        freeBytes -= std::int32_t (tlsf_block_size (pointer) + tlsf_alloc_overhead());
    return pointer;
}

void SampleMemoryPool::release (void* pointer)
{
    if (pointer == nullptr)
        return;
    std::lock_guard lock (mutex);
    ++releaseCount;
    if (block == nullptr)
    {
        std::free (pointer);
        return;
    }
    freeBytes += std::int32_t (tlsf_block_size (pointer) + tlsf_alloc_overhead());
    tlsf_free (allocator, pointer);
}

void SampleMemoryPool::reclaim (DynamicObjectPoolManager& manager)
{
    while (getFreeBytes() < lowWaterMark)
        if (! manager.evictOne (nullptr))
            break;
}

std::int32_t SampleMemoryPool::getFreeBytes() const noexcept
{
    std::lock_guard lock (mutex);
    return freeBytes;
}

std::int32_t SampleMemoryPool::getAllocationCount() const noexcept
{
    std::lock_guard lock (mutex);
    return allocationCount;
}

std::int32_t SampleMemoryPool::getReleaseCount() const noexcept
{
    std::lock_guard lock (mutex);
    return releaseCount;
}
} // namespace Corvane
