/*
 * Builds roots on temporary folders and checks how they start, fail, share process-wide objects
 * and connect engine, meters, preferences, loader and sound transitions. The fixture supplies the
 * start options and a product that can throw at two steps, while small pool objects and sounds
 * bring about a shortage of memory. Much of the work of a running engine is done by hand: the
 * tests tick meters, process clock ticks and render periods with a driver that has no device. Many
 * checks depend on when a root ends, because its teardown saves the preferences and, for the last
 * root, deletes the process-wide objects.
 */
#include "Database/SoundDatabase.h"
#include "Engine/HvtManager.h"
#include "Engine/HvtStateMachine.h"
#include "Engine/ActivityMonitor.h"
#include "Library/SoundLibrary.h"
#include "Engine/NullAudioDriver.h"
#include "FreePort.h"
#include "Object/CurrentObjectMap.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/PoolObject.h"
#include "Parameter/ContextManager.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "System/SystemMeters.h"
#include "System/SystemPreferences.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"
#include "TestVoiceModel.h"
#include "WaitFor.h"
#include "Thread/CpuInfo.h"
#include "Thread/DeletedAtShutdown.h"
#include "Voice/PatchRequest.h"
#include "Voice/VoicePool.h"
#include "Voice/VoiceStartInfoPool.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Corvane
{
namespace
{
// Keeps the order of the children, so comparing the result with a list also checks the order in
// which the root added them.
std::vector<std::string> childNames (const Object& object)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());
    return names;
}

/** A process-wide singleton of the test's own, to see when the process-wide objects end. */
struct Sentinel : DeletedAtShutdown
{
    // Made with a bare new and never deleted by the tests, because the end of the process-wide
    // objects does that. The flag is held by reference and has to outlive the sentinel; it is
    // cleared here so that it tells about this object alone.
    explicit Sentinel (bool& flag) : deleted (flag) { deleted = false; }
    ~Sentinel() override { deleted = true; }
    bool& deleted;
};

/** A product that fails at one of the root's steps. */
struct FailingProduct : CorvaneTest::TestProduct
{
    bool failsWhenContextCreated = false;
    bool failsWhenEngineStarts = false;

    // Runs while the root is being constructed, so the exception leaves through the constructor of
    // the Context.
    void contextCreated (Context&) override
    {
        if (failsWhenContextCreated)
            throw std::runtime_error ("context refused");
    }
    std::unique_ptr<MainOutputBase> createMainOutput (ProductContext&) override
    {
        if (failsWhenEngineStarts)
            throw std::runtime_error ("no main output");
        // The engine starts without a main output, so tests that do not ask for a failure can use
        // this product too.
        return nullptr;
    }
};

/** Pool data that fits only after memory is freed: the answers it gives, one per load. */
struct ShortOfMemory : PoolObject
{
    // Takes the next status from the front of the list and reports success once the list is empty.
    // With { notEnoughMemory, loaded } the first load fails and the second succeeds. Failed loads
    // are counted too, which lets a test see whether there was a retry.
    std::int32_t load (const std::atomic<bool>*) override
    {
        ++loads;
        const auto status = answers.empty() ? std::int32_t (loaded) : answers.front();
        if (! answers.empty())
            answers.pop_front();
        return status;
    }
    // There is no data to free, so the status alone goes back.
    void unload() override { setLoadStatus (notLoaded); }

    std::deque<std::int32_t> answers;
    int loads = 0;
};

/** A sound that no longer is current but still fades, as a held performance's. */
struct HeldSound : HvtStateMachine
{
    explicit HeldSound (HvtStateMachine::Environment& environment) : HvtStateMachine (environment, 0) {}
    CostVector getHeldCost() const override { return {}; }
    std::int32_t getNumHeldTrackSlots() const override { return 0; }
    std::int32_t getNumHeldEffectSlots() const override { return 0; }
    std::int32_t getNumHeldPatchSlots() const override { return 0; }
    // With the notes released and no hold wanted, deactivate() starts the fade at once and the
    // machine enters the manager's list.
    bool areAllNotesReleased() const override { return true; }
    bool shouldHoldAfterRelease() const override { return false; }
};

/** A pooled performance as the sound-transition manager holds it, whose notes stay down: once
    deselected it waits in its slot until it is cut. */
struct SlotHolder : HvtManager::Occupant
{
    struct Machine : HvtStateMachine
    {
        explicit Machine (HvtStateMachine::Environment& environment) : HvtStateMachine (environment, 0) {}
        CostVector getHeldCost() const override { return {}; }
        std::int32_t getNumHeldTrackSlots() const override { return 0; }
        std::int32_t getNumHeldEffectSlots() const override { return 0; }
        std::int32_t getNumHeldPatchSlots() const override { return 0; }
        // The notes stay down for good, so a deselected machine does not end by itself and keeps
        // its slot until something cuts it.
        bool areAllNotesReleased() const override { return false; }
        bool shouldHoldAfterRelease() const override { return false; }
    };

    // The manager serves as the machine's environment, so it has to outlive this object.
    explicit SlotHolder (HvtManager& manager) : machine (manager) {}
    HvtStateMachine& getMachine() override { return machine; }
    void addUse() override { ++uses; }
    void releaseUse() override { --uses; }
    // Reports loaded from the start, so no load has to happen before the manager can give it a
    // slot.
    std::int32_t getLoadStatus() const override { return HvtManager::loadedStatus; }
    std::int32_t getLastActivatedSlot() const override { return lastSlot; }
    // Notes the slot for getLastActivatedSlot(), marks the slot's output as active and then starts
    // the machine.
    void activateInSlot (std::int32_t slot, std::int32_t, HvtManager::SlotSubRateBlock&, HvtManager::SlotOutputBlock& output) override
    {
        lastSlot = slot;
        output.active = true;
        machine.activate();
    }

    Machine machine;
    // Counts the uses taken and not yet given back; 0 means the manager has let go. It is atomic
    // because the manager works from a timer while the test reads it.
    std::atomic<int> uses { 0 };
    // -1 until the first activation.
    std::int32_t lastSlot = -1;
};

/** Sound data that finds no memory while a performance holds a slot of the manager. */
struct DataAfterSlot : PoolObject
{
    DataAfterSlot (HvtManager& slots, HvtManager::Occupant& occupant) : manager (slots), holder (occupant) {}
    // Fails for as long as the occupant is found in a slot. Cutting its sound is therefore not
    // enough: the slot itself has to be empty before the next attempt. The slots are read without
    // a lock here, so the caller has to hold the tree lock.
    std::int32_t load (const std::atomic<bool>*) override
    {
        ++loads;
        for (std::int32_t slot = 0; slot < HvtManager::numSlots; ++slot)
            if (manager.getSlot (slot) == &holder)
                return notEnoughMemory;
        return loaded;
    }
    void unload() override { setLoadStatus (notLoaded); }

    HvtManager& manager;
    HvtManager::Occupant& holder;
    int loads = 0;
};

class ContextTest : public ::testing::Test
{
protected:
    /** Options of a root whose engine starts single-threaded with its files in the test's folder. */
    Context::Options startedOptions() const
    {
        Context::Options options;
        options.dataRootFolder = folder.path().string();
        options.startsEngine = true;
        options.multiThreaded = false;
        return options;
    }

    // The roots are locals of the tests, so they end before the product and the folder they work
    // with.
    CorvaneTest::TemporaryFolder folder;
    FailingProduct product;
};
} // namespace

TEST_F (ContextTest, WithoutSampleMemoryReservesNoBlockAndWithoutAPortBuildsNoMeters)
{
    // Default options: no port, no sample memory and no engine. Such a root still counts as ready.
    Context context;
    EXPECT_FALSE (context.getSampleMemoryPool().hasBlock());
    EXPECT_EQ (context.getSampleMemoryPool().getCapacity(), 0);
    EXPECT_EQ (context.getMeters(), nullptr);
    EXPECT_EQ (childNames (context.getServer()), (std::vector<std::string> { "Progress", "Current Performance" }));
    EXPECT_TRUE (context.isReady());
}

TEST_F (ContextTest, APortBuildsMetersFirstAndTheirSampleMemoryMeter)
{
    Context::Options options;
    options.port = 50000; // never bound: the engine is not started
    options.sampleMemoryMiB = 1;
    Context context (options);
    ASSERT_NE (context.getMeters(), nullptr);
    // "Meters" stands before the children that a root without a port has too, so the comparison
    // fixes its place at the front.
    EXPECT_EQ (childNames (context.getServer()), (std::vector<std::string> { "Meters", "Progress", "Current Performance" }));
    EXPECT_NE (context.getMeters()->getChildByName ("Used PCM Memory"), nullptr);
    EXPECT_FALSE (context.getServer().isRunning());
}

TEST_F (ContextTest, TheStartedEngineAppendsPreferencesAndProductSettingsButAClearStartFlagBindsNothing)
{
    auto options = startedOptions();
    // Both ports must be free to begin with: other tests bind ports beside the one we pick.
    options.port = CorvaneTest::freeLoopbackPortPair();
    ASSERT_NE (options.port, 0);
    // With a port set and the engine started, this flag alone keeps the server from binding.
    options.startFlag = false;

    {
        // The block ends the root, and with it the engine, before the test looks for the saved
        // file.
        Context context (options);
        ASSERT_NE (context.getEngine(), nullptr);
        EXPECT_EQ (childNames (context.getServer()),
                   (std::vector<std::string> { "Meters", "Progress", "Current Performance", "System Preferences", "Test Settings" }));
        EXPECT_FALSE (context.getServer().isRunning());
        EXPECT_TRUE (context.getServer().getPublishedServiceName().empty());
        // Binding both ports succeeds only if the root left them alone. The second is checked too
        // because the server's ports come as a pair.
        EXPECT_TRUE (CorvaneTest::canBindLoopbackPort (options.port));
        EXPECT_TRUE (CorvaneTest::canBindLoopbackPort (options.port + 1));
    }

    // The engine's stop saved the preferences though nothing changed.
    EXPECT_TRUE (std::filesystem::exists (folder.path() / "Internal" / "Corvane.preferences"));
}

TEST_F (ContextTest, TheMidiCiManagerIsAServerListenerOnce)
{
    // Runs without and with an engine, since starting one must not register the manager a second
    // time.
    for (const bool startsEngine : { false, true })
    {
        auto options = startedOptions();
        options.startsEngine = startsEngine;
        Context context (options);
        EXPECT_EQ (context.getServer().countServerListener (&context.getMidiCiDeviceManager()), 1) << startsEngine;
    }
}

TEST_F (ContextTest, ASecondRootSharesTheProcessWideObjectsAndTheLastTeardownDeletesThem)
{
    auto& manager = ContextManager::getInstance();
    bool sentinelDeleted = false;

    // Held by pointer so that the test decides when the first root ends, after the second has come
    // and gone.
    auto first = std::make_unique<Context> (startedOptions());
    new Sentinel (sentinelDeleted);
    auto* objectMap = CurrentObjectMap::getInstanceIfAlive();
    ASSERT_NE (objectMap, nullptr);

    {
        Context::Options options;
        // Different processor figures for the second root: had it applied them, the rate would
        // read 1234.0.
        options.cpuRate = 1234.9;
        options.cpuCount = 1;
        Context second (options);
        EXPECT_EQ (manager.getNumContexts(), 2u);
        EXPECT_EQ (CurrentObjectMap::getInstanceIfAlive(), objectMap);
        EXPECT_NE (CpuInfo::getInstance().getClockMegahertz(), 1234.0) << "the second root made no process-wide object";
    }

    // The second root has ended, but the first still needs the shared objects, so they must be the
    // same ones as before.
    EXPECT_FALSE (sentinelDeleted);
    EXPECT_EQ (CurrentObjectMap::getInstanceIfAlive(), objectMap);
    EXPECT_EQ (manager.getNumContexts(), 1u);

    // The number of roots falls from 1 to 0 here, and that is what ends the process-wide objects.
    first.reset();
    EXPECT_TRUE (sentinelDeleted);
    EXPECT_EQ (CurrentObjectMap::getInstanceIfAlive(), nullptr);
    EXPECT_EQ (manager.getNumContexts(), 0u);

    // The first root of the process sets the processor figures (the rate truncated).
    Context::Options options;
    options.cpuRate = 1234.9;
    options.cpuCount = 1;
    Context again (options);
    EXPECT_EQ (CpuInfo::getInstance().getClockMegahertz(), 1234.0);
}

TEST_F (ContextTest, AStepThatThrowsRollsBackAndLeavesNoRootRegistered)
{
    // Pairs a name for the trace with a function that sets the flag of one step, so the loop
    // treats both failures alike.
    const std::vector<std::pair<const char*, std::function<void (FailingProduct&)>>> failures {
        { "product's start", [] (FailingProduct& failing) { failing.failsWhenContextCreated = true; } },
        { "engine's start", [] (FailingProduct& failing) { failing.failsWhenEngineStarts = true; } },
    };

    for (const auto& [step, arrange] : failures)
    {
        SCOPED_TRACE (step);
        // Both flags are cleared each time, so the failure set in the turn before does not hide
        // the one under test.
        product.failsWhenContextCreated = false;
        product.failsWhenEngineStarts = false;
        auto options = startedOptions();
        // Differs from the fixture's default, so the rollback is also tried with a multi-threaded
        // start.
        options.multiThreaded = true;
        arrange (product);

        bool sentinelDeleted = false;
        // Made before the root this time. The failing root is the only one, so its rollback has to
        // delete the sentinel as a normal teardown would.
        new Sentinel (sentinelDeleted);
        EXPECT_ANY_THROW (Context context (options));
        // C++ runs no destructor for an object whose constructor throws, so the root has to be
        // taken off the manager's list during the rollback.
        EXPECT_EQ (ContextManager::getInstance().getNumContexts(), 0u);
        EXPECT_TRUE (sentinelDeleted) << "the process-wide objects of the failed first root are gone";
    }

    // Nothing of the failed roots is in the way of the next one.
    product.failsWhenContextCreated = false;
    product.failsWhenEngineStarts = false;
    Context context (startedOptions());
    EXPECT_TRUE (context.isReady());
    EXPECT_EQ (ContextManager::getInstance().getNumContexts(), 1u);
}

TEST_F (ContextTest, OnlyTheRunningAudioThreadsOfAReadyRootAreAudioThreads)
{
    auto options = startedOptions();
    options.multiThreaded = true;
    Context context (options);
    auto& manager = ContextManager::getInstance();
    // The thread that built the root is not an audio thread, although the engine is already
    // started.
    EXPECT_FALSE (manager.isAudioThread());

    {
        // The driver renders on the calling thread, which becomes the period thread.
        NullAudioDriver driver (*context.getAudioThreadManager());
        driver.renderPeriods (1);
        EXPECT_TRUE (manager.isAudioThread());
        // Stopping the driver also ends the calling thread's role as period thread, which the next
        // check confirms.
        driver.stopDriver();
        EXPECT_FALSE (manager.isAudioThread());
    }

    // A restarted engine registers its own threads; the old ones are forgotten.
    context.stopEngine();
    Engine::StartOptions start;
    // Keeps saved preferences out of the restart.
    start.usesPreferencesFile = false;
    ASSERT_TRUE (context.startEngine (start, true));
    // Fetches the audio thread manager again after the restart instead of keeping the one used
    // before the stop.
    NullAudioDriver driver (*context.getAudioThreadManager());
    driver.renderPeriods (1);
    EXPECT_TRUE (manager.isAudioThread());
}
TEST_F (ContextTest, TheMetersShowTheVoicePoolAndTheEngineFeedsStealingAndTotalLoad)
{
    auto options = startedOptions();
    options.port = 50000; // never bound: the start flag is clear
    Context context (options);
    ASSERT_NE (context.getMeters(), nullptr);
    auto& meters = *context.getMeters();
    // The test ticks the meters itself, so no tick of the timer thread resets a pending value first.
    meters.stopTimers();
    // Runs one timer step, which brings the pending value into the meter, and returns what it then
    // shows. The cast to a reference throws if the named child is of another kind.
    auto tick = [&meters] (const char* name)
    {
        auto& meter = dynamic_cast<TimedMeterValue&> (*meters.getChildByName (name));
        meter.timerCallback();
        return meter.getValue().toInt();
    };

    // Three voices of one patch, placed and started in the root's pool as the engine would.
    struct LaneMarkingModel : CorvaneTest::TestVoiceModel
    {
        // Does no more than mark the voice's lane as active, so started voices leave a trace in
        // their vector without producing sound.
        void startVoice (Voice& voice) override { voice.getVoiceVector().setLaneActive (voice.getLane(), true); }
    } model;
    ProgramPatchBase patch (nullptr, &model, false);
    auto& pool = context.getVoicePool();
    PatchRequest request;
    request.patch = &patch;
    for (int i = 0; i < 3; ++i)
    {
        // Appends the record to the request's linked list: the first one becomes the head, later
        // ones hang on the record before. last and recordCount have to move along with it.
        auto& record = context.getVoiceStartInfoPool().take();
        record.patch = &patch;
        // The weights are 2, 1 and 1. Their sum of 4 differs from the 3 voices, so the two meters
        // cannot be mixed up unnoticed.
        record.voiceWeight = i == 0 ? 2 : 1;
        (request.last != nullptr ? request.last->nextInRequest : request.first) = &record;
        request.last = &record;
        ++request.recordCount;
    }
    Voice* voices[3] {};
    pool.placeVoices (request, voices);
    for (auto* voice : voices)
    {
        // A voice is prepared from its start record before it enters the ring of pending starts.
        voice->prepare (*voice->getStartInfo(), false);
        pool.queueStart (*voice);
    }
    // The pool may spread the starts over several periods, so the ring gets up to three. The bound
    // keeps a stuck ring from looping for ever, and the assertion below reports it.
    for (int period = 0; period < 3 && ! pool.getStartRing().empty(); ++period)
        pool.startPendingVoices();
    ASSERT_TRUE (pool.getStartRing().empty());

    EXPECT_EQ (tick ("Voice Count"), 3);
    EXPECT_EQ (tick ("Varnoth Equivalent Voice Count"), 4) << "the started voices' weights";
    // The three voices share one vector.
    EXPECT_EQ (tick ("Voice Vector Count"), 1);

    // The activity monitor finds the vector on its thread.
    auto& monitor = dynamic_cast<ActivityMonitor&> (*meters.getChildByName ("Activity Monitor"));
    // Runs the monitor once and adds up the counts of the threads, so the test need not know which
    // thread has the vector.
    auto vectorsPerThread = [&monitor]
    {
        monitor.timerCallback();
        std::int32_t sum = 0;
        const auto* counts = monitor.getChildByName ("# Voice Vectors");
        for (std::int32_t thread = 0; thread < counts->getNumChildren(); ++thread)
            sum += counts->getChild (thread)->getValue().toInt();
        return sum;
    };
    const auto vectorIndex = voices[0]->getVoiceVector().getIndex();
    const auto* assignment = monitor.getChildByName ("Voice Vector CPU #")->getChild (vectorIndex);
    EXPECT_EQ (vectorsPerThread(), 1);
    // The display counts threads from 1: a vector on thread 0 shows 1. That leaves 0 and below for
    // a vector without a thread, as the last check of this test expects.
    EXPECT_EQ (assignment->getValue().toInt(), voices[0]->getVoiceVector().getThread() + 1);

    // A stolen voice fades out: still in use, and the engine's next update counts it once.
    StealRequest steal;
    // Steals one of the three voices; the pool's count stays at 3 while it fades.
    pool.stealVoice (steal, *voices[1]);
    auto& ledger = *dynamic_cast<Engine&> (*context.getEngine()).getSystemCost();
    ledger.update (0.5f, 4.0f, 1000);
    EXPECT_EQ (tick ("Voice Count"), 3);
    EXPECT_EQ (tick ("Voice Stealing"), 1);
    // The expected value is the cycles per period times the 0.5 passed to update(), with the
    // fraction cut off. With 1001 cycles it would be 500.
    EXPECT_EQ (tick ("Average Total CPU Usage"), static_cast<std::int32_t> (static_cast<float> (ledger.getCyclesPerPeriod()) * 0.5f));
    ledger.update (0.25f, 4.0f, 1000);
    EXPECT_EQ (tick ("Voice Stealing"), 0) << "no further voice was stolen: the peak falls";

    // The voices go back before the patch and the model end. Both are locals of this test, and the
    // start records point to the patch.
    for (auto* voice : voices)
        pool.freeVoice (*voice, false);
    EXPECT_EQ (tick ("Voice Count"), 0);
    EXPECT_EQ (tick ("Varnoth Equivalent Voice Count"), 0);
    EXPECT_EQ (tick ("Voice Vector Count"), 0);
    EXPECT_EQ (vectorsPerThread(), 0);
    EXPECT_LE (assignment->getValue().toInt(), 0);
}
TEST_F (ContextTest, TheGlobalChannelAndPredictiveStealingComeFromThePreferencesOfTheStartedEngine)
{
    auto options = startedOptions();
    // The engine is started later by hand, so the pool can be given its settings before any
    // preferences exist.
    options.startsEngine = false;
    Context context (options);
    // The two settings travel in opposite directions. Predictive stealing is overwritten by the
    // preference at the start, so it is set to the opposite of the default here; the limit of 5
    // starts is kept by the pool and shown by the preference.
    context.getVoicePool().setPredictiveStealing (false);
    context.getVoicePool().setMaxStartsPerPeriod (5);
    EXPECT_EQ (context.getGlobalMidiChannel(), 0) << "no engine, no preferences";

    Engine::StartOptions start;
    start.usesPreferencesFile = false;
    ASSERT_TRUE (context.startEngine (start, false));
    EXPECT_TRUE (context.getVoicePool().isPredictiveStealing()) << "the preference's default reached the pool at the start";
    auto& preferences = *dynamic_cast<Engine&> (*context.getEngine()).getSystemPreferences();
    EXPECT_EQ (preferences.getDebugSettings().maxVoicesToStart.getValue(), Value::makeInt (5)) << "shows the pool's setting";
    EXPECT_EQ (context.getVoicePool().getMaxStartsPerPeriod(), 5);
    preferences.globalChannel.setValue (Value::makeInt (5), ChangeType::userAction);
    EXPECT_EQ (context.getGlobalMidiChannel(), 5);

    // The channel falls back from 5 to 0 because the preferences go with the engine. The reference
    // taken above is not used after this.
    context.stopEngine();
    EXPECT_EQ (context.getGlobalMidiChannel(), 0);
}

TEST_F (ContextTest, ThePreferencesStoreThePerformanceThatCurrentPerformanceHoldsAsTheLastSelected)
{
    Context context;
    // Built by hand because this root has no engine. It is declared after the root it works with
    // and so ends first.
    SystemPreferences preferences (context, nullptr, context.getSharedTimerThreadManager());
    // The messages hold a UUID as raw bytes. The length is passed along because a zero byte would
    // otherwise end the string early.
    auto bytesOf = [] (const char* text) {
        const auto uuid = Uuid::parseOrNull (text);
        return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size);
    };
    const auto stored = bytesOf ("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    const auto held = bytesOf ("11111111-2222-3333-4444-555555555555");

    // A selection read from the file is not written back while nothing is selected.
    ZubiProtocolMessage::SystemPreferences message;
    message.mutable_last_selected_performance_uuid()->set_value (stored);
    preferences.readFromMessage (message);
    EXPECT_EQ (preferences.getLastSelectedPerformance(), 0) << "no row of this library holds the UUID";
    // The message is used again, and without clearing it the field set for reading would still be
    // there and look like something written.
    message.Clear();
    preferences.writeToMessage (message);
    EXPECT_FALSE (message.has_last_selected_performance_uuid());

    // Row 0 gives a performance without a stored row, which is enough here: what gets written is
    // the UUID in its object info.
    context.getPerformanceSelect().selectPerformance (0);
    auto* performance = context.getPerformanceSelect().getHeldPerformance();
    ASSERT_NE (performance, nullptr);
    performance->getObjectInfo()->set_uuid (held);
    message.Clear();
    preferences.writeToMessage (message);
    EXPECT_EQ (message.last_selected_performance_uuid().value(), held);

    // In a library whose row 2 holds the stored UUID, the selection read is that row.
    CorvaneTest::TemporaryFolder libraryFolder;
    auto& library = *SoundLibrary::getInstance();
    library.close();
    ASSERT_TRUE (library.open (libraryFolder.path().string()));
    // The order decides the rows of the new library: held becomes row 1 and stored row 2. The
    // answer 2 therefore comes from matching the UUID and not from taking the first performance.
    for (const auto& uuid : { held, stored })
    {
        ZubiProtocolMessage::SoundDatabase::Record record;
        record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE);
        record.mutable_info()->set_uuid (uuid);
        library.getDatabase()->writeRecord (record);
    }
    message.Clear();
    message.mutable_last_selected_performance_uuid()->set_value (stored);
    preferences.readFromMessage (message);
    EXPECT_EQ (preferences.getLastSelectedPerformance(), 2);
    library.close();
}

TEST_F (ContextTest, TheMidiClockSourceReachesTheSyncManagerFromClientsAndFromTheFile)
{
    {
        Context context (startedOptions());
        auto& setting = dynamic_cast<Engine&> (*context.getEngine()).getSystemPreferences()->midiClockSource;
        EXPECT_EQ (context.getMidiSyncManager().getClockSource(), MidiClockSource::automatic);
        // Stored values and sources: 2 is external and 1, set below, is internal. Each change has
        // to reach the sync manager at once.
        setting.setValue (Value::makeInt (2), ChangeType::userAction);
        EXPECT_EQ (context.getMidiSyncManager().getClockSource(), MidiClockSource::external);
        // Left on a source other than the automatic one a new root starts with, so the second root
        // can have it only from the file.
        setting.setValue (Value::makeInt (1), ChangeType::userAction);
    }

    // The engine's stop saved "Internal"; the next root's start reads it before it is ready.
    Context context (startedOptions());
    EXPECT_EQ (context.getMidiSyncManager().getClockSource(), MidiClockSource::internal);
}

TEST_F (ContextTest, TheSyncManagersTempoLedAndClockStateReachTheMetersAndThePreferences)
{
    auto options = startedOptions();
    options.port = 50000; // never bound: the start flag is clear
    Context context (options);
    ASSERT_NE (context.getMeters(), nullptr);
    auto& meters = *context.getMeters();
    auto& tempo = meters.getCurrentTempo();
    auto& clockState = dynamic_cast<Engine&> (*context.getEngine()).getSystemPreferences()->usingExtClock;

    // The engine's ticks, run here: a performance at 90 BPM on the internal clock reaches a beat.
    auto& sync = context.getMidiSyncManager();
    // The internal clock lets the ticks below advance the beat without any MIDI input.
    sync.setClockSource (MidiClockSource::internal);
    sync.selectPerformanceSlot (0, 90.0f);
    // Stops at the first tick that lights the LED. The limit of 1000 turns a beat that never comes
    // into a failed assertion instead of an endless loop.
    for (int tick = 0; tick < 1000 && ! sync.isTempoLedOn(); ++tick)
        sync.processTick();
    ASSERT_TRUE (sync.isTempoLedOn());
    // The edit queue stores the LED under the tree lock; read it under the same lock.
    const auto ledShows = [&] (int lit) {
        // Polls, since the value arrives some time after the tick. The lock is taken anew for each
        // look and released in between, which gives the queue room to store the value.
        return CorvaneTest::waitFor ([&] {
            RecursiveSharedMutex::ScopedReadLock lock (context.getObjectTreeLock());
            return meters.getTempoLed().getValue().toInt() == lit;
        }, 2000);
    };
    EXPECT_TRUE (ledShows (1));
    // Lit for 75 ticks: the LED goes out with the tick that ends them.
    for (int tick = 0; tick < 75 && sync.isTempoLedOn(); ++tick)
        sync.processTick();
    ASSERT_FALSE (sync.isTempoLedOn());
    EXPECT_TRUE (ledShows (0));

    // The test ticks the meters itself from here on.
    meters.stopTimers();
    // The clock state belongs to the preferences, not to the meters, so stopTimers() does not
    // cover it and its timer is stopped separately.
    clockState.stopTimerAndWait();
    tempo.timerCallback();
    // The meter shows hundredths of a BPM: 90 BPM become 9000.
    EXPECT_EQ (tempo.getValue().toInt(), 9000);
    clockState.timerCallback();
    EXPECT_EQ (clockState.getValue().toInt(), 0);

    // External without a running clock: the tempo shows 0 and the clock state 1.
    sync.setClockSource (MidiClockSource::external);
    sync.processTick();
    tempo.timerCallback();
    EXPECT_EQ (tempo.getValue().toInt(), 0);
    clockState.timerCallback();
    EXPECT_EQ (clockState.getValue().toInt(), 1);
}

TEST_F (ContextTest, AnImmediateLoadShortOfMemoryIsRetriedOnceTheHeldPerformancesAreStopped)
{
    Context context (startedOptions());
    // The driver's periods serve the synchronous call queue that the loader frees memory through.
    NullAudioDriver driver (*context.getAudioThreadManager());
    driver.startDriver();
    auto& manager = context.getHvtManager();
    HeldSound held (manager);
    // The order matters: only a sound that was active can fade after its deselection and so enter
    // the manager's list.
    held.activate();
    held.deactivate(); // notes released, no hold: it fades and is registered
    ASSERT_EQ (manager.getRegisteredMachines().size(), 1u);

    ShortOfMemory data;
    // The first load fails and the second succeeds, so the final status shows whether the loader
    // tried again.
    data.answers = { PoolObject::notEnoughMemory, PoolObject::loaded };
    // The load is finished when this call returns, which is why the counters can be read without
    // waiting.
    context.getBackgroundLoader().requestLoad (&data, BackgroundLoader::loadNow);
    EXPECT_EQ (data.loads, 2);
    EXPECT_EQ (data.getLoadStatus(), PoolObject::loaded);
    EXPECT_TRUE (held.isCutForReclaim());
    EXPECT_TRUE (manager.getRegisteredMachines().empty());

    // Nothing left to stop: the second shortage stands.
    ShortOfMemory again;
    // The same answers as before, but with the list of machines empty there is nothing to free.
    // The loader gives up after one load, and the second answer is never asked for.
    again.answers = { PoolObject::notEnoughMemory, PoolObject::loaded };
    context.getBackgroundLoader().requestLoad (&again, BackgroundLoader::loadNow);
    EXPECT_EQ (again.loads, 1);
    EXPECT_EQ (again.getLoadStatus(), PoolObject::notEnoughMemory);

    // Stopped before the locals end, so no period runs while the sound and the root are torn down.
    driver.stopDriver();
}

TEST_F (ContextTest, AnImmediateLoadShortOfMemoryUnderTheTreeLockFindsTheSlotOfTheStoppedPerformanceFree)
{
    Context context (startedOptions());
    NullAudioDriver driver (*context.getAudioThreadManager());
    driver.startDriver();
    auto& manager = context.getHvtManager();
    // Takes the lock itself because the manager's timer may change the slots. The mutex is
    // recursive, so the lambda also works further down, where the test already holds the lock.
    const auto inASlot = [&] (HvtManager::Occupant& occupant) {
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        return manager.getSlot (0) == &occupant || manager.getSlot (1) == &occupant;
    };
    // Selecting one occupant also deselects the one before, so the second call leaves the first
    // waiting in its slot.
    const auto select = [&] (HvtManager::Occupant& occupant) {
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        manager.performanceSelected (occupant);
    };
    SlotHolder old (manager), current (manager);
    select (old);
    // Being selected does not place the occupant at once; the manager does that from its timer, so
    // the test waits without holding the lock.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return inASlot (old); }));
    select (current);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return inASlot (current); }));
    ASSERT_EQ (manager.getRegisteredMachines(), std::vector<HvtStateMachine*> { &old.machine }) << "deselected with its notes down";

    DataAfterSlot data (manager, old);
    {
        // As the object service asks the pool for a performance: the manager's timer cannot run.
        RecursiveSharedMutex::ScopedWriteLock lock (context.getObjectTreeLock());
        context.getBackgroundLoader().requestLoad (&data, BackgroundLoader::loadNow);
        // The first load finds the old occupant in its slot and fails. The loader then has it cut
        // and its slot emptied on this path, without the timer, and the second load succeeds.
        EXPECT_EQ (data.loads, 2);
        EXPECT_EQ (data.getLoadStatus(), PoolObject::loaded);
        EXPECT_FALSE (inASlot (old));
        EXPECT_EQ (old.uses.load(), 0) << "given back";
        EXPECT_TRUE (inASlot (current)) << "the current one sounds on";
        // Lets go of the current occupant as well. Both occupants are locals that end before the
        // root, so the manager must not keep a pointer to them.
        manager.releaseAll();
    }
    driver.stopDriver();
}

TEST_F (ContextTest, APerformanceDeletedWhileItStillSoundsLeavesTheListTheReleaserStops)
{
    Context context (startedOptions());
    auto& manager = context.getHvtManager();
    // Held by pointer so that the performance can be deleted while the manager lives on.
    auto performance = std::make_unique<Performance> ("Performance", context);
    performance->getMachine().activate();
    performance->getMachine().deactivate(); // deselected with its notes released: fading, listed
    ASSERT_EQ (manager.getRegisteredMachines().size(), 1u);
    // Deleted while it is still listed. The machine has to leave the list by itself, or the
    // manager would keep a pointer to freed memory and use it at the next stop.
    performance.reset();
    EXPECT_TRUE (manager.getRegisteredMachines().empty());
    // False means there was nothing to stop.
    EXPECT_FALSE (manager.stopAllRegistered());
}

} // namespace Corvane
