/*
 * Drives the two-slot manager by hand and checks which performance sits in which slot, how many
 * uses it holds and what a reclaim takes. Selecting a performance that is not sounding makes it
 * pending, timerCallback() installs it once it is loaded and its slot can be had, and
 * tickPerformances() carries an outgoing machine towards stopped. The fakes record the calls they
 * get, so results are read from use counts, log strings and lists. Periods therefore have to run
 * before a timer callback can free a faded slot, and the manager has to go before the
 * performances.
 */
#include "Engine/HvtManager.h"
#include "Engine/SharedTimerThreadManager.h"
#include "MIDI/MidiMessage.h"
#include "MIDI/MidiMessageContext.h"
#include "Object/ProductContext.h"
#include "Voice/StealRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{
namespace
{
struct TestContext : ProductContext
{
};

struct FakeOwner : HvtManager::Owner
{
    std::int32_t getPeriodCount() const override { return periodCount; }
    std::int32_t getHoldTimeTicks() const override { return 4; }
    bool isSilent() const override { return silent; }
    // Not called for the first installation: the list is still empty after A is installed and has
    // one entry after B.
    void performanceChanged (HvtManager::Occupant* previous, HvtManager::Occupant& current) override { changes.push_back ({ previous, &current }); }
    // One call carries the sum of a reclaim. When two machines give one track slot each, the last
    // entry reads 2.
    void addReleasing (const CostVector& costs, std::int32_t tracks, std::int32_t effects, std::int32_t patches) override
    {
        released.push_back ({ costs, tracks, effects, patches });
    }

    std::int32_t periodCount = 0;
    bool silent = true;
    std::vector<std::pair<HvtManager::Occupant*, HvtManager::Occupant*>> changes;
    std::vector<HvtManager::Reclaimed> released;
};

/** Something that sounds: costs and slots of its own, notes held or not. */
struct Sound : HvtStateMachine
{
    // Mode 0 starts the machine idle, so deactivate() has no effect before activate(). In the
    // cost, index 1 is what the first argument of reclaimCost() is met from, and index 2 the
    // second.
    Sound (HvtStateMachine::Environment& environment, CostVector cost = {}, std::int32_t trackSlots = 0, std::int32_t patchSlots = 0)
        : HvtStateMachine (environment, 0), cost (cost), trackSlots (trackSlots), patchSlots (patchSlots)
    {
    }
    // Only counts, which tells a reclaim that takes voices from one that merely stops the machine.
    void releaseVoices (StealRequest&) override { ++voicesReleased; }
    CostVector getHeldCost() const override { return cost; }
    std::int32_t getNumHeldTrackSlots() const override { return trackSlots; }
    std::int32_t getNumHeldEffectSlots() const override { return 0; }
    std::int32_t getNumHeldPatchSlots() const override { return patchSlots; }
    bool areAllNotesReleased() const override { return released; }
    bool shouldHoldAfterRelease() const override { return holds; }

    CostVector cost;
    std::int32_t trackSlots, patchSlots;
    // These choose where deactivate() leads: notes still down give inactive, released notes with a
    // hold wanted give holding, and released notes without one give fading.
    bool released = true, holds = false;
    int voicesReleased = 0;
};

/** A pooled performance as the manager sees it. */
struct FakePerformance : HvtManager::Occupant
{
    FakePerformance (HvtManager& manager, std::string name) : name (std::move (name)), machine (manager) {}

    HvtStateMachine& getMachine() override { return machine; }
    // A plain count that frees nothing. A pending or installed performance has one use, and 0
    // means the manager has let go of it.
    void addUse() override { ++uses; }
    void releaseUse() override { --uses; }
    std::int32_t getLoadStatus() const override { return loadStatus; }
    std::int32_t getLastActivatedSlot() const override { return lastSlot; }
    std::int32_t getSuspensionCount() const override { return suspensions; }
    // Remembers the slot for getLastActivatedSlot() and starts the machine, which is why an
    // installed performance is found active.
    void activateInSlot (std::int32_t slot, std::int32_t, HvtManager::SlotSubRateBlock&, HvtManager::SlotOutputBlock& output) override
    {
        lastSlot = slot;
        output.active = true;
        machine.activate();
    }
    void afterReleasedFromSlot() override { ++returnedToPool; }
    void preparePeriod() override { log += 'p'; }
    void processPatchesBeforeSubRate() override { log += 'b'; }
    void handleMidiMessage (const MidiMessage&) override { log += 'm'; }
    // Writes 'r' only for the origin kind the test sends, so the log also shows that the origin
    // arrived intact.
    void receiveMidi (const MidiMessageContext& origin, const MidiMessage&, std::int32_t) override { log += origin.kind == 2 ? 'r' : '?'; }
    void releaseAllVoices() override { log += 'v'; }
    void detachSampleData() override { log += 'd'; }
    void reattachSampleData() override { log += 'a'; }
    bool hasHousekeeping() override { return housekeeping; }

    std::string name;
    Sound machine;
    int uses = 0, returnedToPool = 0;
    std::int32_t loadStatus = HvtManager::loadedStatus, lastSlot = -1, suspensions = 0;
    bool housekeeping = false;
    std::string log;
};

class HvtManagerTest : public ::testing::Test
{
protected:
    HvtManagerTest()
    {
        context.getSynchronousCallQueue().shutdown(); // the test's thread is the engine thread
        manager.stopTimer();                           // the test runs the timer's work itself
    }

    // n engine periods: the sub-rate ticks, then the period counter.
    void periods (int n)
    {
        for (int i = 0; i < n; ++i)
        {
            // The tick comes before the count goes up, so a machine sees the number of the period
            // it is running in.
            manager.tickPerformances();
            ++owner.periodCount;
        }
    }

    // Selects, lets the timer install it, and checks where it went.
    void selectAndInstall (FakePerformance& performance, std::int32_t expectedSlot)
    {
        // A failed ASSERT leaves only this helper, and the calling test runs on.
        manager.performanceSelected (performance);
        manager.timerCallback();
        ASSERT_EQ (manager.getSlot (expectedSlot), &performance) << performance.name;
        ASSERT_EQ (manager.getCurrentSlot(), expectedSlot);
    }

    TestContext context;
    SharedTimerThreadManager timers;
    FakeOwner owner;
    // Gone before the performances: it lets go of those it still holds when it goes.
    std::optional<HvtManager> managed { std::in_place, owner, context, timers, nullptr, 4 };
    // Bound once, so it must not be used after managed.reset(). The performances below take it in
    // their constructors and have to be declared after it.
    HvtManager& manager = *managed;
    FakePerformance a { manager, "A" }, b { manager, "B" }, c { manager, "C" }, d { manager, "D" };

public:
    // Members go in reverse order, which would destroy the performances before the manager.
    // Resetting it here turns that round, and does nothing if a test has already reset it.
    ~HvtManagerTest() override { managed.reset(); }
};

TEST_F (HvtManagerTest, ANewPerformanceTakesTheEmptySlotWhileThePreviousFadesAndIsFreedOnceStopped)
{
    selectAndInstall (a, 0);
    EXPECT_EQ (a.machine.getState(), HvtStateMachine::active);
    EXPECT_EQ (a.uses, 1);
    EXPECT_TRUE (owner.changes.empty());

    selectAndInstall (b, 1);
    EXPECT_EQ (a.machine.getState(), HvtStateMachine::fading);
    EXPECT_EQ (manager.getRegisteredMachines(), std::vector<HvtStateMachine*> { &a.machine });
    ASSERT_EQ (owner.changes.size(), 1u);
    EXPECT_EQ (owner.changes[0].first, &a);
    EXPECT_EQ (owner.changes[0].second, &b);

    // The gain reaches 0 on tick 23 and the machine stops on tick 25, so after 24 periods A is
    // still fading. The next two periods take it past the stop, and the timer callback then frees
    // the slot.
    periods (24); // 23 fading ticks, silent: still in its slot until Stopped
    manager.timerCallback();
    EXPECT_EQ (manager.getSlot (0), &a);
    periods (2);
    EXPECT_EQ (a.machine.getState(), HvtStateMachine::stopped);
    manager.timerCallback();
    EXPECT_EQ (manager.getSlot (0), nullptr);
    EXPECT_EQ (a.returnedToPool, 1);
    EXPECT_EQ (a.uses, 0);
    EXPECT_TRUE (manager.getRegisteredMachines().empty());
}

TEST_F (HvtManagerTest, AThirdSelectionFadesTheReleasedSlotAndWaitsForItToStop)
{
    a.machine.holds = true;
    selectAndInstall (a, 0);
    selectAndInstall (b, 1);
    EXPECT_EQ (a.machine.getState(), HvtStateMachine::holding);

    b.machine.released = false; // B's notes are down: A's slot is the one to give up
    // Selecting C deactivates B at once, though C is not installed yet. B's notes are down, so it
    // turns inactive and keeps its slot, while A, merely holding, is forced to fade.
    manager.performanceSelected (c);
    EXPECT_EQ (manager.getPendingPerformance(), &c);
    EXPECT_EQ (manager.getPendingSlot(), 0);
    EXPECT_TRUE (a.machine.isFadeForced());
    EXPECT_EQ (b.machine.getState(), HvtStateMachine::inactive);

    manager.timerCallback();
    EXPECT_EQ (manager.getSlot (0), &a) << "installed only once the slot's performance has stopped";
    periods (20); // 18 forced-fade ticks and two more
    manager.timerCallback();
    EXPECT_EQ (manager.getSlot (0), &c);
    EXPECT_EQ (manager.getCurrentSlot(), 0);
    EXPECT_EQ (a.uses, 0);
    // C went into A's slot, but the performance it replaces as the current one is B.
    EXPECT_EQ (owner.changes.back().first, &b);
}

TEST_F (HvtManagerTest, TwoSelectionsBeforeLoadingLeaveOnlyTheSecondPending)
{
    selectAndInstall (a, 0);
    c.loadStatus = d.loadStatus = 1;
    manager.performanceSelected (c);
    // D takes over the pending place, and C's use is given back although it was never installed.
    manager.performanceSelected (d);
    EXPECT_EQ (manager.getPendingPerformance(), &d);
    EXPECT_EQ (manager.getPendingSlot(), 1);
    EXPECT_EQ (c.uses, 0);
    EXPECT_EQ (d.uses, 1);

    manager.timerCallback();
    EXPECT_EQ (manager.getSlot (1), nullptr) << "not loaded yet";
    d.loadStatus = HvtManager::loadedStatus;
    manager.timerCallback();
    EXPECT_EQ (manager.getSlot (1), &d);
}

TEST_F (HvtManagerTest, ASoundingPerformanceSelectedAgainBecomesCurrentInItsSlot)
{
    selectAndInstall (a, 0);
    a.machine.released = false; // still held: it goes on sounding, Inactive
    selectAndInstall (b, 1);
    EXPECT_EQ (a.machine.getState(), HvtStateMachine::inactive);

    // A still sits in slot 0, so it becomes current within this call, with no pending step and no
    // timer callback.
    manager.performanceSelected (a);
    EXPECT_EQ (manager.getCurrentSlot(), 0);
    EXPECT_EQ (a.machine.getState(), HvtStateMachine::active);
    EXPECT_EQ (manager.getPendingPerformance(), nullptr);
    EXPECT_EQ (a.uses, 1) << "no reference kept beyond the slot's";
    EXPECT_EQ (owner.changes.back().first, &b);
    EXPECT_EQ (owner.changes.back().second, &a);
}

TEST_F (HvtManagerTest, AStoppedPerformanceSelectedAgainReturnsToItsOwnSlot)
{
    selectAndInstall (a, 0);
    selectAndInstall (b, 1);
    periods (30);
    manager.timerCallback(); // A's slot is freed
    ASSERT_EQ (manager.getSlot (0), nullptr);

    c.loadStatus = 1; // C waits for loading while B fades out to Stopped in slot 1
    manager.performanceSelected (c);
    periods (30);
    manager.timerCallback();
    ASSERT_EQ (b.machine.getState(), HvtStateMachine::stopped);

    // Slot 0 is empty and was not taken by C, yet B is sent back to slot 1, where it was last
    // active.
    manager.performanceSelected (b); // back before C was loaded
    EXPECT_EQ (manager.getPendingPerformance(), &b);
    EXPECT_EQ (manager.getPendingSlot(), 1);
    manager.timerCallback();
    EXPECT_EQ (manager.getSlot (1), &b) << "the stopped occupant of the pending slot is freed, so B comes back";
    EXPECT_EQ (b.machine.getState(), HvtStateMachine::active);
    EXPECT_EQ (b.uses, 1);
    EXPECT_EQ (c.uses, 0);
}

TEST_F (HvtManagerTest, AfterReleaseAllSelectionsAreIgnored)
{
    selectAndInstall (a, 0);
    b.loadStatus = 1;
    manager.performanceSelected (b);
    // A's use comes from its slot and B's from being pending; both are given back here.
    manager.releaseAll();
    EXPECT_EQ (manager.getSlot (0), nullptr);
    EXPECT_EQ (manager.getPendingPerformance(), nullptr);
    EXPECT_EQ (a.uses + b.uses, 0);
    EXPECT_EQ (a.returnedToPool, 0) << "no post-release step at shutdown";

    manager.performanceSelected (c);
    EXPECT_EQ (manager.getPendingPerformance(), nullptr);
    EXPECT_EQ (c.uses, 0);
}

TEST_F (HvtManagerTest, PassesVisitTheSlotsTheirRuleAllows)
{
    selectAndInstall (a, 0);
    a.machine.released = false;
    selectAndInstall (b, 1);
    // Suspension leaves B out of the pass before the sub-rate only. Its log still has the 'p' of
    // preparePeriod() and both MIDI letters.
    b.suspensions = 1;
    const std::uint8_t noteOff[] = { 0x80, 60, 0 };
    const MidiMessage message (noteOff, 3);

    manager.preparePeriod();
    manager.processPatchesBeforeSubRate();
    manager.forwardMidiEvent (message);
    MidiMessageContext origin;
    origin.kind = 2;
    manager.forwardMidiEvent (origin, message, 0);
    EXPECT_EQ (a.log, "pbmr") << "the previous performance still hears its note-offs";
    EXPECT_EQ (b.log, "pmr") << "a suspended performance takes no part, but still hears MIDI";

    a.log.clear();
    // The log gives the order: voices are released, sample data is detached, the work runs, and
    // the data is attached again.
    EXPECT_TRUE (manager.runWithSampleDataDetached ([&] { a.log += '*'; }, [] { return true; }));
    EXPECT_EQ (a.log, "vd*a");
    // The empty function is still called, and its exception reaches the caller.
    EXPECT_THROW (manager.runWithSampleDataDetached ({}, [] { return true; }), std::bad_function_call);
}

TEST_F (HvtManagerTest, ReclaimingStopsTheOldestMachinesFirstUntilEnough)
{
    Sound first (manager, { 0, 100, 10 }, 1, 2), second (manager, { 0, 50, 40 }, 1, 0), third (manager, { 0, 70, 0 }, 0, 1);
    const auto registerAll = [&] {
        for (auto* sound : { &first, &second, &third })
        {
            sound->activate();
            sound->deactivate(); // notes released, no hold: fading, registered
        }
    };

    auto none = manager.reclaimFromHeldPerformances (1, 0, 0);
    EXPECT_EQ (none.trackSlots + none.patchSlots + none.costs[1], 0);

    registerAll();
    // Machines are taken in the order they were registered until the request is met: one track
    // slot from first and one from second make 2, so third stays listed. Their patch slots come
    // along, 2 and 0.
    auto slots = manager.reclaimFromHeldPerformances (2, 0, 0);
    EXPECT_EQ (slots.trackSlots, 2);
    EXPECT_EQ (slots.patchSlots, 2);
    EXPECT_EQ (manager.getRegisteredMachines(), std::vector<HvtStateMachine*> { &third });
    EXPECT_EQ (first.voicesReleased + second.voicesReleased, 0);
    EXPECT_EQ (owner.released.back().trackSlots, 2);
    manager.stopAllRegistered();

    registerAll();
    // Mixer cost 10 from first is short of 45, and 40 from second brings it to 50, so a reclaim
    // can return more than was asked for.
    auto mixer = manager.reclaimCost (0, 45);
    EXPECT_EQ (mixer.costs[2], 50);
    EXPECT_EQ (first.voicesReleased + second.voicesReleased, 0) << "no voices move for mixer cost";
    EXPECT_TRUE (first.isCutForReclaim());
    // Third is still listed, so the first call has something to stop and the second finds the list
    // empty.
    EXPECT_TRUE (manager.stopAllRegistered());
    EXPECT_FALSE (manager.stopAllRegistered());

    registerAll();
    // 100 from first does not cover 120, and second adds 50. Each of the two releases its voices
    // once, and third is not touched.
    auto synthesis = manager.reclaimCost (120, 0);
    EXPECT_EQ (synthesis.costs[1], 150);
    EXPECT_EQ (first.voicesReleased + second.voicesReleased + third.voicesReleased, 2);
    manager.stopAllRegistered();

    registerAll();
    second.hold (10); // holding: still taken by the fading-voices reclaim
    first.stopNow();
    first.activate();  // a current sound is not registered
    StealRequest request;
    // Only second and third are still registered, giving 50 + 70 = 120. No amount is asked for, so
    // the list is emptied.
    const auto voices = manager.reclaimVoicesFromFadingPerformances (request);
    EXPECT_EQ (voices[1], 120);
    EXPECT_TRUE (manager.getRegisteredMachines().empty());
}

TEST_F (HvtManagerTest, AMachineThatGoesLeavesTheListAndOneThatOutlivesTheManagerGoesWithoutIt)
{
    const auto listed = [] (Sound& sound) {
        sound.activate();
        sound.deactivate(); // notes released, no hold: fading, registered
    };
    auto gone = std::make_unique<Sound> (manager);
    Sound stays (manager);
    listed (*gone);
    listed (stays);
    // The machine takes itself off the list as it is destroyed, so the manager is not left with a
    // dangling pointer.
    gone.reset();
    EXPECT_EQ (manager.getRegisteredMachines(), std::vector<HvtStateMachine*> { &stays });
    EXPECT_TRUE (manager.stopAllRegistered());
    EXPECT_TRUE (stays.isCutForReclaim());
    EXPECT_FALSE (stays.isRegistered());

    // A listed machine that is idle again is taken off by a stop all the same, mark and all.
    listed (stays);
    stays.clearState();
    EXPECT_TRUE (manager.stopAllRegistered());
    EXPECT_FALSE (stays.isRegistered());

    // The pool's performances go after the manager: one still listed must not reach it then.
    Sound outlives (manager);
    listed (outlives);
    // The manager clears the mark of a machine it still lists. The destructor of outlives runs
    // later and would otherwise call a manager that is gone.
    managed.reset();
    EXPECT_FALSE (outlives.isRegistered());
}

TEST_F (HvtManagerTest, OnAClockTheTimerRestsOnlyWhileOneActivePerformanceSoundsAloneWithNothingToDo)
{
    auto& threads = context.getAudioThreadRegistry();
    threads.setRunning (true);
    // Running, but too long to fire by itself: the test calls the ticks.
    timers.startTimer (manager, 3600000);
    const auto tick = [&] {
        // A callback that finds work does not rest, even if it finishes that work. Resting takes a
        // further tick with nothing to do.
        manager.timerCallback();
        return manager.isResting();
    };

    // A pending performance waits for the timer; installed and alone, it leaves it nothing to do.
    manager.performanceSelected (a);
    EXPECT_TRUE (manager.hasHousekeeping());
    EXPECT_FALSE (tick()) << "installs";
    EXPECT_FALSE (manager.hasHousekeeping());
    EXPECT_TRUE (tick());

    // Work of the performance's own, a voice, periods in steps: each keeps the timer ticking.
    for (auto keepsTicking : std::initializer_list<std::function<void (bool)>> { [&] (bool on) { a.housekeeping = on; },
                                                                                  [&] (bool on) { owner.silent = ! on; },
                                                                                  [&] (bool on) { threads.setStepped (on); } })
    {
        // The previous tick left the timer resting, so it is woken first; otherwise the next check
        // would not start from a ticking timer.
        timers.wakeRestingTimers();
        keepsTicking (true);
        EXPECT_FALSE (tick());
        keepsTicking (false);
        EXPECT_TRUE (tick());
    }

    // A selection wakes it; the outgoing performance, fading in the other slot, keeps it awake.
    manager.performanceSelected (b);
    EXPECT_FALSE (manager.isResting());
    EXPECT_FALSE (tick()) << "installs";
    EXPECT_EQ (a.machine.getState(), HvtStateMachine::fading);
    EXPECT_FALSE (tick());
    manager.stopTimer();
}
} // namespace
} // namespace Corvane
