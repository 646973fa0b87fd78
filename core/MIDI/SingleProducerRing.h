#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace Corvane
{

/** A fixed ring between one producing and one consuming thread, without a lock. It is full when
    the slot after the write index is the read index, so a ring of `Slots` slots holds
    `Slots - 1` entries; a write to a full ring is dropped. */
template <typename Entry, std::int32_t Slots>
class SingleProducerRing
{
public:
    /** True when no entry waits. */
    bool isEmpty() const noexcept { return readIndex.load (std::memory_order_acquire) == writeIndex.load (std::memory_order_acquire); }

    /** Appends an entry (producer side); false, and nothing written, when the ring is full. */
    bool push (const Entry& entry) noexcept
    {
        const auto write = writeIndex.load (std::memory_order_relaxed);
        const auto next = (write + 1) % Slots;
        if (next == readIndex.load (std::memory_order_acquire))
            return false;
        slots[static_cast<std::size_t> (write)] = entry;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    /** Takes the oldest entry (consumer side); false when the ring is empty. */
    bool pop (Entry& entry) noexcept
    {
        const auto read = readIndex.load (std::memory_order_relaxed);
        if (read == writeIndex.load (std::memory_order_acquire))
            return false;
        entry = slots[static_cast<std::size_t> (read)];
        readIndex.store ((read + 1) % Slots, std::memory_order_release);
        return true;
    }

private:
    std::array<Entry, static_cast<std::size_t> (Slots)> slots {};
    std::atomic<std::int32_t> readIndex { 0 };
    std::atomic<std::int32_t> writeIndex { 0 };
};

} // namespace Corvane
