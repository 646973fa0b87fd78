/*
 * Exercises two modulators built on the rhythmic step generator, a vector envelope and a step
 * sequencer, and then the holders that create them by type. The envelope tests set a classic
 * control and read back what arrived in the sequence controls of its timing lane and its vector
 * lane, which have to agree. Storage is checked by a round trip: write a message, read it into a
 * fresh object, write again and compare the serialized bytes. The last test goes through a
 * Performance, where a holder swaps its typed object when its type parameter changes or a message
 * is read.
 */
#include "LiveTree.h"

#include "Modulation/ClassicVectorEG/ClassicVectorEG.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/StepSequencer/StepSequencer.h"
#include "Performance/Performance.h"
#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"
#include "Sequencing/SequenceControl.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CorvaneTest
{
namespace
{
namespace T = RhythmicStepGeneratorLaneType;

// Packs one lane's loop settings into an array so that two lanes can be compared in a single
// expectation. The order is loop type, loop start step, loop end step, end step, repeat count, and
// tests that index the result depend on it.
std::array<std::int32_t, 5> controlsOf (SequenceControl& control)
{
    return { control.getLoopTypeParameter().getStoredInt(), control.getLoopStartStepParameter().getValue().toInt(),
             control.getLoopEndStepParameter().getValue().toInt(), control.getEndStepParameter().getValue().toInt(),
             control.getLoopRepeatCountParameter().getStoredInt() };
}
} // namespace

TEST (ClassicVectorEG, ANewEnvelopeHasFivePointsAndLoopsZeroToThreeOnBothLanes)
{
    ClassicVectorEG envelope;
    EXPECT_STREQ (envelope.getName(), "Vector EG");
    EXPECT_STREQ (envelope.getModulatorTypeName(), "Classic Vector EG");
    EXPECT_EQ (envelope.getKind(), 1);
    EXPECT_EQ (envelope.getOutputName (1), " X-");
    EXPECT_TRUE (envelope.hasOutput (3));
    EXPECT_EQ (envelope.getTimingLane().getStepList().getNumChildren(), 5);
    auto* lane = envelope.findLaneOfType (T::vectorEG);
    ASSERT_NE (lane, nullptr);
    // Loop type 0, a loop from step 0 to step 3, the sequence ending at step 4 and a repeat count
    // of 0. Step 4 is the last of the five points, since steps count from zero.
    const std::array<std::int32_t, 5> expected { 0, 0, 3, 4, 0 };
    EXPECT_EQ (controlsOf (envelope.getTimingLane().getSequenceControl()), expected);
    EXPECT_EQ (controlsOf (lane->getSequenceControl()), expected);
}

TEST (ClassicVectorEG, ClassicControlsMapOntoBothLanes)
{
    ClassicVectorEG envelope;
    auto& timing = envelope.getTimingLane().getSequenceControl();
    auto& lane = envelope.findLaneOfType (T::vectorEG)->getSequenceControl();

    // One classic loop type sets two generator settings, the loop type and the start step. Classic
    // 4 becomes type 1 starting at step 1, while classic 0 gives type 0 starting at step 0. Going
    // back to 0 afterwards shows that the start step is rewritten too and does not stay at 1.
    envelope.getLoopType().setValue (Value::makeInt (4), ChangeType::direct);
    for (auto* control : { &timing, &lane })
    {
        EXPECT_EQ (control->getLoopTypeParameter().getStoredInt(), 1);
        EXPECT_EQ (control->getLoopStartStepParameter().getValue().toInt(), 1);
    }
    envelope.getLoopType().setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_EQ (controlsOf (lane)[0], 0);
    EXPECT_EQ (controlsOf (lane)[1], 0);

    // "Inf" (127) is the generator's "Inf" (101); counts it would read as endless are held at 100.
    struct Case
    {
        std::int32_t classic, generator;
    };
    // The 0 case has to stay last, because the "Off" text checked after the loop reads the count
    // that this case leaves behind.
    for (const auto& c : { Case { 127, 101 }, Case { 110, 100 }, Case { 101, 100 }, Case { 100, 100 }, Case { 3, 3 }, Case { 0, 0 } })
    {
        envelope.getLoopRepeatCount().setValue (Value::makeInt (c.classic), ChangeType::direct);
        EXPECT_EQ (timing.getLoopRepeatCountParameter().getStoredInt(), c.generator) << c.classic;
        EXPECT_EQ (lane.getLoopRepeatCountParameter().getStoredInt(), c.generator) << c.classic;
    }
    EXPECT_EQ (envelope.getLoopRepeatCount().getValueAsString (false), "Off");
    envelope.getLoopRepeatCount().setValue (Value::makeInt (127), ChangeType::direct);
    EXPECT_EQ (envelope.getLoopRepeatCount().getValueAsString (false), "Inf");

    // The classic tempo mode has no counterpart in the sequence controls; it arrives as the mode
    // of the timing lane itself.
    envelope.getTimeTempoMode().setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_EQ (envelope.getTimingLane().getMode(), 1);
}

TEST (ClassicVectorEG, CornerVolumesOfTheVectorPosition)
{
    struct Case
    {
        float x, y;
        std::int32_t mode;
        std::array<float, 4> expected;
    };
    // The square root of one half, rounded to four places; the tolerance of 2.0e-4 below absorbs
    // the rounding. In the centre the smooth corners add up to 1 (4 × 0.25), whereas the loud ones
    // each stay at 0.7071.
    const auto loudCentre = 0.7071f;
    // The expected volumes are ordered +x, -x, +y, -y. For example, x = -1 with y = 0 puts the
    // full volume into the second corner and silences the other three. At the x = 1 extreme both
    // modes give the same result, so they differ in the centre but not there.
    for (const auto& c : { Case { 0.0f, 0.0f, ClassicVectorEG::smooth, { 0.25f, 0.25f, 0.25f, 0.25f } },
                           Case { 0.0f, 0.0f, ClassicVectorEG::loud, { loudCentre, loudCentre, loudCentre, loudCentre } },
                           Case { 1.0f, 0.0f, ClassicVectorEG::smooth, { 1.0f, 0.0f, 0.0f, 0.0f } },
                           Case { 1.0f, 0.0f, ClassicVectorEG::loud, { 1.0f, 0.0f, 0.0f, 0.0f } },
                           Case { -1.0f, 0.0f, ClassicVectorEG::smooth, { 0.0f, 1.0f, 0.0f, 0.0f } },
                           Case { 0.0f, 1.0f, ClassicVectorEG::smooth, { 0.0f, 0.0f, 1.0f, 0.0f } },
                           Case { 0.0f, -1.0f, ClassicVectorEG::smooth, { 0.0f, 0.0f, 0.0f, 1.0f } } })
    {
        const auto volumes = ClassicVectorEG::cornerVolumes (c.x, c.y, c.mode);
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR (volumes[k], c.expected[k], 2.0e-4f) << c.x << ", " << c.y << " mode " << c.mode << " corner " << k;
    }
}

TEST (ClassicVectorEG, StoresItsControlsAndIgnoresTheUnusedFields)
{
    ClassicVectorEG envelope;
    envelope.getLoopType().setValue (Value::makeInt (3), ChangeType::direct);
    envelope.getLoopRepeatCount().setValue (Value::makeInt (12), ChangeType::direct);
    envelope.getVolumeMode().setValue (Value::makeInt (ClassicVectorEG::smooth), ChangeType::direct);
    envelope.getVolumeControl().setValue (Value::makeInt (1), ChangeType::direct);
    ZubiProtocolMessage::ClassicVectorEG message;
    envelope.writeToMessage (message);
    EXPECT_EQ (message.loop_type().value(), ZubiProtocolMessage::ClassicVectorEG::LOOP_TYPE_0TO3_FORWARDBACKWARD);
    EXPECT_FALSE (message.has_trigger_at_note_on());

    // Sets a field that the envelope does not write, as a stored message might contain it. Reading
    // must accept the field, and writing again must drop it.
    message.mutable_trigger_at_note_on()->set_value (true);
    ClassicVectorEG loaded;
    loaded.readFromMessage (message);
    ZubiProtocolMessage::ClassicVectorEG again;
    loaded.writeToMessage (again);
    // The field is removed from the reference message before the comparison, because the bytes can
    // match only if both messages lack it.
    message.clear_trigger_at_note_on();
    EXPECT_EQ (again.SerializeAsString(), message.SerializeAsString());
    // Loading has to pass the controls on to the lanes as well as store them: classic loop type 3,
    // forward and backward between 0 and 3, must show up as generator type 1.
    EXPECT_EQ (loaded.findLaneOfType (T::vectorEG)->getSequenceControl().getLoopTypeParameter().getStoredInt(), 1);
    EXPECT_EQ (loaded.getVolumeMode().getStoredInt(), ClassicVectorEG::smooth);
}

TEST (StepSequencer, OffersOneOutputAndStoresItsGenerator)
{
    StepSequencer sequencer;
    EXPECT_STREQ (sequencer.getModulatorTypeName(), "Step Sequencer");
    EXPECT_EQ (sequencer.getKind(), 2);
    EXPECT_TRUE (sequencer.hasOutput (0));
    EXPECT_FALSE (sequencer.hasOutput (1));
    // The name does not depend on the index being a real output: index 1 is already refused by
    // hasOutput, yet index 2 still gets the text.
    EXPECT_EQ (sequencer.getOutputName (2), " Output");
    EXPECT_NE (sequencer.findLaneOfType (T::stepSeq), nullptr);

    sequencer.getNameParameter().setValue (Value::makeText ("Pulse"), ChangeType::direct);
    ZubiProtocolMessage::StepSequencer message;
    sequencer.writeToMessage (message);
    StepSequencer loaded;
    loaded.readFromMessage (message);
    EXPECT_EQ (loaded.getNameParameter().getStoredValue(), "Pulse");
    ZubiProtocolMessage::StepSequencer again;
    loaded.writeToMessage (again);
    EXPECT_EQ (again.SerializeAsString(), message.SerializeAsString());
}
TEST (StepGeneratorModulators, TheTypeFactoryBuildsThemInHolders)
{
    TestProductContext product;
    Performance performance { "Performance", product };
    auto& list = performance.getModulators();
    list.createChildren (0, 2, ChangeType::direct);
    auto& first = dynamic_cast<DynamicCommonModulator&> (*list.getHolder (0));
    auto& second = dynamic_cast<DynamicCommonModulator&> (*list.getHolder (1));
    // Setting the type parameter is what makes the holder build its typed object, so the casts
    // below have to come after it.
    first.getTypeParameter().setValue (Value::makeInt (DynamicModulator::classicVectorEGType), ChangeType::direct);
    second.getTypeParameter().setValue (Value::makeInt (DynamicModulator::stepSequencerType), ChangeType::direct);
    ASSERT_NE (dynamic_cast<ClassicVectorEG*> (first.getTypedObject()), nullptr);
    ASSERT_NE (dynamic_cast<StepSequencer*> (second.getTypedObject()), nullptr);
    EXPECT_EQ (first.getNameParameter().getStoredValue(), "Performance Vector EG 1");
    // Source number 314 names the fourth output of the first modulator. The result is the holder's
    // name followed by the output's suffix, which brings its own leading space, as " X-" does
    // above.
    EXPECT_EQ (first.getName (314), "Performance Vector EG 1 Y-");

    ZubiProtocolMessage::Modulator message;
    first.writeToMessage (message);
    EXPECT_TRUE (message.has_classic_vector_eg());
    // The second holder contains a step sequencer at this point. The kind of modulator stored in
    // the message decides the type, so reading replaces that object with a vector envelope.
    second.readFromMessage (message);
    EXPECT_NE (dynamic_cast<ClassicVectorEG*> (second.getTypedObject()), nullptr);
}
} // namespace CorvaneTest
