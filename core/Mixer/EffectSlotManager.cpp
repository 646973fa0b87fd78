/*
 * Builds the pool's slots and enlarges it without disturbing those already there. Slots and
 * requests are separate heap objects, so pointers to them stay valid when the pool grows, while
 * the delay memory moves into one new array.
 */
#include "Mixer/EffectSlotManager.h"

namespace Corvane
{
EffectSlotManager::EffectSlotManager (std::int32_t maxPerformanceEffects) : SlotAllocator (maxPerformanceEffects)
{
    addSlots (numSlots);
}

EffectSlotManager::~EffectSlotManager() = default;

void EffectSlotManager::grow (std::int32_t maxPerformanceEffects)
{
    const auto count = slotCountFor (maxPerformanceEffects);
    if (count <= numSlots)
        return;
    addSlots (count);
    // Raised only after the slots exist, so a loop up to numSlots finds each one built.
    numSlots = count;
}

// `count` is the new total, not the number to add.
void EffectSlotManager::addSlots (std::int32_t count)
{
    const auto size = static_cast<std::size_t> (count);
    // Value-initialised, so a new slot's delay memory starts silent.
    auto blocks = std::make_unique<DelayBlock[]> (size);
    for (std::size_t i = 0; i < contexts.size(); ++i)
        contexts[i]->moveDelayMemory (blocks[i].words);
    for (auto i = contexts.size(); i < size; ++i)
    {
        contexts.push_back (std::make_unique<EffectSlotContext> (static_cast<std::int32_t> (i), blocks[i].words, delayWordsPerSlot));
        requests.push_back (std::make_unique<EffectSlotRequest>());
    }
    // Frees the old delay memory, so each existing slot must have moved out before this.
    delayBlocks = std::move (blocks);
    slotFlags.resize (size, 0);
}

std::int32_t EffectSlotManager::clearSlotFlags() noexcept
{
    for (std::int32_t i = 0; i < numSlots; ++i)
        if (used.test (static_cast<std::size_t> (i)))
            slotFlags[static_cast<std::size_t> (i)] = 0;
    return numSlots;
}

void EffectSlotManager::slotsChanged() { slotsChangedFlag.store (true); }
} // namespace Corvane
