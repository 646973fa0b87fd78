/*
 * Follows sounds on a track from installation to release, using the shared ledger, mixer slots and
 * tick counter without an engine. Installing a sound asks for mixer cost and a slot; it then
 * becomes active, waits for a slot, or is refused and switches the track off. Each simulated tick
 * advances the counter, updates the sounds and writes their gains into the slot table, where the
 * tests read them. Further tests cover which held sound is faded to make room, how mute and solo
 * shape the output, and how All Sound Off reaches current and held sounds.
 */
#include "SoundingFixture.h"

#include "MIDI/MidiMessage.h"
#include "Mixer/SoundingTrackData.h"
#include "Mixer/AudioTrack.h"
#include "Mixer/AuxTrack.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Corvane;

namespace
{
constexpr std::int32_t mixerLimit = CorvaneTest::SoundingShares::mixerLimit;

// A sound that a held key keeps from being releasable.
struct KeyedSound : SoundingTrackData
{
    using SoundingTrackData::SoundingTrackData;
    // Tests set the flag by hand in place of real notes. It starts as false, so a new sound is
    // releasable until a test holds its key.
    bool isReleasable() const override { return ! keyHeld; }
    bool keyHeld = false;
};

// The shares are a base class, so they are built before the track and destroyed after it; the
// sounds use them through the services. The default of one track per performance gives two mixer
// slots.
class SoundingTrackDataTest : public ::testing::Test, protected CorvaneTest::SoundingShares
{
protected:
    // At this volume the main route gain is 1.0 in the checks below, so any lower value comes from
    // mute or solo.
    SoundingTrackDataTest() { track.getOutput().getVolume().setValue (Value::makeInt (0), 2); }
    // Takes the remaining sounds off the track into a local list, which ends while the track and
    // the shares still exist.
    ~SoundingTrackDataTest() override
    {
        Track::SoundingDataList released;
        track.releaseSoundingData (released);
    }

    std::unique_ptr<SoundingTrackData> makeSound (bool startActive = true) { return std::make_unique<KeyedSound> (track, nullptr, services, 0, startActive); }
    // Hands a new sound to the track and returns it as the track's current one, since the track
    // owns it from then on.
    SoundingTrackData& install()
    {
        auto sound = makeSound();
        track.installSoundingData (sound, false);
        return *track.getCurrentSoundingData();
    }
    // The order matters: sounds read the counter to advance their fades, and the slots are written
    // last so that the table shows the gain of this tick.
    void tickOnce()
    {
        ++ticks;
        track.tickSoundingData();
        track.writeMixerSlots (nullptr, false);
    }

    AudioTrack track { nullptr, nullptr };
};
} // namespace

TEST_F (SoundingTrackDataTest, AnInstalledSoundHoldsItsCostAndSlotAndWritesIt)
{
    auto& sound = install();
    EXPECT_EQ (sound.getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (sound.getMixerSlot(), 0);
    EXPECT_EQ (ledger.getFixedMixerCommitted(), Track::fixedMixerCost);
    EXPECT_TRUE (routingChanged.load());

    tickOnce();
    EXPECT_FLOAT_EQ (table.requests[0].finalGain, 1.0f);
    EXPECT_FLOAT_EQ (table.requests[0].mainRoute.gains[0], 1.0f);

    // Half the transition gain writes a quarter: the fade is squared.
    sound.startFade (2);
    // One tick of a two-tick fade leaves half the gain, and 0.5 * 0.5 = 0.25 is written.
    tickOnce();
    ASSERT_EQ (sound.getGain(), HvtStateMachine::kHvtUnityGain / 2);
    EXPECT_FLOAT_EQ (table.requests[0].finalGain, 0.25f);
}

TEST_F (SoundingTrackDataTest, SwitchingOffFadesOverEighteenTicks)
{
    auto& sound = install();
    track.fadeOutAllSoundingData();
    for (int i = 0; i < 17; ++i)
        tickOnce();
    // The 17th tick must still leave some gain; the 18th has to reach exactly 0, in the sound and
    // in its slot.
    EXPECT_GT (table.requests[0].finalGain, 0.0f);
    tickOnce();
    EXPECT_EQ (sound.getGain(), 0);
    EXPECT_EQ (table.requests[0].finalGain, 0.0f);
}

TEST_F (SoundingTrackDataTest, WithoutAFreeMixerSlotTheSoundWaitsAndRetries)
{
    // Both slots are taken by hand, so the sound is admitted but finds none free.
    slots.take();
    slots.take();
    auto& sound = install();
    EXPECT_EQ (sound.getActivationState(), DelayedActivationBase::pendingActivation);
    EXPECT_TRUE (sound.isCounted());
    for (int i = 0; i < 4; ++i)
    {
        tickOnce();
        EXPECT_EQ (sound.getMixerSlot(), -1);
    }
    // Freeing slot 1 is enough: the next tick retries without a new installation, and the sound
    // stops being counted and uses up its reservation.
    slots.giveBack (1);
    tickOnce();
    EXPECT_EQ (sound.getActivationState(), DelayedActivationBase::active);
    EXPECT_EQ (sound.getMixerSlot(), 1);
    EXPECT_FALSE (sound.isCounted());
    EXPECT_EQ (slots.slotsReserved, 0);
}

TEST_F (SoundingTrackDataTest, APendingSoundThatEndsGivesItsAdmissionBack)
{
    slots.take();
    slots.take();
    auto& sound = install();
    track.fadeOutAllSoundingData();
    // One tick is enough here, whereas an active sound fades over 18. The slot reservation and the
    // mixer cost must both be returned, or later sounds would find less room.
    tickOnce();
    EXPECT_EQ (sound.getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (slots.slotsReserved, 0);
    EXPECT_EQ (ledger.getFixedMixerReserved() + ledger.getFixedMixerCommitted(), 0);
}

TEST_F (SoundingTrackDataTest, ARefusedMixerCostSwitchesTheTrackOff)
{
    bool exceeded = false;
    // Uses up the whole mixer limit, first reserved and then committed, so that even one more
    // track's cost is refused.
    ledger.reserveFixedMixerCost (mixerLimit, true, exceeded);
    ledger.commitFixedMixerCost (mixerLimit);
    auto& sound = install();
    EXPECT_EQ (track.getEnable().getStoredInt(), 0);
    EXPECT_EQ (sound.getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (slots.slotsReserved, 0);
}

TEST_F (SoundingTrackDataTest, AFourthHeldSoundFadesTheOldestReleasableOne)
{
    // The fixture's two slots would leave later sounds waiting; this test has up to five sounds at
    // once.
    slots.numSlots = 8;
    std::vector<KeyedSound*> sounds;
    const auto holdOneMore = [&]
    {
        // The cast holds because the fixture's install creates a KeyedSound. The key is marked as
        // held before the sound moves to the held list, so the newcomer is not releasable when the
        // track picks one to fade.
        sounds.push_back (static_cast<KeyedSound*> (&install()));
        sounds.back()->keyHeld = true;
        track.holdCurrentSoundingData();
    };
    for (int i = 0; i < 3; ++i)
        holdOneMore();
    for (auto* sound : sounds)
        EXPECT_FALSE (sound->isFadeForced()) << "three held sounds keep ringing";

    // The keys of the second sound were let go: it goes before the older, still held one.
    sounds[1]->keyHeld = false;
    holdOneMore();
    EXPECT_TRUE (sounds[1]->isFadeForced());
    EXPECT_FALSE (sounds[0]->isFadeForced());
    EXPECT_FALSE (sounds[2]->isFadeForced());
    EXPECT_FALSE (sounds[3]->isFadeForced());

    // Once the faded sound is gone, a fifth sound takes the oldest of the held ones.
    for (int i = 0; i < 20; ++i)
        tickOnce();
    // Twenty ticks outlast the 18-tick fade. Reaping moves the finished sound into this list,
    // which keeps the pointer in sounds[1] valid for the comparison.
    Track::SoundingDataList reaped;
    track.reapHeldSoundingData (reaped);
    ASSERT_EQ (reaped.size(), 1u);
    EXPECT_EQ (reaped[0].get(), sounds[1]);
    // Sounds 0, 2 and 3 are left, so this is a fourth held sound again. All their keys are down,
    // so none is releasable and age alone decides.
    holdOneMore();
    EXPECT_TRUE (sounds[0]->isFadeForced());
    EXPECT_FALSE (sounds[4]->isFadeForced());
}

TEST_F (SoundingTrackDataTest, SoloMutesTheTracksWithASoloSwitchThatIsOff)
{
    install();
    AuxTrack aux (nullptr, nullptr);
    aux.getOutput().getVolume().setValue (Value::makeInt (0), 2);
    auto auxSound = std::make_unique<SoundingTrackData> (aux, nullptr, services, 0, true);
    aux.installSoundingData (auxSound, false);
    ASSERT_EQ (aux.getCurrentSoundingData()->getMixerSlot(), 1);

    // The last two columns are the expected main route gains of the audio track in slot 0 and the
    // aux track in slot 1.
    const struct
    {
        bool soloActive, ownSolo, mute;
        float audioGain, auxGain;
    } cases[] = {
        { false, false, false, 1.0f, 1.0f },
        { false, false, true, 0.0f, 0.0f },
        { true, false, false, 0.0f, 1.0f }, // another track is soloed: the aux track has no "Solo"
        { true, true, true, 1.0f, 0.0f },   // soloed, "Mute" does not count
    };
    for (const auto& c : cases)
    {
        track.getSolo().setValue (Value::makeInt (c.ownSolo ? 1 : 0), 2);
        track.getMute().setValue (Value::makeInt (c.mute ? 1 : 0), 2);
        aux.getMute().setValue (Value::makeInt (c.mute ? 1 : 0), 2);
        // The slots are written without a tick, so no fade takes part and only the switches change
        // the gains. Whether any track is soloed is passed in by the caller.
        track.writeMixerSlots (nullptr, c.soloActive);
        aux.writeMixerSlots (nullptr, c.soloActive);
        EXPECT_FLOAT_EQ (table.requests[0].mainRoute.gains[0], c.audioGain) << c.soloActive << c.ownSolo << c.mute;
        EXPECT_FLOAT_EQ (table.requests[1].mainRoute.gains[0], c.auxGain) << c.soloActive << c.ownSolo << c.mute;
    }
    // The fixture's destructor releases only its own track, so the local aux track has to give up
    // its sound here.
    Track::SoundingDataList released;
    aux.releaseSoundingData (released);
}

namespace
{
// A sound that counts how often it was told to stop its voices.
struct SilencedSound : KeyedSound
{
    using KeyedSound::KeyedSound;
    // Replaces the inherited reaction, so the count shows just whether the call arrived.
    void allSoundOff() override { ++silenced; }
    int silenced = 0;
};
} // namespace

TEST_F (SoundingTrackDataTest, AllSoundOffStopsTheCurrentSoundAndEveryHeldOneAndStillReachesTheChannelValues)
{
    auto make = [this] (SilencedSound*& made) {
        auto sound = std::make_unique<SilencedSound> (track, nullptr, services, 0, true);
        // The raw pointer is kept before ownership moves on. The sound then goes into a pointer to
        // the base type, because the track takes that pointer by reference and a pointer to the
        // derived type would not bind.
        made = sound.get();
        std::unique_ptr<SoundingTrackData> installed = std::move (sound);
        track.installSoundingData (installed, false);
    };
    SilencedSound* held = nullptr;
    SilencedSound* current = nullptr;
    make (held);
    track.holdCurrentSoundingData();
    make (current);
    ASSERT_EQ (track.getHeldSoundingData().size(), 1u);

    // A control change on the fourth MIDI channel: controller 120 is All Sound Off, with value 0.
    const std::uint8_t allSoundOff[] = { 0xB3, 120, 0 };
    track.processMidiMessage (0, MidiMessage (allSoundOff, 3));
    EXPECT_EQ (current->silenced, 1);
    EXPECT_EQ (held->silenced, 1);
    EXPECT_EQ (track.getChannelValues().controllers[120].received, 1);

    // Controller 119 lies just below All Sound Off, so the count has to stay at 1.
    const std::uint8_t otherController[] = { 0xB3, 119, 0 };
    track.processMidiMessage (0, MidiMessage (otherController, 3));
    EXPECT_EQ (current->silenced, 1);
}
