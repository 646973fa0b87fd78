#pragma once

// Counts the heap allocations a test binary makes while a counter is alive. Using it links this
// file's replacement of the global operator new and delete into the binary.

#include <atomic>

namespace CorvaneTest
{
/** Counts every operator new of the process (all threads, or one) from construction to destruction. */
class AllocationCounter
{
public:
    /** Starts counting from 0; with `onlyThisThread`, only what the constructing thread allocates
        counts. */
    explicit AllocationCounter (bool onlyThisThread = false);
    /** Stops counting. */
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    /** The allocations counted so far. */
    int getCount() const noexcept;
};
} // namespace CorvaneTest
