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
#include "Mixer/Track.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "TemporaryFolder.h"
#include "Thread/CpuInfo.h"

#include <algorithm>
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
        driver->startDriver();
        // Selected once the periods run, so that the transitions' engine work waits for a period.
        ASSERT_TRUE (eventually ([this] { return context->getEngine()->hasBegunProcessing(); }, 10s));
        context->getPerformanceSelect().selectPerformance (0);
        ASSERT_TRUE (eventually ([this] { return onEngine ([this] { return track (0) != nullptr && slot (0).isActiveOrDeactivating(); }); }, 10s))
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

TEST_F (PerformanceMidiWireTest, WithLocalControlOffTheInstrumentsKeysPlayNothingButStillEndTheirNotes)
{
    auto type = std::make_unique<CorvaneTest::LoopbackMidiDeviceType> (std::vector<std::string> { "Keys" });
    auto* loopback = type.get();
    context->getMidiDeviceManager().addDeviceType (std::move (type), true);
    auto keysIn = loopback->openInputDevice (context->getSharedTimerThreadManager(), "Keys");
    auto keysOut = loopback->openOutputDevice ("Keys");
    ASSERT_NE (keysIn, nullptr);
    ASSERT_NE (keysOut, nullptr);
    auto* engine = static_cast<Corvane::Engine*> (context->getEngine());
    auto& internal = engine->getMidiInput()->getInternalMidi();
    internal.addInputDevice (keysIn.get());
    const auto play = [&] (std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
        const std::uint8_t bytes[] = { status, key, velocity };
        keysOut->sendMessage (Corvane::MidiMessage (bytes, 3));
    };

    play (0x90, 60, 100);
    ASSERT_TRUE (eventually ([&] { return heard (0) == Notes { 60 }; })) << "the instrument's own keys play";

    {
        Corvane::RecursiveSharedMutex::ScopedWriteLock lock (context->getObjectTreeLock());
        engine->getSystemPreferences()->localControl.setValue (Corvane::Value::makeInt (0), Corvane::ChangeType::direct);
    }
    play (0x90, 62, 100);
    play (0x80, 60, 0);
    EXPECT_TRUE (eventually ([&] { return heard (0).empty(); })) << "the key that played still ends its note";
    EXPECT_FALSE (onEngine ([&] { return performance->getMidiInput().isTrackHeld (track (0)); })) << "the key pressed with Local Control off played nothing";

    internal.removeInputDevice (keysIn.get());
}
} // namespace CorvaneClientTest
