// A running instrument's sounding performance while clients play MIDI at it: what its tracks
// write into their mixer slots and which keys they get. A performance with an instrument track
// and an audio track, on the timer-driven null driver; controllers and System Exclusive come as
// clients' MIDI events, keys from a port of the instrument's own input.
#include "ServerTestFixture.h"

#include "API/Message/EventMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "LoopbackMidiDeviceType.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"
#include "WaitFor.h"

#include "Engine/Engine.h"
#include "Engine/EngineMidiInput.h"
#include "Engine/NullAudioDriver.h"
#include "File/FileSystem.h"
#include "MIDI/MidiDeviceManager.h"
#include "MIDI/MidiInputDevice.h"
#include "MIDI/MidiOutputDevice.h"
#include "Mixer/AudioTrackBase.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/MixerChannelRequest.h"
#include "Mixer/MixerMidiControl.h"
#include "Mixer/SoundingAudioTrackData.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Modulation/Modulation.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "System/SystemPreferences.h"
#include "Thread/CpuInfo.h"

#include <cmath>
#include <functional>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Lock = Corvane::RecursiveSharedMutex::ScopedWriteLock;

// "CC 2 (+)": the breath controller read unipolar, 0 until one is received.
constexpr std::int32_t breathSource = 6;

// Keeps a server, an engine and a null driver running together. Tests act as a client over the
// wire or change objects under the tree lock, and read the outcome on the engine thread. Since the
// engine works on its own, most checks poll until a value arrives.
class SoundingPerformanceOverTheWire : public ServerTestFixture
{
protected:
    // Members are initialised before this body runs, so previousCpu has already saved the old
    // values and the folder already exists when they are used here.
    SoundingPerformanceOverTheWire()
    {
        Corvane::CpuInfo::getInstance().initialise (3000.0, 2);
        Corvane::FileSystem::getInstance()->initialise (folder.path().string(), true);
    }

    // Puts the process-wide CPU values back for the tests that follow. The destructor's body runs
    // before the members are destroyed, so previousCpu is still readable.
    ~SoundingPerformanceOverTheWire() override { Corvane::CpuInfo::getInstance().initialise (previousCpu.first, previousCpu.second); }

    void SetUp() override
    {
        // The server must exist before the engine, whose start options take its address.
        ServerTestFixture::SetUp();
        ASSERT_NE (port(), 0);

        Corvane::Engine::StartOptions options;
        options.usesPreferencesFile = false;
        options.server = &server();
        ASSERT_TRUE (context->startEngine (options, false));
        driver = std::make_unique<Corvane::NullAudioDriver> (*context->getAudioThreadManager());
        driver->startDriver();
        performance = &context->getDefaultPerformance();

        {
            // The block ends the lock before the wait below. Held throughout, it could block the
            // very threads whose progress is being waited for.
            Lock lock (context->getObjectTreeLock());
            auto& tracks = performance->getTracks();
            tracks.createChildren (0, 2, Corvane::ChangeType::direct);
            // A DynamicTrack slot gets its concrete track object by having its type set, so the
            // object is fetched after setValue(). The static_casts below rely on the type passed
            // in matching the class.
            const auto makeTrack = [&] (std::int32_t index, std::int32_t type)
            {
                auto& slot = static_cast<Corvane::DynamicTrack&> (*tracks.getChild (index));
                slot.getTypeParameter().setValue (Corvane::Value::makeInt (type), Corvane::ChangeType::direct);
                return slot.getTypedObject();
            };
            instrument = static_cast<Corvane::InstrumentTrack*> (makeTrack (0, Corvane::DynamicTrack::instrument));
            audio = static_cast<Corvane::AudioTrackBase*> (makeTrack (1, Corvane::DynamicTrack::audio));
            // Selected once both tracks have their type, so the performance that starts to sound
            // already contains them.
            context->getPerformanceSelect().selectPerformance (0);
        }
        // Tests may start when this holds: slotRequest() dereferences the sounding data and uses
        // its mixer slot as an index without checking either.
        ASSERT_TRUE (CorvaneTest::waitFor ([this] {
            Lock lock (context->getObjectTreeLock());
            return performance->getMachine().getState() == Corvane::HvtStateMachine::active && isSounding (*instrument) && isSounding (*audio);
        })) << "the performance and both tracks sound";
    }

    void TearDown() override
    {
        // `keys` is opened by the transpose test alone. The engine's input was given a raw pointer
        // to it, so it must be taken out before the device is destroyed. The engine may be null if
        // SetUp() stopped early.
        if (keys != nullptr && context->getEngine() != nullptr)
            static_cast<Corvane::Engine*> (context->getEngine())->getMidiInput()->getInternalMidi().removeInputDevice (keys.get());
        keys.reset();
        keyboard.reset();
        // The driver goes before the engine is stopped, since it was built on the context's audio
        // threads and drives the engine's periods.
        driver.reset();
        context->stopEngine();
        ServerTestFixture::TearDown();
    }

    static bool isSounding (const Corvane::Track& track)
    {
        const auto* sound = track.getCurrentSoundingData();
        // A track can have sounding data without having a mixer slot yet, which shows as a
        // negative number. Both are required here.
        return sound != nullptr && sound->isActiveOrDeactivating() && sound->getMixerSlot() >= 0;
    }

    /** Reads on the engine thread, between two periods. */
    template <typename Result>
    Result onEngine (const std::function<Result()>& read)
    {
        Result result {};
        // The callback writes to a local by reference, so this depends on callOnEngine() returning
        // after the callback has run. An asynchronous call would write into a dead stack frame.
        context->getSynchronousCallQueue().callOnEngine ([&] { result = read(); });
        return result;
    }

    /** The gain the track's output last gave the mixer. */
    float outputGain (Corvane::Track& track)
    {
        return onEngine<float> ([&] { return track.getOutput().getLastOutputGain(); });
    }

    /** The track's mixer slot as the engine last wrote it. */
    Corvane::MixerChannelRequest slotRequest (Corvane::Track& track)
    {
        // Returns a copy, so a test can keep one as a "before" state and compare it after the
        // engine has rewritten the slot.
        return onEngine<Corvane::MixerChannelRequest> ([&] {
            const auto* sound = track.getCurrentSoundingData();
            return sound->getServices().mixerTable->requests[sound->getMixerSlot()];
        });
    }

    /** Waits until the engine's value comes within 1e-4 of `expected`. */
    bool settlesAt (const std::function<float()>& read, float expected)
    {
        // Each poll calls `read` again, and `read` makes its own trip to the engine thread, so
        // successive polls can see different periods.
        return CorvaneTest::waitFor ([&] { return std::abs (read() - expected) < 1.0e-4f; });
    }

    /** A client's MIDI event on channel 1, as the editor sends it. */
    void sendEvent (std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        RawMidiMessageRequest request;
        // Built from a list of characters and not from a C string, because a data byte may be 0,
        // as when a controller returns to rest, and would end a C string early.
        request.set_midi_message (std::string { static_cast<char> (status), static_cast<char> (data1), static_cast<char> (data2) });
        RawMidiMessageResponse response;
        EventService_Stub (channel(), false).RawMidiMessage (request, &response, callDeadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
    }

    /** Sets an object's value over the wire, as a client does. */
    void setOverTheWire (Corvane::ServerObject& object, std::int32_t value)
    {
        SetValueRequest request;
        {
            // The lock covers just the reading of the path. It is released before the call,
            // because the server handles the request on another thread and may need the tree lock
            // to set the value.
            Lock lock (context->getObjectTreeLock());
            request.mutable_object_path()->set_path (object.getFullPath());
        }
        Corvane::Value::makeInt (value).toMessage (*request.mutable_value());
        SetValueResponse response;
        ObjectService_Stub (channel(), false).SetValue (request, &response, callDeadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK) << request.object_path().path();
    }

    /** Routes the breath controller to `parameter` at `intensity`. */
    void routeBreathTo (Corvane::ParameterBase& parameter, std::int32_t intensity)
    {
        Lock lock (context->getObjectTreeLock());
        // Appends after the routings the parameter already has, so the new one is at
        // getNumChildren() - 1, counted again after the insertion.
        parameter.createChildren (parameter.getNumChildren(), 1, Corvane::ChangeType::direct);
        // A cast to a reference throws if the child is no Modulation, so a wrong object ends the
        // test here and not through a bad pointer later.
        auto& routing = dynamic_cast<Corvane::Modulation&> (*parameter.getRouting (parameter.getNumChildren() - 1));
        routing.getSourceSelector().setValue (Corvane::Value::makeInt (breathSource), Corvane::ChangeType::direct);
        routing.getIntensityParameter().setValue (Corvane::Value::makeInt (intensity), Corvane::ChangeType::direct);
    }

    // The initialiser runs before the constructor's body replaces these values. Moving it into the
    // body after initialise() would save the test's own numbers.
    const std::pair<double, std::int32_t> previousCpu { Corvane::CpuInfo::getInstance().getClockMegahertz(),
                                                        Corvane::CpuInfo::getInstance().getProcessorType() };
    CorvaneTest::TemporaryFolder folder;
    CorvaneTest::TestProduct product;
    std::unique_ptr<Corvane::NullAudioDriver> driver;
    // This pointer and the two track pointers do not own anything. The objects belong to the
    // context's tree and are used while the engine runs.
    Corvane::Performance* performance = nullptr;
    Corvane::InstrumentTrack* instrument = nullptr;
    Corvane::AudioTrackBase* audio = nullptr;
    std::unique_ptr<Corvane::MidiInputDevice> keys;
    std::unique_ptr<Corvane::MidiOutputDevice> keyboard;
};
} // namespace

TEST_F (SoundingPerformanceOverTheWire, VolumeAndExpressionControllersScaleATrackWhoseProgramOrTrackLetsThem)
{
    // A program lets CC#7, #10 and #11 act from the start; an audio track only once switched on.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return outputGain (*instrument) > 0.0f; }));
    // Taken as the reference for the ratios below, so the test does not depend on the default
    // volumes.
    const auto full = outputGain (*instrument); // the track's volume with the program's
    sendEvent (0xB0, 7, 64);
    // A controller value of 64 counts as exactly one half, and its square is 0.25. Plain 64/127
    // would give about 0.254, which is outside the tolerance at full gain.
    EXPECT_TRUE (settlesAt ([&] { return outputGain (*instrument); }, full * 0.25f)) << "f(64)^2";
    sendEvent (0xB0, 11, 64);
    // The two controllers multiply: 0.25 for CC#7 times 0.25 for CC#11 is 0.0625.
    EXPECT_TRUE (settlesAt ([&] { return outputGain (*instrument); }, full * 0.0625f)) << "CC#11 after CC#7";
    EXPECT_FLOAT_EQ (outputGain (*audio), 1.0f) << "the audio track's switches are off";

    auto& audioControl = audio->getMixerMidiControl();
    // Child 0 is the switch for CC#7. No new event is sent, so the gain of 0.25 must come from the
    // value received while the switch was off. It is not 0.0625, because the switch for CC#11 is
    // still off.
    setOverTheWire (*audioControl.getChild (0), 1);
    EXPECT_TRUE (settlesAt ([&] { return outputGain (*audio); }, 0.25f)) << "the audio track's sound received CC#7 too";

    setOverTheWire (*instrument->getProgramContainer().getProgram().getMixerMidiControl().getChild (0), 0);
    EXPECT_TRUE (settlesAt ([&] { return outputGain (*instrument); }, full * 0.25f)) << "CC#7 off: only CC#11 acts";

    // CC#10 fully right moves the centred output's left input over to the right.
    setOverTheWire (*audioControl.getChild (1), 1);
    sendEvent (0xB0, 10, 127);
    // Waits for the gain that falls to 0 and then reads the other once. That one ends at 0.25 and
    // not at 1, because CC#7 still scales this track.
    EXPECT_TRUE (settlesAt ([&] { return slotRequest (*audio).mainRoute.gains[0]; }, 0.0f));
    EXPECT_NEAR (slotRequest (*audio).mainRoute.gains[1], 0.25f, 1.0e-4f);
}

TEST_F (SoundingPerformanceOverTheWire, RoutingsOnATracksVolumePanAndProgramEqFollowTheirController)
{
    // Negative intensity lowers the volume as the controller rises, positive intensity on the pan
    // moves it to the right. All routings are in place before the first breath event, so their
    // resting effect can be checked too.
    routeBreathTo (instrument->getOutput().getVolume(), -10000);
    routeBreathTo (audio->getOutput().getPan(), 10000);
    auto& eq = instrument->getProgramContainer().getProgram().getEffectRack().getEQ();
    routeBreathTo (*dynamic_cast<Corvane::ParameterBase*> (eq.getChildByName ("Trim")), -10000);
    setOverTheWire (*dynamic_cast<Corvane::ServerObject*> (eq.getChildByName ("Enable")), 1);

    // Waits for a flag by mapping it to 1 or 0, so the "before" copy below is taken with the
    // program's EQ already in the slot.
    ASSERT_TRUE (settlesAt ([&] { return slotRequest (*instrument).chain.eq.enabled != 0 ? 1.0f : 0.0f; }, 1.0f))
        << "the program's EQ sounds on its track";
    const auto before = slotRequest (*instrument);
    const auto full = outputGain (*instrument);
    EXPECT_GT (full, 0.0f);
    EXPECT_FLOAT_EQ (slotRequest (*audio).mainRoute.gains[1], 0.0f) << "centred: no breath yet, the routings add nothing";

    sendEvent (0xB0, 2, 127);
    // These three checks ask for a direction or a rough threshold, not an exact value, so they
    // hold whatever the precise response of the routings is.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return outputGain (*instrument) < full * 0.5f; })) << "breath turns the volume down";
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return slotRequest (*audio).mainRoute.gains[1] > 0.5f; }))
        << "and pans the audio track right";
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return slotRequest (*instrument).chain.eq.trim < before.chain.eq.trim; }))
        << "and lowers the program EQ's trim";

    // Back at 0 the routing must add nothing again, so the volume returns to its starting value
    // within the tolerance and does not stay where the breath left it.
    sendEvent (0xB0, 2, 0);
    EXPECT_TRUE (settlesAt ([&] { return outputGain (*instrument); }, full));
}

TEST_F (SoundingPerformanceOverTheWire, SwitchingTheDamperOffWhileATrackSoundsKeepsThePedalOutOfItsSounds)
{
    // Shows the value of controller 64 as the track's sound holds it. The two kinds of sounding
    // data are handled separately, and the static_cast in the second branch is valid because the
    // fixture has no third kind of track.
    const auto damperSeen = [&] (Corvane::Track& track) {
        return onEngine<float> ([&] {
            auto* sound = track.getCurrentSoundingData();
            if (auto* instrumentSound = dynamic_cast<Corvane::SoundingInstrumentTrackData*> (sound))
                return static_cast<float> (instrumentSound->getModulationChannelValues().controllers[64].value);
            return static_cast<float> (static_cast<Corvane::SoundingAudioTrackData*> (sound)->getModulationChannelValues().controllers[64].value);
        });
    };
    setOverTheWire (instrument->getEnableDamper(), 0);
    setOverTheWire (audio->getEnableDamper(), 0);
    sendEvent (0xB0, 64, 127);
    sendEvent (0xB0, 1, 90); // a later message, so that the pedal has arrived when it is seen
    // Absence cannot be waited for directly. Messages are expected in order, so once the sound
    // shows 90 on controller 1, the pedal sent before it has had its turn.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] {
        return onEngine<float> ([&] {
                   return static_cast<float> (static_cast<Corvane::SoundingAudioTrackData*> (audio->getCurrentSoundingData())
                                                  ->getModulationChannelValues()
                                                  .controllers[1]
                                                  .value);
               })
               == 90.0f;
    }));
    // A pedal that got through would show 127, well above the limit of 80.
    EXPECT_LT (damperSeen (*instrument), 80.0f);
    EXPECT_LT (damperSeen (*audio), 80.0f);

    setOverTheWire (audio->getEnableDamper(), 1);
    // Sent again because the earlier press was kept out while the switch was off.
    sendEvent (0xB0, 64, 127);
    EXPECT_TRUE (settlesAt ([&] { return damperSeen (*audio); }, 127.0f)) << "on again: the pedal goes through";
    sendEvent (0xB0, 64, 0);
}
TEST_F (SoundingPerformanceOverTheWire, TheSystemTransposeAndOctaveShiftMoveTheKeysASoundingPerformancePlays)
{
    // The instrument's own keys: a port of "Internal MIDI".
    auto type = std::make_unique<CorvaneTest::LoopbackMidiDeviceType> (std::vector<std::string> { "Keys" });
    // Taken before the move. The manager then owns the type, and the object stays at the same
    // address, so the pointer can still open its ports.
    auto* loopback = type.get();
    context->getMidiDeviceManager().addDeviceType (std::move (type), true);
    keys = loopback->openInputDevice (context->getSharedTimerThreadManager(), "Keys");
    // Opened under the same port name as the input, so whatever `keyboard` sends comes in at
    // `keys`.
    keyboard = loopback->openOutputDevice ("Keys");
    ASSERT_NE (keys, nullptr);
    ASSERT_NE (keyboard, nullptr);
    // Hands over a raw pointer while the fixture keeps ownership, and TearDown() removes it again.
    static_cast<Corvane::Engine*> (context->getEngine())->getMidiInput()->getInternalMidi().addInputDevice (keys.get());

    // Copies the held notes on the engine thread. Comparing the whole list, not just looking for
    // one key, also catches an extra or a stuck note.
    const auto heldKeys = [&] {
        return onEngine<std::vector<int>> ([&] {
            const auto& held = instrument->getChannelValues().heldNotes;
            return std::vector<int> (held.begin(), held.end());
        });
    };
    const auto play = [&] (std::uint8_t status, std::uint8_t key) {
        const std::uint8_t bytes[] = { status, key, static_cast<std::uint8_t> (status == 0x90 ? 100 : 0) };
        keyboard->sendMessage (Corvane::MidiMessage (bytes, 3));
    };

    // First without any shift: key 60 plays note 60. It is released again, so the later check
    // starts with no held note.
    play (0x90, 60);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return heldKeys() == std::vector<int> { 60 }; }));
    play (0x80, 60);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return heldKeys().empty(); }));

    // Universal Real-Time Master Coarse Tuning to +2 semitones sets "Transpose".
    RawMidiMessageRequest request;
    const std::uint8_t coarseTuning[] = { 0xF0, 0x7F, 0x7F, 0x04, 0x04, 0x00, 0x42, 0xF7 };
    // Uses the iterator pair because the message contains a 0 byte, which would cut a C string
    // short.
    request.set_midi_message (std::string (std::begin (coarseTuning), std::end (coarseTuning)));
    RawMidiMessageResponse response;
    EventService_Stub (channel(), false).RawMidiMessage (request, &response, callDeadlineMs);
    ASSERT_EQ (response.result(), RESULT_OK);
    auto& preferences = *static_cast<Corvane::Engine*> (context->getEngine())->getSystemPreferences();
    // The answer to the request does not mean that the setting has changed, so the stored value is
    // polled before a key is played.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] {
        Lock lock (context->getObjectTreeLock());
        return preferences.transpose.getStoredInt() == 2;
    }));
    setOverTheWire (preferences.octaveShift, 1);

    play (0x90, 60);
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return heldKeys() == std::vector<int> { 74 }; })) << "60 + 12 + 2";
    // The key is released as 60 while the sounding note is 74, so the note-off must be moved by
    // the same amount. Unshifted, it would leave 74 held and the wait would fail.
    play (0x80, 60);
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return heldKeys().empty(); })) << "the key's note-off ends the note it started";
}
} // namespace CorvaneServerTest
