/*
 * Checks a performance that is not sounding: its children and defaults, the values it derives from
 * them, and its stored form. Tests set parameters and look at what follows, such as the key
 * offset, the enabled state of the scale parameters or the tracks open to layer rotation. The
 * storage tests read bytes into a second performance, or build the protobuf message by hand to
 * exceed a limit. Listeners, system parameters and servers that a test attaches are locals, so
 * they are detached before it ends, because the performance belongs to the fixture and outlives
 * them.
 */
#include "LiveTree.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Modulation/ModulationContext.h"
#include "Modulation/BuiltInModulationSources.h"
#include "Performance/Performance.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
// Counts both ends of a recall, so a test can tell that one was started and also finished, or that
// none began.
struct RecallCounter : Object::Listener
{
    void objectRecallStarted (Object*) override { ++started; }
    void objectRecallCompleted (Object*) override { ++completed; }
    int started = 0, completed = 0;
};

std::vector<std::string> childNames (const ServerObject& object)
{
    std::vector<std::string> names;

    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());

    return names;
}

struct PerformanceFixture : ::testing::Test
{
    TestProductContext product;
    Performance performance { "Performance", product };
};
} // namespace

TEST_F (PerformanceFixture, ListsItsChildrenInOrderWithTheirDefaults)
{
    EXPECT_EQ (childNames (performance), (std::vector<std::string> {
        "Name", "Loading Performance Data", "Tracks", "Buses", "Audio Inputs", "Audio Outputs", "Common Effect LFO",
        "Vector EG", "Orrery Physics", "Chord Processor", "Arpeggiator", "Layer Rotate", "Modulators", "Modulation Matrix",
        "Tempo", "Octave Shift", "Transpose", "Random Pitch Range", "Macro Modifiers", "Use Performance Scale",
        "Scale List", "Scale", "Hold" }));

    EXPECT_EQ (performance.getTempo().getStoredInt(), 12000);
    for (auto* zero : { &performance.getOctaveShift(), &performance.getTranspose(), &performance.getRandomPitchRangeParameter() })
        EXPECT_EQ (zero->getStoredInt(), 0);
    EXPECT_EQ (performance.getHold().getValue().getInt(), 0);
    EXPECT_EQ (performance.getUsePerformanceScale().getValue().getInt(), 0);

    auto* scaleList = performance.getChildByName ("Scale List");
    EXPECT_FALSE (scaleList->isEnabled());
    EXPECT_FALSE (performance.getScale().isEnabled());

    performance.getUsePerformanceScale().setValue (Value::makeInt (1), 2);
    EXPECT_TRUE (scaleList->isEnabled());
    EXPECT_TRUE (performance.getScale().isEnabled());
    performance.getUsePerformanceScale().setValue (Value::makeInt (0), 2);
    EXPECT_FALSE (scaleList->isEnabled());
    EXPECT_FALSE (performance.getScale().isEnabled());

    EXPECT_EQ (performance.getUndoManager(), performance.getTracks().getUndoManager());
    EXPECT_EQ (Performance::findParentPerformance (&performance.getTempo()), &performance);
}

// The offset is in semitones: 12 times the sum of both octave shifts, plus both transposes. With
// the system settings attached that is 12 * (-1 + 1) + 3 + 2 = 5, without them 12 * -1 + 3 = -9.
TEST_F (PerformanceFixture, KeyOffsetAddsTheSystemKeyboardSettings)
{
    RangeDescriptor octaves { "System Octave Shift", -2, 2 };
    RangeDescriptor semitones { "System Transpose", -12, 12 };
    TestParameter systemOctave { "Octave Shift", octaves, Value::makeInt (1) };
    TestParameter systemTranspose { "Transpose", semitones, Value::makeInt (0) };
    performance.attachSystemKeySettings (&systemOctave, &systemTranspose);

    performance.getTranspose().setValue (Value::makeInt (3), 2);
    performance.getOctaveShift().setValue (Value::makeInt (-1), 2);
    // Changed after the attachment and still expected to count, so attaching must not take a
    // one-time copy of the values.
    systemTranspose.setValue (Value::makeInt (2), 2);
    EXPECT_EQ (performance.getKeyOffset(), 5);

    // Null pointers detach the system settings, and the offset then rests on the performance's own
    // two parameters.
    performance.attachSystemKeySettings (nullptr, nullptr);
    EXPECT_EQ (performance.getKeyOffset(), -9);
}

// An id leads to a source and, for the built-in ones, to an output index: 440 is output 1 of the
// vector envelope, 443 is output 0 of the physics pad.
TEST_F (PerformanceFixture, SourceIdsReachTheEnvelopeThePhysicsPadAndTheMacros)
{
    EXPECT_EQ (performance.findOwnSource (440), &BuiltInModulationSources::getInstance().performanceVectorEG);
    EXPECT_EQ (Performance::getOutputIndexForSourceId (440), 1);
    EXPECT_EQ (performance.findOwnSource (443), &BuiltInModulationSources::getInstance().performanceOrreryPhysics);
    EXPECT_EQ (Performance::getOutputIndexForSourceId (443), 0);
    EXPECT_EQ (performance.findOwnSource (256), nullptr) << "without macros 256 is left to the ordinary lookup";

    // With two macros present, id 257 is the second one, getMacro (1), and the general lookup
    // reaches it through the performance.
    performance.getMacros().createChildren (0, 2, 2);
    EXPECT_EQ (findModulationSource (&performance, 257), performance.getMacros().getMacro (1));
}

TEST_F (PerformanceFixture, WriteThenReadKeepsEveryValue)
{
    performance.getNameParameter().setValue (Value::makeText ("Glass Pads"), 2);
    performance.getTempo().setValue (Value::makeInt (9350), 2);
    performance.getTranspose().setValue (Value::makeInt (-4), 2);
    performance.getOctaveShift().setValue (Value::makeInt (1), 2);
    performance.getRandomPitchRangeParameter().setValue (Value::makeInt (500), 2);
    performance.getHold().setValue (Value::makeInt (1), 2);
    performance.getMacros().createChildren (0, 2, 2);
    performance.getMacros().getMacro (1)->getValueParameter().setValue (Value::makeInt (-250), 2);
    performance.getBuses().createChildren (0, 2, 2);
    performance.getScaleList().createChildren (0, 2, 2);
    performance.getUsePerformanceScale().setValue (Value::makeInt (1), 2);
    performance.getScale().setValue (Value::makeInt (1), 2);
    performance.getChordProcessor().getChordMode().setValue (Value::makeInt (1), 2);
    performance.getChordProcessor().getChords().setNumChildren (2);
    performance.getLayerRotate().getEnable().setValue (Value::makeInt (1), 2);
    performance.getLayerRotate().getDirection().setValue (Value::makeInt (LayerRotate::forwardBackward), 2);
    performance.getLayerRotate().getLayersPerNote().setValue (Value::makeInt (2), 2);
    // The checks on the copy show that this call leaves the values set above as they are.
    performance.loadDefaultSettings();

    std::string bytes;
    ASSERT_TRUE (performance.writeToBuffer (bytes));
    ZubiProtocolMessage::Performance stored;
    ASSERT_TRUE (stored.ParseFromString (bytes));
    // The two values are scaled differently: the tempo is held in hundredths, 9350 / 100 = 93.5,
    // and the pitch range in tenths, 500 / 10 = 50.0.
    EXPECT_FLOAT_EQ (stored.tempo().value(), 93.5f);
    EXPECT_FLOAT_EQ (stored.random_pitch_range().value(), 50.0f);

    Performance copy ("Copy", product);
    ASSERT_TRUE (copy.readFromBuffer (bytes));
    EXPECT_EQ (copy.getNameParameter().getStoredValue(), "Glass Pads");
    EXPECT_EQ (copy.getTempo().getStoredInt(), 9350);
    EXPECT_EQ (copy.getTranspose().getStoredInt(), -4);
    EXPECT_EQ (copy.getOctaveShift().getStoredInt(), 1);
    // One octave up and four semitones down: 12 * 1 - 4 = 8.
    EXPECT_EQ (copy.getKeyOffset(), 8);
    EXPECT_EQ (copy.getRandomPitchRangeParameter().getStoredInt(), 500);
    EXPECT_EQ (copy.getHold().getValue().getInt(), 1);
    ASSERT_EQ (copy.getMacros().getNumChildren(), 2);
    EXPECT_EQ (copy.getMacros().getMacro (1)->getValueParameter().getStoredInt(), -250);
    EXPECT_EQ (copy.getBuses().getNumChildren(), 2);
    EXPECT_EQ (copy.getScaleList().getNumChildren(), 2);
    EXPECT_EQ (copy.getScale().getStoredInt(), 1);
    EXPECT_TRUE (copy.getScale().isEnabled());
    ASSERT_EQ (copy.getTracks().getNumChildren(), 1);
    EXPECT_EQ (copy.countTracksOfType (DynamicTrack::instrument), 1);
    EXPECT_EQ (copy.getChordProcessor().getChordMode().getValue().getInt(), 1);
    EXPECT_EQ (copy.getChordProcessor().getChords().getNumChildren(), 2);
    EXPECT_EQ (copy.getLayerRotate().getEnable().getValue().getInt(), 1);
    EXPECT_EQ (copy.getLayerRotate().getDirection().getStoredInt(), LayerRotate::forwardBackward);
    EXPECT_EQ (copy.getLayerRotate().getLayersPerNote().getStoredInt(), 2);

    // A default performance stores 12000 as 120.0.
    Performance fresh ("Fresh", product);
    ASSERT_TRUE (fresh.writeToBuffer (bytes));
    // ParseFromString() clears the message first, so nothing from the earlier performance is left
    // in it.
    ASSERT_TRUE (stored.ParseFromString (bytes));
    EXPECT_FLOAT_EQ (stored.tempo().value(), 120.0f);
}

TEST_F (PerformanceFixture, LayerCandidatesAreTheEnabledInstrumentTracksCountedAmongInstrumentTracks)
{
    // The instrument tracks sit at positions 0, 2 and 3 and are counted as 0, 1 and 2. Position 2,
    // number 1, is disabled below, which leaves the numbers 0 and 2; by position the last one
    // would be 3.
    const std::int32_t types[] = { DynamicTrack::instrument, DynamicTrack::audio, DynamicTrack::instrument, DynamicTrack::instrument };
    performance.getTracks().setNumChildren (4);

    for (std::int32_t i = 0; i < 4; ++i)
        static_cast<DynamicTrack*> (performance.getTracks().getChild (i))->getTypeParameter().setValue (Value::makeInt (types[i]), 2);

    performance.getTracks().getChild (2)->setEnabled (false);

    LayerRotate::Candidates candidates;
    // A leftover count: the collection has to start again from 0, as adding to 9 would give 11.
    candidates.count = 9;
    performance.collectLayerCandidates (candidates);
    ASSERT_EQ (candidates.count, 2);
    EXPECT_EQ (candidates.indices[0], 0);
    EXPECT_EQ (candidates.indices[1], 2) << "the audio track is not counted, the disabled instrument track is skipped";
}

TEST_F (PerformanceFixture, StoredCountsAreClampedToTheLimits)
{
    ZubiProtocolMessage::Performance stored;

    // Six tracks and, below, five buses are each one more than fits, and the surplus is dropped
    // without failing the read.
    for (int i = 0; i < 6; ++i)
        stored.add_track()->mutable_aux_track();

    for (int i = 0; i < 5; ++i)
        stored.add_bus();

    // Makes sure that six is over the limit; with a larger maximum the test would show no clamping
    // of tracks.
    ASSERT_EQ (SynthLimits::getMaxNumPerformanceTracks(), 5);
    ASSERT_TRUE (performance.readFromBuffer (stored.SerializeAsString()));
    EXPECT_EQ (performance.getTracks().getNumChildren(), 5);
    EXPECT_EQ (performance.countTracksOfType (DynamicTrack::aux), 5);
    EXPECT_EQ (performance.getBuses().getNumChildren(), 4);
}

TEST_F (PerformanceFixture, GarbageReadsFalseWithoutNotificationAndEmptyReadsDefaults)
{
    RecallCounter recalls;
    performance.addListener (&recalls);
    performance.getTempo().setValue (Value::makeInt (15000), 2);

    // The low three bits of 0xff give wire type 7, which protobuf does not define, so parsing
    // fails. That has to happen before anything is changed: no recall is announced and the tempo
    // stays at 15000.
    EXPECT_FALSE (performance.readFromBuffer (std::string ("\xff\xff\xff\xff garbage", 13)));
    EXPECT_EQ (recalls.started, 0);
    EXPECT_EQ (performance.getTempo().getStoredInt(), 15000);

    // Zero bytes are a valid protobuf message with no field set, so this read succeeds. The tempo
    // then ends at 4000, the bottom of its range, and not at the 12000 of a new performance.
    EXPECT_TRUE (performance.readFromBuffer (std::string()));
    EXPECT_EQ (recalls.started, 1);
    EXPECT_EQ (recalls.completed, 1);
    EXPECT_EQ (performance.getTempo().getStoredInt(), 4000) << "an absent tempo reads 0, clipped to the range";
    EXPECT_FALSE (performance.isDirty());
    EXPECT_STREQ (performance.getTypeName(), "Performance");
    EXPECT_EQ (performance.getTypeVersion(), 2);
    performance.removeListener (&recalls);
}

TEST_F (PerformanceFixture, UserChangesAreUndoneInTheirOwnHistory)
{
    TestServer server { product };
    product.server = &server;
    server.addChild (&performance);

    // A change of type 0 goes into the undo history, and undo() takes the value from 5 back to 0.
    performance.getTranspose().setValue (Value::makeInt (5), 0);
    EXPECT_EQ (performance.getTranspose().getStoredInt(), 5);
    EXPECT_TRUE (performance.isDirty());
    ASSERT_TRUE (performance.getUndoManager()->undo());
    EXPECT_EQ (performance.getTranspose().getStoredInt(), 0);

    server.removeChildren (0, 1, false);
}
} // namespace CorvaneTest
