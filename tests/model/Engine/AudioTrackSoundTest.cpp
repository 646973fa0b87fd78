// An audio track of the current performance on the running engine: its sound holds the fixed
// costs of the track's modulators, and the controller resets of the system settings and the
// performance's note reset reach the sound's channel values, so that a pedal or a volume that MIDI
// left in them neither keeps the sound from being let go nor outlives the reset.
#include "RunningRoot.h"

#include "Mixer/AudioTrack.h"
#include "Mixer/SoundingAudioTrackData.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/ModulatorBase.h"
#include "Performance/ChannelValuesPrototype.h"
#include "System/DebugSettings.h"
#include "System/SystemPreferences.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Corvane;

namespace
{
class AudioTrackSoundTest : public ::testing::Test, protected CorvaneTest::RunningRoot<>
{
protected:
    AudioTrackSoundTest() { start ({ .stealsReactively = true }); }

    /** Track 0 becomes an audio track with one number-generator modulator; the default
        performance is selected and periods render until the modulator holds its cost. */
    void playAudioTrack()
    {
        {
            Lock lock (context->getObjectTreeLock());
            auto& tracks = performance->getTracks();
            if (tracks.getNumChildren() == 0)
                tracks.createChildren (0, 1, 2);
            slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::audio), 2);
            auto& modulators = audio().getModulators();
            modulators.createChildren (0, 1, 2);
            modulators.getHolder (0)->getTypeParameter().setValue (Value::makeInt (DynamicModulator::numberGeneratorType), 2);
        }
        selectDefaultPerformance();
        ASSERT_TRUE (renderUntil ([this] {
            return sound() != nullptr && sound()->getMixerSlot() >= 0 && modulator().getCostTracker().getAmount() > 0;
        }))
            << "the track sounds and its modulator holds its cost";
    }

    AudioTrack& audio() { return static_cast<AudioTrack&> (*slot().getTypedObject()); }
    SoundingAudioTrackData* sound() { return static_cast<SoundingAudioTrackData*> (audio().getCurrentSoundingData()); }
    DynamicCommonModulator& modulator() { return static_cast<DynamicCommonModulator&> (*audio().getModulators().getHolder (0)); }
    SystemPreferences& preferences() { return *static_cast<Engine*> (context->getEngine())->getSystemPreferences(); }

    /** A three-byte message into the audio track between two periods, as the performance hands it on. */
    void sendToAudio (std::uint8_t status, int data1, int data2)
    {
        const std::uint8_t bytes[] = { status, static_cast<std::uint8_t> (data1), static_cast<std::uint8_t> (data2) };
        audio().processMidiMessage (0, MidiMessage (bytes, 3));
    }

    /** Sets `parameter` on another thread while periods render: the change waits for the engine. */
    void setWhileRendering (Object& parameter, std::int32_t value)
    {
        editWhileRendering ([&] { parameter.setValue (Value::makeInt (value), ChangeType::direct); });
    }
};
} // namespace

TEST_F (AudioTrackSoundTest, TheSoundHoldsItsModulatorsFixedCost)
{
    playAudioTrack();
    const auto fixedCost = modulator().getTypedObject()->getFixedCost();
    ASSERT_GT (fixedCost, 0);
    const auto held = sound()->getHeldCost();
    EXPECT_EQ (held[1], fixedCost) << "no program: the modulator is all the synthesis cost it holds";
    EXPECT_EQ (held[2], sound()->getHeldMixerCost() + audio().getEffectRack().getHeldCosts()[2]);
    EXPECT_EQ (performance->sumHeldCosts()[1], fixedCost);
}

TEST_F (AudioTrackSoundTest, ResetsOfTheSystemSettingsAndThePerformanceClearWhatMidiLeftInTheSound)
{
    playAudioTrack();
    const auto& prototype = *ChannelValuesPrototype::getInstance();
    ASSERT_NE (prototype.controllers[7].value, 0);

    struct Reset
    {
        const char* name;
        std::function<void()> run;
    };
    const Reset resets[] = {
        { "Panic", [this] { setWhileRendering (preferences().getDebugSettings().panic, 1); } },
        { "Local Control off",
          [this] {
              setWhileRendering (preferences().localControl, 0);
              setWhileRendering (preferences().localControl, 1);
          } },
    };
    for (const auto& reset : resets)
    {
        SCOPED_TRACE (reset.name);
        sendToAudio (0xB0, 7, 0);
        sendToAudio (0xB0, 64, 127);
        driver->renderPeriods (1);
        auto& live = sound()->getModulationChannelValues();
        auto& latched = sound()->getVoiceChannelValues();
        ASSERT_EQ (live.controllers[7].value, 0);
        ASSERT_EQ (latched.controllers[64].value, 127) << "the mixer's copy took them";
        ASSERT_FALSE (sound()->isReleasable()) << "the damper holds the sound";
        ASSERT_FALSE (audio().allSoundingDataReleasable());

        reset.run();
        for (const auto* values : { &live, &latched, static_cast<ChannelValues*> (&audio().getChannelValues()) })
        {
            EXPECT_EQ (values->controllers[7].value, prototype.controllers[7].value);
            EXPECT_EQ (values->controllers[64].value, prototype.controllers[64].value);
        }
        EXPECT_TRUE (sound()->isReleasable());
        EXPECT_TRUE (audio().allSoundingDataReleasable());
    }

    // A moved transposition starts the performance's per-key state afresh, the sound's included,
    // when the keys follow it.
    setWhileRendering (preferences().convertPosition, 1);
    sendToAudio (0xA0, 60, 90);
    driver->renderPeriods (1);
    ASSERT_EQ (sound()->getModulationChannelValues().polyPressure[60], 90);
    ASSERT_EQ (sound()->getVoiceChannelValues().polyPressure[60], 90);
    setWhileRendering (performance->getTranspose(), 2);
    EXPECT_EQ (sound()->getModulationChannelValues().polyPressure[60], 0);
    EXPECT_EQ (sound()->getVoiceChannelValues().polyPressure[60], 0);
}
