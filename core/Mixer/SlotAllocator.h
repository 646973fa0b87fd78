#pragma once

#include <atomic>
#include <bitset>
#include <cstdint>

namespace Corvane
{
/** Numbered slots of preallocated engine state (patch, effect and mixer slots), counted for the
    two performances that may sound at once. Take and give-back are plain bit operations on the
    lowest free slot; they never block: the caller holds the resource-accounting mutex. */
template <int N, int NoSlot = -1>
class SlotAllocator
{
public:
    /** The value that means no slot. */
    static constexpr std::int32_t noSlot = NoSlot;

    /** Slots for two performances of `perPerformanceCount` each, or N when that is 0 or does not fit. */
    explicit SlotAllocator (std::int32_t perPerformanceCount) noexcept : numSlots (slotCountFor (perPerformanceCount)) {}

    /** Destroys the allocator. */
    virtual ~SlotAllocator() = default;

    /** 2 × the count when 1 ≤ 2 × count ≤ N, else N. */
    static constexpr std::int32_t slotCountFor (std::int32_t perPerformanceCount) noexcept
    {
        const auto doubled = static_cast<std::uint32_t> (perPerformanceCount) * 2u;
        return doubled - 1u < static_cast<std::uint32_t> (N) ? static_cast<std::int32_t> (doubled) : N;
    }

    /** Takes the lowest free slot (a reservation, when there is one, is used up); `noSlot` and no
        change when every slot is taken. */
    std::int32_t take() noexcept
    {
        for (std::int32_t index = 0; index < numSlots; ++index)
            if (! used.test (static_cast<std::size_t> (index)))
            {
                used.set (static_cast<std::size_t> (index));
                numUsed.fetch_add (1, std::memory_order_relaxed);
                decrementNotBelowZero (slotsReserved);
                slotsChanged();
                return index;
            }
        return noSlot;
    }

    /** Gives a taken slot back; an index that is negative, out of service or not taken changes nothing. */
    void giveBack (std::int32_t index) noexcept
    {
        if (! isTaken (index))
            return;
        used.reset (static_cast<std::size_t> (index));
        numUsed.fetch_sub (1, std::memory_order_relaxed);
        decrementNotBelowZero (slotsBeingFreed);
        slotsChanged();
    }

    /** Gives back a reservation that was not used. */
    void giveBackReservation() noexcept
    {
        decrementNotBelowZero (slotsBeingFreed);
        --slotsReserved;
    }

    /** True when `index` is a slot in service that is taken. */
    bool isTaken (std::int32_t index) const noexcept
    {
        return index >= 0 && index < numSlots && used.test (static_cast<std::size_t> (index));
    }

    /** Number of taken slots. Meters read it from their own thread without the mutex, so it is
        atomic; relaxed order is enough, as the mutex orders everything the engine decides on. */
    std::int32_t getNumUsed() const noexcept { return numUsed.load (std::memory_order_relaxed); }

    /** Slots in service. */
    std::int32_t numSlots;
    /** Bit i is set while slot i is taken. */
    std::bitset<N> used;
    /** Slots that performances being stopped will give back soon. */
    std::int32_t slotsBeingFreed = 0;
    /** Slots promised to objects that have not taken them yet. */
    std::int32_t slotsReserved = 0;

protected:
    /** Called after every take and give-back; nothing in the base. */
    virtual void slotsChanged() {}

private:
    std::atomic<std::int32_t> numUsed { 0 };

    static void decrementNotBelowZero (std::int32_t& count) noexcept
    {
        if (count > 0)
            --count;
    }
};
} // namespace Corvane
