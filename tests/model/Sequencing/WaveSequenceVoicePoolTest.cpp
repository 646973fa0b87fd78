// A wave-sequence note played end to end in a running root: an instrument track's patch whose
// oscillator zone is a wave sequence takes a block from the root's state pool, the engine's
// periods start two voices from the real voice pool, the performance's sub-rate ticks advance the
// sequence so that the two voices take turns, and the note's end frees both voices and gives the
// block back to the pool.
#include "SampleBankBuilder.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"
#include "TestWaveSequenceModel.h"
#include "WaitFor.h"

#include "Engine/Engine.h"
#include "Engine/NullAudioDriver.h"
#include "Engine/SystemCost.h"
#include "File/FileSystem.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Performance/TrackList.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/MultiSampleKeyZoneBase.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "SampleBank/SampleStartCache.h"
#include "Sequencing/TimingLane.h"
#include "Sequencing/TimingStep.h"
#include "Sequencing/VeskLane.h"
#include "Sequencing/VeskStep.h"
#include "System/Context.h"
#include "Thread/CpuInfo.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/VoicePool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace CorvaneTest
{
namespace
{
using namespace SampleBankTest;

constexpr std::int32_t numSteps = 4;
constexpr std::int32_t stepTicks = 3;

// The bank is known by the identity of its first multisample.
Uuid a440Uuid() { return ReservedUuid (0, ReservedUuid::multiSample, 7, 0).toUuid(); }

void set (Object& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

class WaveSequenceVoicePoolTest : public ::testing::Test
{
protected:
    using Lock = RecursiveSharedMutex::ScopedWriteLock;

    WaveSequenceVoicePoolTest()
    {
        CpuInfo::getInstance().initialise (3000.0, 2);
        FileSystem::getInstance()->initialise (folder.path().string(), true);
        // One bank: a short one-shot sample inside its start cache, under every key.
        BankBuilder bank;
        bank.index = 7;
        SampleBankTest::Sample tone;
        tone.source.frameCount = 1000;
        tone.length = 1000;
        tone.loopOff = true;
        tone.source.caches = { { 0, 0, 1999 } };
        bank.samples = { tone };
        bank.multiSamples = { { "A440", { KeyZone { 0, 0, 0, 127, 69 } }, 0 } };
        bank.write (FileSystem::getInstance()->getCollectionsPath(), 4096);

        model = TestWaveSequenceModel::registerOnce();
        context = std::make_unique<Context>();

        Engine::StartOptions options;
        options.server = &context->getServer();
        options.usesPreferencesFile = false;
        context->startEngine (options);
        static_cast<Engine*> (context->getEngine())->getSystemCost()->setReactiveStealingEnabled (false);
        driver = std::make_unique<NullAudioDriver> (*context->getAudioThreadManager());
        driver->renderPeriods (1);
        performance = &context->getDefaultPerformance();
    }

    ~WaveSequenceVoicePoolTest() override
    {
        if (cache != nullptr)
            cache->release (this, false);
        driver.reset();
        context->stopEngine();
        context.reset();
        CpuInfo::getInstance().initialise (previousCpu.first, previousCpu.second);
    }

    /** Instrument track 0 plays a patch of the test model; its wave sequence runs `numSteps`
        steps of `stepTicks` ticks in time mode without crossfades, every step the A440
        multisample (whose start cache is loaded). */
    void playWaveSequence()
    {
        {
            Lock lock (context->getObjectTreeLock());
            auto& tracks = performance->getTracks();
            if (tracks.getNumChildren() == 0)
                tracks.createChildren (0, 1, 2);
            set (slot().getTypeParameter(), DynamicTrack::instrument);
            auto& patches = track().getProgramContainer().getProgram().getPatches();
            if (patches.getNumChildren() == 0)
                patches.createChildren (0, 1, 2);
            ASSERT_NE (patches.getSlot (0), nullptr);
            set (patches.getSlot (0)->getTypeParameter(), model);
            auto* patch = dynamic_cast<WaveSequenceTestPatch*> (patches.getSlot (0)->getPatch());
            ASSERT_NE (patch, nullptr);

            auto& sequencer = patch->getSequencer();
            auto& timing = sequencer.getTimingLane();
            set (timing.getModeParameter(), TimingLane::time);
            set (timing.getCrossfadeTypeParameter(), 0);
            timing.getStepList().setNumChildren (numSteps);
            for (std::int32_t i = 0; i < numSteps; ++i)
                set (timing.getStepList().getStep (i)->getDurationTime(), stepTicks);
            auto& samples = *sequencer.getSampleLane();
            samples.getStepList().setNumChildren (numSteps);
            for (auto* control : { &timing.getSequenceControl(), &samples.getSequenceControl() })
            {
                set (control->getEndStepParameter(), numSteps - 1);
                set (control->getLoopEndStepParameter(), numSteps - 1);
                set (control->getLoopRepeatCountParameter(), 101);
            }
            for (std::int32_t i = 0; i < numSteps; ++i)
                samples.getStepList().getStep (i)->getMultiSampleParameter().setValue (Value::makeUuid (a440Uuid()), ChangeType::direct);
        }

        auto* bank = context->getSampleBankManager()->findSampleBank (a440Uuid());
        ASSERT_NE (bank, nullptr);
        cache = bank->getSample (0)->getDataSource()->findStartCache (0, false);
        ASSERT_NE (cache, nullptr);
        cache->acquire (this, 3, nullptr);
        ASSERT_TRUE (waitFor ([this] { return cache->getLoadStatus() == PoolObject::loaded; }));

        context->getPerformanceSelect().selectPerformance (0);
        ASSERT_TRUE (renderUntil ([this] { return isPlaying(); })) << "the track's sound plays";
    }

    DynamicTrack& slot() { return *static_cast<DynamicTrack*> (performance->getTracks().getChild (0)); }
    InstrumentTrack& track() { return static_cast<InstrumentTrack&> (*slot().getTypedObject()); }
    SoundingInstrumentTrackData* sound() { return track().getCurrentInstrumentSoundingData(); }
    VoicePool& voices() { return context->getVoicePool(); }
    WaveSequencerStatePool& blocks() { return context->getWaveSequencerStatePool(); }
    std::int32_t engineSlot() { return std::max (performance->getEngineSlot(), 0); }

    /** The sounding patch, once the track plays. */
    WaveSequenceTestPatch& patch()
    {
        return static_cast<WaveSequenceTestPatch&> (*sound()->getSoundingProgram()->getPatches().getSlot (0)->getPatch());
    }

    bool isPlaying()
    {
        auto* data = sound();
        if (data == nullptr || data->getVoiceAllocator() == nullptr || ! data->getVoiceAllocator()->isActive())
            return false;
        auto& patches = data->getSoundingProgram()->getPatches();
        auto* sounding = patches.getNumChildren() > 0 ? patches.getSlot (0)->getPatch() : nullptr;
        return sounding != nullptr && sounding->isActiveOrDeactivating();
    }

    template <typename Condition>
    bool renderUntil (Condition&& done)
    {
        return waitFor ([&] {
            driver->renderPeriods (1);
            return done();
        });
    }

    void send (std::uint8_t status, int note, int velocity)
    {
        const std::uint8_t bytes[] = { status, static_cast<std::uint8_t> (note), static_cast<std::uint8_t> (velocity) };
        track().handleMidiMessage (0, MidiMessage (bytes, 3));
    }

    /** The pool's voices in use, oldest first. */
    std::vector<Voice*> voicesInUse()
    {
        std::vector<Voice*> found;
        auto& usage = voices().getVoiceUsage();
        for (auto* voice = usage.first (VoicePool::inUseList); voice != nullptr; voice = usage.next (*voice))
            found.push_back (voice);
        return found;
    }

    std::int32_t countSounding()
    {
        const auto found = voicesInUse();
        return static_cast<std::int32_t> (std::count_if (found.begin(), found.end(), [] (Voice* voice) { return voice->getState() == Voice::sounding; }));
    }

    const std::pair<double, std::int32_t> previousCpu { CpuInfo::getInstance().getClockMegahertz(), CpuInfo::getInstance().getProcessorType() };
    TemporaryFolder folder;
    TestProduct product;
    std::unique_ptr<Context> context;
    std::unique_ptr<NullAudioDriver> driver;
    Performance* performance = nullptr;
    SampleStartCache* cache = nullptr;
    std::int32_t model = 0;
};
} // namespace

TEST_F (WaveSequenceVoicePoolTest, ANoteSoundsOnTwoPoolVoicesThatTakeTurnsAndItsEndGivesTheBlockBack)
{
    playWaveSequence();
    const auto freeBefore = blocks().getNumFree();
    ASSERT_TRUE (blocks().getActive (engineSlot()).empty());

    // Note-on: the note takes a block and asks for two voices, which the next period starts.
    send (0x90, 57, 100);
    ASSERT_EQ (blocks().getActive (engineSlot()).size(), 1u) << "the note's block, in its performance's list";
    auto& block = *blocks().getActive (engineSlot()).front();
    EXPECT_EQ (block.state, WaveSequencerBase::noteAssigned);
    EXPECT_EQ (blocks().getNumFree(), freeBefore - 1);

    // The periods start them within their budgets, both in one period or one after the other.
    ASSERT_TRUE (renderUntil ([this] { return countSounding() == 2; }));
    const auto started = voicesInUse();
    ASSERT_EQ (started.size(), 2u);
    EXPECT_EQ (block.state, WaveSequencerSubRateParams::running) << "both voices joined";
    EXPECT_EQ (block.voicePair.joined, 2);
    Voice* first = block.voicePair.voices[0];
    Voice* second = block.voicePair.voices[1];
    ASSERT_TRUE (first != nullptr && second != nullptr);
    EXPECT_NE (std::find (started.begin(), started.end(), first), started.end());
    EXPECT_NE (std::find (started.begin(), started.end(), second), started.end());
    EXPECT_NE (first, second);

    // The first voice plays the first step's sample; the second waits silent.
    auto& sequence = patch();
    EXPECT_NE (sequence.stateOf (*first).data[static_cast<std::size_t> (first->getLane())], nullptr) << "the first step sounds";
    auto level = [&sequence] (Voice* voice) { return sequence.getOutput (*voice).level[static_cast<std::size_t> (voice->getLane())]; };
    if (block.stepChangeCounter == 0)
    {
        EXPECT_FLOAT_EQ (level (first), 1.0f);
        EXPECT_FLOAT_EQ (level (second), 0.0f);
    }

    // Each step change hands the sound to the other voice: the incoming one at full level,
    // restarting its sample, the outgoing one silent (no crossfade).
    const auto startsBefore = sequence.starts.size();
    for (int step = 1; step <= 5; ++step)
    {
        SCOPED_TRACE (step);
        const auto changes = block.stepChangeCounter;
        const auto activeBefore = block.voicePair.active;
        if (step > 1)
        {
            EXPECT_FLOAT_EQ (level (block.voicePair.voices[activeBefore]), 1.0f);
            EXPECT_FLOAT_EQ (level (block.voicePair.voices[1 - activeBefore]), 0.0f);
        }
        ASSERT_TRUE (renderUntil ([&block, changes] { return block.stepChangeCounter != changes; }));
        EXPECT_EQ (block.stepChangeCounter, changes + 1) << "one step a change";
        const auto active = block.voicePair.active;
        EXPECT_NE (active, activeBefore);
        auto* incoming = block.voicePair.voices[active];
        EXPECT_FLOAT_EQ (level (incoming), 1.0f);
        EXPECT_FLOAT_EQ (level (block.voicePair.voices[1 - active]), 0.0f);
        ASSERT_GT (sequence.starts.size(), startsBefore);
        EXPECT_EQ (sequence.starts.back().voiceIndex, incoming->getIndex()) << "the incoming voice starts the step's sample";
    }
    EXPECT_EQ (voicesInUse().size(), 2u) << "the same two voices throughout";

    // Note-off: both voices end and the block goes back to the pool.
    send (0x80, 57, 64);
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse().empty(); }));
    EXPECT_TRUE (blocks().getActive (engineSlot()).empty());
    EXPECT_EQ (blocks().getNumFree(), freeBefore);
    EXPECT_EQ (block.state, WaveSequencerSubRateParams::idle);
    EXPECT_EQ (block.voiceLinks[0], nullptr);
    EXPECT_EQ (block.voiceLinks[1], nullptr);
}
} // namespace CorvaneTest
