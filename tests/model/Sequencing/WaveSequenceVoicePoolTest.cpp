// A wave-sequence note played end to end in a running root: an instrument track's patch whose
// oscillator zone is a wave sequence takes a block from the root's state pool, the engine's
// periods start two voices from the real voice pool, the performance's sub-rate ticks advance the
// sequence so that the two voices take turns, and the note's end frees both voices and gives the
// block back to the pool.
#include "RunningWaveSequenceRoot.h"

#include "Sequencing/TimingLane.h"
#include "Sequencing/TimingStep.h"
#include "Sequencing/VeskLane.h"
#include "Sequencing/VeskStep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace CorvaneTest
{
namespace
{
constexpr std::int32_t numSteps = 4;
constexpr std::int32_t stepTicks = 3;

class WaveSequenceVoicePoolTest : public ::testing::Test, protected RunningWaveSequenceRoot
{
protected:
    WaveSequenceVoicePoolTest() : RunningWaveSequenceRoot ("A440") {}

    /** Instrument track 0 plays a patch of the test model; its wave sequence runs `numSteps`
        steps of `stepTicks` ticks in time mode without crossfades, every step the A440
        multisample (whose start cache is loaded). */
    void playWaveSequence()
    {
        RunningWaveSequenceRoot::playWaveSequence ([] (auto& sequencer) {
            auto& timing = sequencer.getTimingLane();
            set (timing.getModeParameter(), TimingLane::time);
            set (timing.getCrossfadeTypeParameter(), 0);
            timing.getStepList().setNumChildren (numSteps);
            for (std::int32_t i = 0; i < numSteps; ++i)
                set (timing.getStepList().getStep (i)->getDurationTime(), stepTicks);
            auto& samples = *sequencer.getSampleLane();
            samples.getStepList().setNumChildren (numSteps);
            for (auto* control : { &timing.getSequenceControl(), &samples.getSequenceControl() })
            {
                set (control->getEndStepParameter(), numSteps - 1);
                set (control->getLoopEndStepParameter(), numSteps - 1);
                set (control->getLoopRepeatCountParameter(), 101);
            }
            for (std::int32_t i = 0; i < numSteps; ++i)
                samples.getStepList().getStep (i)->getMultiSampleParameter().setValue (Value::makeUuid (toneUuid()), ChangeType::direct);
        });
    }

    WaveSequencerStatePool& blocks() { return context->getWaveSequencerStatePool(); }
    std::int32_t engineSlot() { return std::max (performance->getEngineSlot(), 0); }
};
} // namespace

TEST_F (WaveSequenceVoicePoolTest, ANoteSoundsOnTwoPoolVoicesThatTakeTurnsAndItsEndGivesTheBlockBack)
{
    playWaveSequence();
    const auto freeBefore = blocks().getNumFree();
    ASSERT_TRUE (blocks().getActive (engineSlot()).empty());

    // Note-on: the note takes a block and asks for two voices, which the next period starts.
    send (0x90, 57, 100);
    ASSERT_EQ (blocks().getActive (engineSlot()).size(), 1u) << "the note's block, in its performance's list";
    auto& block = *blocks().getActive (engineSlot()).front();
    EXPECT_EQ (block.state, WaveSequencerBase::noteAssigned);
    EXPECT_EQ (blocks().getNumFree(), freeBefore - 1);

    // The periods start them within their budgets, both in one period or one after the other.
    ASSERT_TRUE (renderUntil ([this] { return countSounding() == 2; }));
    const auto started = voicesInUse();
    ASSERT_EQ (started.size(), 2u);
    EXPECT_EQ (block.state, WaveSequencerSubRateParams::running) << "both voices joined";
    EXPECT_EQ (block.voicePair.joined, 2);
    Voice* first = block.voicePair.voices[0];
    Voice* second = block.voicePair.voices[1];
    ASSERT_TRUE (first != nullptr && second != nullptr);
    EXPECT_NE (std::find (started.begin(), started.end(), first), started.end());
    EXPECT_NE (std::find (started.begin(), started.end(), second), started.end());
    EXPECT_NE (first, second);

    // The first voice plays the first step's sample; the second waits silent.
    auto& sequence = patch();
    EXPECT_NE (sequence.stateOf (*first).data[static_cast<std::size_t> (first->getLane())], nullptr) << "the first step sounds";
    auto level = [&sequence] (Voice* voice) { return sequence.getOutput (*voice).level[static_cast<std::size_t> (voice->getLane())]; };
    if (block.stepChangeCounter == 0)
    {
        EXPECT_FLOAT_EQ (level (first), 1.0f);
        EXPECT_FLOAT_EQ (level (second), 0.0f);
    }

    // Each step change hands the sound to the other voice: the incoming one at full level,
    // restarting its sample, the outgoing one silent (no crossfade).
    const auto startsBefore = sequence.starts.size();
    for (int step = 1; step <= 5; ++step)
    {
        SCOPED_TRACE (step);
        const auto changes = block.stepChangeCounter;
        const auto activeBefore = block.voicePair.active;
        if (step > 1)
        {
            EXPECT_FLOAT_EQ (level (block.voicePair.voices[activeBefore]), 1.0f);
            EXPECT_FLOAT_EQ (level (block.voicePair.voices[1 - activeBefore]), 0.0f);
        }
        ASSERT_TRUE (renderUntil ([&block, changes] { return block.stepChangeCounter != changes; }));
        EXPECT_EQ (block.stepChangeCounter, changes + 1) << "one step a change";
        const auto active = block.voicePair.active;
        EXPECT_NE (active, activeBefore);
        auto* incoming = block.voicePair.voices[active];
        EXPECT_FLOAT_EQ (level (incoming), 1.0f);
        EXPECT_FLOAT_EQ (level (block.voicePair.voices[1 - active]), 0.0f);
        ASSERT_GT (sequence.starts.size(), startsBefore);
        EXPECT_EQ (sequence.starts.back().voiceIndex, incoming->getIndex()) << "the incoming voice starts the step's sample";
    }
    EXPECT_EQ (voicesInUse().size(), 2u) << "the same two voices throughout";

    // Note-off: both voices end and the block goes back to the pool.
    send (0x80, 57, 64);
    ASSERT_TRUE (renderUntil ([this] { return voicesInUse().empty(); }));
    EXPECT_TRUE (blocks().getActive (engineSlot()).empty());
    EXPECT_EQ (blocks().getNumFree(), freeBefore);
    EXPECT_EQ (block.state, WaveSequencerSubRateParams::idle);
    EXPECT_EQ (block.voiceLinks[0], nullptr);
    EXPECT_EQ (block.voiceLinks[1], nullptr);
}
} // namespace CorvaneTest
