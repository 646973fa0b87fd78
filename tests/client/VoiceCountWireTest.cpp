// A client's keyboard makes voices sound: a note on the global channel reaches the current
// performance's instrument track, whose program plays the test voice model, and the instrument's
// "Voice Count" meter shows the voices until their release has ended.
#include "ClientTestFixture.h"
#include "FreePort.h"
#include "TestVoiceModel.h"

#include "API/Client/RemoteEventManager.h"
#include "Engine/NullAudioDriver.h"
#include "File/FileSystem.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "TemporaryFolder.h"
#include "Thread/CpuInfo.h"
#include "Voice/TimbreVoiceAllocator.h"

namespace CorvaneClientTest
{
namespace
{
// Shared by the patch set up in the fixture and the count expected in the test, so the two cannot
// drift apart.
constexpr std::int32_t voicesPerNote = 3;

// Extends the client fixture with a running engine on a null audio driver and one instrument track
// that plays the test model. SetUp returns only once that track's patch is active, so a test can
// send notes at once.
class VoiceCountWireTest : public ClientTestFixture
{
protected:
    // A port builds "|Meters"; the fixture binds the server itself.
    Corvane::Context::Options rootOptions() const override
    {
        Corvane::Context::Options options;
        options.port = CorvaneTest::freeLoopbackPort();
        return options;
    }

    void SetUp() override
    {
        ClientTestFixture::SetUp();
        // CpuInfo is a single shared instance, so these values outlast the test unless TearDown
        // puts back the ones saved in previousCpu.
        Corvane::CpuInfo::getInstance().initialise (3000.0, 2);
        Corvane::FileSystem::getInstance()->initialise (folder.path().string(), true);
        model = CorvaneTest::TestVoiceModel::registerOnce();
        // A release of 200 periods (about a quarter of a second), long enough for the meter to
        // show the released voices.
        CorvaneTest::TestVoiceModel::get().releaseStamps = 200;
        Corvane::Engine::StartOptions options;
        options.server = &server();
        options.usesPreferencesFile = false;
        ASSERT_TRUE (context->startEngine (options));
        static_cast<Corvane::Engine*> (context->getEngine())->getSystemCost()->setReactiveStealingEnabled (false);
        driver = std::make_unique<Corvane::NullAudioDriver> (*context->getAudioThreadManager());
        performance = &context->getDefaultPerformance();
        {
            // The lock covers only the tree edits and ends with this block, before the driver
            // starts and the waits begin.
            Corvane::RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
            auto& patches = instrument().getProgramContainer().getProgram().getPatches();
            if (patches.getNumChildren() == 0)
                patches.createChildren (0, 1, 2);
            patches.getSlot (0)->getTypeParameter().setValue (Corvane::Value::makeInt (model), 2);
            // The static_cast holds only because the line above has just given the slot the test
            // model's type; setting the count first would cast a different patch.
            static_cast<CorvaneTest::OneVoiceTestPatch&> (*patches.getSlot (0)->getPatch()).voicesPerNote = voicesPerNote;
        }
        driver->startDriver();
        ASSERT_TRUE (eventually ([this] { return context->getEngine()->hasBegunProcessing(); }));
        context->getPerformanceSelect().selectPerformance (0);
        // Selecting the performance does not mean its sound is already playing, so this polls the
        // engine. A note sent earlier might find no active patch and the meter would stay at 0.
        ASSERT_TRUE (eventually ([this] { return onEngine ([this] { return isPlaying(); }); })) << "the instrument track's sound plays";
    }

    void TearDown() override
    {
        // The driver was built on the context's audio thread manager, so it goes first, then the
        // engine, then whatever the base fixture tears down.
        driver.reset();
        if (context != nullptr)
            context->stopEngine();
        ClientTestFixture::TearDown();
        // The test model is also shared between tests, so the long release is taken back here.
        CorvaneTest::TestVoiceModel::get().releaseStamps = -1;
        Corvane::CpuInfo::getInstance().initialise (previousCpu.first, previousCpu.second);
    }

    Corvane::DynamicTrack& slot() { return *static_cast<Corvane::DynamicTrack*> (performance->getTracks().getChild (0)); }
    Corvane::InstrumentTrack& instrument() { return dynamic_cast<Corvane::InstrumentTrack&> (*slot().getTypedObject()); }

    // Follows the chain from the track's sounding data through its voice allocator to the patch in
    // slot 0, and answers false if a checked stage is absent or inactive. It reads engine-side
    // state, so call it through onEngine.
    bool isPlaying()
    {
        auto* sound = instrument().getCurrentInstrumentSoundingData();
        if (sound == nullptr || sound->getVoiceAllocator() == nullptr || ! sound->getVoiceAllocator()->isActive())
            return false;
        auto* patch = sound->getSoundingProgram()->getPatches().getSlot (0)->getPatch();
        return patch != nullptr && patch->isActiveOrDeactivating();
    }

    /** Reads engine-side state on the engine. */
    template <typename Function>
    bool onEngine (Function&& read)
    {
        Corvane::RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
        bool result = false;
        // The lambda writes to a local by reference, which works because the call is synchronous:
        // result is set before it is returned.
        context->getSynchronousCallQueue().callOnEngine ([&] { result = read(); });
        return result;
    }

    // Filled in when the fixture object is constructed, which is before SetUp overwrites the CPU
    // values.
    const std::pair<double, std::int32_t> previousCpu { Corvane::CpuInfo::getInstance().getClockMegahertz(),
                                                        Corvane::CpuInfo::getInstance().getProcessorType() };
    CorvaneTest::TemporaryFolder folder;
    std::unique_ptr<Corvane::NullAudioDriver> driver;
    Corvane::Performance* performance = nullptr;
    std::int32_t model = 0;
};
} // namespace

TEST_F (VoiceCountWireTest, AClientsNoteShowsTheTracksVoicesAndItsNoteOffBringsTheCountToZeroAfterTheRelease)
{
    auto voiceCount = client->getObject ("|Meters|Voice Count");
    ASSERT_NE (voiceCount.get(), nullptr);
    // A zero at the start makes the later counts meaningful: the voices seen then come from this
    // test's note.
    EXPECT_EQ (voiceCount->getValue().toInt(), 0);
    auto* keyboard = client->getEventManager();
    ASSERT_NE (keyboard, nullptr);

    // Channel 1 of the event service is MIDI channel 0, the global channel.
    keyboard->noteOn (1, 60, 100);
    // One note at 3 voices per note should bring the meter to exactly 3. It is polled, since the
    // note has to reach the engine and the meter's value has to travel back.
    EXPECT_TRUE (eventually ([&] { return voiceCount->getValue().toInt() == voicesPerNote; }));

    keyboard->noteOff (1, 60, 0);
    // The count is not expected to drop at the note-off itself, as released voices still count
    // while they fade, so this waits for the zero.
    EXPECT_TRUE (eventually ([&] { return voiceCount->getValue().toInt() == 0; })) << "the voices went once released";
}
} // namespace CorvaneClientTest
