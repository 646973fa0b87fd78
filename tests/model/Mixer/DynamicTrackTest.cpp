/*
 * Takes tracks through naming, type changes with undo, and the life of their sound. TrackTree puts
 * three tracks under a performance that is not live, and SoundingTree adds the mixer services and
 * lets the test play both threads. A tick only raises a request; the sound is created or released
 * when the edit queue is run afterwards. The order of ticks, enable changes and queue runs is
 * therefore what most of the sounding tests vary. The last test uses a full performance tree
 * instead, because it needs sends that point at another track.
 */
#include "LiveTree.h"

#include "SoundingFixture.h"
#include "Mixer/AuxTrack.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/OffTrack.h"
#include "Performance/TrackList.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
struct TrackTree : LiveTree
{
    TrackTree()
    {
        performance.live.store (false);
        performance.addChild (&tracks);
        tracks.createChildren (0, 3, 2);
    }
    // The list is a member here while the performance sits in the base, which is destroyed later.
    // Unless it is taken out first, the performance would be left with a pointer to a dead child.
    ~TrackTree() { performance.removeChildren (performance.indexOfChild (&tracks), 1, false); }

    DynamicTrack& track (std::int32_t index) { return *static_cast<DynamicTrack*> (tracks.getChild (index)); }
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
            result.push_back (track (i).getNameParameter().getStoredValue());
        return result;
    }

    TrackList tracks { "Tracks" };
};
} // namespace

TEST (DynamicTrack, DefaultNamesCountTheTracksOfTheSameType)
{
    EXPECT_EQ (DynamicTrack ("0").getNameParameter().getStoredValue(), "Off Track") << "no list, no number";

    TrackTree tree;
    for (std::int32_t i = 0; i < 3; ++i)
        tree.track (i).getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);
    tree.tracks.applyDefaultNamesFrom (0);
    EXPECT_EQ (tree.names(), (std::vector<std::string> { "Instrument Track 1", "Instrument Track 2", "Instrument Track 3" }));

    // A user's name survives a type change; the others count per type.
    tree.track (0).getNameParameter().setValue (Value::makeText ("Lead"), 0);
    tree.track (0).getTypeParameter().setValue (Value::makeInt (DynamicTrack::aux), 2);
    tree.track (2).getTypeParameter().setValue (Value::makeInt (DynamicTrack::aux), 2);
    // The types are now aux, instrument, aux. "Lead" keeps its name but still counts as the first
    // aux track, so the third track becomes "Aux Track 2", while the middle one is the only
    // instrument and drops from 2 to 1.
    tree.tracks.applyDefaultNamesFrom (0);
    EXPECT_EQ (tree.names(), (std::vector<std::string> { "Lead", "Instrument Track 1", "Aux Track 2" }));
}

TEST (DynamicTrack, TwoTypeChangesInOneTransactionUndoInOneStep)
{
    TrackTree tree;
    auto& track = tree.track (1);
    // Both changes below fall into this transaction. One undo therefore goes past audio straight
    // back to off, and nothing is left to undo.
    tree.undo().beginNewTransaction ("Type");
    track.getTypeParameter().setValue (Value::makeInt (DynamicTrack::audio), 0);
    track.getTypeParameter().setValue (Value::makeInt (DynamicTrack::aux), 0);
    ASSERT_NE (dynamic_cast<AuxTrack*> (track.getTypedObject()), nullptr);

    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (track.getType(), DynamicTrack::off);
    // The type number alone would not show that the typed object was swapped back as well.
    EXPECT_NE (dynamic_cast<OffTrack*> (track.getTypedObject()), nullptr);
    EXPECT_FALSE (tree.undo().canUndo());
}

TEST (DynamicTrack, AnExternalInstrumentTrackReadsAsOff)
{
    TrackTree tree;
    ZubiProtocolMessage::Track stored;
    // Calling the mutable accessor is enough to mark the field as present; its content stays
    // empty.
    stored.mutable_external_instrument_track();
    // A new track is already off, so it is made an audio track first; otherwise the result could
    // be the untouched default.
    tree.track (0).getTypeParameter().setValue (Value::makeInt (DynamicTrack::audio), 2);
    tree.track (0).readFromMessage (stored);
    EXPECT_EQ (tree.track (0).getType(), DynamicTrack::off);
}
} // namespace CorvaneTest

namespace CorvaneTest
{
namespace
{
// An audio track of a sounding performance, whose engine and edit-transaction thread the test runs.
struct SoundingTree : TrackTree, SoundingShares
{
    SoundingTree() : SoundingShares (18)
    {
        product.getSynchronousCallQueue().shutdown();
        audio().getTypeParameter().setValue (Value::makeInt (DynamicTrack::audio), 2);
        audio().setMixerServices (&services, 0);
    }
    // SoundingShares is the second base and is destroyed before the tracks. The sound has to go
    // here, while the services it uses still exist.
    ~SoundingTree() { audio().releaseSounding (false); }

    DynamicTrack& audio() { return track (0); }
    void tickOnce()
    {
        // The counter moves first, so the track ticks under the new number.
        ++ticks;
        audio().tickTrack();
    }
    // Drains the queue on the calling thread, which lets a test choose between which ticks a
    // request is served.
    void runEditThread() { product.getEditTransactionFifo().processAll(); }
    // Fetches the typed object at each call, because a type change replaces it.
    void setEnable (bool on) { audio().getTypedObject()->getEnable().setValue (Value::makeInt (on ? 1 : 0), 2); }

};
} // namespace

TEST (DynamicTrack, EnableOffFadesOverEighteenTicksThenReleasesTheSound)
{
    SoundingTree tree;
    tree.tickOnce();
    EXPECT_EQ (tree.audio().getRequest(), DynamicTrack::activationRequested);
    tree.runEditThread();
    ASSERT_EQ (tree.audio().getActivationState(), DelayedActivationBase::active);
    // Kept to read the gain during the fade. Once the release has run, the test asks the track
    // again and no longer touches this pointer.
    auto* sound = tree.audio().getTypedObject()->getCurrentSoundingData();
    ASSERT_NE (sound, nullptr);
    EXPECT_EQ (sound->getMixerSlot(), 0);

    tree.setEnable (false);
    // The state changes at once, without a tick; the fade itself needs the ticks that follow.
    EXPECT_EQ (tree.audio().getActivationState(), DelayedActivationBase::pendingDeactivation);
    for (int i = 0; i < 18; ++i)
        tree.tickOnce();
    EXPECT_EQ (sound->getGain(), 0) << "faded after 18 ticks";
    // The gain is 0 after tick 18, tick 19 still raises nothing, and tick 20 asks for the release.
    // The sound thus outlives its fade by two ticks.
    tree.tickOnce();
    EXPECT_EQ (tree.audio().getRequest(), DynamicTrack::noRequest) << "not yet released after 19";
    tree.tickOnce();
    EXPECT_EQ (tree.audio().getRequest(), DynamicTrack::releaseRequested);
    tree.runEditThread();
    EXPECT_EQ (tree.audio().getActivationState(), DelayedActivationBase::inactive);
    EXPECT_EQ (tree.audio().getTypedObject()->getCurrentSoundingData(), nullptr);
    EXPECT_EQ (tree.slots.getNumUsed(), 0);

    // On again: the next tick asks for a new sound.
    tree.setEnable (true);
    tree.tickOnce();
    tree.runEditThread();
    EXPECT_EQ (tree.audio().getActivationState(), DelayedActivationBase::active);
}

TEST (DynamicTrack, OffAndOnBeforeTheCreationRanAsksAgain)
{
    SoundingTree tree;
    tree.tickOnce();
    // The request is already queued when the track goes off. The task has to put the request back
    // to none, or the tick after switching on again could not raise a new one.
    tree.setEnable (false);
    tree.runEditThread();
    EXPECT_EQ (tree.audio().getRequest(), DynamicTrack::noRequest) << "the task found the track disabled and withdrew";
    EXPECT_EQ (tree.audio().getActivationState(), DelayedActivationBase::inactive);

    tree.setEnable (true);
    tree.tickOnce();
    EXPECT_EQ (tree.audio().getRequest(), DynamicTrack::activationRequested);
    tree.runEditThread();
    EXPECT_EQ (tree.audio().getActivationState(), DelayedActivationBase::active);
}

TEST (DynamicTrack, ARefusedQueueEntryIsAskedAgainOnTheNextTick)
{
    SoundingTree tree;
    auto& fifo = tree.product.getEditTransactionFifo();
    // Fills the queue with empty tasks until it refuses one, so the track's own entry is refused
    // too.
    while (fifo.push (nullptr, [] {}))
        ;
    tree.tickOnce();
    EXPECT_EQ (tree.audio().getRequest(), DynamicTrack::noRequest) << "rolled back, not stuck";
    // Empties the queue; without this the second tick would be refused like the first.
    tree.runEditThread();
    tree.tickOnce();
    EXPECT_EQ (tree.audio().getRequest(), DynamicTrack::activationRequested);
    tree.runEditThread();
    EXPECT_EQ (tree.audio().getActivationState(), DelayedActivationBase::active);
}

TEST (DynamicTrack, AnInstrumentTrackSoundsAndAnOffTrackNeverDoes)
{
    SoundingTree tree;
    tree.audio().getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);
    tree.tickOnce();
    tree.runEditThread();
    EXPECT_EQ (tree.audio().getActivationState(), DelayedActivationBase::active);
    tree.audio().getTypeParameter().setValue (Value::makeInt (DynamicTrack::off), 2);
    tree.tickOnce();
    EXPECT_EQ (tree.audio().getRequest(), DynamicTrack::noRequest);
}
} // namespace CorvaneTest

#include "MixerTestProduct.h"

namespace CorvaneTest
{
TEST (DynamicTrack, UndoingAuxToInstrumentRestoresTheTrackAndTheSendsThatPointedAtIt)
{
    PerformanceTree tree;
    tree.product.getSynchronousCallQueue().shutdown();
    auto& tracks = tree.performance.getTracks();
    tracks.createChildren (0, 2, 2);
    auto& aux = *static_cast<DynamicTrack*> (tracks.getChild (0));
    auto& other = *static_cast<DynamicTrack*> (tracks.getChild (1));
    aux.getTypeParameter().setValue (Value::makeInt (DynamicTrack::aux), 2);
    other.getTypeParameter().setValue (Value::makeInt (DynamicTrack::audio), 2);
    // A value other than the default marks this aux track's content. After the undo it tells the
    // restored content from that of a new aux track.
    aux.getTypedObject()->getMute().setValue (Value::makeInt (1), 2);

    auto& sends = other.getTypedObject()->getSends();
    sends.createChildren (0, 1, 2);
    auto& send = sends.getSend (0)->getBus();
    send.selectAuxTrackAt (0);
    // Kept as a number, so the end of the test can compare the selection itself and not only its
    // text.
    const auto selected = send.getStoredInt();
    ASSERT_EQ (send.getTextForValue (send.getValue()), "Aux Track 1");

    auto& undo = *tree.performance.getUndoManager();
    undo.beginNewTransaction ("Type");
    // The send loses its target as part of this change, so undoing the transaction has to bring
    // back both the track and the selection.
    aux.getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 0);
    EXPECT_EQ (send.getTextForValue (send.getValue()), "None");

    ASSERT_TRUE (undo.undo());
    EXPECT_EQ (aux.getType(), DynamicTrack::aux);
    EXPECT_EQ (aux.getTypedObject()->getMute().getStoredInt(), 1) << "the aux track's content is back";
    EXPECT_EQ (send.getStoredInt(), selected) << "and the send points at it again";
    // Empties the list while the tree and its undo manager are still whole.
    tracks.setNumChildren (0);
}
} // namespace CorvaneTest
