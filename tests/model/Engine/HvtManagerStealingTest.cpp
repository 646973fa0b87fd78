// The sound-transition manager's share of voice stealing: two performances in the two slots, each
// with a timbre of the test voice model on one voice pool, the previous one fading.

#include "AllocationCounter.h"
#include "TestTimbre.h"

#include "Engine/HvtManager.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Object/ProductContext.h"
#include "Voice/StealRequest.h"
#include "Voice/Voice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CorvaneTest
{
namespace
{
struct Owner : HvtManager::Owner
{
    Owner() { released.reserve (16); } // what the engine thread records, it records in place
    std::int32_t getPeriodCount() const override { return 0; }
    std::int32_t getHoldTimeTicks() const override { return 4; }
    void addReleasing (const CostVector& costs, std::int32_t, std::int32_t, std::int32_t) override { released.push_back (costs); }

    std::vector<CostVector> released;
};

/** A performance of one timbre whose notes count as released for its transition, so that it
    fades once another is selected; its voices go to a steal request through its allocator. */
struct TimbrePerformance : HvtManager::Occupant
{
    struct Machine : HvtStateMachine
    {
        Machine (Environment& environment, TimbrePerformance& owner) : HvtStateMachine (environment, 0), performance (owner) {}
        void releaseVoices (StealRequest& request) override { performance.allocator->stealAll (request); }
        CostVector getHeldCost() const override { return { 0, 30, 0 }; }
        std::int32_t getNumHeldTrackSlots() const override { return 1; }
        std::int32_t getNumHeldEffectSlots() const override { return 0; }
        std::int32_t getNumHeldPatchSlots() const override { return 1; }
        bool areAllNotesReleased() const override { return true; }
        bool shouldHoldAfterRelease() const override { return false; }
        TimbrePerformance& performance;
    };

    TimbrePerformance (HvtManager& manager, VoicePool& pool, VoiceAllocatorRegistry& registry) : machine (manager, *this)
    {
        program.getPatches().createChildren (0, 1, ChangeType::direct);
        program.getPatches().getSlot (0)->getTypeParameter().setValue (Value::makeInt (TestVoiceModel::registerOnce()), ChangeType::direct);
        sounding.program = &program;
        program.activate (sounding, 0);
        allocator = std::make_unique<TimbreVoiceAllocator> (pool, &registry);
        allocator->attach (sounding);
        allocator->activate();
    }
    ~TimbrePerformance() override
    {
        allocator->deactivate();
        allocator.reset();
        program.deactivate();
    }

    HvtStateMachine& getMachine() override { return machine; }
    void addUse() override {}
    void releaseUse() override {}
    std::int32_t getLoadStatus() const override { return HvtManager::loadedStatus; }
    std::int32_t getLastActivatedSlot() const override { return slot; }
    void activateInSlot (std::int32_t s, std::int32_t, HvtManager::SlotSubRateBlock&, HvtManager::SlotOutputBlock&) override
    {
        slot = s;
        machine.activate();
    }

    void send (std::uint8_t status, int note, int velocity)
    {
        const std::uint8_t bytes[] = { status, static_cast<std::uint8_t> (note), static_cast<std::uint8_t> (velocity) };
        const MidiMessage message (bytes, 3);
        sounding.channel.processMidiMessage (0, message);
        allocator->onMidiMessage (message);
    }
    void noteOn (int note) { send (0x90, note, 100); }
    void noteOff (int note) { send (0x80, note, 64); }

    InstrumentTrack track;
    Program program { "Program", nullptr, &track };
    TimbreTrackState sounding;
    std::unique_ptr<TimbreVoiceAllocator> allocator;
    Machine machine;
    std::int32_t slot = -1;
};

class HvtManagerStealingTest : public ::testing::Test
{
protected:
    HvtManagerStealingTest()
    {
        TestVoiceModel::registerOnce();
        context.getSynchronousCallQueue().shutdown(); // the test's thread is the engine thread
        manager.stopTimer();                           // the test runs the timer's work itself
    }

    ~HvtManagerStealingTest() override
    {
        manager.releaseAll(); // the slots let go of the performances before they go
        manager.stopAllRegistered();
    }

    void select (TimbrePerformance& performance)
    {
        manager.performanceSelected (performance);
        manager.timerCallback();
        ASSERT_EQ (manager.getSlot (manager.getCurrentSlot()), &performance);
    }

    /** One engine period of voice allocation for both timbres. */
    void period()
    {
        stamp.fetch_add (1);
        pool.completeEndings();
        for (auto* p : { &first, &second })
        {
            p->allocator->drainQueuedEvents();
            p->allocator->processDelayedStarts();
        }
        pool.startPendingVoices();
    }

    /** The notes of a timbre's clusters in a pool usage list. */
    std::vector<int> notesIn (std::int32_t usageList, const TimbrePerformance& performance)
    {
        std::vector<int> notes;
        for (auto* c = pool.getClusterUsage().first (usageList); c != nullptr; c = pool.getClusterUsage().next (*c))
            if (c->allocator == performance.allocator.get())
                notes.push_back (c->getNote());
        return notes;
    }

    TimbreLimits limits;
    ProductContext context;
    SharedTimerThreadManager timers;
    Owner owner;
    HvtManager manager { owner, context, timers, nullptr, 4 };
    std::atomic<std::int32_t> stamp { 1000 };
    VoiceStartInfoPool records { 64 };
    NoCostPeers peers;
    SystemCost ledger { 4'000'000, 0, peers };
    VoicePool pool { 8, VoicePoolServices { &stamp, &ledger, nullptr, nullptr, &records, &manager } }; // two vectors
    VoiceAllocatorRegistry registry;
    TimbrePerformance first { manager, pool, registry };
    TimbrePerformance second { manager, pool, registry };
};
} // namespace

TEST_F (HvtManagerStealingTest, AStealingNoteOfTheCurrentPerformanceTakesTheFadingPerformancesVoicesFirst)
{
    select (first);
    for (int note : { 60, 62, 64, 65 }) // held: by score they would be the last to go
        first.noteOn (note);
    for (int i = 0; i < 3; ++i)
        period();
    select (second);
    ASSERT_EQ (first.machine.getState(), HvtStateMachine::fading);
    ASSERT_EQ (manager.getRegisteredMachines(), std::vector<HvtStateMachine*> { &first.machine });

    for (int note : { 48, 50, 52, 53 }) // released: by score they would go first
    {
        second.noteOn (note);
        second.noteOff (note);
    }
    for (int i = 0; i < 3; ++i)
        period();
    ASSERT_EQ (pool.getVoiceUsage().size (VoicePool::inUseList), 8) << "both vectors are full";

    {
        AllocationCounter counter;
        second.noteOn (72);
        EXPECT_EQ (counter.getCount(), 0) << "the reclaim on the engine thread allocates nothing";
    }
    EXPECT_EQ (notesIn (VoicePool::endingList, first), (std::vector<int> { 60, 62, 64, 65 }));
    EXPECT_EQ (notesIn (VoicePool::inUseList, second), (std::vector<int> { 48, 50, 52, 53 })) << "the current performance keeps its voices";
    EXPECT_TRUE (first.machine.isCutForReclaim());
    EXPECT_TRUE (manager.getRegisteredMachines().empty());
    ASSERT_FALSE (owner.released.empty());
    EXPECT_EQ (owner.released.back()[1], 30) << "the fading performance's cost is given back";
    EXPECT_EQ (second.allocator->getNumQueuedEvents(), 1) << "the note waits for the stolen vector";

    for (int i = 0; i < 3; ++i)
        period();
    EXPECT_EQ (notesIn (VoicePool::inUseList, second), (std::vector<int> { 48, 50, 52, 53, 72 }));
    EXPECT_TRUE (notesIn (VoicePool::inUseList, first).empty());
}

TEST_F (HvtManagerStealingTest, ReclaimingSynthesisCostStealsThePreviousPerformancesVoicesAndMixerCostDoesNot)
{
    select (first);
    for (int note : { 60, 62 })
        first.noteOn (note);
    for (int i = 0; i < 3; ++i)
        period();
    select (second);

    manager.reclaimCost (0, 1); // the mixer: the machine stops, its voices are not stolen
    EXPECT_TRUE (first.machine.isCutForReclaim());
    EXPECT_TRUE (notesIn (VoicePool::endingList, first).empty());

    first.machine.reactivate();
    first.machine.deactivate();
    ASSERT_EQ (first.machine.getState(), HvtStateMachine::fading);
    const auto reclaimed = manager.reclaimCost (10, 0);
    EXPECT_EQ (reclaimed.costs[1], 30);
    EXPECT_EQ (notesIn (VoicePool::endingList, first), (std::vector<int> { 60, 62 }));

    // With nothing registered, an engine-driven run steals by its own rules only.
    StealRequest request;
    EXPECT_EQ (manager.reclaimAllVoices (request), (CostVector {}));
    EXPECT_EQ (request.stolenCount, 0);
}
} // namespace CorvaneTest
