/*
 * Runs an Engine directly on a bare ProductContext, with no server around it, and checks how it
 * saves and restores its settings, serves its task queue and takes in clients' MIDI. The fixture's
 * folder, context, timers and counting settings are shared by the engines that a test builds one
 * after the other, so files and write counts carry over between them. A change to the preferences
 * tree starts a deferred write, and stopping the engine writes as well unless files are switched
 * off. The timing tests use the real clock, so they poll for what should happen and sleep past the
 * delay for what should not. The device identity test needs no engine.
 */
#include "Engine/Engine.h"
#include "Engine/SharedTimerThreadManager.h"
#include "File/FileSystem.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Storage/TypedStorableObjectBase.h"
#include "System/SystemPreferences.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace Corvane
{
namespace
{
using namespace std::chrono_literals;

// Adds nothing of its own: the edit queue and the object tree lock that the tests use come from
// ProductContext.
struct TestContext : ProductContext
{
};

// Product settings that count their writes.
struct CountingSettings : TypedStorableObjectBase<ZubiProtocolMessage::SystemPreferences, StorableObjectBase>
{
    void writeToMessage (ZubiProtocolMessage::SystemPreferences& message) override
    {
        // The count goes up when the message is filled, so it can be seen before the file is on
        // disk.
        ++writes;
        message = stored;
    }
    void readFromMessage (const ZubiProtocolMessage::SystemPreferences& message) override { stored = message; }
    ZubiProtocolMessage::SystemPreferences stored;
    // Atomic because the tests poll it while the deferred write may run on another thread.
    std::atomic<int> writes { 0 };
};

class EngineTest : public ::testing::Test
{
protected:
    // The members are complete when this body runs, so the folder exists by now, and the path is
    // set before a test builds its engine.
    EngineTest() { FileSystem::getInstance()->initialise (folder.path().string(), true); }

    Engine::StartOptions options (bool usesFiles = true)
    {
        Engine::StartOptions startOptions;
        startOptions.usesPreferencesFile = usesFiles;
        // The engine gets a plain pointer, so the fixture keeps the settings and can read the
        // count after the engine has gone.
        startOptions.productSettings = &settings;
        startOptions.productSettingsName = "Product";
        return startOptions;
    }

    void changeServerName (Engine& engine, const std::string& name)
    {
        // This change is direct, while the tree lock test makes a userAction change; both lead to
        // the deferred write.
        engine.getSystemPreferences()->serverName.setValue (Value::makeText (name), ChangeType::direct);
    }

    CorvaneTest::TemporaryFolder folder;
    TestContext context;
    // This takes the address of the context's queue, so the context must be declared above it; it
    // is then also destroyed after it.
    SharedTimerThreadManager timers { &context.getEditTransactionFifo() };
    CountingSettings settings;
};
} // namespace

TEST_F (EngineTest, TenChangesInASecondGiveOneWriteAfterTheLast)
{
    Engine engine (context, timers);
    ASSERT_TRUE (engine.start (options()));

    auto lastChange = std::chrono::steady_clock::now();
    auto longestGap = std::chrono::steady_clock::duration::zero();
    // Nine pauses of 90 ms spread the changes over about 810 ms. If the delay of about a second
    // ran from the first change, the write would come some 190 ms after the last one and fail the
    // 990 ms check below.
    for (int i = 0; i < 10; ++i)
    {
        if (i > 0)
            std::this_thread::sleep_for (90ms);
        changeServerName (engine, "Name " + std::to_string (i));
        // The time is read after the change, so the measured delay can come out slightly short of
        // the real one; the check for 990 ms leaves room for that.
        const auto now = std::chrono::steady_clock::now();
        longestGap = std::max (longestGap, now - lastChange);
        lastChange = now;
    }
    // A stalled machine may part two changes by more than the delay: the burst is no burst then.
    if (longestGap >= 950ms)
        GTEST_SKIP() << "two changes lay " << std::chrono::duration_cast<std::chrono::milliseconds> (longestGap).count() << " ms apart";

    // A timer never fires early; how late it fires depends on the machine's load.
    ASSERT_TRUE (CorvaneTest::waitFor ([this] { return settings.writes.load() > 0; }));
    const auto written = std::chrono::steady_clock::now() - lastChange;
    EXPECT_EQ (settings.writes.load(), 1);
    EXPECT_GE (written, 990ms);

    // The pause is longer than the delay, so a timer that kept running would have written a second
    // time by now.
    std::this_thread::sleep_for (1200ms); // one write per burst: the timer stopped itself
    EXPECT_EQ (settings.writes.load(), 1);
    EXPECT_TRUE (std::filesystem::exists (engine.getPreferencesPath()));
    engine.stop();
}

TEST_F (EngineTest, TheDeferredWriteWaitsWhileAnEditHoldsTheTree)
{
    Engine engine (context, timers);
    ASSERT_TRUE (engine.start (options()));
    // Its ticks take the tree lock too, which would hold up every timer behind them.
    engine.getSystemPreferences()->usingExtClock.stopTimerAndWait();
    {
        // The lock is held for 1400 ms, longer than the delay of about a second, so the write
        // falls due while the edit is still open.
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        engine.getSystemPreferences()->adhocSsid.setValue (Value::makeText ("Field"), ChangeType::userAction);
        std::this_thread::sleep_for (1400ms);
        EXPECT_EQ (settings.writes.load(), 0) << "the write reads the tree only between edits";
    }
    // The lock went with the block above, and the write that was held up can now go through.
    EXPECT_TRUE (CorvaneTest::waitFor ([this] { return settings.writes.load() == 1; }));
    engine.stop();
}

TEST_F (EngineTest, StopWritesBothFilesAndAStartReadsThemBack)
{
    {
        Engine engine (context, timers);
        engine.start (options());
        changeServerName (engine, "Stored");
        // The name changed only a moment ago, so the stop has to save it without waiting for the
        // deferred write.
        engine.stop();
        EXPECT_GE (settings.writes.load(), 1);
        EXPECT_TRUE (std::filesystem::exists (engine.getPreferencesPath()));
        EXPECT_TRUE (std::filesystem::exists (engine.getProductSettingsPath()));
    }

    // This is a new engine on the same folder, so the name "Stored" can reach it only through the
    // file.
    Engine engine (context, timers);
    engine.start (options());
    EXPECT_EQ (engine.getSystemPreferences()->getServerName(), "Stored");
    EXPECT_EQ (engine.getSystemPreferences()->getDebugSettings().enableProgress.getValue(), Value::makeInt (1));
    engine.stop();
}

TEST_F (EngineTest, ADamagedPreferencesFileIsRestoredFromItsBackup)
{
    std::string path;
    {
        Engine engine (context, timers);
        engine.start (options());
        changeServerName (engine, "First");
        // Two saves are needed for a backup: this one puts "First" into the file, and the one at
        // the stop moves it aside for "Second".
        engine.writeSettings();
        changeServerName (engine, "Second"); // the next save keeps "First" as the backup
        engine.stop();
        // Copied out because the engine ends with this block, while the path is needed below.
        path = engine.getPreferencesPath();
    }
    ASSERT_TRUE (std::filesystem::exists (path + ".bak"));
    // The temporary stream closes at the end of the statement, so the damaged content is in the
    // file before the next engine reads it.
    std::ofstream (path, std::ios::trunc) << "damaged";

    Engine engine (context, timers);
    engine.start (options());
    // The backup is one save behind, so the restored name is "First" and the change to "Second" is
    // lost.
    EXPECT_EQ (engine.getSystemPreferences()->getServerName(), "First");
    engine.stop();
}

TEST_F (EngineTest, WithoutPreferencesFilesNothingIsReadOrWritten)
{
    Engine engine (context, timers);
    engine.start (options (false));
    changeServerName (engine, "Unsaved");
    engine.stop();
    // The change was made just before the stop, so this is about the write that a stop otherwise
    // makes, not the deferred one.
    EXPECT_EQ (settings.writes.load(), 0);
    EXPECT_FALSE (std::filesystem::exists (engine.getPreferencesPath()));
}

TEST_F (EngineTest, TasksRunOnTheBackgroundThreadUntilStop)
{
    Engine engine (context, timers);
    EXPECT_FALSE (engine.hasWorkerThread (engine.getTaskQueue()));
    engine.start (options (false));
    EXPECT_TRUE (engine.hasWorkerThread (engine.getTaskQueue()));

    bool onWorker = false;
    // The call returns only after the task has run, so a plain local captured by reference is
    // enough here; the next test uses post, which does not wait, and needs an atomic.
    EXPECT_TRUE (engine.getTaskQueue().postAndWait ([&] { onWorker = engine.isOnWorkerThread (engine.getTaskQueue()); }));
    EXPECT_TRUE (onWorker);

    EXPECT_TRUE (engine.isFirstPeriod());
    // The period is run by hand on the test's thread, as no driver is attached.
    engine.processPeriod (0.1f);
    EXPECT_TRUE (engine.isRunning());

    engine.stop();
    // A stopped queue refuses the task instead of keeping it for a thread that no longer serves
    // it.
    EXPECT_FALSE (engine.getTaskQueue().post ([] {}, true));
    EXPECT_FALSE (engine.isRunning());
}

TEST_F (EngineTest, ATaskThatFailsLeavesTheBackgroundThreadServingTheNextAndTheStopQuick)
{
    Engine engine (context, timers);
    engine.start (options (false));
    // The result is true although the task threw: it tells that the task was run, not that it
    // succeeded.
    EXPECT_TRUE (engine.getTaskQueue().postAndWait ([] { throw std::runtime_error ("the library is being rebuilt"); }));
    std::atomic<bool> ran { false };
    EXPECT_TRUE (engine.getTaskQueue().post ([&ran] { ran = true; }, false));
    // Waits at most 200 times 10 ms, about 2 seconds, and ends as soon as the task has run.
    for (int wait = 0; wait < 200 && ! ran; ++wait)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    EXPECT_TRUE (ran);

    // A task still queued at the stop would otherwise hold the stop up for as long as it waits.
    EXPECT_TRUE (engine.getTaskQueue().post ([] {}, false));
    const auto stopping = std::chrono::steady_clock::now();
    engine.stop();
    EXPECT_LT (std::chrono::steady_clock::now() - stopping, std::chrono::seconds (5));
}
} // namespace Corvane

namespace Corvane
{
namespace
{
// Both lists grow by one entry a message, so equal positions belong together. Only the first byte
// is kept, which is enough to tell a note from a clock.
struct RecordingListener : MidiInputDevice::Listener
{
    RecordingListener() : MidiInputDevice::Listener ("Recorder") {}
    void handleIncomingMidiMessage (MidiInputDevice* source, const MidiMessage& message) override
    {
        sources.push_back (source);
        statuses.push_back (message.getByte (0));
    }
    std::vector<MidiInputDevice*> sources;
    std::vector<std::uint8_t> statuses;
};
} // namespace

TEST_F (EngineTest, ClientsEventsReachTheEngineThroughTheEventManagerWithoutRealTimeMessages)
{
    Engine engine (context, timers);
    // The input exists only from start to stop, so a pointer to it must not be kept beyond the
    // stop.
    EXPECT_EQ (engine.getEventManagerInput(), nullptr);
    ASSERT_TRUE (engine.start (options (false)));
    auto* events = engine.getEventManagerInput();
    ASSERT_NE (events, nullptr);
    EXPECT_EQ (events->getName(), "Event Manager");

    RecordingListener recorder;
    engine.getMidiInput()->getExternalMidi().addListener (&recorder);
    // The note-on has three bytes, while 0xF8 is the MIDI timing clock, a real-time message of a
    // single byte.
    const std::uint8_t note[] = { 0x90, 60, 44 }, clock[] = { 0xF8 };
    events->handleIncomingMidiMessage (events, MidiMessage (note, 3), 0);
    events->handleIncomingMidiMessage (events, MidiMessage (clock, 1), 0);
    engine.getMidiInput()->getExternalMidi().removeListener (&recorder);

    // Two messages went in and one is recorded, so the clock was dropped before it reached the
    // listeners.
    EXPECT_EQ (recorder.statuses, std::vector<std::uint8_t> { 0x90 });
    EXPECT_EQ (recorder.sources, std::vector<MidiInputDevice*> { events });
    EXPECT_TRUE (engine.processNextMidiMessage()) << "the note waits for the period";
    // The queue is empty after the note, so the clock was not queued for the period either.
    EXPECT_FALSE (engine.processNextMidiMessage());
    engine.stop();
    EXPECT_EQ (engine.getMidiInput(), nullptr);
}

TEST (EngineDeviceIdentity, PacksSevenBitGroupsLowestFirstAndClampsEachField)
{
    using Bytes = std::array<std::uint8_t, 16>;
    // The expected bytes hold the family at 3 and 4, the model at 5 and 6, the categories at 11
    // and the largest SysEx size at 12 to 15.
    struct Case
    {
        std::int64_t family, model, categories, maxSysEx;
        Bytes expected;
    };
    // Each byte carries seven bits, the lowest group first. A size of 128 gives 0, 1, 0, 0, and
    // model 0x81 is 1 + 1 * 128, so it gives 1, 1. In the last row 0x4000 is one above the 14-bit
    // maximum 0x3FFF and becomes 0x7F, 0x7F, and 300 is above 127 and becomes 0x7F.
    const Case cases[] = {
        { 1, 2, 0, 128, { 0x7D, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0 } },
        { 0x3FFF, 0x81, 0x0E, 0x0FFFFFFF, { 0x7D, 0, 0, 0x7F, 0x7F, 0x01, 0x01, 0, 0, 0, 0, 0x0E, 0x7F, 0x7F, 0x7F, 0x7F } },
        // Out of range: negative counts as 0, too large as the field's largest value.
        { -5, 0x4000, 300, std::int64_t { 1 } << 40, { 0x7D, 0, 0, 0, 0, 0x7F, 0x7F, 0, 0, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F } },
    };
    // The family differs in each row, so printing it shows which case failed.
    for (const auto& c : cases)
        EXPECT_EQ (Engine::makeDeviceIdentity (c.family, c.model, c.categories, c.maxSysEx), c.expected) << c.family;
}
} // namespace Corvane
