/*
 * Checks the allocator that hands out numbered slots, and the patch and effect managers that add
 * data per slot to it. Taking a slot finds the lowest free one and uses up a reservation; giving
 * it back lowers the count in use and the number of slots being freed. Bad indices and a full
 * table must leave this bookkeeping unchanged. The count in use may also be read by a thread that
 * does not hold the mutex guarding take and give back.
 */
#include "Engine/PatchSlotManager.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/SlotAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

using namespace Corvane;

TEST (SlotAllocator, TakesTheLowestFreeSlotUntilFullThenAnswersNoSlot)
{
    PatchSlotManager patches (4);
    ASSERT_EQ (patches.numSlots, 8);
    // Only the first two of the eight takes find a reservation; the other six must leave the
    // counter at 0.
    patches.slotsReserved = 2;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (patches.take(), i);
    EXPECT_EQ (patches.slotsReserved, 0) << "reservations are used up, never below 0";
    EXPECT_EQ (patches.take(), -1) << "a ninth patch stays without a slot";
    EXPECT_EQ (patches.getNumUsed(), 8);

    patches.slotsBeingFreed = 1;
    patches.giveBack (5);
    EXPECT_EQ (patches.getNumUsed(), 7);
    EXPECT_EQ (patches.slotsBeingFreed, 0);
    // Slot 5 is the only free one, so the next take has to reuse it.
    EXPECT_EQ (patches.take(), 5);
}

TEST (SlotAllocator, GivingBackWhatIsNotTakenChangesNothing)
{
    SlotAllocator<36, -1> channels (18);
    channels.take();
    channels.slotsBeingFreed = 3;
    // Index 1 is in range but free, 36 is the first one past the end. Only slot 0 is taken, so
    // each call must leave both counters alone.
    for (const auto index : { -1, 1, 36, 1000 })
        channels.giveBack (index);
    EXPECT_EQ (channels.getNumUsed(), 1);
    EXPECT_EQ (channels.slotsBeingFreed, 3);
    EXPECT_TRUE (channels.isTaken (0));
}

// A meter reads the count on its own thread while the engine takes and gives back under the
// accounting mutex; the ThreadSanitizer build reports this test when the count is a plain integer.
TEST (SlotAllocator, TheCountInUseIsReadableFromAnotherThreadWithoutTheMutex)
{
    SlotAllocator<36, -1> channels (18);
    std::mutex accounting;
    std::atomic<bool> done { false };
    // A plain integer is enough here: only the meter thread touches it until the join, and the
    // test reads it afterwards.
    std::int32_t highest = 0;
    std::thread meter ([&] {
        while (! done.load())
            highest = std::max (highest, channels.getNumUsed());
    });
    for (int round = 0; round < 2000; ++round)
    {
        const std::lock_guard lock (accounting);
        const auto index = channels.take();
        channels.giveBack (index);
    }
    // The flag has to be set before the join, or the meter's loop would not end.
    done = true;
    meter.join();
    // Each round gives its slot back before the next take, so a reader can see 0 or 1 but no more.
    EXPECT_LE (highest, 1);
    EXPECT_EQ (channels.getNumUsed(), 0);
}

TEST (SlotAllocator, CountsTwoPerformancesOrTheWholeCapacity)
{
    // A positive count is doubled up to the capacity: 14 gives 28, 68 gives exactly 136, and 69
    // would give 138 and is held at 136. Zero and negative counts select the whole capacity.
    const std::pair<std::int32_t, std::int32_t> cases[] = { { 0, 136 }, { 1, 2 }, { 14, 28 }, { 68, 136 }, { 69, 136 }, { -3, 136 } };
    for (const auto& [count, slots] : cases)
        EXPECT_EQ ((SlotAllocator<136, -1>::slotCountFor (count)), slots) << count;
    EXPECT_EQ ((SlotAllocator<320, -1> (0).numSlots), 320);
}

TEST (EffectSlotManager, AGrownPoolKeepsEverySlotsSamplesAndState)
{
    EffectSlotManager pool (2);
    ASSERT_EQ (pool.numSlots, 4);
    for (int slot = 0; slot < 4; ++slot)
    {
        // The first and last word of each slot get values of their own, 3 and -3 for slot 2, so
        // samples moved to the wrong offset while growing would show up.
        auto* memory = pool.getSlot (slot).getDelayMemory();
        memory[0] = static_cast<float> (slot + 1);
        memory[EffectSlotManager::delayWordsPerSlot - 1] = -static_cast<float> (slot + 1);
    }
    EXPECT_EQ (pool.take(), 0);
    EXPECT_TRUE (pool.haveSlotsChanged());

    pool.grow (3);
    ASSERT_EQ (pool.numSlots, 6);
    for (int slot = 0; slot < 4; ++slot)
    {
        // The memory is asked for again after growing; the pointers from before are not reused.
        const auto* memory = pool.getSlot (slot).getDelayMemory();
        EXPECT_EQ (memory[0], static_cast<float> (slot + 1));
        EXPECT_EQ (memory[EffectSlotManager::delayWordsPerSlot - 1], -static_cast<float> (slot + 1));
    }
    EXPECT_EQ (pool.getSlot (5).getDelayMemory()[0], 0.0f);
    EXPECT_TRUE (pool.isTaken (0));
    EXPECT_EQ (pool.take(), 1);

    pool.slotFlag (0) = 1;
    pool.slotFlag (2) = 1;
    // Slots 0 and 1 are taken, slot 2 is free. The answer 6 equals the slot count, not the number
    // of flags cleared.
    EXPECT_EQ (pool.clearSlotFlags(), 6);
    EXPECT_EQ (pool.slotFlag (0), 0) << "taken slots are cleared";
    EXPECT_EQ (pool.slotFlag (2), 1) << "free slots are left";
}

TEST (PatchSlotManager, KeepsAndClearsTheRecordOfEachSlotAndIgnoresOtherIndices)
{
    PatchSlotManager patches (4);
    const auto slot = patches.take();
    int state = 0;
    patches.fillSlotRecord (slot, 42, &state, 3, 7);
    // With 8 slots, 8 is the first index past the end; like -1 it must be ignored without touching
    // a record.
    patches.fillSlotRecord (-1, 1, nullptr, 1, 1);
    patches.fillSlotRecord (8, 1, nullptr, 1, 1);
    EXPECT_EQ (patches.getSlotRecord (slot).modelIndex, 42);
    EXPECT_EQ (patches.getSlotRecord (slot).trackIndex, 7);
    // A performance index of 255 marks a record that is not filled, because 0 is an ordinary
    // index.
    EXPECT_EQ (patches.getSlotRecord (1).performanceIndex, 255);

    patches.clearSlotRecord (-1);
    patches.clearSlotRecord (slot);
    EXPECT_EQ (patches.getSlotRecord (slot).performanceIndex, 255);
    EXPECT_EQ (patches.getSlotRecord (slot).modelIndex, 0);
    EXPECT_EQ (patches.getSlotRecord (slot).modelState, nullptr);
}
