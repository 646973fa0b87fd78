// Voices that move between vectors when their patch repacks its half-empty vectors: a running
// root plays wave-sequence notes of the test model, each on two pool voices, so that three notes
// fill one vector and half of a second; the end of the first note leaves both half empty, the
// patch moves one vector's voices into the other, and the moved voices play on with the
// oscillator's state and the sequence's output they had.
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

#include <map>
#include <vector>

namespace CorvaneTest
{
namespace
{
using namespace SampleBankTest;

Uuid toneUuid() { return ReservedUuid (0, ReservedUuid::multiSample, 7, 0).toUuid(); }

void set (Object& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** What a voice plays with in its lane of its vector. */
struct LaneState
{
    SoundingVoiceVector* vector = nullptr;
    const std::uint8_t* data = nullptr;
    SampleDataSourceBase* source = nullptr;
    std::int32_t startTick = 0;
    std::int32_t increment = 0;
    float gain = 0.0f;
    std::uint8_t waveSequence = 0;
    std::uint8_t velocity = 0;
    float level = 0.0f;
    std::int32_t note = 0;

    bool samePlayback (const LaneState& other) const
    {
        return data == other.data && source == other.source && startTick == other.startTick && increment == other.increment
               && gain == other.gain && waveSequence == other.waveSequence && velocity == other.velocity && level == other.level
               && note == other.note;
    }
};

class VoiceRepackTest : public ::testing::Test
{
protected:
    using Lock = RecursiveSharedMutex::ScopedWriteLock;

    VoiceRepackTest()
    {
        CpuInfo::getInstance().initialise (3000.0, 2);
        FileSystem::getInstance()->initialise (folder.path().string(), true);
        BankBuilder bank;
        bank.index = 7;
        SampleBankTest::Sample tone;
        tone.source.frameCount = 1000;
        tone.length = 1000;
        tone.loopOff = true;
        tone.source.caches = { { 0, 0, 1999 } };
        bank.samples = { tone };
        bank.multiSamples = { { "Tone", { KeyZone { 0, 0, 0, 127, 69 } }, 0 } };
        bank.write (FileSystem::getInstance()->getCollectionsPath(), 4096);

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

    ~VoiceRepackTest() override
    {
        if (cache != nullptr)
            cache->release (this, false);
        driver.reset();
        context->stopEngine();
        context.reset();
        CpuInfo::getInstance().initialise (previousCpu.first, previousCpu.second);
    }

    /** Track 0 plays the test model; its sequence holds each note on its first step far longer
        than the test runs. */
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
            // The registry the root uses, whatever earlier tests left in it.
            model = TestWaveSequenceModel::registerOnce();
            set (patches.getSlot (0)->getTypeParameter(), model);
            auto* patch = dynamic_cast<WaveSequenceTestPatch*> (patches.getSlot (0)->getPatch());
            ASSERT_NE (patch, nullptr);
            auto& sequencer = patch->getSequencer();
            auto& timing = sequencer.getTimingLane();
            set (timing.getModeParameter(), TimingLane::time);
            set (timing.getCrossfadeTypeParameter(), 0);
            timing.getStepList().setNumChildren (2);
            auto& samples = *sequencer.getSampleLane();
            samples.getStepList().setNumChildren (2);
            for (std::int32_t i = 0; i < 2; ++i)
            {
                set (timing.getStepList().getStep (i)->getDurationTime(), 10000);
                samples.getStepList().getStep (i)->getMultiSampleParameter().setValue (Value::makeUuid (toneUuid()), ChangeType::direct);
            }
        }
        auto* bank = context->getSampleBankManager()->findSampleBank (toneUuid());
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
        std::int32_t count = 0;
        for (auto* voice : voicesInUse())
            count += voice->getState() == Voice::sounding ? 1 : 0;
        return count;
    }

    /** A note on two voices, started in a period of its own. */
    void playNote (int note)
    {
        const auto sounding = countSounding();
        send (0x90, note, 100);
        ASSERT_TRUE (renderUntil ([this, sounding] { return countSounding() == sounding + 2; })) << "note " << note;
    }

    LaneState laneOf (Voice& voice)
    {
        auto& sequence = patch();
        const auto lane = static_cast<std::size_t> (voice.getLane());
        const auto& state = sequence.stateOf (voice);
        return { &voice.getVoiceVector(), state.data[lane], state.dataSource[lane], state.startTick[lane], state.increment[lane],
                 state.gain1[lane], state.waveSequence[lane], state.velocity[lane], sequence.getOutput (voice).level[lane], voice.getNote() };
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

TEST_F (VoiceRepackTest, VoicesMovedIntoAnotherVectorPlayOnWithTheirOscillatorStateAndSequenceOutput)
{
    playWaveSequence();
    const auto freeBlocks = context->getWaveSequencerStatePool().getNumFree();

    // Three notes, each in a period of its own: the first two fill one vector, the third opens a
    // second one.
    playNote (57);
    const auto firstNote = voicesInUse();
    playNote (60);
    playNote (64);
    std::map<Voice*, LaneState> before;
    std::vector<SoundingVoiceVector*> vectors;
    for (auto* voice : voicesInUse())
        if (std::find (firstNote.begin(), firstNote.end(), voice) == firstNote.end())
        {
            before[voice] = laneOf (*voice);
            if (std::find (vectors.begin(), vectors.end(), &voice->getVoiceVector()) == vectors.end())
                vectors.push_back (&voice->getVoiceVector());
        }
    ASSERT_EQ (before.size(), 4u);
    ASSERT_EQ (vectors.size(), 2u) << "the later notes sound in two vectors";
    bool someSound = false;
    for (const auto& [voice, lane] : before)
        someSound = someSound || (lane.data != nullptr && lane.level == 1.0f);
    ASSERT_TRUE (someSound) << "each note's first voice plays its first step";

    // The first note ends; its voices go, and the patch packs the other four into one vector.
    send (0x80, 57, 64);
    ASSERT_TRUE (renderUntil ([this, &before] {
        auto* first = &before.begin()->first->getVoiceVector();
        for (const auto& entry : before)
            if (&entry.first->getVoiceVector() != first)
                return false;
        return voicesInUse().size() == 4u;
    })) << "repacked into one vector";

    std::int32_t moved = 0;
    for (const auto& [voice, lane] : before)
    {
        SCOPED_TRACE (voice->getNote());
        const auto now = laneOf (*voice);
        moved += now.vector != lane.vector ? 1 : 0;
        EXPECT_EQ (voice->getState(), Voice::sounding);
        EXPECT_TRUE (now.samePlayback (lane)) << "data " << static_cast<const void*> (now.data) << " was "
                                                << static_cast<const void*> (lane.data) << ", start tick " << now.startTick
                                                << " was " << lane.startTick << ", level " << now.level << " was " << lane.level;
    }
    EXPECT_EQ (moved, 2) << "one note's voices moved";

    // The moved voices still end with their note and give its block back.
    send (0x80, 60, 64);
    send (0x80, 64, 64);
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse().empty(); }));
    EXPECT_EQ (context->getWaveSequencerStatePool().getNumFree(), freeBlocks);
}
} // namespace CorvaneTest
