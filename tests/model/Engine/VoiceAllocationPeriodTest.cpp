// The engine's periods run voice allocation in a running root: an instrument track's notes reach
// its timbre's allocator, which the root registers; the period starts the waiting voices, the
// synthesis threads render them into the track's mixer channel, their patch hands the finished
// ones back, stolen clusters end and queued notes start. The track's program plays the test voice
// model, whose voices have set cycle costs, a constant level and a release of a few stamps.
#include "AllocationCounter.h"
#include "RunningRoot.h"
#include "TestVoiceModel.h"

#include "Engine/HvtManager.h"
#include "System/SystemMeters.h"
#include "System/TimedMeterValue.h"
#include "Mixer/MixerCore.h"
#include "Performance/ChannelValues.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "SampleBank/SampleBankManager.h"
#include "Server/EventManager.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/VoiceAllocatorRegistry.h"
#include "Voice/VoiceCluster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace CorvaneTest
{
namespace
{

constexpr std::int32_t voiceCost = 1000;
constexpr std::int32_t vectorCost = 500;
constexpr std::int32_t releaseStamps = 3;

class VoiceAllocationPeriodTest : public ::testing::Test, protected RunningRoot<>
{
protected:
    explicit VoiceAllocationPeriodTest (Start how = {})
    {
        model = TestVoiceModel::registerOnce();
        TestVoiceModel::get().vectorCost = vectorCost;
        TestVoiceModel::get().releaseStamps = releaseStamps;
        start (how);
    }

    ~VoiceAllocationPeriodTest() override
    {
        shutDown();
        TestVoiceModel::get().vectorCost = 0;
        TestVoiceModel::get().releaseStamps = -1;
    }

    /** One instrument track whose program's patch of the test model starts `voicesPerNote`
        voices a note (the k-th costing `voiceCost` + k), playing once the performance is selected. */
    void playInstrumentTrack (int voicesPerNote)
    {
        editWhileRendering ([&] {
            auto& tracks = performance->getTracks();
            if (tracks.getNumChildren() == 0)
                tracks.createChildren (0, 1, 2);
            slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);
            auto& patches = track().getProgramContainer().getProgram().getPatches();
            if (patches.getNumChildren() == 0)
                patches.createChildren (0, 1, 2);
            ASSERT_NE (patches.getSlot (0), nullptr);
            patches.getSlot (0)->getTypeParameter().setValue (Value::makeInt (model), 2);
            auto& patch = static_cast<OneVoiceTestPatch&> (*patches.getSlot (0)->getPatch());
            patch.voiceWeight = voiceCost;
            patch.voicesPerNote = voicesPerNote;
        });
        ASSERT_FALSE (HasFatalFailure());
        selectDefaultPerformance();
        ASSERT_TRUE (renderUntil ([this] { return isPlaying(); })) << "the track's sound plays";
    }

    TimbreVoiceAllocator& allocator() { return *sound()->getVoiceAllocator(); }

    bool isPlaying()
    {
        auto* data = sound();
        if (data == nullptr || data->getVoiceAllocator() == nullptr || ! data->getVoiceAllocator()->isActive())
            return false;
        auto& patches = data->getSoundingProgram()->getPatches();
        for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
            if (auto* patch = patches.getSlot (i)->getPatch(); patch == nullptr || ! patch->isActiveOrDeactivating())
                return false;
        return patches.getNumChildren() > 0;
    }

    /** Renders periods until one had time for deferred work (a period that ran over its time
        leaves the next one none, and a loaded machine stretches many). */
    void renderPeriodWithTime()
    {
        auto& budgets = *static_cast<Engine*> (context->getEngine())->getSubrateEventProcessor();
        if (! renderUntil ([&] { return budgets.getVoiceStartBudget() > 0 && budgets.getDeferredNoteBudget() > 0 && ! ledger().isRecovering(); }))
            ADD_FAILURE() << "no period had time";
    }

    /** Renders periods with time until no voice waits to start and no note waits in the
        allocator, and answers what the periods allocated: starts end at a time deadline, so on
        a busy machine some start a period later. */
    int renderUntilStarted()
    {
        auto allocated = allocationsOf ([this] { renderPeriodWithTime(); });
        for (int period = 0; period < 100 && (countInUse (Voice::prepared) > 0 || allocator().getNumQueuedEvents() > 0); ++period)
            allocated += allocationsOf ([this] { renderPeriodWithTime(); });
        return allocated;
    }

    void noteOn (int note) { send (0x90, note, 100); }
    void noteOff (int note) { send (0x80, note, 64); }

    /** The states of the pool's voices in use, oldest first. */
    std::vector<std::int32_t> voiceStates()
    {
        std::vector<std::int32_t> states;
        auto& usage = pool().getVoiceUsage();
        for (auto* voice = usage.first (VoicePool::inUseList); voice != nullptr; voice = usage.next (*voice))
            states.push_back (voice->getState());
        return states;
    }
    /** What the calling (engine) thread allocates while `work` runs. */
    template <typename Work>
    static int allocationsOf (Work&& work)
    {
        AllocationCounter counter (true);
        work();
        return counter.getCount();
    }
    std::int32_t voicesInUse() { return pool().getVoiceUsage().size (VoicePool::inUseList); }
    std::int32_t voicesStolen() { return pool().getVoiceUsage().size (VoicePool::endingList); }
    std::int64_t countInUse (std::int32_t state)
    {
        const auto states = voiceStates();
        return std::count (states.begin(), states.end(), state);
    }

    std::int32_t model = 0;
};
} // namespace

TEST_F (VoiceAllocationPeriodTest, ANoteStartsItsVoicesAtTheNextPeriodAndItsReleaseFreesThem)
{
    playInstrumentTrack (2);
    const auto& allocators = context->getVoiceAllocatorRegistry().getAllocators();
    EXPECT_NE (std::find (allocators.begin(), allocators.end(), &allocator()), allocators.end()) << "the root knows the timbre";

    // A note of two voices, twice: the second round shows that the paths allocate nothing on
    // the engine thread once warm (the test's own checks, which do, run outside the counts).
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        int allocated = 0;

        allocated += allocationsOf ([this] { noteOn (60); });
        EXPECT_EQ (voiceStates(), (std::vector<std::int32_t> { Voice::prepared, Voice::prepared })) << "waiting for the period";
        EXPECT_EQ (allocator().getVoiceCount(), 2);

        allocated += renderUntilStarted();
        EXPECT_EQ (voiceStates(), (std::vector<std::int32_t> { Voice::sounding, Voice::sounding }));
        EXPECT_EQ (pool().getStartedVoiceWeight(), 2);
        // Both in one vector, which is paid for once.
        EXPECT_EQ (pool().getVoicesRunning(), voiceCost + voiceCost + 1 + vectorCost);
        EXPECT_EQ (ledger().getVoicesRunning(), voiceCost + voiceCost + 1 + vectorCost);
        EXPECT_EQ (sound()->getVoiceCount (true), 2);

        allocated += allocationsOf ([this] { noteOff (60); });
        EXPECT_EQ (voiceStates(), (std::vector<std::int32_t> { Voice::released, Voice::released }));
        allocated += allocationsOf ([this] { driver->renderPeriods (releaseStamps - 1); });
        EXPECT_EQ (voicesInUse(), 2) << "still in their release";
        allocated += allocationsOf ([this] { driver->renderPeriods (1); });
        EXPECT_EQ (voicesInUse(), 0);
        EXPECT_EQ (ledger().getVoicesRunning(), 0);
        EXPECT_EQ (pool().getStartedVoiceWeight(), 0);
        EXPECT_EQ (allocator().getVoiceCount(), 0);

        if (round == 1)
        {
            EXPECT_EQ (allocated, 0);
        }
    }
}

TEST_F (VoiceAllocationPeriodTest, AfterTenSecondsOfSilenceANoteWakesTheParkedWorkersAndSoundsFromTheFirstPeriodWithTime)
{
    playInstrumentTrack (1);
    auto& threads = *context->getAudioThreadManager();
    auto& budgets = *static_cast<Engine*> (context->getEngine())->getSubrateEventProcessor();
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse() == 0; }));

    // Ten seconds of periods with nothing sounding: the period thread renders them alone. The
    // steps come back to back instead of on the clock; the workers park at the same barrier.
    const auto parkedBefore = threads.getParkedPeriods();
    const auto countBefore = threads.getPeriodCount();
    driver->renderPeriods (7500);
    EXPECT_EQ (threads.getParkedPeriods() - parkedBefore, 7500);
    EXPECT_EQ (threads.getPeriodCount() - countBefore, 7500);
    for (std::int32_t thread = 0; thread < 3; ++thread)
        threads.getSynthesisThread (thread).takeReportedLoad();
    threads.getMixerThread().takeReportedLoad();

    // The note wakes the workers at the next period, and the first period with time for voice
    // starts starts its voice. A stepped period's load is its wall time, so on a busy machine a
    // stretched period (the wake of four threads among them) leaves the next one no time: the
    // order of events is the engine's, the number of periods it takes is the machine's.
    noteOn (60);
    const auto parkedAtNote = threads.getParkedPeriods();
    int periods = 0, periodsWithTime = 0;
    while (periods < 100 && periodsWithTime == 0)
    {
        driver->renderPeriods (1);
        ++periods;
        if (budgets.getVoiceStartBudget() > 0 && ! ledger().isRecovering())
            ++periodsWithTime;
        EXPECT_EQ (threads.getParkedPeriods(), parkedAtNote) << "period " << periods << " after the note ran on the workers";
    }
    EXPECT_EQ (periodsWithTime, 1) << "no period had time";
    EXPECT_EQ (voiceStates(), (std::vector<std::int32_t> { Voice::sounding })) << "started by the first period with time, after " << periods;
    // And the workers render it.
    driver->renderPeriods (1);
    EXPECT_EQ (threads.getParkedPeriods(), parkedAtNote);
    EXPECT_GT (threads.getMixerThread().takeReportedLoad(), 0u);
    std::uint32_t synthesisLoad = 0;
    for (std::int32_t thread = 0; thread < 3; ++thread)
        synthesisLoad += threads.getSynthesisThread (thread).takeReportedLoad();
    EXPECT_GT (synthesisLoad, 0u);

    // Once the voice is handed back the workers park again.
    noteOff (60);
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse() == 0; }));
    const auto parkedAfterRelease = threads.getParkedPeriods();
    driver->renderPeriods (3);
    EXPECT_EQ (threads.getParkedPeriods() - parkedAfterRelease, 3);
}

TEST_F (VoiceAllocationPeriodTest, OnTheClockAnIdleEngineRestsAndAClientsNoteSoundsWithinTwoPeriods)
{
    playInstrumentTrack (1);
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse() == 0; }));
    auto& patch = static_cast<OneVoiceTestPatch&> (*track().getProgramContainer().getProgram().getPatches().getSlot (0)->getPatch());
    auto& threads = *context->getAudioThreadManager();
    const auto& stamp = context->getVoiceStampCounter();

    // The clock takes over from the steps.
    driver = std::make_unique<NullAudioDriver> (threads);
    driver->startDriver();

    // Nothing sounds: the period thread sleeps through most periods, which still all come.
    ASSERT_TRUE (waitFor ([&] { return driver->getRestsTaken() > 2; }));
    const auto start = std::chrono::steady_clock::now();
    const auto countBefore = threads.getPeriodCount();
    const auto restsBefore = driver->getRestsTaken();
    std::this_thread::sleep_for (std::chrono::seconds (2));
    const auto periods = threads.getPeriodCount() - countBefore;
    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    EXPECT_NEAR (static_cast<double> (periods + driver->getLostPeriods()), seconds * 750.0, seconds * 750.0 * 0.08);
    EXPECT_GE ((driver->getRestsTaken() - restsBefore) * NullAudioDriver::restPeriods, periods * 3 / 4);

    // A client's note wakes it: the rest ends rather than running out (on average 32 ms away),
    // and the voice sounds within two periods of the note. Counted in periods and wakes, not
    // timed; the median of a few notes, since a period that ran long on a busy machine leaves the
    // next no time for the note.
    std::vector<std::int32_t> noteToSound;
    int endedByWake = 0;
    for (int round = 0; round < 5; ++round)
    {
        SCOPED_TRACE (round);
        const auto rests = driver->getRestsTaken();
        ASSERT_TRUE (waitFor ([&] { return driver->getRestsTaken() > rests + 1 && driver->isResting(); }))
            << "resting again once the voice has gone";
        patch.firstSoundTime = 0;
        const auto stampAtNote = stamp.load();
        const auto wakesBefore = driver->getRestsEndedByWake();
        context->getEventManager().noteOn (0, 60, 100);
        ASSERT_TRUE (waitFor ([&] { return patch.firstSoundTime.load() != 0; }));
        noteToSound.push_back (patch.firstSoundStamp.load() - stampAtNote);
        endedByWake += driver->getRestsEndedByWake() > wakesBefore ? 1 : 0;
        context->getEventManager().noteOff (0, 60, 64);
    }
    std::sort (noteToSound.begin(), noteToSound.end());
    EXPECT_LE (noteToSound[2], 2);
    // A note that came as a rest ran out found none to end.
    EXPECT_GE (endedByWake, 1);
}

/** A root with meters, as a root with a port has: "Voice Count" follows the voices. */
class VoiceAllocationPeriodWithMetersTest : public VoiceAllocationPeriodTest
{
protected:
    VoiceAllocationPeriodWithMetersTest() : VoiceAllocationPeriodTest ({ .withMeters = true }) {}
};

TEST_F (VoiceAllocationPeriodWithMetersTest, OnTheClockTheIdleTimersRestAndThePeriodOfTheFirstVoiceWakesThem)
{
    playInstrumentTrack (1);
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse() == 0; }));
    auto& transitions = context->getHvtManager();
    ASSERT_NE (context->getMeters(), nullptr);
    auto* voiceCount = dynamic_cast<TimedMeterValue*> (context->getMeters()->getChildByName ("Voice Count"));
    ASSERT_NE (voiceCount, nullptr);
    const auto shows = [&] (int voices) {
        const RecursiveSharedMutex::ScopedReadLock lock (context->getObjectTreeLock());
        return voiceCount->getValue().toInt() == voices;
    };

    // In steps neither rests: the periods that would wake them may not come.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    EXPECT_FALSE (transitions.isResting());
    EXPECT_FALSE (voiceCount->isResting());

    // On the clock, silent, both rest.
    driver = std::make_unique<NullAudioDriver> (*context->getAudioThreadManager());
    driver->startDriver();
    ASSERT_TRUE (waitFor ([&] { return transitions.isResting() && voiceCount->isResting(); }));

    // A client's note: the period that starts its voice wakes them, and they tick while it sounds.
    context->getEventManager().noteOn (0, 60, 100);
    EXPECT_TRUE (waitFor ([&] { return shows (1); }));
    EXPECT_FALSE (voiceCount->isResting());
    EXPECT_FALSE (transitions.isResting());

    // Silent again: the meter shows it, then both rest.
    context->getEventManager().noteOff (0, 60, 64);
    EXPECT_TRUE (waitFor ([&] { return shows (0) && voiceCount->isResting() && transitions.isResting(); }));
}

TEST_F (VoiceAllocationPeriodTest, ANoteThatStealsWaitsForTheStolenClusterToEndAndStartsAPeriodLater)
{
    playInstrumentTrack (2);
    const auto numVoices = pool().getNumVoices();
    // Every voice in use: each note takes two voices, two start a period.
    for (int note = 0; note < numVoices / 2; ++note)
        noteOn (note);
    ASSERT_TRUE (renderUntil ([this] { return pool().getStartRing().empty(); }));
    ASSERT_EQ (voicesInUse(), numVoices);
    ASSERT_EQ (countInUse (Voice::sounding), numVoices);

    auto allocated = allocationsOf ([this] { noteOn (100); });
    EXPECT_EQ (allocator().getNumQueuedEvents(), 1) << "the note waits";
    EXPECT_GE (allocator().countStolenClusters(), 1);
    EXPECT_GE (voicesStolen(), 2) << "fading out";

    // Next period (with time for it): the stolen clusters end, the queued note starts its voices.
    allocated += renderUntilStarted();
    EXPECT_EQ (allocator().getNumQueuedEvents(), 0);
    EXPECT_EQ (allocator().countStolenClusters(), 0);
    EXPECT_EQ (voicesStolen(), 0);
    EXPECT_EQ (allocator().countNoteClusters (100), 1);
    auto* cluster = allocator().getOldestHolding (0);
    while (cluster != nullptr && cluster->getNote() != 100)
        cluster = allocator().getNextHolding (*cluster);
    ASSERT_NE (cluster, nullptr);
    for (auto* voice = cluster->voices.first; voice != nullptr; voice = voice->clusterNode.next)
        EXPECT_EQ (voice->getState(), Voice::sounding);
    EXPECT_EQ (allocated, 0);
}

TEST_F (VoiceAllocationPeriodTest, WithVoicesSoundingTheSoundIsReleasableOnlyOnceNoKeyAndNeitherPedalHoldsIt)
{
    playInstrumentTrack (1);
    noteOn (60);
    renderUntilStarted();
    ASSERT_EQ (countInUse (Voice::sounding), 1);
    EXPECT_FALSE (sound()->isReleasable()) << "a key holds the note";

    // After the note-off the voice rings on in its release (or held by a pedal): the pedals
    // alone decide, damper from 80 and sostenuto from 64.
    struct Case
    {
        int damper, sostenuto;
        bool releasable;
    };
    send (0xB0, 64, 100);
    noteOff (60);
    for (const auto& c : { Case { 100, 0, false }, Case { 80, 0, false }, Case { 79, 0, true }, Case { 0, 64, false },
                           Case { 0, 63, true }, Case { 0, 0, true } })
    {
        send (0xB0, 64, c.damper);
        send (0xB0, 66, c.sostenuto);
        ASSERT_GT (allocator().getVoiceCount(), 0) << "the voice is still allocated";
        EXPECT_EQ (sound()->isReleasable(), c.releasable) << "damper " << c.damper << ", sostenuto " << c.sostenuto;
    }
}

TEST_F (VoiceAllocationPeriodTest, ANoteSoundsInItsTracksMixerChannelUntilItsPatchHandsItsVoicesBack)
{
    playInstrumentTrack (2);
    auto& core = *sound()->getServices().mixerCore;
    const auto channel = sound()->getMixerSlot();
    ASSERT_GE (channel, 0);
    auto& patch = *sound()->getSoundingProgram()->getPatches().getSlot (0)->getPatch();
    const auto freeVoices = pool().getVoiceUsage().size (VoicePool::freeList);
    const auto level = static_cast<OneVoiceTestPatch&> (patch).level;

    // A period's voices reach the channel at the next cycle: both voices share one vector, which
    // only the thread that holds it renders.
    noteOn (60);
    renderUntilStarted();
    ASSERT_EQ (voiceStates(), (std::vector<std::int32_t> { Voice::sounding, Voice::sounding }));
    driver->renderPeriods (2);
    const auto& bus = core.getCurrentHalf().channelBuses[channel];
    ASSERT_TRUE (bus.flag);
    EXPECT_FLOAT_EQ (bus.block.samples[0], 2 * level);
    EXPECT_FLOAT_EQ (bus.block.samples[AudioBlock::numSamples - 1], 2 * level);
    // The channel passes it on once the transitions' timer has put it into its slot's chain.
    EXPECT_TRUE (renderUntil ([&] { return core.getChannelState (channel).outputPeaks[0] > 0.0f; }));

    // Every thread's three phases allocate nothing (the periods' own threads are idle meanwhile).
    EXPECT_EQ (allocationsOf ([this] {
                   for (std::int32_t phase = 1; phase <= 3; ++phase)
                       for (std::int32_t thread = 0; thread < 3; ++thread)
                           performance->renderPhase (phase, thread);
               }),
               0);

    // The release sounds on until the patch finds it finished and hands the voices back.
    noteOff (60);
    driver->renderPeriods (2);
    EXPECT_TRUE (core.getCurrentHalf().channelBuses[channel].flag) << "still releasing";
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse() == 0; }));
    EXPECT_EQ (pool().getVoiceUsage().size (VoicePool::freeList), freeVoices);
    EXPECT_EQ (pool().getVectorsInUse(), 0);
    for (std::int32_t thread = 0; thread < 3; ++thread)
        EXPECT_EQ (patch.getThreadList (thread).size(), 0);
    EXPECT_TRUE (patch.getVectorLists().open.isEmpty (0));
    driver->renderPeriods (2);
    EXPECT_FALSE (core.getCurrentHalf().channelBuses[channel].flag) << "silent again";
}

TEST_F (VoiceAllocationPeriodTest, AVoiceVectorAnswersModulationWithItsTracksPerformanceChannelAndVoiceCounts)
{
    playInstrumentTrack (2);
    noteOn (60);
    send (0xB0, 1, 100);
    renderUntilStarted();
    auto* voice = pool().getVoiceUsage().first (VoicePool::inUseList);
    ASSERT_NE (voice, nullptr);
    const ModulationSourceData& vector = voice->getVoiceVector();
    const auto& channel = sound()->getModulationChannelValues();

    EXPECT_EQ (vector.getPerformance(), performance);
    EXPECT_EQ (vector.getChannelValues(), &channel);
    ASSERT_NE (vector.getChannelValues(), nullptr);
    EXPECT_EQ (vector.getChannelValues()->controllers[1].value, 100) << "the modulation wheel reaches the voices";
    EXPECT_EQ (vector.getOwningTrack(), &track());
    EXPECT_EQ (vector.getPatchVoiceCount(), 2);
    EXPECT_EQ (vector.getProgramVoiceCount(), channel.getProgramVoiceCount());

    // A vector that holds no voices answers none of them.
    noteOff (60);
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse() == 0; }));
    EXPECT_EQ (vector.getPerformance(), nullptr);
    EXPECT_EQ (vector.getChannelValues(), nullptr);
    EXPECT_EQ (vector.getPatchVoiceCount(), 0);
}
TEST_F (VoiceAllocationPeriodTest, EngineSafetyStopsTheSoundingVoicesThenSuspendsThePerformanceAroundTheAction)
{
    playInstrumentTrack (2);
    noteOn (60);
    noteOn (62);
    ASSERT_TRUE (renderUntil ([this] { return countInUse (Voice::sounding) == 4; }));
    // Between periods the test's thread is the engine's.
    EXPECT_EQ (performance->countSoundingVoices (true), 4);
    EXPECT_EQ (performance->countSoundingVoices (false), 4);
    noteOff (60);
    EXPECT_EQ (performance->countSoundingVoices (true), 4) << "released voices still sound";
    EXPECT_EQ (performance->countSoundingVoices (false), 2);

    // An edit from another thread: the engine stops the voices, then the performance is
    // suspended while the edit runs.
    std::atomic<bool> done { false };
    std::int32_t voicesInside = -1, suspendedInside = -1;
    std::thread editor ([&] {
        performance->runWithEngineSafety ([&] {
            voicesInside = performance->countSoundingVoices (true);
            suspendedInside = performance->getSuspensionCount();
        });
        done.store (true);
    });
    const bool finished = renderUntil ([&] { return done.load(); });
    editor.join();
    ASSERT_TRUE (finished);
    EXPECT_EQ (voicesInside, 0);
    EXPECT_EQ (suspendedInside, 1);
    EXPECT_EQ (performance->getSuspensionCount(), 0);
    EXPECT_EQ (voicesInUse(), 0);

    // Resumed: a new note plays.
    noteOn (64);
    renderUntilStarted();
    EXPECT_EQ (voiceStates(), (std::vector<std::int32_t> { Voice::sounding, Voice::sounding }));
}

// Both ways a sample bank goes (the bank manager's two notices, and a change run with the sample
// data detached) reach the sounding patch: its voices are handed to stealing before it lets go of
// its samples, and it takes them again only after the bank went.
TEST_F (VoiceAllocationPeriodTest, ABankThatGoesStealsTheVoicesBeforeTheSoundingPatchLetsGoOfItsSamples)
{
    playInstrumentTrack (2);
    auto& patch = static_cast<OneVoiceTestPatch&> (*sound()->getSoundingProgram()->getPatches().getSlot (0)->getPatch());
    auto& transitions = context->getHvtManager();
    auto& banks = *context->getSampleBankManager();

    const std::vector<std::pair<const char*, std::function<void (std::int32_t&, std::int32_t&)>>> ways {
        { "bank manager notices",
          [&] (std::int32_t& detachesBetween, std::int32_t& reattachesBetween) {
              transitions.sampleBankWillBeRemoved (banks, Uuid());
              detachesBetween = patch.sampleDetaches;
              reattachesBetween = patch.sampleReattaches;
              transitions.sampleBankRemoved (banks, Uuid());
          } },
        { "change with the sample data detached",
          [&] (std::int32_t& detachesBetween, std::int32_t& reattachesBetween) {
              EXPECT_TRUE (transitions.runWithSampleDataDetached (
                  [&] {
                      detachesBetween = patch.sampleDetaches;
                      reattachesBetween = patch.sampleReattaches;
                  },
                  [] { return true; }));
          } },
    };
    for (const auto& [name, goes] : ways)
    {
        SCOPED_TRACE (name);
        patch.sampleDetaches = patch.sampleReattaches = 0;
        patch.voicesStolenAtDetach = -1;
        noteOn (60);
        renderUntilStarted();
        ASSERT_EQ (voicesInUse(), 2);

        std::int32_t detachesBetween = -1, reattachesBetween = -1;
        editWhileRendering ([&] { goes (detachesBetween, reattachesBetween); });
        EXPECT_EQ (detachesBetween, 1);
        EXPECT_EQ (reattachesBetween, 0) << "nothing resolves while the bank is still going";
        EXPECT_EQ (patch.sampleReattaches, 1);
        EXPECT_EQ (patch.voicesStolenAtDetach, 2) << "a held note's voices were still playing";
        EXPECT_EQ (voicesInUse(), 0);

        noteOff (60);
        ASSERT_TRUE (renderUntil ([this] { return voicesStolen() == 0; }));
    }
}

TEST_F (VoiceAllocationPeriodTest, NotesWaitWhileThePerformanceIsInUseAndPlayOnceItIsNot)
{
    playInstrumentTrack (1);
    ASSERT_FALSE (sound()->isPerformanceBusy());

    // A note waiting in the start ring does not start while the performance is in use.
    noteOn (60);
    ASSERT_EQ (voiceStates(), std::vector<std::int32_t> { Voice::prepared });
    performance->adjustUsage (1);
    EXPECT_TRUE (sound()->isPerformanceBusy());
    renderPeriodWithTime();
    EXPECT_EQ (voiceStates(), std::vector<std::int32_t> { Voice::prepared });

    // A note arriving meanwhile is held back as an event.
    noteOn (62);
    EXPECT_EQ (allocator().getNumQueuedEvents(), 1);
    EXPECT_EQ (voicesInUse(), 1);

    performance->adjustUsage (-1);
    EXPECT_EQ (performance->getUsageTotal(), 0);
    EXPECT_FALSE (sound()->isPerformanceBusy());
    ASSERT_TRUE (renderUntil ([this] { return countInUse (Voice::sounding) == 2; }));
    EXPECT_EQ (allocator().getNumQueuedEvents(), 0);
}
} // namespace CorvaneTest
