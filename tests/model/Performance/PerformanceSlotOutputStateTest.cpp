// The slot output stage: its gain ramp, its position counters, two slots on one bus, and the
// stop request.
#include "../Mixer/AudioBlocks.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/MixerCore.h"
#include "Performance/PerformanceSlotOutputState.h"

#include <gtest/gtest.h>

#include <memory>

namespace CorvaneTest
{
using namespace Corvane;

namespace
{
// Members are built in order: the mixer needs the table and the pool, and both stages need the
// mixer.
struct SlotStages
{
    // Output 0 of `slot`'s region holds a constant block this cycle.
    void feed (int slot, float left, float right)
    {
        // Goes into the half that is current at the time of the call, so the tests call it after
        // startCycle.
        mixer.getCurrentHalf().regions[slot].outputs[0].first.accumulate (constantBlock (left, right));
    }

    MixerSlotTable table;
    EffectSlotManager pool { 1 };
    MixerCore mixer { table, pool };
    PerformanceSlotOutputState stages[2] { { mixer, 0 }, { mixer, 1 } };
    PerformanceSlotOutputState::BlockData data;
};
} // namespace

TEST (PerformanceSlotOutputState, TheGainRampsAcrossTheBlockToTheSlotsGain)
{
    SlotStages s;
    s.data.targetGain = 1.0f;
    // Starting takes the target as the gain at once, so the ramp in the next block begins at 1.
    s.stages[0].startOutput (s.data);
    s.data.targetGain = 0.0f;
    s.mixer.startCycle();
    s.feed (0, 1.0f, 0.5f);
    s.stages[0].runOutputBlock (s.data);

    const auto& bus = s.mixer.getOutputBuses().buses[0];
    ASSERT_TRUE (bus.flag);
    for (int frame : { 0, 1, 31, 63 })
    {
        // The first frame is already one step down at 63/64, and frame 63 lands on 0 exactly.
        const float gain = static_cast<float> (63 - frame) / 64.0f;
        // Samples are interleaved, left at 2 * frame and right after it.
        EXPECT_FLOAT_EQ (bus.block.samples[2 * frame], gain) << frame;
        EXPECT_FLOAT_EQ (bus.block.samples[2 * frame + 1], 0.5f * gain) << frame;
    }
    EXPECT_EQ (s.stages[0].getGain(), 0.0f);
}

TEST (PerformanceSlotOutputState, ACounterThatStartsRunningRestartsAtZero)
{
    PerformanceSlotOutputState::Counter counter;
    // A leftover position that has to be dropped, because the counter was not running.
    counter.counter = 1000;
    counter.running = false;
    PerformanceSlotOutputState::advanceCounter (counter, { 3, true });
    EXPECT_EQ (counter.blockStart, 0);
    EXPECT_EQ (counter.positions[0], 3);
    // With a step of 3, position n is 3 * (n + 1), so the last of 64 is 192, where the counter
    // also stops.
    EXPECT_EQ (counter.positions[63], 192);
    EXPECT_EQ (counter.counter, 192);

    // A running counter goes on from where it is and wraps as 32 bits.
    counter.counter = 0x7fffffff;
    PerformanceSlotOutputState::advanceCounter (counter, { 1, true });
    // One step past the largest signed value gives the smallest. Signed overflow is undefined in
    // C++, so the sum has to be formed unsigned.
    EXPECT_EQ (counter.positions[0], static_cast<std::int32_t> (0x80000000u));
}

TEST (PerformanceSlotOutputState, TwoSlotsAddIntoOneBusAndAStopRequestSilencesOneUntilItStartsAgain)
{
    SlotStages s;
    s.data.targetGain = 1.0f;
    for (auto& stage : s.stages)
        stage.startOutput (s.data);

    const auto render = [&s] {
        s.mixer.startCycle();
        s.feed (0, 0.25f, 0.25f);
        s.feed (1, 0.5f, -0.5f);
        // The caller decides which stages run; a stopped one is skipped and adds nothing to the
        // bus.
        for (auto& stage : s.stages)
            if (stage.isActive() && ! stage.isStopped())
                stage.runOutputBlock (s.data);
        // Sample 126 is the left channel of frame 63, the last in the block, where both slots add
        // up to 0.25 + 0.5.
        return s.mixer.getOutputBuses().buses[0].block.samples[126];
    };
    EXPECT_FLOAT_EQ (render(), 0.75f);

    // Passing false requests no stop, so the sum stays the same.
    s.stages[1].markStopped (false);
    EXPECT_FLOAT_EQ (render(), 0.75f);
    s.stages[1].markStopped (true);
    EXPECT_FLOAT_EQ (render(), 0.25f);
    // Starting again also clears the stop request.
    s.stages[1].startOutput (s.data);
    EXPECT_FLOAT_EQ (render(), 0.75f);
}
} // namespace CorvaneTest
