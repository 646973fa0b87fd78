// GetModulatedValuesAndSources against a running instrument: a performance with one instrument
// track whose patch (the engine tests' test voice model) has an LFO routed to its "Pan". The
// engine runs on the timer-driven null driver, and notes reach it as clients' MIDI events.
#include "ServerTestFixture.h"

#include "API/Message/EventMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"
#include "TestVoiceModel.h"
#include "WaitFor.h"

#include "Engine/Engine.h"
#include "Engine/NullAudioDriver.h"
#include "File/FileSystem.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Modulation/DynamicModulator.h"
#include "Modulation/Modulation.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Thread/CpuInfo.h"
#include "Voice/PitchMod/VoicePitchMod.h"
#include "Voice/TimbreVoiceAllocator.h"

#include <chrono>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Lock = Corvane::RecursiveSharedMutex::ScopedWriteLock;

// SetUp leaves each test a playing patch, and the tests then read it only as a client would,
// through `read` or a request of their own. The raw pointers `performance`, `track` and `patch`
// point into the engine's object tree and own nothing, so they are for use between SetUp and
// TearDown, under the tree lock.
class ModulatedValuesOverTheWire : public ServerTestFixture
{
protected:
    ModulatedValuesOverTheWire()
    {
        // CpuInfo is one instance for the whole process, so what is set here would outlast the
        // fixture; the destructor puts the former values back.
        Corvane::CpuInfo::getInstance().initialise (3000.0, 2);
        // `folder` is a member and so exists before this body runs. The engine starts later, in
        // SetUp, and finds the file system already pointed at it.
        Corvane::FileSystem::getInstance()->initialise (folder.path().string(), true);
    }

    ~ModulatedValuesOverTheWire() override { Corvane::CpuInfo::getInstance().initialise (previousCpu.first, previousCpu.second); }

    void SetUp() override
    {
        ServerTestFixture::SetUp();
        ASSERT_NE (port(), 0);
        // The returned type number is what the patch slot below is set to, so the model has to be
        // registered before the tree is built.
        const auto model = CorvaneTest::TestVoiceModel::registerOnce();

        Corvane::Engine::StartOptions options;
        options.usesPreferencesFile = false;
        options.server = &server();
        ASSERT_TRUE (context->startEngine (options, false));
        // The driver is handed the audio thread manager of the started engine, which is why it is
        // made after `startEngine` and dropped before `stopEngine`.
        driver = std::make_unique<Corvane::NullAudioDriver> (*context->getAudioThreadManager());
        driver->startDriver();
        performance = &context->getDefaultPerformance();

        {
            // Held over the whole build, so that no thread taking this lock meets a half-built
            // track. The block ends before the wait below, which would otherwise shut such threads
            // out while it polls.
            Lock lock (context->getObjectTreeLock());
            auto& tracks = performance->getTracks();
            tracks.createChildren (0, 1, Corvane::ChangeType::direct);
            auto& slot = static_cast<Corvane::DynamicTrack&> (*tracks.getChild (0));
            // The type comes first, because the slot's typed object is fetched right after it. The
            // static_cast there checks nothing, so the type set here and the class cast to must
            // agree.
            slot.getTypeParameter().setValue (Corvane::Value::makeInt (Corvane::DynamicTrack::instrument), Corvane::ChangeType::direct);
            track = static_cast<Corvane::InstrumentTrack*> (slot.getTypedObject());
            auto& patches = track->getProgramContainer().getProgram().getPatches();
            // A program may come with a patch slot already; one is added only when there is none,
            // so slot 0 exists either way.
            if (patches.getNumChildren() == 0)
                patches.createChildren (0, 1, Corvane::ChangeType::direct);
            patches.getSlot (0)->getTypeParameter().setValue (Corvane::Value::makeInt (model), Corvane::ChangeType::direct);
            patch = patches.getSlot (0)->getPatch();

            // An LFO of the patch, routed at full intensity to its output's "Pan" (stored at the
            // centre, so that it moves both ways); the output joins the patch's children, as a
            // voice model places it.
            patch->addChild (&patch->getOutput());
            auto& list = patch->getModulators();
            list.createChildren (0, 1, Corvane::ChangeType::direct);
            list.getHolder (0)->getTypeParameter().setValue (Corvane::Value::makeInt (Corvane::DynamicModulator::lfoType), Corvane::ChangeType::direct);
            // The list's first id stands for the LFO in slot 0. It is kept because the pan's
            // routing, the source asked for in `read` and the tune LFO of the second test all name
            // their source by it.
            lfoSource = list.getFirstId();
            auto& pan = patch->getOutput().getPan();
            pan.createChildren (0, 1, Corvane::ChangeType::direct);
            // A cast to a reference throws std::bad_cast when the routing is of another class, so
            // a wrong kind of routing stops the set-up here.
            auto& routing = dynamic_cast<Corvane::Modulation&> (*pan.getRouting (0));
            routing.getSourceSelector().setValue (Corvane::Value::makeInt (lfoSource), Corvane::ChangeType::direct);
            routing.getIntensityParameter().setValue (Corvane::Value::makeInt (10000), Corvane::ChangeType::direct);

            context->getPerformanceSelect().selectPerformance (0);
        }
        // Each poll takes the lock afresh and gives it up on return, so other threads get their
        // turn between polls. The null checks stand before the calls through `sound` and its
        // allocator, as either may not exist yet. A timeout is a fatal failure in SetUp, so the
        // test body is then not run.
        ASSERT_TRUE (CorvaneTest::waitFor ([this] {
            Lock lock (context->getObjectTreeLock());
            auto* sound = track->getCurrentInstrumentSoundingData();
            return performance->getMachine().getState() == Corvane::HvtStateMachine::active && sound != nullptr
                   && sound->getVoiceAllocator() != nullptr && sound->getVoiceAllocator()->isActive() && patch->isActiveOrDeactivating();
        })) << "the performance and its patch play";
        // Its path below "Current Performance", as a client addresses the live performance.
        Lock lock (context->getObjectTreeLock());
        panPath = patch->getOutput().getPan().getFullPath();
    }

    void TearDown() override
    {
        // This runs after a failed SetUp as well; resetting a driver that was never made does
        // nothing. The order is the reverse of SetUp's: driver, engine, then the base fixture.
        driver.reset();
        context->stopEngine();
        ServerTestFixture::TearDown();
    }

    /** The pan's value and the LFO's, as the wire answers them. */
    GetModulatedValuesAndSourcesResponse read()
    {
        GetModulatedValuesAndSourcesRequest request;
        // One path and one source are asked for, so a good answer holds one entry in each list,
        // and index 0 is the pan or the LFO.
        request.add_object_path()->set_path (panPath);
        auto& specifier = *request.add_mod_source_specifier();
        specifier.mutable_reference_path()->set_path (panPath);
        specifier.set_mod_source (lfoSource);
        GetModulatedValuesAndSourcesResponse response;
        ObjectService_Stub (channel(), false).GetModulatedValuesAndSources (request, &response, callDeadlineMs);
        return response;
    }

    /** A client's MIDI event, as the editor's keyboard sends it. */
    void sendEvent (std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
    {
        RawMidiMessageRequest request;
        // The braces build the string from exactly three characters, so a zero byte is kept: the
        // note-off 0x80, 60, 0 goes out as three bytes and not two.
        request.set_midi_message (std::string { static_cast<char> (status), static_cast<char> (key), static_cast<char> (velocity) });
        RawMidiMessageResponse response;
        EventService_Stub (channel(), false).RawMidiMessage (request, &response, callDeadlineMs);
        // A failing ASSERT returns from this helper only; the calling test goes on with the
        // failure recorded.
        ASSERT_EQ (response.result(), RESULT_OK);
    }

    // Members are initialised before the constructor's body, so this holds the values from before
    // the body overwrites them.
    const std::pair<double, std::int32_t> previousCpu { Corvane::CpuInfo::getInstance().getClockMegahertz(),
                                                        Corvane::CpuInfo::getInstance().getProcessorType() };
    CorvaneTest::TemporaryFolder folder;
    CorvaneTest::TestProduct product;
    std::unique_ptr<Corvane::NullAudioDriver> driver;
    Corvane::Performance* performance = nullptr;
    Corvane::InstrumentTrack* track = nullptr;
    Corvane::ProgramPatchBase* patch = nullptr;
    std::int32_t lfoSource = 0;
    std::string panPath;
};
} // namespace

TEST_F (ModulatedValuesOverTheWire, AHeldNoteShowsTheLfoMovingTheValueAndNoNoteShowsTheStoredValue)
{
    // The wire answers with a control position, so the stored value is converted by the pan's
    // descriptor before the two are compared.
    float stored = 0.0f;
    {
        Lock lock (context->getObjectTreeLock());
        auto& pan = patch->getOutput().getPan();
        stored = pan.getParameterDescriptor()->getControlPosition (pan.getValue());
    }
    const auto idle = read();
    ASSERT_EQ (idle.result(), RESULT_OK);
    // The sizes are asserted before any element is read; the polling below then relies on index 0
    // being there.
    ASSERT_EQ (idle.object_value_size(), 1);
    ASSERT_EQ (idle.mod_source_value_size(), 1);
    EXPECT_FLOAT_EQ (idle.object_value (0), stored) << "no voice sounds: the stored value";

    // A note-on for key 60 with velocity 100. The call returns before the voice need be sounding,
    // hence the wait that follows.
    sendEvent (0x90, 60, 100);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return read().object_value (0) != stored; })) << "the held note's voice is modulated";
    const auto first = read();
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    const auto second = read();
    EXPECT_NE (first.object_value (0), second.object_value (0)) << "the LFO moves the value between two reads";
    EXPECT_NE (first.mod_source_value (0), second.mod_source_value (0)) << "and the LFO's own value with it";
    EXPECT_NE (second.mod_source_value (0), 0.0f);
    // The note-off for the same key, so that the test does not leave the key held.
    sendEvent (0x80, 60, 0);
}

TEST_F (ModulatedValuesOverTheWire, AHeldNotesTuneShowsThePitchsBuiltInLfo)
{
    // A pitch component in the patch, as a voice model places one; its "Tune" has no routing, so
    // only its built-in tune LFO modulation (on the patch's LFO) can move what a client reads.
    Corvane::VoicePitchMod pitch ("Pitch", patch->getModulationContext(), 127.0f, true);
    std::string tunePath;
    {
        Lock lock (context->getObjectTreeLock());
        patch->addChild (&pitch);
        auto& lfo = *pitch.getTuneLfoModulation();
        lfo.getSourceSelector().setValue (Corvane::Value::makeInt (lfoSource), Corvane::ChangeType::direct);
        auto& intensity = lfo.getIntensityParameter();
        // Small enough that the moved tune stays inside its range.
        intensity.setValue (Corvane::Value::makeInt (intensity.getParameterDescriptor()->getMaxValue().getInt() / 100), Corvane::ChangeType::direct);
        tunePath = pitch.getTune().getFullPath();
    }
    const auto tune = [&] {
        GetModulatedValuesAndSourcesRequest request;
        request.add_object_path()->set_path (tunePath);
        GetModulatedValuesAndSourcesResponse response;
        ObjectService_Stub (channel(), false).GetModulatedValuesAndSources (request, &response, callDeadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        // -1 marks an answer without exactly one value. It also differs from the stored tune and
        // would end the wait below, but the checks of `stored` and `first` against 0 turn it down.
        return response.object_value_size() == 1 ? response.object_value (0) : -1.0f;
    };
    const auto stored = tune();
    EXPECT_GE (stored, 0.0f);

    sendEvent (0x90, 60, 100);
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return tune() != stored; })) << "the held voice's tune moves with the LFO";
    const auto first = tune();
    std::this_thread::sleep_for (std::chrono::milliseconds (100));
    EXPECT_NE (tune(), first) << "and goes on moving";
    // Strictly between the ends: a tune pushed against a limit of its range could stand still
    // there although the LFO runs.
    EXPECT_GT (first, 0.0f);
    EXPECT_LT (first, 1.0f);
    sendEvent (0x80, 60, 0);

    // The test's own checks up to here are all EXPECT, which do not return; an ASSERT that failed
    // would skip this removal and leave the patch with a child that is gone.
    Lock lock (context->getObjectTreeLock());
    patch->removeChildren (patch->indexOfChild (&pitch), 1, false);
}

TEST_F (ModulatedValuesOverTheWire, ARequestAboveTheEntryLimitIsRefused)
{
    GetModulatedValuesAndSourcesRequest request;
    // The `<=` makes one entry more than allowed: with a limit of 3, `i` runs from 0 to 3 and adds
    // 4. The request is then refused as a whole, with no values for the entries within the limit.
    for (int i = 0; i <= Corvane::Server::maxEntriesPerBulkCall; ++i)
        request.add_object_path()->set_id (1);
    GetModulatedValuesAndSourcesResponse response;
    ObjectService_Stub (channel(), false).GetModulatedValuesAndSources (request, &response, callDeadlineMs);
    EXPECT_EQ (response.result(), RESULT_WRONG_PARAMETER);
    EXPECT_EQ (response.object_value_size(), 0);
}
} // namespace CorvaneServerTest
