/*
 * Turns a moving source value into per-lane trigger and release masks and checks when they fire. A
 * test picks source and threshold with use(), notes the starting state with initLane, moves the
 * channel and then asks for detection. Each detection compares the channel with what the rows kept
 * from the call before and then updates them, so the order of calls decides the result. The start
 * condition takes no rows and looks at the present level alone.
 */
#include "Modulation/ModulatorTrigger.h"
#include "Object/ProductContext.h"
#include "Performance/ChannelValues.h"
#include "SubRate/Components/Modulator/Trigger.pb.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
struct Channel : ChannelValues
{
    explicit Channel (ProductContext& context) : ChannelValues (&context, 0) {}
    Performance* getPerformance() const override { return nullptr; }
    IntLanes getNoteOnVelocities() const override { return { velocity, velocity, velocity, velocity }; }
    // Over a threshold of 50 %, while the 20 set later in the velocity test lies under it.
    std::int32_t velocity = 100;
};

struct Rows : ModulatorWithTriggerBaseSubRateParams
{
};

constexpr ModulatorTrigger::Mask allLanes { -1, -1, -1, -1 };

struct Trigger : ::testing::Test
{
    // Controller 1 reads its smoothed value: 51.2 gives 0.4, 64 gives 0.5, 80 more than 0.5
    // unipolar; bipolar 26.2 gives -0.6, 38.8 gives -0.4.
    void controller1 (double value)
    {
        // The cast cuts the fraction, so 51.2 is stored as 51 here; the exact value lives in the
        // smoothed state, which the source reads.
        channel.controllers[1] = { static_cast<std::uint8_t> (value), 1 };
        channel.smoothedControllers.states[0] = value;
    }
    void use (std::int32_t sourceId, std::int32_t threshold)
    {
        trigger.getSourceSelector().setValue (Value::makeInt (sourceId), ChangeType::direct);
        trigger.getThresholdParameter().setValue (Value::makeInt (threshold), ChangeType::direct);
    }

    ProductContext product;
    Channel channel { product };
    ModulatorTrigger trigger { nullptr, true };
};
} // namespace

TEST_F (Trigger, TheTwoDetectionsDifferAtTheThreshold)
{
    use (5, 50);
    EXPECT_FLOAT_EQ (trigger.getThresholdFactor(), 0.5f);

    // Each kind of detection gets its own rows, because a call updates the stored state and would
    // use up the crossing for the other.
    Rows single, lanes;
    controller1 (51.2);
    trigger.initLane (channel, single, 0);
    trigger.initLane (channel, lanes, 0);
    controller1 (64.0);
    EXPECT_TRUE (trigger.detectTrigger (channel, single, 0)) << "0.4 -> 0.5 reaches the threshold";
    EXPECT_EQ (single.triggeredLanes[0], -1);
    EXPECT_EQ (trigger.detectTriggers (channel, lanes, allLanes)[0], 0) << "but does not pass it";

    controller1 (80.0);
    EXPECT_FALSE (trigger.detectTrigger (channel, single, 0)) << "0.5 -> 0.6: already at the threshold";
    EXPECT_EQ (trigger.detectTriggers (channel, lanes, allLanes), allLanes);
    // The value is still 80, and the call before has already noted it as past the threshold, so
    // asking lane 1 again gives nothing.
    EXPECT_EQ (trigger.detectTriggers (channel, lanes, { 0, -1, 0, 0 }), (ModulatorTrigger::Mask {})) << "no new crossing";
}

TEST_F (Trigger, ANegativeThresholdFiresDownwardAndReleasesUpward)
{
    // With -0.5 as threshold the trigger fires on the way down, from -0.4 to -0.6, and the way
    // back up counts as the release.
    use (124, -50); // bipolar controller 1
    Rows rows;
    controller1 (38.8);
    trigger.initLane (channel, rows, 2);
    controller1 (26.2);
    auto crossings = trigger.detectCrossings (channel, rows, { 0, 0, -1, 0 });
    EXPECT_EQ (crossings.triggers, (ModulatorTrigger::Mask { 0, 0, -1, 0 }));
    EXPECT_EQ (crossings.releases, (ModulatorTrigger::Mask {}));
    controller1 (38.8);
    // Only lane 2 was started and asked before, yet all four report the release, so the earlier
    // value was noted for the lanes outside the mask too.
    crossings = trigger.detectCrossings (channel, rows, allLanes);
    EXPECT_EQ (crossings.triggers, (ModulatorTrigger::Mask {}));
    EXPECT_EQ (crossings.releases, allLanes);

    trigger.getEnableParameter().setValue (Value::makeInt (0), ChangeType::direct);
    // This is the same fall from -0.4 to -0.6 that fired above, so only the enable switch can hold
    // it back.
    controller1 (26.2);
    EXPECT_EQ (trigger.detectCrossings (channel, rows, allLanes).triggers, (ModulatorTrigger::Mask {})) << "off never fires";
}

TEST_F (Trigger, AVelocitySourceInCommonScopeFiresAtEveryGateChange)
{
    use (253, 50);
    Rows rows;
    // Notes the gate before the note, so that raising it to 1 counts as a change.
    trigger.initLane (channel, rows, 0);
    channel.gate = 1;
    EXPECT_TRUE (trigger.detectTrigger (channel, rows, 0)) << "note held";
    EXPECT_FALSE (trigger.detectTrigger (channel, rows, 0)) << "no change of the gate";
    channel.gate = 0;
    EXPECT_TRUE (trigger.detectTrigger (channel, rows, 0)) << "the last note released";
    channel.velocity = 20;
    channel.gate = 1;
    EXPECT_FALSE (trigger.detectTrigger (channel, rows, 0)) << "below the level";
    // Were the gate not noted after a refused velocity, the next call would see the same held note
    // as a new change.
    EXPECT_EQ (rows.lastGateFlags[0], -1) << "the gate is noted either way";
}

TEST_F (Trigger, StartConditions)
{
    // Built without the note-on option, the parameter exists but has no parent, and the condition
    // holds although no source was chosen.
    ModulatorTrigger withoutNoteOn (nullptr, false);
    EXPECT_TRUE (withoutNoteOn.isConditionMet (channel, 0));
    EXPECT_EQ (withoutNoteOn.getTriggerAtNoteOnParameter().getParent(), nullptr);
    EXPECT_EQ (withoutNoteOn.getNumChildren(), 3);

    EXPECT_TRUE (trigger.isConditionMet (channel, 0));
    // With note-on triggering off, the level decides: source Off fails, 80 is over 0.5 and passes,
    // 51.2 gives 0.4 and fails.
    trigger.getTriggerAtNoteOnParameter().setValue (Value::makeInt (0), ChangeType::direct);
    EXPECT_FALSE (trigger.isConditionMet (channel, 0)) << "source Off";
    use (5, 50);
    controller1 (80.0);
    EXPECT_TRUE (trigger.isConditionMet (channel, 0));
    controller1 (51.2);
    EXPECT_FALSE (trigger.isConditionMet (channel, 0));
}

TEST_F (Trigger, StoredSettings)
{
    use (68, -30);
    trigger.getTriggerAtNoteOnParameter().setValue (Value::makeInt (0), ChangeType::direct);
    ZubiProtocolMessage::Trigger message;
    trigger.writeToMessage (message);
    // Source 68 is stored as type 64, so the remaining 4 has to travel elsewhere in the source
    // message for the read to give 68 again.
    EXPECT_EQ (message.source().type(), 64);
    EXPECT_FLOAT_EQ (message.threshold_signed_percent().value(), -30.0f);

    trigger.resetToDefaults();
    EXPECT_EQ (trigger.getSourceSelector().getSourceId(), 0);
    EXPECT_FLOAT_EQ (trigger.getThresholdFactor(), 0.5f);
    trigger.readFromMessage (message);
    EXPECT_EQ (trigger.getSourceSelector().getSourceId(), 68);
    EXPECT_FLOAT_EQ (trigger.getThresholdFactor(), -0.3f);
    EXPECT_FALSE (trigger.getTriggerAtNoteOnParameter().getStoredValue());

    // Switched off first, so the value of true below can come only from reading a message that
    // lacks the field.
    trigger.getEnableParameter().setValue (Value::makeInt (0), ChangeType::direct);
    message.clear_enable();
    trigger.readFromMessage (message);
    EXPECT_TRUE (trigger.getEnableParameter().getStoredValue()) << "a stored trigger without enable is on";
}
