/*
 * Checks a step generator, which joins a trigger, a master control, a timing lane and a set of
 * typed value lanes. The owner passed to the test generator decides which lanes it starts with,
 * how many it may hold and which types they may take. The tests cover creating, deleting and
 * retyping lanes, loading and saving through the protocol message, and running ticks on a block of
 * sub-rate parameters. For the tick test a block is reset first, then given its sync sources, and
 * the sequences are restarted before the first tick.
 */
#include "StepGeneratorHarness.h"

#include "Sequencing/FixedModPitchLane.h"
#include "Sequencing/PitchLane.h"
#include "Sequencing/PulseWidthLane.h"
#include "Sequencing/RhythmicStepGenerator.h"
#include "Sequencing/VectorEGLane.h"
#include "Sequencing/VolumeLane.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Corvane;
using namespace CorvaneTest;
namespace zpm = ZubiProtocolMessage;
namespace T = RhythmicStepGeneratorLaneType;

namespace
{
// Gives the type of a slot as a plain integer, so that it compares directly with the lane type
// constants. The index must name an existing slot, as the lane is used without a null check.
std::int32_t typeOf (RhythmicStepGenerator& g, std::int32_t index)
{
    return static_cast<std::int32_t> (g.getValueLanes().getLane (index)->getType());
}
} // namespace

TEST (RhythmicStepGenerator, HasItsChildrenInOrder)
{
    TestGenerator g (TestGenerator::Owner::stepSequencer);
    const std::vector<std::string> names { "Trigger", "Use Master", "Master Control", "Timing Lane", "Value Lanes" };
    ASSERT_EQ (g.getNumChildren(), static_cast<std::int32_t> (names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ (g.getChild (static_cast<std::int32_t> (i))->getName(), names[i]);

    auto* slot = g.getValueLanes().getLane (0);
    ASSERT_NE (slot, nullptr);
    EXPECT_EQ (typeOf (g, 0), T::stepSeq);
    EXPECT_STREQ (slot->getChild (2)->getName(), "Object");
    EXPECT_EQ (slot->getDatabaseDataTypes()[0], 15);
}

TEST (RhythmicStepGenerator, LaneLimitsOfTheStepSequencer)
{
    TestGenerator g (TestGenerator::Owner::stepSequencer);
    auto& lanes = g.getValueLanes();
    // Five slots are asked for, but this owner stops at three and one exists already, so the call
    // reports the two it really made.
    EXPECT_EQ (lanes.createChildren (1, 5, ChangeType::direct), 2) << "Step Seq, Gate and Shape: three lanes";
    EXPECT_EQ (lanes.getNumChildren(), 3);

    // Changing the type parameter also swaps the object held by the slot: the child at index 2 is
    // now a pulse width lane.
    lanes.getLane (1)->getTypeParameter().setValue (Value::makeInt (T::gate), ChangeType::direct);
    EXPECT_EQ (typeOf (g, 1), T::gate);
    EXPECT_STREQ (lanes.getLane (1)->getChild (2)->getName(), "Object");
    EXPECT_NE (dynamic_cast<PulseWidthLane*> (lanes.getLane (1)->getTypedObject()), nullptr) << "a Gate lane";
    EXPECT_TRUE (lanes.getLane (1)->getTypeDescriptor().isValidValue (Value::makeInt (T::gate))) << "its own type stays offered";
    EXPECT_FALSE (lanes.getLane (2)->getTypeDescriptor().isValidValue (Value::makeInt (T::gate)));

    // Slot 1 already holds the one Gate lane allowed, so slot 2 keeps its old type instead of
    // taking the value.
    lanes.getLane (2)->getTypeParameter().setValue (Value::makeInt (T::gate), ChangeType::direct);
    EXPECT_EQ (typeOf (g, 2), T::off) << "a type not offered is refused";
    EXPECT_EQ (g.getGatePulseWidth (nullptr, 0, RhythmicStepGeneratorSubRateParams()), 100) << "a Gate lane without steps";
}

TEST (RhythmicStepGenerator, NewLanesTakeFreeLaneIndices)
{
    TestGenerator g (TestGenerator::Owner::stepSequencer);
    auto& lanes = g.getValueLanes();
    // Three lanes exist after this, the middle one is deleted, and a new one goes in at the end.
    // An index taken from the lane count would be 2 and could clash with a lane that is still
    // there; the new lane has to pick up the index that was freed.
    lanes.createChildren (1, 2, ChangeType::direct);
    lanes.deleteChildren (1, 1, ChangeType::direct);
    lanes.createChildren (2, 1, ChangeType::direct);

    std::set<std::int32_t> indices;
    for (std::int32_t i = 0; i < lanes.getNumChildren(); ++i)
        indices.insert (lanes.getLane (i)->getLaneIndex());
    // A set drops duplicates, so two lanes sharing an index would leave fewer than three entries
    // here.
    EXPECT_EQ (indices, (std::set<std::int32_t> { 0, 1, 2 }));
}

TEST (RhythmicStepGenerator, AThreeLaneMessageReadIntoAOneLaneGeneratorGivesEachLaneItsOwnIndex)
{
    // Pairs an owner with the type of the lane it starts with, since the first lane in the message
    // must be one that the owner accepts.
    struct Case
    {
        TestGenerator::Owner owner;
        std::int32_t firstType;
    };
    for (const auto& c : { Case { TestGenerator::Owner::stepSequencer, T::stepSeq }, Case { TestGenerator::Owner::vectorEnvelope, T::vectorEG } })
    {
        SCOPED_TRACE (c.firstType);
        TestGenerator g (c.owner);
        ASSERT_EQ (g.getValueLanes().getNumChildren(), 1);

        zpm::RhythmicStepGenerator message;
        if (c.firstType == T::stepSeq)
            message.add_value_lanes()->mutable_step_seq();
        else
            message.add_value_lanes()->mutable_vector_eg();
        message.add_value_lanes()->mutable_pulse_width();
        message.add_value_lanes()->mutable_shape();
        // The generator grows from one slot to three within this single read, so each new slot has
        // to see the indices taken by the others of the same batch.
        g.readFromMessage (message);

        auto& lanes = g.getValueLanes();
        ASSERT_EQ (lanes.getNumChildren(), 3);
        EXPECT_EQ (typeOf (g, 1), T::gate);
        EXPECT_EQ (typeOf (g, 2), T::shape);
        std::set<std::int32_t> indices;
        for (std::int32_t i = 0; i < 3; ++i)
            indices.insert (lanes.getLane (i)->getLaneIndex());
        EXPECT_EQ (indices, (std::set<std::int32_t> { 0, 1, 2 })) << "the slots created in one batch take distinct records";

        // The step sequencer is already full with three lanes, so this call adds nothing there.
        // The check below therefore compares the indices with the real number of lanes and not
        // with a fixed figure.
        lanes.createChildren (3, 1, ChangeType::direct);
        lanes.deleteChildren (1, 1, ChangeType::direct);
        lanes.createChildren (1, 1, ChangeType::direct);
        indices.clear();
        for (std::int32_t i = 0; i < lanes.getNumChildren(); ++i)
            indices.insert (lanes.getLane (i)->getLaneIndex());
        EXPECT_EQ (static_cast<std::int32_t> (indices.size()), lanes.getNumChildren()) << "later single slots still take free indices";
    }
}

TEST (RhythmicStepGenerator, TableAGivesTheProcessingOrder)
{
    TestGenerator g (TestGenerator::Owner::waveSequencer);
    auto& lanes = g.getValueLanes();
    ASSERT_EQ (lanes.getNumChildren(), 6);

    std::vector<std::int32_t> types;
    // The processing index turns a place in the processing order into a slot index. The two orders
    // differ: the volume lane sits in slot 5 but is processed third.
    for (std::int32_t i = 0; i < 6; ++i)
        types.push_back (typeOf (g, lanes.getProcessingIndex (i)));
    EXPECT_EQ (types, (std::vector<std::int32_t> { T::stepSeq, T::shape, T::volume, T::gate, T::pitch, T::sample }));
}

TEST (RhythmicStepGenerator, StoredTypesTheOwnerDoesNotAllowLoadAsOff)
{
    TestGenerator g (TestGenerator::Owner::stepSequencer);
    // The generator starts with one lane, so the empty message has to remove it and not merely
    // leave it alone.
    g.readFromMessage (zpm::RhythmicStepGenerator());
    EXPECT_EQ (g.getValueLanes().getNumChildren(), 0) << "a message without lanes leaves none";

    zpm::RhythmicStepGenerator message;
    // The first type is not allowed for this owner, and the second pulse width lane is one Gate
    // too many. Both still take up a slot, so the Gate between them stays at index 1.
    message.add_value_lanes()->mutable_zebrik();
    message.add_value_lanes()->mutable_pulse_width();
    message.add_value_lanes()->mutable_pulse_width();
    g.readFromMessage (message);

    ASSERT_EQ (g.getValueLanes().getNumChildren(), 3);
    EXPECT_EQ (typeOf (g, 0), T::off);
    EXPECT_EQ (typeOf (g, 1), T::gate);
    EXPECT_EQ (typeOf (g, 2), T::off) << "one Gate lane at most";

    zpm::RhythmicStepGenerator written;
    g.writeToMessage (written);
    // A slot that loaded as off is still written as an entry, only without a lane in it, which
    // keeps the positions of the lanes after it.
    EXPECT_EQ (written.value_lanes (0).lane_case(), zpm::RhythmicStepGeneratorLane::LANE_NOT_SET) << "saved without lane data";
}

TEST (RhythmicStepGenerator, RoundTripsByteForByte)
{
    TestGenerator g (TestGenerator::Owner::waveSequencer);
    // A few settings are moved off their defaults first, so that the round trip has something to
    // lose.
    g.getTimingLane().getStepList().setNumChildren (5);
    g.getUseMaster().setValue (Value::makeInt (1), ChangeType::direct);
    auto* volume = dynamic_cast<VolumeLane*> (g.findLaneOfType (T::volume));
    ASSERT_NE (volume, nullptr);
    volume->getStepList().setNumChildren (2);
    volume->getStepList().getStep (1)->getVolume().setValue (Value::makeInt (-850), ChangeType::direct);

    zpm::RhythmicStepGenerator first;
    g.writeToMessage (first);
    // The value -850 set above is written as -1000 dB, and after loading it is shown as "-Inf".
    EXPECT_FLOAT_EQ (first.value_lanes (5).volume().steps (1).volume_db().value(), -1000.0f);
    EXPECT_EQ (first.master_control().master_mode().value(), zpm::GENERATOR_MODE_MASTER_LOOP_DURATION);
    EXPECT_FLOAT_EQ (first.master_control().master_duration_seconds().value(), 6.6666665f);

    TestGenerator copy (TestGenerator::Owner::waveSequencer);
    copy.readFromMessage (first);
    zpm::RhythmicStepGenerator second;
    copy.writeToMessage (second);
    // Comparing the bytes of two saves catches a field that is dropped, added or rounded
    // differently on the way through the copy, even one that no check here names.
    EXPECT_EQ (first.SerializeAsString(), second.SerializeAsString());
    EXPECT_EQ (copy.getMasterControl().getMasterMode().getStoredInt(), 1) << "a saved master mode reads as Master Duration";
    EXPECT_EQ (dynamic_cast<VolumeLane*> (copy.findLaneOfType (T::volume))->getStepList().getStep (1)->getVolume().getValueAsString (false),
               "-Inf");
}

TEST (RhythmicStepGeneratorMasterControl, ReadsAMissingDurationAsTwoSeconds)
{
    RhythmicStepGeneratorMasterControl master ("Master Control", false);
    EXPECT_EQ (master.getMasterMode().getStoredInt(), 0);
    EXPECT_FALSE (master.getMasterMode().isEnabled());

    zpm::RhythmicStepGeneratorMasterControl message;
    // Only the millisecond field is set, and the result is still the two second default, so that
    // field has no effect on the duration.
    message.mutable_master_duration_ms()->set_value (99);
    master.readFromMessage (message);
    EXPECT_EQ (master.getDurationTime().getStoredInt(), 1500);

    message.mutable_master_duration_seconds()->set_value (6.6666665f);
    master.readFromMessage (message);
    // Seconds become ticks at 750 per second: the default of 2 gives 1500, and 6.6666665, a hair
    // under 5000 ticks, has to arrive as 5000.
    EXPECT_EQ (master.getDurationTime().getStoredInt(), 5000);

    // The two durations take turns: this mode switches the time value off and the note value on.
    master.enableDurationsForMode (1);
    EXPECT_FALSE (master.getDurationTime().isEnabled());
    EXPECT_TRUE (master.getDurationNote().isEnabled());
}

TEST (RhythmicStepGenerator, TicksWithoutLanesAndRestartsAtTheMasterLoopEndOnlyWithUseMaster)
{
    for (const bool useMaster : { false, true })
    {
        TestGenerator g (TestGenerator::Owner::stepSequencer);
        // With the value lanes gone, the timing lane has to advance without any of them to drive.
        g.readFromMessage (zpm::RhythmicStepGenerator());
        ASSERT_EQ (g.getValueLanes().getNumChildren(), 0);

        auto& timing = g.getTimingLane();
        timing.getModeParameter().setValue (Value::makeInt (TimingLane::time), ChangeType::direct);
        timing.getStepList().setNumChildren (4);
        auto& control = timing.getSequenceControl();
        // The casts give both parameters one common pointer type, which the braced list needs. End
        // and loop end both go to step 3, so the loop covers all four steps.
        for (auto* p : { static_cast<Object*> (&control.getEndStepParameter()), static_cast<Object*> (&control.getLoopEndStepParameter()) })
            p->setValue (Value::makeInt (3), ChangeType::direct);
        // A repeat count of 101 means an endless loop.
        control.getLoopRepeatCountParameter().setValue (Value::makeInt (101), ChangeType::direct);
        g.getMasterControl().getDurationTime().setValue (Value::makeInt (600), ChangeType::direct);
        g.getUseMaster().setValue (Value::makeInt (useMaster ? 1 : 0), ChangeType::direct);

        SettableSyncSource sync;
        SeededBlock block (sync);
        g.resetBlock (block.params, &block.pool);
        block.params.syncSources = { &sync.position, &sync.position };
        g.restartSequences (nullptr, block.params, 0);

        std::vector<std::int32_t> steps;
        TickDriver driver { sync };
        driver.run (1100, [&] (std::int64_t)
        {
            // Only changes of the reported step are collected, so the step 0 on which the lane
            // begins does not appear in the list. With the master the changes fall at ticks 250,
            // 500, 600, 850 and 1100; without it at 250, 500, 750 and 1000.
            const auto before = block.params.timing.reportedStep;
            g.processSubRateTick (nullptr, block.params, { -1, 0, 0, 0 });
            if (block.params.timing.reportedStep != before)
                steps.push_back (block.params.timing.reportedStep);
        });

        // Steps of 250 ticks; a 600-tick master loop sends the lanes back to the start.
        if (useMaster)
            EXPECT_EQ (steps, (std::vector<std::int32_t> { 1, 2, 0, 1, 2 })) << "restarted at tick 600";
        else
            EXPECT_EQ (steps, (std::vector<std::int32_t> { 1, 2, 3, 0 }));

        // Row 7 belongs to the timing lane and row 6 to the master sequence. The first column
        // holds the number of steps and the third the current step.
        std::array<RhythmicStepGenerator::PositionRecord, 8> report {};
        g.getPositionReport (report, nullptr, 0, block.params);
        EXPECT_EQ (report[7][0], 4) << "the timing lane's steps";
        EXPECT_EQ (report[7][2], steps.back());
        EXPECT_EQ (report[6][0], 1) << "a master sequence of its stored range";
    }
}

TEST (ValueLanes, EachTypeHoldsItsLaneAndStoresItsOwnCase)
{
    TestGenerator g (TestGenerator::Owner::vectorEnvelope);
    auto* vector = dynamic_cast<VectorEGLane*> (g.findLaneOfType (T::vectorEG));
    ASSERT_NE (vector, nullptr);
    EXPECT_EQ (vector->getStepCount(), 5) << "a vector envelope lane starts with five steps";
    EXPECT_EQ (g.getValueLanes().getLane (0)->getNameParameter().getValue().toString(), "Vector EG Lane 1");

    // A plain pitch lane keeps absent scale settings; the fixed-modulation one reads them as 0.
    PitchLane pitch ("Pitch Lane", 0, false);
    FixedModPitchLane fixed ("Fixed Mod Pitch Lane", 1, false);
    // Both lanes start from a base key of 2, so a 0 afterwards comes from reading the empty
    // message and a 2 means that the value was left as it was.
    for (auto* p : { &pitch.getBaseKey(), &fixed.getBaseKey() })
        p->setValue (Value::makeInt (2), ChangeType::direct);
    pitch.readFromMessage (zpm::PitchLane());
    fixed.readFromMessage (zpm::FixedModPitchLane());
    EXPECT_EQ (pitch.getBaseKey().getStoredInt(), 2);
    EXPECT_EQ (fixed.getBaseKey().getStoredInt(), 0);
    EXPECT_EQ (fixed.getStepSmoothing().getStoredInt(), 0);

    // Every lane type writes its own case and reads it back.
    TestGenerator wave (TestGenerator::Owner::waveSequencer);
    zpm::RhythmicStepGenerator message;
    wave.writeToMessage (message);
    std::vector<int> cases;
    for (const auto& lane : message.value_lanes())
        cases.push_back (static_cast<int> (lane.lane_case()));
    // The case numbers are the field numbers of the message, listed here in slot order. Changing
    // one would make lanes saved earlier unreadable as their type.
    EXPECT_EQ (cases, (std::vector<int> { 55, 56, 61, 60, 57, 59 }));
}
