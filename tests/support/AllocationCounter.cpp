/*
 * Replaces the global operator new and delete for the whole program and counts allocations while a
 * counter object is alive. The object itself holds nothing: its constructor and destructor switch
 * the file's shared flags, which each operator new consults. Counters must therefore not overlap,
 * as a second one would restart the count of the first.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> counting { false };
std::atomic<int> allocations { 0 };
std::atomic<bool> oneThread { false };
thread_local bool countedThread = false;

bool counts() noexcept { return counting.load() && (! oneThread.load() || countedThread); }

// Out of line, so the compiler never pairs an inlined allocation with the free below.
[[gnu::noinline]] void release (void* memory) noexcept { std::free (memory); }
} // namespace

namespace CorvaneTest
{
AllocationCounter::AllocationCounter (bool onlyThisThread)
{
    allocations.store (0);
    // This flag is thread-local, so a counter limited to one thread must be destroyed on the
    // thread that made it.
    countedThread = onlyThisThread;
    oneThread.store (onlyThisThread);
    // Switched on last, so nothing is counted before the count is reset and the thread filter set.
    counting.store (true);
}

AllocationCounter::~AllocationCounter()
{
    counting.store (false);
    oneThread.store (false);
    countedThread = false;
}

int AllocationCounter::getCount() const noexcept { return allocations.load(); }
} // namespace CorvaneTest

void* operator new (std::size_t size)
{
    if (counts())
        ++allocations;

    // malloc may return null for size 0, which would look like exhausted memory, so one byte is
    // requested.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    if (counts())
        ++allocations;

    const auto align = static_cast<std::size_t> (alignment);

    // Rounds the size up to a multiple of the alignment: 100 bytes at 64 become 128.
    if (auto* memory = std::aligned_alloc (align, (size + align - 1) / align * align))
        return memory;

    throw std::bad_alloc();
}

void operator delete (void* memory) noexcept { release (memory); }
void operator delete (void* memory, std::size_t) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t) noexcept { release (memory); }
void operator delete (void* memory, std::size_t, std::align_val_t) noexcept { release (memory); }

// The nothrow forms too: a library's nothrow allocation freed by the delete above must come from malloc.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    if (counts())
        ++allocations;

    return std::malloc (size == 0 ? 1 : size);
}

void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    if (counts())
        ++allocations;

    const auto align = static_cast<std::size_t> (alignment);
    return std::aligned_alloc (align, (size + align - 1) / align * align);
}

void operator delete (void* memory, const std::nothrow_t&) noexcept { release (memory); }
void operator delete (void* memory, std::align_val_t, const std::nothrow_t&) noexcept { release (memory); }
