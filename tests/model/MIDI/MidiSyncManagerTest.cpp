/*
 * Steps a MidiSyncManager through simulated time and checks its position, tempo readings and the
 * clock bytes that reach an output device. The fixture joins a clock input and a recording output
 * to one device group, and runTicks feeds external clocks in before each processTick. Positions
 * are fixed point, with whole MIDI clocks above bit 32, and 24 clocks make a quarter note. At 750
 * ticks a second a tempo of T BPM moves T / 1875 clocks a tick, so 120 BPM gives 0.064. The last
 * two tests leave the fixture: one counts ticks in a started engine, the other times a broadcaster
 * against the real microsecond counter.
 */
#include "Engine/NullAudioDriver.h"
#include "Engine/SharedTimerThreadManager.h"
#include "File/FileSystem.h"
#include "MIDI/MidiDeviceGroup.h"
#include "MIDI/MidiSyncManager.h"
#include "System/Context.h"
#include "TemporaryFolder.h"
#include "Thread/TimeCounters.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using namespace Corvane;

namespace
{
constexpr double tickMicroseconds = 1000000.0 / 750.0;

// Stands in for a MIDI output and notes the real time at which each 0xF8 byte arrives; other
// messages are dropped. The mutex is needed because clocks can be sent from another thread while
// the test polls getTimes, which therefore returns a copy made under the lock.
class ClockRecorder : public MidiOutputDevice
{
public:
    ClockRecorder() : MidiOutputDevice (nullptr, "Clock Recorder") {}
    void sendMessage (const MidiMessage& message) override
    {
        const std::lock_guard lock (mutex);
        if (message.getByte (0) == 0xF8)
            times.push_back (getMicrosecondCounter());
    }
    std::vector<std::uint64_t> getTimes()
    {
        const std::lock_guard lock (mutex);
        return times;
    }

private:
    std::mutex mutex;
    std::vector<std::uint64_t> times;
};

class MidiSyncManagerTest : public ::testing::Test
{
protected:
    MidiSyncManagerTest()
    {
        group.addInputDevice (&clockInput);
        group.addOutputDevice (&recorder);
        manager.start (group);
    }

    ~MidiSyncManagerTest() override
    {
        // The input still refers to the group's listener here, so the link is cut before either of
        // the two is destroyed.
        clockInput.removeListener (&group.getReceiveListener());
    }

    /** Runs ticks; with a clock interval, clocks arrive on the input at their times. */
    void runTicks (int ticks, double clockInterval = 0.0)
    {
        for (int i = 0; i < ticks; ++i)
        {
            time += tickMicroseconds;
            // A loop rather than an if, since a clock interval shorter than a tick puts several
            // clocks into one tick. Each carries its own due time, not the time of the tick that
            // delivers it.
            while (clockInterval > 0.0 && nextClock <= time)
            {
                const std::uint8_t clock = 0xF8;
                clockInput.handleIncomingMidiMessage (&clockInput, MidiMessage (&clock, 1), static_cast<std::uint64_t> (nextClock));
                nextClock += clockInterval;
            }
            // Keeps the next clock level with the present while no clocks run; otherwise a later
            // run with an interval would deliver the whole backlog in its first tick.
            if (clockInterval <= 0.0)
                nextClock = time;
            manager.processTick();
        }
    }

    static double clocksOf (std::int64_t position) { return static_cast<double> (position) / 4294967296.0; }

    SharedTimerThreadManager timers;
    MidiDeviceGroup group { timers, "External MIDI" };
    MidiInputDevice clockInput { timers, nullptr, "Clock In", MidiInputDevice::hasClockFollower };
    ClockRecorder recorder;
    // Declared last and so destroyed first, while the group and devices it was started with still
    // exist.
    MidiSyncManager manager;
    double time = 0.0;
    double nextClock = 0.0;
};
} // namespace

TEST_F (MidiSyncManagerTest, NothingMovesWithoutASelectedSlot)
{
    runTicks (10);
    EXPECT_EQ (manager.getMasterPosition().position, 0);
}

TEST_F (MidiSyncManagerTest, InternalClockAdvancesByTheTempoAndSchedulesOneClockPerWholeClock)
{
    manager.setClockSource (MidiClockSource::internal);
    manager.selectPerformanceSlot (0, 120.0f);
    manager.startClockBroadcaster();
    runTicks (1);
    EXPECT_NEAR (manager.getMasterPosition().deltaClocks, 0.064, 1e-9);
    EXPECT_NEAR (manager.getMasterPosition().rate, 0.064, 1e-9);
    // Together with the first tick this makes 375 ticks, half a second: 375 * 0.064 = 24 clocks,
    // one quarter note at 120 BPM.
    runTicks (374);
    EXPECT_EQ (manager.getMasterPosition().position >> 32, 24);
    EXPECT_EQ (manager.getCurrentTempoIndicator(), 12000);
    EXPECT_EQ (manager.getUsingExternalClockIndicator(), 0);
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return recorder.getTimes().size() >= 24; }));
    // The wait above ends as soon as 24 clocks are in; the pause gives a surplus 25th the time to
    // show up.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_EQ (recorder.getTimes().size(), 24u);

    // Under the internal clock the other slot runs on its own tempo.
    manager.setSlotTempo (1, 60.0f);
    runTicks (10);
    EXPECT_NEAR (manager.getSlotPosition (1).rate, 0.032, 1e-6);
    EXPECT_NEAR (manager.getSlotTempo (1), 60.0, 1e-3);
    EXPECT_EQ (manager.getSlotPosition (0).position, manager.getMasterPosition().position);
}

TEST_F (MidiSyncManagerTest, SettingOffAdvancesButSendsNothing)
{
    manager.setClockSource (MidiClockSource::off);
    manager.selectPerformanceSlot (0, 120.0f);
    manager.startClockBroadcaster();
    runTicks (375);
    EXPECT_EQ (manager.getMasterPosition().position >> 32, 24);
    // Nothing signals that a clock was not sent, so the test can only allow time for one to
    // arrive.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_TRUE (recorder.getTimes().empty());
}

TEST_F (MidiSyncManagerTest, ExternalWithoutAClockHoldsTheLastWholeClock)
{
    manager.setClockSource (MidiClockSource::internal);
    manager.selectPerformanceSlot (0, 120.0f);
    // 40 * 0.064 = 2.56 clocks, so the later 2.0 shows that the fraction is dropped and the
    // position steps back to the last whole clock.
    runTicks (40);
    ASSERT_GT (clocksOf (manager.getMasterPosition().position), 2.5);

    manager.setClockSource (MidiClockSource::external);
    runTicks (5);
    EXPECT_EQ (clocksOf (manager.getMasterPosition().position), 2.0);
    EXPECT_EQ (manager.getCurrentTempoIndicator(), 0);
    EXPECT_EQ (manager.getUsingExternalClockIndicator(), 1);
}

TEST_F (MidiSyncManagerTest, AutoFollowsAnExternalClockAndFallsBackWhenItStops)
{
    manager.setClockSource (MidiClockSource::automatic);
    manager.selectPerformanceSlot (0, 90.0f);
    runTicks (1);
    nextClock = time + 100.0;
    // A clock every 15625 microseconds is 60000000 / (15625 * 24) = 160 BPM. With the first one
    // 100 microseconds ahead, the 18th falls in the last of the 200 ticks, so the timeout that
    // follows is counted from its start.
    runTicks (200, 15625.0); // 160 BPM
    ASSERT_TRUE (manager.isFollowingExternalClock());
    EXPECT_NEAR (manager.getMasterPosition().rate * 1875.0, 160.0, 0.5);
    EXPECT_EQ (manager.getUsingExternalClockIndicator(), 1);
    EXPECT_EQ (manager.getSlotPosition (1).position, manager.getMasterPosition().position) << "both slots copy the master";

    runTicks (MidiClockSync::timeoutTicks);
    EXPECT_TRUE (manager.isFollowingExternalClock());
    runTicks (2);
    EXPECT_FALSE (manager.isFollowingExternalClock());
    const auto before = manager.getMasterPosition().position;
    runTicks (1);
    EXPECT_NEAR (clocksOf (manager.getMasterPosition().position - before), 90.0 / 1875.0, 1e-6);
    EXPECT_EQ (manager.getUsingExternalClockIndicator(), 0);
}

TEST_F (MidiSyncManagerTest, TheTempoLedIsLitFor75TicksOnEachQuarterNote)
{
    manager.setClockSource (MidiClockSource::internal);
    manager.selectPerformanceSlot (0, 120.0f);
    int lit = 0;
    int firstLit = -1;
    // The 375th tick, index 374, completes 24 clocks and lights the LED up to index 448. The
    // remaining 26 ticks show that it goes out again, and the second quarter note is not reached.
    for (int tick = 0; tick < 375 + 100; ++tick)
    {
        runTicks (1);
        if (manager.isTempoLedOn())
        {
            ++lit;
            if (firstLit < 0)
                firstLit = tick;
        }
    }
    EXPECT_EQ (firstLit, 374);
    EXPECT_EQ (lit, 75);
}

TEST (MidiSyncManagerInEngine, TicksOnceEveryAudioPeriod)
{
    CorvaneTest::TemporaryFolder folder;
    FileSystem::getInstance()->initialise (folder.path().string(), true);
    Context context;
    Engine::StartOptions options;
    options.usesPreferencesFile = false;
    ASSERT_TRUE (context.startEngine (options));
    auto& sync = context.getMidiSyncManager();
    sync.setClockSource (MidiClockSource::off);
    sync.selectPerformanceSlot (0, 120.0f);
    // The rate of a default ClockSource serves as the step of one tick at the 120 BPM set above,
    // so a distance in position divided by it is a number of ticks.
    const std::int64_t ratePerTick = MidiSyncManager::ClockSource().rate;

    NullAudioDriver driver (*context.getAudioThreadManager());
    const auto ticksSince = [&] (std::int64_t start) { return (sync.getMasterPosition().position - start) / ratePerTick; };

    // Periods rendered one by one on this thread.
    auto start = sync.getMasterPosition().position;
    driver.renderPeriods (100);
    EXPECT_EQ (ticksSince (start), 100);
    EXPECT_EQ (driver.getPeriodsRendered(), 100);

    // Periods paced by the driver's own thread.
    start = sync.getMasterPosition().position;
    driver.startDriver();
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return driver.getPeriodsRendered() >= 150; }));
    driver.stopDriver();
    // Compared after stopDriver, when neither count moves any more. The driver's count includes
    // the 100 periods rendered by hand, which lie before the new start.
    EXPECT_EQ (ticksSince (start), driver.getPeriodsRendered() - 100);

    context.stopEngine();
}

TEST (MidiClockBroadcaster, SendsEachClockAtItsTimeAndNeverBeforeTheOneScheduledLast)
{
    ClockRecorder recorder;
    {
        MidiClockBroadcaster broadcaster (recorder);
        const auto now = getMicrosecondCounter();
        broadcaster.scheduleClock (now + 30000);
        broadcaster.scheduleClock (now + 5000); // out of order: raised to the previous time
        broadcaster.scheduleClock (now + 40000);
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return recorder.getTimes().size() == 3; }));
        const auto times = recorder.getTimes();
        // A clock may go out late but not early, hence the lower bounds. The second was asked for
        // at 5 ms and is held to the 30 ms of the first; the last may be at most 20 ms late.
        EXPECT_GE (times[0], now + 30000);
        EXPECT_GE (times[1], now + 30000);
        EXPECT_GE (times[2], now + 40000);
        EXPECT_LT (times[2], now + 40000 + 20000);
    }
}
