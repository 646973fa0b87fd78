/*
 * Drives a step generator tick by tick and checks when its timing lane changes steps, along with
 * the lane's defaults, storage and clipboard behaviour. The engine tests build a Sequence, change
 * its parameters, call start() and then run(), which records the tick, clock position and entered
 * step of each change. Stored times count ticks at 750 per second. At the tempo used here a
 * quarter note is 24 clocks or 375 ticks, so one tick is 0.064 clocks. That is why clock
 * comparisons allow an error of 0.07, just over one tick.
 */
#include "StepGeneratorHarness.h"
#include "../Voice/VoiceComponentFixture.h"

#include "Clipboard/Clipboard.h"
#include "LiveTree.h"
#include "Modulation/Modulation.h"
#include "Sequencing/TimingLane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Corvane;
using namespace CorvaneTest;
namespace zpm = ZubiProtocolMessage;

namespace
{
// The value is the stored integer in the parameter's own scale, not a display value: a speed of
// 100 is factor 1.0, a probability of 40 is 40 percent, and a duration of 600 is 600 ticks.
void set (Object& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** A step sequencer whose timing lane has n steps looping endlessly over all of them. */
struct Sequence
{
    explicit Sequence (std::int32_t steps)
    {
        auto& lane = generator.getTimingLane();
        lane.getStepList().setNumChildren (steps);
        auto& control = lane.getSequenceControl();
        set (control.getEndStepParameter(), steps - 1);
        // End step and loop end are zero-based and inclusive, so both are steps - 1. With 8 steps
        // the walk runs 0 to 7 and then returns to 0.
        set (control.getLoopEndStepParameter(), steps - 1);
        set (control.getLoopRepeatCountParameter(), 101);
        // A new lane has crossfades of type "Time", which pull the first boundary forward (to 225
        // ticks instead of 250 in the time mode test below). Switching them off makes each
        // boundary fall on the plain step duration.
        set (lane.getCrossfadeTypeParameter(), 0);
    }

    TimingLane& lane() { return generator.getTimingLane(); }
    TimingStep& step (std::int32_t i) { return *lane().getStepList().getStep (i); }
    RhythmicStepGeneratorSubRateParams& params() { return block.params; }

    // Call this after the lane's parameters, `voices` and the modulation source values are set:
    // restartSequences already computes timing from them, as the master duration test reads
    // masterTotal straight after start() without running a tick.
    void start()
    {
        generator.resetBlock (params(), &block.pool);
        params().pool = &block.pool;
        params().syncSources = { &sync.position, &sync.position };
        generator.restartSequences (voices, params(), 0);
    }

    /** The ticks at which steps begin, and the steps, over `count` ticks. */
    void run (std::int64_t count)
    {
        // The counter is sampled on entry, so the step that is already playing is not recorded.
        // The first entry of `boundaries` is therefore the end of that step, and `steps` holds the
        // step entered at each change, not the one left. A second call appends to the same
        // vectors.
        auto counter = params().stepChangeCounter;
        driver.run (count, [this, &counter] (std::int64_t tick)
        {
            generator.processSubRateTick (voices, params(), { -1, 0, 0, 0 });
            if (params().stepChangeCounter != counter)
            {
                counter = params().stepChangeCounter;
                boundaries.push_back (tick);
                clocks.push_back (sync.getClocks());
                steps.push_back (params().timing.reportedStep);
            }
        });
    }

    // Returns one length fewer than there are boundaries, and an empty vector for none or one. The
    // opening step is not included; its duration has to be read from boundaries.front().
    std::vector<std::int64_t> lengths() const
    {
        std::vector<std::int64_t> result;
        for (std::size_t i = 1; i < boundaries.size(); ++i)
            result.push_back (boundaries[i] - boundaries[i - 1]);
        return result;
    }

    TestGenerator generator { TestGenerator::Owner::stepSequencer };
    // Must stay declared before `block` and `driver`, which are both constructed from it; members
    // are initialised in declaration order.
    SettableSyncSource sync;
    SeededBlock block { sync, 5 };
    TickDriver driver { sync };
    std::vector<std::int64_t> boundaries;
    std::vector<double> clocks;
    std::vector<std::int32_t> steps;
    /** The voices the lane is modulated for; none by default. */
    const SoundingVoiceVector* voices = nullptr;
};

/** A routing from the test source on `target`, with `intensity`. */
Modulation& routeTestSource (ParameterBase& target, std::int32_t intensity)
{
    // Appends one routing behind the existing children, then fetches it as the last one. The cast
    // to a reference throws std::bad_cast if that child is not a Modulation, so a wrong child
    // fails the test instead of being used.
    target.createChildren (target.getNumChildren(), 1, ChangeType::direct);
    auto& routing = dynamic_cast<Modulation&> (*target.getRouting (target.getNumChildren() - 1));
    selectTestSource (routing.getSourceSelector());
    setInt (routing.getIntensityParameter(), intensity);
    return routing;
}
} // namespace

TEST (TimingLane, ANewLaneIsInTempoModeWithSpeedDisabled)
{
    TimingLane lane ("Timing Lane", nullptr, false);
    const std::vector<std::string> names { "Sequence Control", "Step List", "Name", "Mode", "Swing", "Swing Resolution", "XFade Type",
                                           "Speed", "Speed Ratio" };
    ASSERT_EQ (lane.getNumChildren(), static_cast<std::int32_t> (names.size()));
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ (lane.getChild (static_cast<std::int32_t> (i))->getName(), names[i]);

    EXPECT_EQ (lane.getMode(), TimingLane::tempo);
    EXPECT_EQ (lane.getSwingParameter().getStoredInt(), 0);
    EXPECT_EQ (lane.getSwingResolutionParameter().getValueAsString (false), "1/8");
    EXPECT_EQ (lane.getCrossfadeTypeParameter().getValueAsString (false), "Time");
    EXPECT_EQ (lane.getSpeedParameter().getStoredInt(), 100);
    EXPECT_EQ (lane.getSpeedRatioParameter().getValueAsString (false), "Normal");
    EXPECT_FALSE (lane.getSpeedParameter().isEnabled());
    EXPECT_EQ (lane.getDatabaseDataTypes()[0], 14);

    // Time mode enables "Speed" and every step's "Duration Time"; tempo mode the note lengths.
    lane.getStepList().setNumChildren (2);
    // This step is created while the lane is in tempo mode, so the checks after the mode change
    // show that existing steps are switched over too, not just newly added ones.
    auto& step = *lane.getStepList().getStep (1);
    EXPECT_FALSE (step.getDurationTime().isEnabled());
    lane.getModeParameter().setValue (Value::makeInt (TimingLane::time), ChangeType::internal);
    EXPECT_TRUE (lane.getSpeedParameter().isEnabled());
    EXPECT_FALSE (lane.getSwingParameter().isEnabled());
    EXPECT_FALSE (lane.getSpeedRatioParameter().isEnabled());
    EXPECT_TRUE (step.getDurationTime().isEnabled());
    EXPECT_FALSE (step.getDurationNote().isEnabled());

    // Crossfades Off: no crossfade duration and no shape.
    lane.getCrossfadeTypeParameter().setValue (Value::makeInt (0), ChangeType::internal);
    for (auto* p : { &step.getCrossfadeTime(), &step.getCrossfadeNote(), &step.getCrossfadeNoteMultiplier(), &step.getFadeInShape(),
                     &step.getFadeOutShape() })
        EXPECT_FALSE (p->isEnabled()) << p->getName();
}

TEST (TimingLane, StorageKeepsStepsAndReadsAbsentFieldsAsTheirDefaults)
{
    TimingLane lane ("Timing Lane", nullptr, false);
    lane.getStepList().setNumChildren (3);
    set (lane.getSwingParameter(), -25);
    set (lane.getModeParameter(), TimingLane::time);
    set (lane.getStepList().getStep (2)->getStepType(), static_cast<std::int32_t> (TimingStepType::gate));

    zpm::TimingLane message;
    lane.writeToMessage (message);
    // The two fields are scaled differently in the message: a stored speed of 100 is written as
    // the multiplier 1.0, while swing is written as the same number in percent.
    EXPECT_FLOAT_EQ (message.speed_multiplier().value(), 1.0f);
    EXPECT_FLOAT_EQ (message.swing_signed_percent().value(), -25.0f);
    EXPECT_EQ (static_cast<int> (message.steps (2).step_type()), 2) << "Gate is stored as 2";

    std::string first, second;
    ASSERT_TRUE (lane.writeToBuffer (first));
    TimingLane copy ("Timing Lane", nullptr, false);
    ASSERT_TRUE (copy.readFromBuffer (first));
    ASSERT_TRUE (copy.writeToBuffer (second));
    // Comparing the bytes of two writes covers the whole message: a field that is written but not
    // read back would reappear with its default and make the second buffer differ.
    EXPECT_EQ (first, second);
    EXPECT_EQ (copy.getStepList().getStep (2)->getStepType().getStoredInt(), 2);

    // Absent fields: time mode, crossfades Off, ratio "Normal"; an absent speed keeps its value.
    set (copy.getSpeedParameter(), 300);
    set (copy.getSpeedRatioParameter(), 2);
    zpm::TimingLane sparse;
    sparse.add_steps();
    copy.readFromMessage (sparse);
    EXPECT_EQ (copy.getMode(), TimingLane::time);
    EXPECT_EQ (copy.getCrossfadeType(), 0);
    EXPECT_EQ (copy.getSpeedRatioParameter().getStoredInt(), 5);
    EXPECT_EQ (copy.getSpeedParameter().getStoredInt(), 300);
    EXPECT_EQ (copy.getStepList().getNumChildren(), 1);

    // At most 64 steps are read.
    zpm::TimingLane many;
    for (int i = 0; i < 70; ++i)
        many.add_steps();
    copy.readFromMessage (many);
    EXPECT_EQ (copy.getStepList().getNumChildren(), 64);
}

TEST (TimingLane, MoreCopiedStepsThanAreSelectedArePastedIntoTheListAfterTheSelection)
{
    using Ref = ObjectReference<Object>;
    // Two lanes in a tree with an undo manager, as the clipboard's paste creates steps as a user.
    struct Tree
    {
        Tree()
        {
            product.server = &server;
            server.addChild (&performance);
            performance.addChild (&source);
            performance.addChild (&target);
        }
        // The performance and both lanes are members of this struct, so they are taken out of
        // their parents before any member is destroyed. The lanes are destroyed before the
        // performance, which would otherwise still list them as children.
        ~Tree() { server.removeChildren (0, server.getNumChildren(), false); performance.removeChildren (0, performance.getNumChildren(), false); }

        TestProductContext product;
        TestServer server { product };
        FakePerformance performance { "Perf", product };
        TimingLane source { "Source", nullptr, false };
        TimingLane target { "Target", nullptr, false };
    } tree;
    auto& source = tree.source.getStepList();
    auto& target = tree.target.getStepList();
    source.setNumChildren (2);
    // Only the second source step is a gate, so its type shows which of the two copied steps ended
    // up in the appended position.
    set (source.getStep (1)->getStepType(), static_cast<std::int32_t> (TimingStepType::gate));
    target.setNumChildren (1);
    EXPECT_STREQ (target.getChildTypeName(), "TimingStep");
    EXPECT_TRUE (target.canCreateChildOfType ("TimingStep"));

    Clipboard clipboard;
    ASSERT_TRUE (clipboard.copyChildren ({ Ref (source.getStep (0)), Ref (source.getStep (1)) }, nullptr, ""));
    // Two steps are pasted onto a selection of one: the first goes to the selected step, the
    // second has no selected partner and extends the list from one step to two.
    EXPECT_TRUE (clipboard.paste ({ Ref (target.getStep (0)) }, true, nullptr, TimingStepList::maxNumSteps));
    ASSERT_EQ (target.getNumChildren(), 2) << "the second step is appended";
    EXPECT_EQ (target.getStep (1)->getStepType().getStoredInt(), static_cast<std::int32_t> (TimingStepType::gate));

    // Pasted onto the list itself, the steps are appended.
    EXPECT_TRUE (clipboard.paste ({ Ref (&target) }, true, nullptr, TimingStepList::maxNumSteps));
    EXPECT_EQ (target.getNumChildren(), 4);
}

TEST (TimingStep, ReadsOlderMillisecondsAndKeepsAnAbsentProbability)
{
    TimingStep step ("0", nullptr);
    // 40 differs from the default of 100, so the later check can tell a kept value from a reset
    // one.
    set (step.getProbabilityParameter(), 40);

    zpm::TimingStep message;
    message.mutable_step_time_duration()->set_value (1000);
    message.mutable_step_time_duration_seconds()->set_value (2.0f);
    message.mutable_crossfade_time_duration()->set_value (100);
    step.readFromMessage (message);
    // 1000 ms x 750 / 1000 = 750 ticks. The seconds field, 2.0, would have given 1500. The
    // crossfade converts the same way: 100 ms becomes 75 ticks.
    EXPECT_EQ (step.getDurationTime().getStoredInt(), 750) << "the millisecond field wins";
    EXPECT_EQ (step.getCrossfadeTime().getStoredInt(), 75);
    EXPECT_EQ (step.getProbabilityParameter().getStoredInt(), 40);
    EXPECT_EQ (step.getDurationNote().getValueAsString (false), "Whole") << "an absent note reads as stored 0";

    EXPECT_TRUE (step.loadDefaultSettings());
    EXPECT_EQ (step.getProbabilityParameter().getStoredInt(), 100);
    EXPECT_EQ (step.getDurationTime().getStoredInt(), 250);
    // The default note is stored as 9, while a message without the note field gives 0. Reading an
    // empty message is therefore not the same as loading the defaults.
    EXPECT_EQ (step.getDurationNote().getStoredInt(), 9);
}

TEST (TimingLaneEngine, EighthNotesAt120BpmAverage187AndAHalfTicks)
{
    Sequence s (8);
    s.start();
    s.run (750 * 8);

    const auto lengths = s.lengths();
    ASSERT_GE (lengths.size(), 30u);
    // An eighth is 12 clocks or 187.5 ticks, and a step can only change on a whole tick, so
    // lengths of 187 and 188 have to mix. With at least 30 lengths, an error of one tick over the
    // whole span moves the average by at most 0.033, inside the 0.05 allowed.
    for (auto length : lengths)
        EXPECT_TRUE (length == 187 || length == 188) << length;
    const auto average = static_cast<double> (s.boundaries.back() - s.boundaries.front()) / static_cast<double> (lengths.size());
    EXPECT_NEAR (average, 187.5, 0.05);
}

TEST (TimingLaneEngine, TimeModeFollowsSpeedAndCentresCrossfades)
{
    {
        Sequence s (4);
        set (s.lane().getModeParameter(), TimingLane::time);
        s.start();
        s.run (2000);
        EXPECT_EQ (s.lengths().front(), 250);

        Sequence fast (4);
        set (fast.lane().getModeParameter(), TimingLane::time);
        // Speed 200 is factor 2.0, which halves the default 250 ticks to 125.
        set (fast.lane().getSpeedParameter(), 200);
        fast.start();
        fast.run (2000);
        for (auto length : fast.lengths())
            EXPECT_EQ (length, 125);
    }
    {
        Sequence s (4);
        set (s.lane().getModeParameter(), TimingLane::time);
        set (s.lane().getCrossfadeTypeParameter(), 1);
        s.start();
        s.run (2000);
        const auto lengths = s.lengths();
        ASSERT_GE (lengths.size(), 3u);
        // The start counts as the first boundary, so the first length is the first step's.
        EXPECT_EQ (s.boundaries.front(), 224) << "the first step lasts 225 ticks";
        for (auto length : lengths)
            EXPECT_EQ (length, 250);
    }
}

TEST (TimingLaneEngine, SpeedAndMasterDurationFollowTheirRoutings)
{
    Modulation::install();
    ComponentOwner owner;
    Sequence s (4);
    owner.addChild (&s.generator);
    ComponentVoices voices;
    s.voices = &voices;
    set (s.lane().getModeParameter(), TimingLane::time);

    // k = 2 raised to the source's 0.5; with the routing's own intensity source (the same
    // source, at 0.5) k becomes 1 and the speed stays.
    auto& speed = routeTestSource (s.lane().getSpeedParameter(), 200);
    ComponentSourceValues::value = { 0.5f, 0.5f, 0.5f, 0.5f };
    // The stored intensity of 200 is the base k = 2.0 and the source is the exponent: 2.0 to the
    // power 0.5 is 1.414. Scaling the intensity by 0.5 changes the base, not the exponent, so the
    // result is 1.0 to the power 0.5 = 1.0.
    EXPECT_NEAR (s.lane().getModulatedSpeed (&voices, 0), std::sqrt (2.0f), 1.0e-4f);
    selectTestSource (speed.getIntensityModSourceSelector());
    EXPECT_NEAR (s.lane().getModulatedSpeed (&voices, 0), 1.0f, 1.0e-4f) << "the intensity source scales k";
    speed.getIntensityModSourceSelector().storeValue (Value::makeInt (0));

    // The master loop's length in time mode is the modulated "Master Duration Time".
    auto& master = s.generator.getMasterControl().getDurationTime();
    set (master, 600);
    routeTestSource (master, 100);
    ComponentSourceValues::value = { 1.0f, 1.0f, 1.0f, 1.0f };
    s.start();
    EXPECT_NEAR (s.params().timing.masterTotal, 1200.0, 1.0) << "an octave up doubles the stored 600 ticks";
    // The source values are static and outlive this test, so they are put back to zero for
    // whatever runs next.
    ComponentSourceValues::value = {};
    // The generator is a member of `s`, which is destroyed before `owner`. It is detached here so
    // that `owner` does not keep a child that no longer exists.
    owner.removeChildren (owner.indexOfChild (&s.generator), 1, false);
}

TEST (TimingLaneEngine, SwingAlternatesLongAndShortSteps)
{
    Sequence s (8);
    for (std::int32_t i = 0; i < 8; ++i)
        set (s.step (i).getDurationNote(), 6); // 1/16
    set (s.lane().getSwingResolutionParameter(), 3); // 1/16
    set (s.lane().getSwingParameter(), 100);
    s.start();
    s.run (750 * 4);

    ASSERT_GE (s.clocks.size(), 8u);
    // The start is not recorded, so clocks[0] is the end of step 0 and is measured from clock 0.
    double previous = 0.0;
    for (std::size_t i = 0; i < 8; ++i)
    {
        const auto length = s.clocks[i] - previous;
        // A plain sixteenth is 6 clocks. Full swing moves the middle of each pair from 6 to 8,
        // giving 8 and 4, while the pair still lasts 12 clocks.
        EXPECT_NEAR (length, i % 2 == 0 ? 8.0 : 4.0, 0.07) << "step " << i;
        previous = s.clocks[i];
    }
}

TEST (TimingLaneEngine, ASilentStepLengthensTheOneBefore)
{
    Sequence s (3);
    set (s.step (1).getProbabilityParameter(), 0);
    s.start();
    s.run (1500);
    ASSERT_GE (s.steps.size(), 2u);
    EXPECT_EQ (s.steps[0], 2) << "step 1 is skipped";
    EXPECT_NEAR (s.clocks[0], 24.0, 0.07) << "step 0 lasts two eighths";
}

TEST (TimingLaneEngine, DeletingStepsUnderAVoiceContinuesTheWalk)
{
    Sequence s (4);
    set (s.lane().getModeParameter(), TimingLane::time);
    s.start();
    s.run (800); // on step 3
    ASSERT_EQ (s.steps.back(), 3);

    // Removes steps 2 and 3 while step 3 is playing, and the test itself leaves the end and loop
    // end parameters alone. The walk has to find its way back to steps 0 and 1 from a position
    // that is gone.
    s.lane().getStepList().deleteChildren (2, 2, ChangeType::direct);
    const auto before = s.steps.size();
    s.run (1000);
    ASSERT_GT (s.steps.size(), before + 2) << "the lane keeps changing steps";
    for (std::size_t i = before; i < s.steps.size(); ++i)
        EXPECT_LT (s.steps[i], 2);
}

TEST (TimingLaneEngine, TenMinutesStayOnTheTwelveClockGrid)
{
    Sequence s (8);
    s.start();
    s.run (750 * 600);

    ASSERT_GT (s.clocks.size(), 2000u);
    const auto rate = s.sync.position.rate;
    for (std::size_t i = 0; i < s.clocks.size(); ++i)
    {
        // The mark is computed from the index, not from the previous boundary, so rounding errors
        // cannot hide by adding up. Rounding each 187.5-tick step to 188 would be 1200 ticks late
        // after the 2400 steps of ten minutes.
        const auto mark = 12.0 * static_cast<double> (i + 1);
        ASSERT_GE (s.clocks[i], mark - 1e-6) << i;
        // Each change must fall on the first tick at or after its mark: never early, and less than
        // one tick's advance late. The 1e-6 only absorbs floating-point error.
        ASSERT_LT (s.clocks[i], mark + rate + 1e-6) << i;
    }
}
