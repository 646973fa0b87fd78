// A wave sequence whose first step is a Gate step, played in a running root: while the note is
// held the gate holds at the end of the step's gated part, and everything that reads the step's
// progress (a Shape lane that is not scaled by the gate) stands still there, in time mode as in
// tempo mode.
#include "RunningWaveSequenceRoot.h"

#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"
#include "Sequencing/PulseWidthLane.h"
#include "Sequencing/ShapeLane.h"
#include "Sequencing/ShapeStep.h"
#include "Sequencing/TimingLane.h"
#include "Sequencing/TimingStep.h"
#include "Sequencing/VeskLane.h"
#include "Sequencing/VeskStep.h"
#include "Catalogue/Tables/ShapeTables.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace CorvaneTest
{
namespace
{
namespace T = RhythmicStepGeneratorLaneType;

class WaveSequenceGateHoldTest : public ::testing::TestWithParam<std::int32_t>, protected RunningWaveSequenceRoot
{
protected:
    WaveSequenceGateHoldTest() : RunningWaveSequenceRoot ("A440") {}

    /** Two steps in the mode under test, without crossfades: a Gate step, then a Normal one; the
        Gate lane's pulse width is 50 and the Shape lane plays a sine over each step's progress. */
    void playGateStep()
    {
        playWaveSequence ([this] (VeskWaveSequencer& sequencer) {
            auto& timing = sequencer.getTimingLane();
            set (timing.getModeParameter(), GetParam());
            set (timing.getCrossfadeTypeParameter(), 0);
            timing.getStepList().setNumChildren (2);
            set (timing.getStepList().getStep (0)->getStepType(), static_cast<std::int32_t> (TimingStepType::gate));
            for (std::int32_t i = 0; i < 2; ++i)
                set (timing.getStepList().getStep (i)->getDurationTime(), 60);

            auto& samples = *sequencer.getSampleLane();
            auto& gate = dynamic_cast<PulseWidthLane&> (*sequencer.findLaneOfType (T::gate));
            auto& shape = dynamic_cast<ShapeLane&> (*sequencer.findLaneOfType (T::shape));
            samples.getStepList().setNumChildren (2);
            gate.getStepList().setNumChildren (2);
            shape.getStepList().setNumChildren (2);
            for (std::int32_t i = 0; i < 2; ++i)
            {
                samples.getStepList().getStep (i)->getMultiSampleParameter().setValue (Value::makeUuid (toneUuid()), ChangeType::direct);
                set (gate.getStepList().getStep (i)->getStepValue(), 50);
                set (shape.getStepList().getStep (i)->getShape(), ShapeTables::sine);
                set (shape.getStepList().getStep (i)->getScaleByGate(), 0);
            }
            for (auto* control :
                 { &timing.getSequenceControl(), &samples.getSequenceControl(), &gate.getSequenceControl(), &shape.getSequenceControl() })
            {
                set (control->getEndStepParameter(), 1);
                set (control->getLoopEndStepParameter(), 1);
                set (control->getLoopRepeatCountParameter(), 101);
            }
        });
    }

    std::int32_t engineSlot() { return std::max (performance->getEngineSlot(), 0); }
};
} // namespace

TEST_P (WaveSequenceGateHoldTest, AHeldGateStepsProgressStandsStillWhileTheNoteIsHeld)
{
    playGateStep();
    send (0x90, 57, 100);
    auto& active = context->getWaveSequencerStatePool().getActive (engineSlot());
    ASSERT_EQ (active.size(), 1u);
    auto& block = *active.front();
    ASSERT_TRUE (renderUntil ([&block] { return block.state == WaveSequencerSubRateParams::running; }));
    ASSERT_EQ (block.timing.reportedStep, 0);

    // The gated part ends halfway through the step; from there on the gate holds.
    ASSERT_TRUE (renderUntil ([&block] { return block.timing.gateProgress > 0.9f; }));
    for (int i = 0; i < 8; ++i)
        driver->renderPeriods (1);
    const auto changes = block.stepChangeCounter;
    const auto progress = block.timing.stepProgress;
    const auto shape = block.shapeValue;
    EXPECT_NEAR (progress, 0.5f, 0.05f) << "where the gated part ended";

    // Three steps' worth of ticks and more: the step neither ends nor moves on.
    for (int period = 0; period < 600; ++period)
    {
        driver->renderPeriods (1);
        ASSERT_EQ (block.stepChangeCounter, changes) << "period " << period;
        ASSERT_FLOAT_EQ (block.timing.stepProgress, progress) << "period " << period;
        ASSERT_FLOAT_EQ (block.shapeValue, shape) << "period " << period;
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, WaveSequenceGateHoldTest, ::testing::Values (TimingLane::time, TimingLane::tempo),
                          [] (const auto& info) { return info.param == TimingLane::time ? std::string ("Time") : std::string ("Tempo"); });
} // namespace CorvaneTest
