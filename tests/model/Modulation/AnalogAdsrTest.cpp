/*
 * Steps an analog ADSR by hand and checks the output and stage after each step. A block of lane
 * state is created in raw storage, a lane is started in it, and each process call moves the lanes
 * selected by the mask one step on. Times turn into step counts: 1000 ms take 750 steps, so one
 * step is 4/3 ms. Parameters belong to the envelope and may change between steps, while stage and
 * value live in the block. The last tests compare lanes and threads with the same envelope run
 * alone, value for value.
 */
#include "FakeModulationData.h"

#include "Modulation/AnalogADSR/AnalogAdsr.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace CorvaneTest
{
namespace
{
void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** A voice-scope analog ADSR whose lane 0 plays a held note. */
struct AnalogEnvelope : ::testing::Test
{
    // Creates the block anew in the same storage and starts lane 0, so a second call within a test
    // begins a fresh note with the parameters as they are then.
    AnalogAdsrSubRateParams& start()
    {
        block = static_cast<AnalogAdsrSubRateParams*> (adsr.createSubRateParams (storage.bytes));
        adsr.startLane (voices, *block, 0);
        return *block;
    }
    float step()
    {
        adsr.process (voices, *block, laneZero);
        return block->outputs[0].value[0];
    }
    // Steps until the output is `level`: the count, or -1 within `limit`.
    int stepsTo (float level, int limit = 5000)
    {
        // The comparison is exact: an envelope has to land on its target, not merely come near it.
        // The step that reaches the level is counted.
        for (int i = 1; i <= limit; ++i)
            if (step() == level)
                return i;
        return -1;
    }
    // Steps while the output stays `level`.
    int stepsAt (float level, int limit = 5000)
    {
        // The step that leaves the level is not counted but has been taken, so the envelope is
        // already one step further on return. A limit of 0 takes no step.
        for (int i = 0; i < limit; ++i)
            if (step() != level)
                return i;
        return limit;
    }

    FakeVoices voices;
    AnalogAdsr adsr { nullptr, true, "Analog ADSR", false };
    BlockStorage storage;
    AnalogAdsrSubRateParams* block = nullptr;
};
} // namespace

TEST_F (AnalogEnvelope, ADefaultNoteRisesInOneStepSustainsAndReleasesInTwo)
{
    start();
    EXPECT_EQ (step(), 1.0f);
    EXPECT_EQ (stepsAt (1.0f, 100), 100);
    // The sustain default is full scale, so the release falls from 1.0.
    adsr.releaseVoice (voices.getVoice (0), *block);
    EXPECT_EQ (stepsTo (0.0f), 2);
    // A finished release stays in its stage; there is no separate idle stage to wait for.
    EXPECT_EQ (block->stage[0], AnalogAdsr::Stage::release);
}

TEST_F (AnalogEnvelope, AOneSecondAttackTakesLongerAboveCurveSixPointSix)
{
    // Curves are in tenths, so 66 is 6.6. Up to there the attack keeps its 750 steps; above it the
    // time stretches, up to 1125 steps, half as long again, at 10.0.
    const struct { std::int32_t curveTenths; int steps; } cases[] { { 30, 750 }, { 66, 750 }, { 70, 789 }, { 80, 903 }, { 100, 1125 } };
    for (const auto& c : cases)
    {
        set (adsr.getAttackTimeParameter(), 1000);
        set (adsr.getAttackCurveParameter(), c.curveTenths);
        start();
        EXPECT_EQ (stepsTo (1.0f), c.steps) << c.curveTenths;
    }
}

TEST_F (AnalogEnvelope, OvershootHoldAndDelayShapeTheAttack)
{
    // An overshoot of 20 makes the attack aim at 1.2, a hold of 500 ms is 375 steps, and a sustain
    // of 50 is half scale.
    set (adsr.getAttackTimeParameter(), 1000);
    set (adsr.getAttackOvershootParameter(), 20);
    set (adsr.getHoldTimeParameter(), 500);
    set (adsr.getSustainLevelParameter(), 50);
    auto& b = start();
    const int rise = stepsTo (1.0f);
    EXPECT_GT (rise, 300);
    EXPECT_LT (rise, 750); // the output is cut at full scale before the attack time is over
    // The output already stands at 1.0 while the internal value climbs on to 1.2, and the stage
    // changes only when that value arrives.
    while (b.stage[0] == AnalogAdsr::Stage::attack)
        EXPECT_EQ (step(), 1.0f);
    EXPECT_NEAR (b.value[0], 1.2, 1e-12); // the internal value aims at the overshoot
    int held = 0;
    // The bound of 1000 ends the loop if the hold never does.
    while (b.stage[0] == AnalogAdsr::Stage::hold && held < 1000)
    {
        EXPECT_EQ (step(), 1.0f);
        ++held;
    }
    EXPECT_NEAR (held, 375, 1);
    EXPECT_EQ (b.stage[0], AnalogAdsr::Stage::decay);
    EXPECT_LT (step(), 1.0f);

    set (adsr.getDelayTimeParameter(), 100);
    start();
    // 100 ms of delay are 75 steps at zero before the attack begins.
    EXPECT_NEAR (stepsAt (0.0f), 75, 1);
}

TEST_F (AnalogEnvelope, ARetriggerFromZeroFallsFirstAndFromCurrentValueAttacksAtOnce)
{
    set (adsr.getAttackTimeParameter(), 1000);
    auto& b = start();
    while (step() < 0.6f) {}
    // Kept for the last check, which compares the first step after a retrigger with this level.
    const float reached = b.outputs[0].value[0];

    set (adsr.getStartFromParameter(), 0);
    adsr.retriggerVoice (voices.getVoice (0), b, false);
    EXPECT_EQ (b.stage[0], AnalogAdsr::Stage::toZero);
    // The fall to zero takes two steps, and the attack stage is set by the time the zero comes
    // out.
    EXPECT_EQ (stepsTo (0.0f, 5), 2);
    EXPECT_EQ (b.stage[0], AnalogAdsr::Stage::attack);

    // Climbs again from zero to about the level stored above, so both retriggers start from the
    // same height.
    while (step() < 0.6f) {}
    set (adsr.getStartFromParameter(), 1);
    adsr.retriggerVoice (voices.getVoice (0), b, false);
    EXPECT_EQ (b.stage[0], AnalogAdsr::Stage::attack);
    // The first step continues from the level reached. The small margin allows for the two climbs
    // not ending on quite the same value.
    EXPECT_GT (step(), reached - 0.01f);
}

// A held note that has reached its sustain rests there; a new sustain level or the loop moves it
// on, from the step it comes, as if it had just arrived.
TEST_F (AnalogEnvelope, ARestingSustainMovesOnANewLevelOrTheLoop)
{
    set (adsr.getDecayTimeParameter(), 80);
    set (adsr.getDecayCurveParameter(), 40);
    // Runs a note to its sustain of 0.4, lets it rest for the given number of steps, raises the
    // level to 70 and records the next 200 steps.
    const auto riseAfterResting = [this] (int restingSteps)
    {
        set (adsr.getSustainLevelParameter(), 40);
        start();
        EXPECT_GT (stepsTo (0.4f), 1);
        EXPECT_EQ (stepsAt (0.4f, restingSteps), restingSteps);
        set (adsr.getSustainLevelParameter(), 70);
        std::vector<float> rise;
        for (int i = 0; i < 200; ++i)
            rise.push_back (step());
        return rise;
    };
    // Changing the level on arrival, without any rest, gives the reference curve.
    const auto atOnce = riseAfterResting (0);
    EXPECT_GT (atOnce.front(), 0.4f);
    EXPECT_EQ (atOnce.back(), 0.7f);
    // Exact equality: time spent resting must leave no trace in the curve that follows.
    EXPECT_EQ (riseAfterResting (100), atOnce);

    set (adsr.getLoopParameter(), 1);
    // This step notices the loop and changes the stage; the output starts to fall with the next
    // one.
    step();
    EXPECT_EQ (block->stage[0], AnalogAdsr::Stage::release) << "with the loop on, a reached sustain releases";
    EXPECT_LT (step(), 0.7f);
}

TEST_F (AnalogEnvelope, ALoopCyclesWhileHeldAndSwitchingItOffRestartsOnce)
{
    set (adsr.getSustainLevelParameter(), 50);
    set (adsr.getDecayTimeParameter(), 10);
    set (adsr.getReleaseTimeParameter(), 10);
    set (adsr.getLoopParameter(), 1);
    auto& b = start();
    // Each cycle ends in the release and starts again from there.
    int cycles = 0;
    auto last = b.stage[0];
    for (int i = 0; i < 400; ++i)
    {
        step();
        // Counts each departure from the release, which is where one cycle ends and the next
        // begins.
        if (last == AnalogAdsr::Stage::release && b.stage[0] != AnalogAdsr::Stage::release)
            ++cycles;
        last = b.stage[0];
    }
    EXPECT_GE (cycles, 3);

    set (adsr.getLoopParameter(), 0);
    step();
    // Stages are compared by their numeric order, in which release comes after decay. The envelope
    // has gone back to an earlier stage instead of finishing its release.
    EXPECT_LE (b.stage[0], AnalogAdsr::Stage::decay);
    for (int i = 0; i < 400; ++i)
        step();
    // There is no sustain stage: a held note rests at its sustain level within the decay stage.
    EXPECT_EQ (b.stage[0], AnalogAdsr::Stage::decay);
    EXPECT_NEAR (b.outputs[0].value[0], 0.5f, 1e-3f);
}

TEST_F (AnalogEnvelope, PresetsChooseTheCurvesAndAreStoredByTheirNumber)
{
    set (adsr.getPresetParameter(), 8); // "Linear"
    // A preset brings its own curves, so the curve parameters are disabled. Preset 0 hands them
    // back.
    EXPECT_FALSE (adsr.getAttackCurveParameter().isEnabled());
    EXPECT_FALSE (adsr.getReleaseCurveParameter().isEnabled());
    set (adsr.getPresetParameter(), 0);
    EXPECT_TRUE (adsr.getDecayCurveParameter().isEnabled());

    ZubiProtocolMessage::ADSR message;
    adsr.writeToMessage (message);
    EXPECT_TRUE (message.has_release_level_percent());
    // The message is changed by hand to hold another preset and no start value.
    message.mutable_preset()->set_value (ZubiProtocolMessage::ADSR::PRESET_DASK);
    message.clear_start_from();
    AnalogAdsr read { nullptr, false, "Analog ADSR", false };
    // Set to the opposite of the default, so the 1 expected below can only come from reading the
    // message without that field.
    set (read.getStartFromParameter(), 0);
    read.readFromMessage (message);
    EXPECT_EQ (read.getPresetParameter().getStoredInt(), 7);
    EXPECT_EQ (read.getPresetParameter().getTextForValue (read.getPresetParameter().getValue()), "Dask");
    EXPECT_EQ (read.getStartFromParameter().getStoredInt(), 1);
    EXPECT_FALSE (read.getAttackCurveParameter().isEnabled());

    // The last constructor argument makes the envelope unipolar, and it then stores no release
    // level.
    AnalogAdsr unipolar { nullptr, false, "Analog ADSR", true };
    ZubiProtocolMessage::ADSR unipolarMessage;
    unipolar.writeToMessage (unipolarMessage);
    EXPECT_FALSE (unipolarMessage.has_release_level_percent());
}

TEST_F (AnalogEnvelope, CurveCoefficientsFollowTheirTable)
{
    // The coefficient falls from 40 at curve 0 to exactly 0 at curve 10, passing 1 at curve 1.
    EXPECT_DOUBLE_EQ (AnalogAdsr::curveCoefficient (0.0), 40.0);
    EXPECT_DOUBLE_EQ (AnalogAdsr::curveCoefficient (1.0), 1.0);
    EXPECT_NEAR (AnalogAdsr::curveCoefficient (2.0), 1.0 / 3.0, 1e-12);
    EXPECT_NEAR (AnalogAdsr::curveCoefficient (9.9), 0.0010478, 1e-7);
    EXPECT_DOUBLE_EQ (AnalogAdsr::curveCoefficient (10.0), 0.0);
}

// The four lanes step together: whatever stage, timers, spread and mask the other lanes have, a
// lane follows the curve it follows alone.
TEST_F (AnalogEnvelope, EachLaneFollowsItsCurveWhateverTheOtherLanesDo)
{
    set (adsr.getAttackTimeParameter(), 60);
    set (adsr.getAttackCurveParameter(), 80);
    set (adsr.getAttackOvershootParameter(), 10);
    set (adsr.getHoldTimeParameter(), 8);
    set (adsr.getDecayTimeParameter(), 90);
    set (adsr.getDecayCurveParameter(), 20);
    set (adsr.getSustainLevelParameter(), 40);
    set (adsr.getReleaseTimeParameter(), 70);
    set (adsr.getStartFromParameter(), 0);
    voices.variation = { 1.0f, 0.0f, 1.0f };
    // One spread for each lane, so no two lanes run with the same times and a value taken from a
    // neighbour would show.
    const float spreads[4] { -0.6f, 0.0f, 0.3f, 0.6f };
    const auto prepare = [&spreads] (AnalogAdsrSubRateParams& b)
    {
        for (std::size_t i = 0; i < 4; ++i)
            b.attackSpread[i] = b.holdSpread[i] = b.decaySpread[i] = b.releaseSpread[i] = spreads[i];
    };
    // Lane 1 is released early, lane 3 late and retriggered, lane 2 skips every third step.
    const auto run = [&] (AnalogAdsrSubRateParams& b, std::int32_t only)
    {
        // Values are stored four to a step, so lane l of step s is at index 4 * s + l.
        std::vector<float> outputs;
        for (int step = 0; step < 400; ++step)
        {
            // A negative lane number means all lanes run. Otherwise events are given only to the
            // lane that runs, at the same steps as in the joint run.
            if (step == 40 && (only < 0 || only == 1))
                adsr.releaseVoice (voices.getVoice (1), b);
            if (step == 150 && (only < 0 || only == 3))
                adsr.releaseVoice (voices.getVoice (3), b);
            if (step == 200 && (only < 0 || only == 3))
                adsr.retriggerVoice (voices.getVoice (3), b, false);
            ModulatorBase::Mask mask { -1, -1, step % 3 == 0 ? 0 : -1, -1 };
            // For a single run the other lanes are masked out, but the chosen lane keeps its own
            // mask, including the steps that lane 2 skips.
            for (std::int32_t lane = 0; lane < 4; ++lane)
                if (only >= 0 && lane != only)
                    mask[static_cast<std::size_t> (lane)] = 0;
            adsr.process (voices, b, mask);
            for (std::size_t lane = 0; lane < 4; ++lane)
                outputs.push_back (b.outputs[0].value[lane]);
        }
        return outputs;
    };
    BlockStorage together;
    auto& all = *static_cast<AnalogAdsrSubRateParams*> (adsr.createSubRateParams (together.bytes));
    prepare (all);
    for (std::int32_t lane = 0; lane < 4; ++lane)
        adsr.startLane (voices, all, lane);
    const auto stepped = run (all, -1);
    for (std::int32_t lane = 0; lane < 4; ++lane)
    {
        // New storage for each lane, so nothing of the joint run or of the previous lane is
        // carried over.
        BlockStorage own;
        auto& alone = *static_cast<AnalogAdsrSubRateParams*> (adsr.createSubRateParams (own.bytes));
        prepare (alone);
        adsr.startLane (voices, alone, lane);
        const auto single = run (alone, lane);
        for (std::size_t step = 0; step < 400; ++step)
            ASSERT_EQ (stepped[4 * step + static_cast<std::size_t> (lane)], single[4 * step + static_cast<std::size_t> (lane)])
                << "lane " << lane << ", step " << step;
    }
    // Lane 1 was let go at step 40 and ends in its release, while lane 0 was held throughout and
    // rests in the decay stage. The run therefore covered both.
    EXPECT_EQ (all.stage[1], AnalogAdsr::Stage::release);
    EXPECT_EQ (all.stage[0], AnalogAdsr::Stage::decay);
}

// The vectors of one patch tick on different synthesis threads: each thread's envelopes follow
// the same curve as they do alone (and, under the thread sanitizer, share no memory unguarded).
TEST_F (AnalogEnvelope, VectorsOnTwoThreadsFollowTheCurveTheyFollowAlone)
{
    set (adsr.getAttackTimeParameter(), 400);
    set (adsr.getAttackCurveParameter(), 80);
    set (adsr.getDecayTimeParameter(), 300);
    set (adsr.getDecayCurveParameter(), 20);
    set (adsr.getSustainLevelParameter(), 40);
    // Voices, storage and block are local to each call, so the envelope object is the one thing
    // the threads share. Its parameters are set before the threads start and are not changed while
    // they run.
    const auto render = [this]
    {
        FakeVoices ownVoices;
        BlockStorage ownStorage;
        auto& ownBlock = *static_cast<AnalogAdsrSubRateParams*> (adsr.createSubRateParams (ownStorage.bytes));
        adsr.startLane (ownVoices, ownBlock, 0);
        std::vector<float> values;
        // 400 ms and 300 ms are 300 and 225 steps. Curve 8.0 stretches the attack by 903 / 750 to
        // about 361, which makes some 586 in all, so 600 steps end on the sustain.
        for (int i = 0; i < 600; ++i)
        {
            adsr.process (ownVoices, ownBlock, laneZero);
            values.push_back (ownBlock.outputs[0].value[0]);
        }
        return values;
    };
    // The threads first, so that what they keep is not already kept by the test's thread.
    std::vector<float> first, second;
    std::thread one ([&] { first = render(); });
    std::thread two ([&] { second = render(); });
    // Both joins have to come before the vectors are read, since the threads write them.
    one.join();
    two.join();
    const auto alone = render();
    // Guards the comparisons below: three equal curves would prove little if the envelope had not
    // reached its sustain.
    ASSERT_EQ (alone.back(), 0.4f) << "attack and decay both ran";
    EXPECT_EQ (first, alone);
    EXPECT_EQ (second, alone);
}
} // namespace CorvaneTest
