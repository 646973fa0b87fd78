#pragma once

#include "Mixer/EffectSlotContext.h"
#include "Mixer/EffectSlotRequest.h"
#include "Mixer/SlotAllocator.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{
/** The effect slot pool: for each slot a request record and a slot context with its delay memory,
    all preallocated before the audio threads start. Take and give-back run under the
    resource-accounting mutex; the contexts and requests need no lock. */
class EffectSlotManager : public SlotAllocator<136, -1>
{
public:
    /** The delay memory of one slot, in 32-bit words. */
    static constexpr std::int32_t delayWordsPerSlot = 278528;

    /** A pool of 2 × `maxPerformanceEffects` slots (136 when that is 0 or too many). */
    explicit EffectSlotManager (std::int32_t maxPerformanceEffects);
    /** Frees the pool. */
    ~EffectSlotManager() override;

    /** Grows the pool to 2 × `maxPerformanceEffects` slots; every slot keeps its state and the
        samples of its delay memory. A smaller count changes nothing. Not while audio runs. */
    void grow (std::int32_t maxPerformanceEffects);

    /** The slot context at an index below `numSlots`. */
    EffectSlotContext& getSlot (std::int32_t index) noexcept { return *contexts[static_cast<std::size_t> (index)]; }
    /** The request record at an index below `numSlots`. */
    EffectSlotRequest& getRequest (std::int32_t index) noexcept { return *requests[static_cast<std::size_t> (index)]; }

    /** Once per period: sets the flag byte of every taken slot to 0; returns numSlots. */
    std::int32_t clearSlotFlags() noexcept;
    /** The flag byte of a slot. */
    std::uint8_t& slotFlag (std::int32_t index) noexcept { return slotFlags[static_cast<std::size_t> (index)]; }
    /** True once a slot was taken or given back since the flag was last cleared. */
    bool haveSlotsChanged() const noexcept { return slotsChangedFlag.load(); }
    /** Clears the changed flag. */
    void clearSlotsChanged() noexcept { slotsChangedFlag.store (false); }

protected:
    /** Sets the changed flag. */
    void slotsChanged() override;

private:
    struct alignas (64) DelayBlock
    {
        float words[delayWordsPerSlot];
    };

    void addSlots (std::int32_t count);

    std::vector<std::uint8_t> slotFlags;
    std::atomic<bool> slotsChangedFlag { false };
    std::unique_ptr<DelayBlock[]> delayBlocks;
    std::vector<std::unique_ptr<EffectSlotContext>> contexts;
    std::vector<std::unique_ptr<EffectSlotRequest>> requests;
};
} // namespace Corvane
