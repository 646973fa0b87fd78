// A client's keyboard plays the instrument's current performance: its notes enter through the
// event service, wait for the engine's period and reach the sounding instrument track's MIDI entry.
#include "ClientTestFixture.h"

#include "API/Client/RemoteEventManager.h"
#include "Engine/NullAudioDriver.h"
#include "File/FileSystem.h"
#include "LoopbackMidiDeviceType.h"
#include "MIDI/MidiDeviceManager.h"
#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiOutputDevice.h"
#include "System/SystemPreferences.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Mixer/Track.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Performance/PerformanceSelect.h"
#include "TemporaryFolder.h"
#include "TestVoiceModel.h"
#include "Thread/CpuInfo.h"

#include <algorithm>
#include <thread>
#include <utility>
#include <type_traits>
#include <vector>

namespace CorvaneClientTest
{
namespace
{
using Notes = std::vector<std::uint8_t>;

class PerformanceMidiWireTest : public ClientTestFixture
{
protected:
    void SetUp() override
    {
        ClientTestFixture::SetUp();
        // The period's MIDI budget comes from the processor, as the instrument program measures it.
        Corvane::CpuInfo::getInstance().initialise (3000.0, 2);
        Corvane::FileSystem::getInstance()->initialise (folder.path().string(), true);
        Corvane::Engine::StartOptions options;
        options.server = &server();
        options.usesPreferencesFile = false;
        ASSERT_TRUE (context->startEngine (options));
        driver = std::make_unique<Corvane::NullAudioDriver> (*context->getAudioThreadManager());
        performance = &context->getDefaultPerformance();
        prepareProgram();
        driver->startDriver();
        // Selected once the periods run, so that the transitions' engine work waits for a period.
        ASSERT_TRUE (eventually ([this] { return context->getEngine()->hasBegunProcessing(); }));
        context->getPerformanceSelect().selectPerformance (0);
        ASSERT_TRUE (eventually ([this] { return onEngine ([this] { return track (0) != nullptr && slot (0).isActiveOrDeactivating(); }); }))
            << "the default performance's instrument track sounds";
    }

    void TearDown() override
    {
        driver.reset();
        if (context != nullptr)
            context->stopEngine();
        ClientTestFixture::TearDown();
        Corvane::CpuInfo::getInstance().initialise (previousCpu.first, previousCpu.second);
    }

    /** Runs before the periods start and the performance is selected. */
    virtual void prepareProgram() {}

    Corvane::DynamicTrack& slot (std::int32_t index) { return *static_cast<Corvane::DynamicTrack*> (performance->getTracks().getChild (index)); }
    Corvane::Track* track (std::int32_t index) { return slot (index).getTypedObject(); }

    /** Reads engine-side state on the engine. */
    template <typename Function>
    std::invoke_result_t<Function> onEngine (Function&& read)
    {
        Corvane::RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
        std::invoke_result_t<Function> result {};
        context->getSynchronousCallQueue().callOnEngine ([&] { result = read(); });
        return result;
    }

    /** The keys track `index` holds, as its own channel values saw them. */
    Notes heard (std::int32_t index)
    {
        return onEngine ([&] { return track (index)->getChannelValues().heldNotes; });
    }

    const std::pair<double, std::int32_t> previousCpu { Corvane::CpuInfo::getInstance().getClockMegahertz(),
                                                        Corvane::CpuInfo::getInstance().getProcessorType() };
    CorvaneTest::TemporaryFolder folder;
    std::unique_ptr<Corvane::NullAudioDriver> driver;
    Corvane::Performance* performance = nullptr;
};

/** The instrument's own keys (through a loopback device on the engine's internal input) play the
    instrument track, whose program sounds the test voices; a released voice sounds on until it
    is stopped, so that only a stop ends it. */
class SoundingKeysWireTest : public PerformanceMidiWireTest
{
protected:
    void prepareProgram() override
    {
        const auto model = CorvaneTest::TestVoiceModel::registerOnce();
        CorvaneTest::TestVoiceModel::get().releaseStamps = -1;
        Corvane::RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
        auto& patches = instrument().getProgramContainer().getProgram().getPatches();
        if (patches.getNumChildren() == 0)
            patches.createChildren (0, 1, 2);
        patches.getSlot (0)->getTypeParameter().setValue (Corvane::Value::makeInt (model), 2);
    }

    void SetUp() override
    {
        PerformanceMidiWireTest::SetUp();
        if (HasFatalFailure())
            return;
        auto type = std::make_unique<CorvaneTest::LoopbackMidiDeviceType> (std::vector<std::string> { "Keys" });
        auto* loopback = type.get();
        context->getMidiDeviceManager().addDeviceType (std::move (type), true);
        keysIn = loopback->openInputDevice (context->getSharedTimerThreadManager(), "Keys");
        keysOut = loopback->openOutputDevice ("Keys");
        ASSERT_NE (keysIn, nullptr);
        ASSERT_NE (keysOut, nullptr);
        engine().getMidiInput()->getInternalMidi().addInputDevice (keysIn.get());
        engine().getSystemCost()->setReactiveStealingEnabled (false);
    }

    void TearDown() override
    {
        if (keysIn != nullptr)
            engine().getMidiInput()->getInternalMidi().removeInputDevice (keysIn.get());
        // The devices go before the root, whose device manager owns their type.
        keysIn.reset();
        keysOut.reset();
        PerformanceMidiWireTest::TearDown();
    }

    Corvane::Engine& engine() { return *static_cast<Corvane::Engine*> (context->getEngine()); }
    Corvane::InstrumentTrack& instrument() { return dynamic_cast<Corvane::InstrumentTrack&> (*track (0)); }

    void play (std::uint8_t status, std::uint8_t key, std::uint8_t velocity)
    {
        const std::uint8_t bytes[] = { status, key, velocity };
        keysOut->sendMessage (Corvane::MidiMessage (bytes, 3));
    }

    void set (Corvane::Object& parameter, std::int32_t value)
    {
        Corvane::RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
        parameter.setValue (Corvane::Value::makeInt (value), Corvane::ChangeType::direct);
    }

    /** The voices of the instrument track's sound, released ones included. */
    std::int32_t voices()
    {
        return onEngine ([this] {
            auto* sound = instrument().getCurrentInstrumentSoundingData();
            return sound != nullptr ? sound->getVoiceCount (true) : 0;
        });
    }

    bool isHeld() { return onEngine ([this] { return performance->getMidiInput().isTrackHeld (track (0)); }); }

    std::unique_ptr<Corvane::MidiInputDevice> keysIn;
    std::unique_ptr<Corvane::MidiOutputDevice> keysOut;
};
} // namespace

TEST_F (PerformanceMidiWireTest, AClientsNoteReachesTheSoundingInstrumentTrackAndItsNoteOffEndsIt)
{
    auto* keyboard = client->getEventManager();
    ASSERT_NE (keyboard, nullptr);

    // Channel 1 of the event service is MIDI channel 0, the global channel.
    keyboard->noteOn (1, 60, 100);
    EXPECT_TRUE (eventually ([&] { return heard (0) == Notes { 60 }; })) << "the note passed the engine's queue and the performance";
    EXPECT_TRUE (onEngine ([&] { return performance->getMidiInput().isTrackHeld (track (0)); }));

    keyboard->noteOff (1, 60, 0);
    EXPECT_TRUE (eventually ([&] { return heard (0).empty(); }));
    EXPECT_FALSE (onEngine ([&] { return performance->getMidiInput().isTrackHeld (track (0)); })) << "the note-off found its held note";
}

TEST_F (PerformanceMidiWireTest, AClientsNoteOnAnotherChannelReachesOnlyATrackListeningOnIt)
{
    {
        Corvane::RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
        track (0)->getUseGlobalMidiChannel().setValue (Corvane::Value::makeInt (0), Corvane::ChangeType::direct);
        track (0)->getMidiInputChannel().setValue (Corvane::Value::makeInt (4), Corvane::ChangeType::direct);
        // An outside sender's notes are not moved by the performance's key offset.
        performance->getTranspose().setValue (Corvane::Value::makeInt (2), Corvane::ChangeType::direct);
    }
    auto* keyboard = client->getEventManager();
    keyboard->noteOn (1, 62, 100);
    keyboard->noteOn (5, 64, 100);
    EXPECT_TRUE (eventually ([&] { return heard (0) == Notes { 64 }; }));
    // Both notes have passed once the second did: the queue keeps their order.
    EXPECT_EQ (heard (0), Notes { 64 }) << "the track no longer listens on the global channel";

    keyboard->noteOff (5, 64, 0);
    keyboard->noteOff (1, 62, 0);
    EXPECT_TRUE (eventually ([&] { return heard (0).empty(); }));
}

TEST_F (SoundingKeysWireTest, LocalControlOffOrPanicStopsTheSoundingNotesAndTheKeysNoteOffsFindNothingLeft)
{
    auto& preferences = *engine().getSystemPreferences();
    struct Case
    {
        const char* name;
        Corvane::Object& stop;
        std::int32_t value;
    };
    const Case cases[] = { { "Local Control off", preferences.localControl, 0 },
                           { "Panic", preferences.getDebugSettings().panic, 1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        play (0x90, 60, 100);
        play (0x90, 64, 100);
        // Voices start within the engine's spare time, which an overloaded machine takes away.
        ASSERT_TRUE (eventually ([&] { return heard (0) == Notes { 60, 64 } && voices() == 2; })) << "the instrument's own keys play";

        set (c.stop, c.value);
        // The change waited for the engine: the track's keys went with the performance's held notes.
        EXPECT_EQ (heard (0), Notes {});
        EXPECT_FALSE (isHeld());
        EXPECT_TRUE (eventually ([&] { return voices() == 0; })) << "stopped, not just released";

        // A key pressed now plays nothing (Local Control off) or plays anew (after Panic); the
        // keys' own note-offs then find no note of before.
        play (0x90, 62, 100);
        play (0x80, 60, 0);
        play (0x80, 64, 0);
        if (c.value != 0)
        {
            EXPECT_TRUE (eventually ([&] { return heard (0) == Notes { 62 }; }));
        }
        play (0x80, 62, 0);
        // A client's note queues behind the keys' messages: once it is heard, they have passed.
        client->getEventManager()->noteOn (1, 67, 100);
        EXPECT_TRUE (eventually ([&] { return heard (0) == Notes { 67 }; }));
        client->getEventManager()->noteOff (1, 67, 0);
        EXPECT_TRUE (eventually ([&] { return heard (0).empty() && ! isHeld(); }));
        // Released voices sound on: the client's note, and the key played after Panic.
        const auto released = c.value == 0 ? 1 : 2;
        EXPECT_TRUE (eventually ([&] { return voices() == released; }));
        std::this_thread::sleep_for (100ms);
        EXPECT_EQ (voices(), released) << "only the notes played after the stop sound";

        // With Local Control on, the keys play again.
        set (preferences.localControl, 1);
        play (0x90, 65, 100);
        EXPECT_TRUE (eventually ([&] { return heard (0) == Notes { 65 }; }));
        play (0x80, 65, 0);
        EXPECT_TRUE (eventually ([&] { return heard (0).empty() && ! isHeld(); }));

        // Panic leaves nothing sounding for the next case.
        set (preferences.getDebugSettings().panic, 1);
        ASSERT_TRUE (eventually ([&] { return voices() == 0; }));
    }
}

} // namespace CorvaneClientTest
