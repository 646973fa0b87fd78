#include "LiveTree.h"

#include "Mixer/DynamicTrack.h"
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
    tree.tracks.applyDefaultNamesFrom (0);
    EXPECT_EQ (tree.names(), (std::vector<std::string> { "Lead", "Instrument Track 1", "Aux Track 2" }));
}

TEST (DynamicTrack, TwoTypeChangesInOneTransactionUndoInOneStep)
{
    TrackTree tree;
    auto& track = tree.track (1);
    tree.undo().beginNewTransaction ("Type");
    track.getTypeParameter().setValue (Value::makeInt (DynamicTrack::audio), 0);
    track.getTypeParameter().setValue (Value::makeInt (DynamicTrack::aux), 0);
    ASSERT_EQ (track.getTypedObject()->getTrackType(), DynamicTrack::aux);

    ASSERT_TRUE (tree.undo().undo());
    EXPECT_EQ (track.getType(), DynamicTrack::off);
    EXPECT_EQ (track.getTypedObject()->getTrackType(), DynamicTrack::off);
    EXPECT_FALSE (tree.undo().canUndo());
}

TEST (DynamicTrack, AnExternalInstrumentTrackReadsAsOff)
{
    TrackTree tree;
    ZubiProtocolMessage::Track stored;
    stored.mutable_external_instrument_track();
    tree.track (0).getTypeParameter().setValue (Value::makeInt (DynamicTrack::audio), 2);
    tree.track (0).readFromMessage (stored);
    EXPECT_EQ (tree.track (0).getType(), DynamicTrack::off);
}
} // namespace CorvaneTest
