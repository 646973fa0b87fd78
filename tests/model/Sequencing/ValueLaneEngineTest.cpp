// What the value lanes write to the voices and outputs: pitch with scales, transitions and the
// fixed-pitch silence, step-sequence values with random factors, the shape curve, the vector
// envelope's outputs and glide, volume levels, gate flags and the Sample lane's starts.
#include "StepGeneratorHarness.h"

#include "Performance/ChannelValues.h"

#include "Catalogue/Tables/ShapeTables.h"
#include "Sequencing/FixedModPitchLane.h"
#include "Sequencing/FixedModStepSeqLane.h"
#include "Sequencing/PitchLane.h"
#include "Sequencing/PulseWidthLane.h"
#include "Sequencing/ShapeLane.h"
#include "Sequencing/StepSeqLane.h"
#include "Sequencing/VectorEGLane.h"
#include "Sequencing/VeskLane.h"
#include "Sequencing/VolumeLane.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;
using namespace CorvaneTest;
namespace zpm = ZubiProtocolMessage;
namespace T = RhythmicStepGeneratorLaneType;

namespace
{
void set (Object& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }

/** A generator of one owner kind with a seeded block and four voices of a recording patch. */
template <typename Block = SeededBlock>
struct Rig
{
    explicit Rig (TestGenerator::Owner owner, std::int32_t key = 60) : generator (owner), voices (patch, key), block (sync)
    {
        generator.resetBlock (block.params, &block.pool);
    }

    template <typename Lane>
    Lane& lane (std::int32_t type)
    {
        auto* found = dynamic_cast<Lane*> (generator.findLaneOfType (type));
        EXPECT_NE (found, nullptr) << type;
        return *found;
    }

    /** Adds a lane of a type the owner does not offer by itself. */
    template <typename Lane>
    Lane& addLane (std::int32_t type)
    {
        generator.getValueLanes().setMaxLanesOfType (type, 1);
        EXPECT_TRUE (generator.addLaneOfType (type));
        return lane<Lane> (type);
    }

    /** Gives a lane `count` steps, its end and loop end on the last. */
    template <typename Lane>
    void steps (Lane& l, std::int32_t count)
    {
        l.getStepList().setNumChildren (count);
        set (l.getSequenceControl().getEndStepParameter(), count - 1);
        set (l.getSequenceControl().getLoopEndStepParameter(), count - 1);
    }

    const SoundingVoiceVector* v() const { return &voices.vector; }

    TestGenerator generator;
    TestVoicePatch patch;
    TestVoices voices;
    SettableSyncSource sync;
    Block block;
};

constexpr float unset = -99.0f;
} // namespace

//==============================================================================
TEST (PitchLaneEngine, ScaleQuantisationMovesWholeSemitones)
{
    struct Case
    {
        std::int32_t scale, baseKey, note, transpose, tune;
        float semitones;
    };
    const Case cases[] = {
        { 0, 0, 60, 1, 0, 0.0f },      // Major from C: pitch class 1 goes down
        { 0, 2, 60, 1, 0, 1.0f },      // from D the same step is pitch class 11, in the scale
        { 0, 0, 60, 0, 60, -0.4f },    // +60 cents rounds to 1 semitone: the fraction survives
        { 1, 5, 0, -3, 0, -4.0f },     // -8 is pitch class 4, which Minor moves down
        { 10, 0, 60, 11, 0, 9.0f },    // Penta Maj moves pitch class 11 down by 2
        { 23, 0, 60, 11, 0, 9.0f },    // so does Harmonics
        { -1, 0, 60, 1, 60, 1.6f },    // no scale
    };
    for (const auto& c : cases)
    {
        Rig rig (TestGenerator::Owner::waveSequencer, c.note);
        auto& pitch = rig.lane<PitchLane> (T::pitch);
        rig.steps (pitch, 1);
        set (pitch.getUseScale(), c.scale >= 0 ? 1 : 0);
        set (pitch.getScaleType(), std::max (c.scale, 0));
        set (pitch.getBaseKey(), c.baseKey);
        set (pitch.getStepList().getStep (0)->getTranspose(), c.transpose);
        set (pitch.getStepList().getStep (0)->getTune(), c.tune);

        pitch.updateStepOutput (rig.v(), 2, rig.block.params);
        EXPECT_NEAR (rig.patch.pitch[2], c.semitones, 1e-4f) << "scale " << c.scale << " key " << c.baseKey << " note " << c.note;
    }
}

TEST (PitchLaneEngine, ShapeScalesAndAFixedPitchSampleStepSilencesThePlainLane)
{
    Rig rig (TestGenerator::Owner::waveSequencer);
    auto& pitch = rig.lane<PitchLane> (T::pitch);
    rig.steps (pitch, 1);
    set (pitch.getStepList().getStep (0)->getTranspose(), 4);

    // Without "Use Shape" the tick writes nothing; with it, the shape value scales the pitch.
    rig.block.params.shapeValue = 0.5f;
    rig.patch.pitch.fill (unset);
    pitch.tick (rig.v(), 0, rig.block.params);
    EXPECT_EQ (rig.patch.pitch[0], unset);
    set (pitch.getUseShape(), 1);
    pitch.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (rig.patch.pitch[0], 2.0f);
    set (pitch.getUseShape(), 0);

    auto& sample = rig.lane<VeskLane> (T::sample);
    rig.steps (sample, 1);
    for (const auto& [fixedPitch, writes] : { std::pair { 0, true }, { 1, true }, { 2, false }, { 3, true } })
    {
        set (sample.getStepList().getStep (0)->getFixedPitch(), fixedPitch);
        rig.patch.pitch.fill (unset);
        pitch.updateStepOutput (rig.v(), 0, rig.block.params);
        EXPECT_EQ (rig.patch.pitch[0] != unset, writes) << "Fixed Pitch " << fixedPitch;
    }

    // A patch without a pitch block receives nothing.
    set (sample.getStepList().getStep (0)->getFixedPitch(), 0);
    rig.patch.withBlocks = false;
    pitch.updateStepOutput (rig.v(), 0, rig.block.params);
}

TEST (PitchLaneEngine, FixedModulationLaneRampsTowardsTheNextStep)
{
    struct Case
    {
        std::int32_t smoothing, stepTransition;
        float semitones;
    };
    const Case cases[] = {
        { 1, 0, 6.0f }, // Linear
        { 2, 0, 3.0f }, // Exp
        { 3, 0, 9.0f }, // Log
        { 0, 1, 0.0f }, // Step
        { 4, 0, 0.0f }, // the step's own "Step"
        { 4, 2, 3.0f }, // the step's own "Exp"
    };
    for (const auto& c : cases)
    {
        Rig rig (TestGenerator::Owner::stepSequencer);
        auto& lane = rig.addLane<FixedModPitchLane> (T::fixedModPitch);
        rig.steps (lane, 2);
        set (lane.getStepSmoothing(), c.smoothing);
        set (lane.getStepList().getStep (0)->getTransitionType(), c.stepTransition);
        set (lane.getStepList().getStep (1)->getTranspose(), 12);

        lane.updateStepOutput (rig.v(), 1, rig.block.params);
        EXPECT_FLOAT_EQ (rig.patch.pitch[1], 0.0f);
        rig.block.params.timing.gateProgress = 0.5f;
        lane.tick (rig.v(), 1, rig.block.params);
        EXPECT_FLOAT_EQ (rig.patch.pitch[1], c.semitones) << "smoothing " << c.smoothing << " step " << c.stepTransition;
    }

    // While the timing lane plays a rest step the lane writes 0.
    Rig rig (TestGenerator::Owner::stepSequencer);
    auto& lane = rig.addLane<FixedModPitchLane> (T::fixedModPitch);
    rig.steps (lane, 2);
    set (lane.getStepList().getStep (0)->getTranspose(), 5);
    rig.generator.getTimingLane().getStepList().setNumChildren (1);
    set (rig.generator.getTimingLane().getStepList().getStep (0)->getStepType(), static_cast<std::int32_t> (TimingStepType::rest));
    lane.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (rig.patch.pitch[0], 0.0f);
    set (rig.generator.getTimingLane().getStepList().getStep (0)->getStepType(), static_cast<std::int32_t> (TimingStepType::note));
    lane.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (rig.patch.pitch[0], 5.0f);
}

//==============================================================================
TEST (StepSeqLaneEngine, ValueModesDecideWhatModulationDoesDuringTheStep)
{
    Rig rig (TestGenerator::Owner::stepSequencer);
    auto& lane = rig.lane<StepSeqLane> (T::stepSeq);
    rig.steps (lane, 1);
    auto& step = *lane.getStepList().getStep (0);
    auto& out = rig.block.params.outputs;

    // Random +/-: 0.5 x r, r fixed for the step; a new value scales the output at once.
    set (step.getValueMode(), StepSeqLane::randomBipolar);
    set (step.getStepValue(), 50);
    lane.updateStepOutput (rig.v(), 0, rig.block.params);
    const auto r = rig.block.params.stepSeqFactor;
    EXPECT_GE (r, -1.0f);
    EXPECT_LE (r, 1.0f);
    EXPECT_FLOAT_EQ (out[0].value[0], 0.5f * r);
    lane.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (out[0].value[0], 0.5f * r);
    set (step.getStepValue(), 100);
    lane.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (out[0].value[0], r);

    // Random +: a unipolar factor.
    set (step.getValueMode(), StepSeqLane::randomUnipolar);
    for (int i = 0; i < 20; ++i)
    {
        lane.updateStepOutput (rig.v(), 0, rig.block.params);
        EXPECT_GE (out[0].value[0], 0.0f);
        EXPECT_LE (out[0].value[0], 1.0f);
    }

    // S & H: the value sampled at the step's start stays.
    set (step.getValueMode(), StepSeqLane::sampleAndHold);
    set (step.getStepValue(), 50);
    lane.updateStepOutput (rig.v(), 0, rig.block.params);
    set (step.getStepValue(), 80);
    lane.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (out[0].value[0], 0.5f);

    // Continuous: the output follows the value at every tick.
    set (step.getValueMode(), StepSeqLane::continuous);
    lane.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (out[0].value[0], 0.8f);

    // At the gate's end output 1 takes output 0, which the same tick's lane tick sets again.
    out[0].companion[0] = 0.25f;
    lane.gateEnded (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (out[1].value[0], 0.8f);
    EXPECT_FLOAT_EQ (out[1].companion[0], 0.25f);
    EXPECT_FLOAT_EQ (out[0].value[0], 0.0f);
    lane.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (out[0].value[0], 0.8f);

    // A step change keeps the previous step's value in output 1.
    set (step.getStepValue(), -30);
    lane.updateStepOutput (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (out[1].value[0], 0.8f);
    EXPECT_FLOAT_EQ (out[0].value[0], -0.3f);
}

TEST (StepSeqLaneEngine, UseShapeWithAShapeOfLevelZeroGivesZero)
{
    Rig rig (TestGenerator::Owner::waveSequencer);
    auto& stepSeq = rig.lane<StepSeqLane> (T::stepSeq);
    auto& shape = rig.lane<ShapeLane> (T::shape);
    rig.steps (stepSeq, 1);
    rig.steps (shape, 1);
    set (shape.getStepList().getStep (0)->getLevel(), 0);
    set (stepSeq.getUseShape(), 1);

    shape.updateStepOutput (rig.v(), 0, rig.block.params);
    stepSeq.updateStepOutput (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (rig.block.params.outputs[0].value[0], 0.0f);
    set (stepSeq.getUseShape(), 0);
    stepSeq.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (rig.block.params.outputs[0].value[0], 1.0f);
}

TEST (StepSeqLaneEngine, FixedModulationRampEndsWhereTheNextStepStarts)
{
    Rig rig (TestGenerator::Owner::stepSequencer);
    auto& lane = rig.addLane<FixedModStepSeqLane> (T::fixedModStepSeq);
    rig.steps (lane, 2);
    set (lane.getStepSmoothing(), 1);
    set (lane.getStepList().getStep (0)->getStepValue(), 0);
    set (lane.getStepList().getStep (1)->getStepValue(), 100);
    set (lane.getStepList().getStep (1)->getValueMode(), StepSeqLane::randomUnipolar);
    const auto& context = rig.block.params.fixedModulation;
    const std::int32_t voiceLane = 3;

    lane.updateStepOutput (rig.v(), voiceLane, rig.block.params);
    EXPECT_FLOAT_EQ (context.output[voiceLane], 0.0f);

    rig.block.params.timing.gateProgress = 0.5f;
    lane.tick (rig.v(), voiceLane, rig.block.params);
    ASSERT_EQ (context.predrawnFlag[voiceLane], 1);
    const auto factor = context.predrawn[voiceLane];
    EXPECT_FLOAT_EQ (context.output[voiceLane], 0.5f * factor);
    rig.block.params.timing.gateProgress = 1.0f;
    lane.tick (rig.v(), voiceLane, rig.block.params);
    EXPECT_FLOAT_EQ (context.output[voiceLane], factor) << "drawn once per step";

    lane.setStep (rig.v(), voiceLane, rig.block.params, 1);
    EXPECT_FLOAT_EQ (context.output[voiceLane], factor) << "the next step starts at the ramp's end";
    EXPECT_EQ (context.predrawnFlag[voiceLane], 0);

    // A rest step of the timing lane: output 0.
    rig.generator.getTimingLane().getStepList().setNumChildren (1);
    set (rig.generator.getTimingLane().getStepList().getStep (0)->getStepType(), static_cast<std::int32_t> (TimingStepType::rest));
    lane.tick (rig.v(), voiceLane, rig.block.params);
    EXPECT_FLOAT_EQ (context.output[voiceLane], 0.0f);
}

//==============================================================================
TEST (ShapeLaneEngine, PlaysTheCurveFromItsStartPhase)
{
    static const ShapeTables curves;
    const auto& sine = curves.tables[ShapeTables::sine];

    struct Case
    {
        std::int32_t phase, offset, level, scaleByGate;
        float stepProgress, gateProgress, expected;
    };
    const Case cases[] = {
        { 90, 0, 100, 0, 0.0f, 0.0f, sine[90] },
        { 90, 0, 100, 0, 1.0f, 0.0f, sine[89] },          // 449 - 360
        { 90, 0, 100, 0, 0.75f, 0.0f, sine[359] },        // 359.25: point 359, no interpolation
        { -90, 0, 100, 0, 0.0f, 0.0f, sine[270] },        // -90 taken as 270
        { 0, 0, 0, 0, 0.3f, 0.0f, 0.0f },                 // level 0
        { 0, 100, 100, 0, 0.0f, 0.0f, sine[0] + 1.0f },   // offset 1.00
        { 0, 0, 100, 1, 0.5f, 1.0f, sine[359] },          // the gate ended halfway: held at 359
        { 0, 0, 50, 0, 0.5f, 0.0f, 0.5f * (sine[179] + (sine[180] - sine[179]) * 0.5f) },
    };
    for (const auto& c : cases)
    {
        Rig rig (TestGenerator::Owner::stepSequencer);
        auto& lane = rig.addLane<ShapeLane> (T::shape);
        rig.steps (lane, 1);
        auto& step = *lane.getStepList().getStep (0);
        set (step.getShape(), ShapeTables::sine);
        set (step.getStartPhase(), c.phase);
        set (step.getOffset(), c.offset);
        set (step.getLevel(), c.level);
        set (step.getScaleByGate(), c.scaleByGate);

        lane.updateStepOutput (rig.v(), 0, rig.block.params);
        EXPECT_FLOAT_EQ (rig.block.params.shapePhase, static_cast<float> ((c.phase + 360) % 360));
        rig.block.params.timing.stepProgress = c.stepProgress;
        rig.block.params.timing.gateProgress = c.gateProgress;
        lane.tick (rig.v(), 0, rig.block.params);
        EXPECT_NEAR (rig.block.params.shapeValue, c.expected, 1e-5f) << "phase " << c.phase << " progress " << c.stepProgress;
    }

    // No step at the position: 1.0; the gate's end: 0.
    Rig rig (TestGenerator::Owner::stepSequencer);
    auto& lane = rig.addLane<ShapeLane> (T::shape);
    rig.block.params.shapeValue = 0.3f;
    lane.tick (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (rig.block.params.shapeValue, 1.0f);
    lane.gateEnded (rig.v(), 0, rig.block.params);
    EXPECT_FLOAT_EQ (rig.block.params.shapeValue, 0.0f);
}

//==============================================================================
TEST (VectorEGLaneEngine, OutputsFollowThePointAndThePositionControllers)
{
    struct Case
    {
        std::uint8_t controllerX;
        std::int32_t x;
        float out0;
    };
    const Case cases[] = {
        { 64, 127, 1.0f },   // centre
        { 127, 127, 1.0f },  // limited to 127
        { 0, 0, -1.0f },     // controllers 0 and 1 give -127
        { 1, 0, -1.0f },
        { 127, 0, 1.0f },
        { 64, -64, -64.0f / 127.0f },
    };
    // The voices' channel: the controllers the vector answers as its position controllers.
    struct Channel : ChannelValues
    {
        Channel() : ChannelValues (nullptr, 0) {}
        Performance* getPerformance() const override { return nullptr; }
    };
    struct ChannelledVector : SoundingVoiceVector
    {
        const ChannelValues* getChannelValues() const override { return &channel; }
        Channel channel;
    };
    for (const auto& c : cases)
    {
        Rig rig (TestGenerator::Owner::vectorEnvelope);
        auto& lane = rig.lane<VectorEGLane> (T::vectorEG);
        ChannelledVector voices;
        voices.channel.controllers[16].value = c.controllerX;
        set (lane.getStepList().getStep (0)->getX(), c.x);
        lane.updateStepOutput (&voices, 0, rig.block.params);
        const auto& out = rig.block.params.outputs;
        EXPECT_NEAR (out[0].value[0], c.out0, 1e-5f) << int (c.controllerX) << " " << c.x;
        EXPECT_NEAR (out[1].value[0], -c.out0, 1e-5f);
        EXPECT_FLOAT_EQ (out[2].value[0], 0.0f);
    }
}

TEST (VectorEGLaneEngine, MovesTowardsTheNextPointAndGlidesToTheLastStep)
{
    Rig rig (TestGenerator::Owner::vectorEnvelope);
    auto& lane = rig.lane<VectorEGLane> (T::vectorEG);
    ASSERT_EQ (lane.getStepCount(), 5);
    set (lane.getSequenceControl().getEndStepParameter(), 4);
    set (lane.getSequenceControl().getLoopEndStepParameter(), 4);
    const std::int32_t xs[] = { 0, 100, -50, 20, 127 };
    for (std::int32_t i = 0; i < 5; ++i)
        set (lane.getStepList().getStep (i)->getX(), xs[i]);
    set (lane.getStepList().getStep (1)->getY(), -127);
    auto& params = rig.block.params;
    const auto& out = params.outputs;

    lane.updateStepOutput (rig.v(), 0, params);
    params.timing.gateProgress = 0.5f;
    lane.tick (rig.v(), 0, params);
    EXPECT_NEAR (out[0].value[0], 50.0f / 127.0f, 1e-5f);
    EXPECT_NEAR (out[3].value[0], 63.5f / 127.0f, 1e-5f) << "-Y";

    // A jump to step 2 sets the point at once.
    lane.setStep (rig.v(), 0, params, 2);
    EXPECT_NEAR (out[0].value[0], -50.0f / 127.0f, 1e-5f);

    // Step 4 is the last: the lane freezes where it is and glides there by the gate progress.
    params.timing.gateProgress = 0.5f;
    lane.tick (rig.v(), 0, params); // halfway from -50 to 20: -15
    lane.setStep (rig.v(), 0, params, 4);
    EXPECT_NEAR (out[0].value[0], -15.0f / 127.0f, 1e-5f) << "nothing written by the glide itself";
    EXPECT_EQ (params.previousX, -15);
    params.timing.gateProgress = 0.0f;
    lane.tick (rig.v(), 0, params);
    EXPECT_NEAR (out[0].value[0], -15.0f / 127.0f, 1e-5f);
    params.timing.gateProgress = 1.0f;
    lane.tick (rig.v(), 0, params);
    EXPECT_NEAR (out[0].value[0], 1.0f, 1e-5f);

    // Only the steps are stored; centre values in a stored message are ignored.
    zpm::VectorEGLane message;
    lane.writeToMessage (message);
    EXPECT_EQ (message.steps_size(), 5);
    EXPECT_FALSE (message.has_xplus_center_value());
    message.mutable_xplus_center_value()->set_value (3);
    message.mutable_yminus_center_value()->set_value (-3);
    VectorEGLane copy ("Vector EG Lane", 0, false);
    copy.readFromMessage (message);
    zpm::VectorEGLane again;
    copy.writeToMessage (again);
    EXPECT_EQ (again.steps_size(), 5);
    EXPECT_FALSE (again.has_xplus_center_value());
    EXPECT_FALSE (again.has_yminus_center_value());
}

//==============================================================================
TEST (VolumeLaneEngine, LevelsWithGateShapeAndSilence)
{
    Rig rig (TestGenerator::Owner::waveSequencer);
    auto& volume = rig.lane<VolumeLane> (T::volume);
    auto& level = rig.patch.output.level[1];
    auto& params = rig.block.params;

    // A lane with no steps never writes a level.
    level = unset;
    volume.updateStepOutput (rig.v(), 1, params);
    volume.gateEnded (rig.v(), 1, params);
    volume.startVoiceOutput (rig.v(), 1, params);
    EXPECT_EQ (level, unset);

    rig.steps (volume, 1);
    set (volume.getStepList().getStep (0)->getVolume(), -60); // -6.0 dB
    const auto gain = std::pow (10.0f, -60.0f / 200.0f);
    volume.updateStepOutput (rig.v(), 1, params);
    EXPECT_FLOAT_EQ (level, gain);

    // "Use Shape" off: once the gate closes the level stays 0 until the next step.
    volume.gateEnded (rig.v(), 1, params);
    volume.tick (rig.v(), 1, params);
    EXPECT_FLOAT_EQ (level, 0.0f);
    volume.updateStepOutput (rig.v(), 1, params);
    EXPECT_FLOAT_EQ (level, gain);

    // "Use Shape" on: the level follows the shape at every tick, and comes back after the gate.
    set (volume.getUseShape(), 1);
    params.shapeValue = 0.5f;
    volume.tick (rig.v(), 1, params);
    EXPECT_FLOAT_EQ (level, gain * 0.5f);
    volume.gateEnded (rig.v(), 1, params);
    EXPECT_FLOAT_EQ (level, 0.0f);
    volume.tick (rig.v(), 1, params);
    EXPECT_FLOAT_EQ (level, gain * 0.5f);

    // A starting voice gets the unshaped gain; a step at minus infinity silences.
    volume.startVoiceOutput (rig.v(), 1, params);
    EXPECT_FLOAT_EQ (level, gain);
    set (volume.getStepList().getStep (0)->getVolume(), -850);
    volume.updateStepOutput (rig.v(), 1, params);
    EXPECT_FLOAT_EQ (level, 0.0f);
}

TEST (GateLaneEngine, AStepOfWidthZeroClosesTheActiveVoicesGate)
{
    Rig<SeededWaveBlock> rig (TestGenerator::Owner::waveSequencer);
    rig.voices.pair (rig.block.params, 2, 3);
    auto& gate = rig.lane<PulseWidthLane> (T::gate);
    auto& flags = rig.patch.output.gate;
    EXPECT_EQ (rig.generator.getGatePulseWidth (rig.v(), 0, rig.block.params), 100) << "no steps";

    rig.steps (gate, 1);
    for (const auto& [width, open] : { std::pair { 50, true }, { 0, false } })
    {
        flags.fill (1);
        set (gate.getStepList().getStep (0)->getStepValue(), width);
        gate.updateStepOutput (rig.v(), 0, rig.block.params);
        EXPECT_EQ (flags[2] != 0, open) << width;
        EXPECT_EQ (flags[3], 1u) << "the other voice's gate is left alone";
        EXPECT_EQ (rig.generator.getGatePulseWidth (rig.v(), 0, rig.block.params), width);
    }

    // On voice start the starting voice's flag is cleared.
    flags.fill (1);
    gate.startVoiceOutput (rig.v(), 1, rig.block.params);
    EXPECT_EQ (flags[1], 0u);
    EXPECT_EQ (flags[2], 1u);
}

//==============================================================================
TEST (SampleLaneEngine, AStepChangeStartsTheStepsSampleOnTheIncomingVoice)
{
    Rig<SeededWaveBlock> rig (TestGenerator::Owner::waveSequencer);
    rig.voices.pair (rig.block.params, 0, 1);
    auto& params = rig.block.params;
    auto& sample = rig.lane<VeskLane> (T::sample);
    rig.steps (sample, 2);
    auto& step = *sample.getStepList().getStep (0);
    set (step.getOctave(), -1);
    set (step.getTranspose(), 3);
    set (step.getTune(), -50);
    set (step.getTrim(), -60);
    set (step.getFixedPitch(), 3);

    // Before the first step change the voice started its own sample: only the trim follows.
    sample.updateStepOutput (rig.v(), 0, params);
    EXPECT_TRUE (rig.patch.started.empty());
    ASSERT_EQ (rig.patch.updated.size(), 1u);
    EXPECT_FLOAT_EQ (rig.patch.updated[0].trim, std::pow (10.0f, -60.0f / 200.0f));

    // After one: the active voice restarts at the fade-in gain, the other holds 1.0.
    params.stepChangeCounter = 1;
    params.timing.fadeInGain = 0.25f;
    params.getVoicePair()->active = 1;
    sample.updateStepOutput (rig.v(), 0, params);
    ASSERT_EQ (rig.patch.started.size(), 1u);
    const auto& started = rig.patch.started[0];
    EXPECT_EQ (started.lane, 1);
    EXPECT_EQ (started.record.octave, -1);
    EXPECT_EQ (started.record.transpose, 3);
    EXPECT_EQ (started.record.tune, -50);
    EXPECT_EQ (started.record.fixedPitch, 3);
    EXPECT_FLOAT_EQ (started.record.pitchLaneValue, 0.0f) << "the switch is off";
    EXPECT_EQ (rig.patch.pitchOffset[1], static_cast<std::int32_t> (-9.5 * 65536.0));
    EXPECT_EQ (rig.patch.startFlags[1], 0xffffffffu);
    EXPECT_EQ (rig.patch.output.restart[1], 0xffffffffu);
    EXPECT_FLOAT_EQ (rig.patch.output.level[1], 0.25f);
    EXPECT_FLOAT_EQ (rig.patch.output.level[0], 1.0f);

    // Every tick hands the crossfade to the pair.
    params.timing.fadeInGain = 0.6f;
    params.timing.fadeOutGain = 0.4f;
    sample.tick (rig.v(), 0, params);
    EXPECT_FLOAT_EQ (rig.patch.output.level[1], 0.6f);
    EXPECT_FLOAT_EQ (rig.patch.output.level[0], 0.4f);

    // Entered on a rest step: trim 0, and the outgoing voice is silenced.
    rig.generator.getTimingLane().getStepList().setNumChildren (1);
    set (rig.generator.getTimingLane().getStepList().getStep (0)->getStepType(), static_cast<std::int32_t> (TimingStepType::rest));
    sample.updateStepOutput (rig.v(), 0, params);
    EXPECT_FLOAT_EQ (rig.patch.started.back().record.trim, 0.0f);
    EXPECT_FLOAT_EQ (rig.patch.output.level[0], 0.0f);

    // The generator resets the pair through the Sample lane.
    rig.generator.resetSampleVoices (params);
    EXPECT_EQ (rig.patch.pairResets, 1);
    EXPECT_FLOAT_EQ (rig.patch.output.level[1], 0.0f);
}

TEST (SampleLaneEngine, ThePitchLaneCanChooseTheSample)
{
    for (const bool withPitchLane : { false, true })
    {
        Rig<SeededWaveBlock> rig (TestGenerator::Owner::waveSequencer);
        rig.voices.pair (rig.block.params);
        rig.block.params.getVoicePair()->joined = 1;
        auto& sample = rig.lane<VeskLane> (T::sample);
        rig.steps (sample, 1);
        set (sample.getUsePitchLane(), 1);
        auto& pitch = rig.lane<PitchLane> (T::pitch);
        rig.steps (pitch, 1);
        set (pitch.getStepList().getStep (0)->getTranspose(), 7);
        if (! withPitchLane)
            rig.generator.getValueLanes().getLane (1)->getTypeParameter().setValue (Value::makeInt (T::off), ChangeType::direct);

        SamplePlayRecord record;
        ASSERT_TRUE (sample.getStepPlayRecord (rig.v(), 0, rig.block.params, record));
        EXPECT_FLOAT_EQ (record.pitchLaneValue, withPitchLane ? 7.0f : 0.0f);
        EXPECT_FLOAT_EQ (record.trim, 1.0f);

        // Once both voices have joined, the record carries neither trim nor pitch.
        rig.block.params.getVoicePair()->joined = 2;
        ASSERT_TRUE (sample.getStepPlayRecord (rig.v(), 0, rig.block.params, record));
        EXPECT_FLOAT_EQ (record.pitchLaneValue, 0.0f);
        EXPECT_FLOAT_EQ (record.trim, 0.0f);
    }
}

TEST (SampleLaneEngine, StoresAtMost64StepsAndItsSwitch)
{
    VeskLane lane ("Sample Lane", 0, false);
    zpm::VeskLane message;
    for (int i = 0; i < 70; ++i)
        message.add_steps()->mutable_transpose_semitones()->set_value (i % 12);
    message.mutable_use_pitch_lane_for_sample_select()->set_value (true);
    lane.readFromMessage (message);
    EXPECT_EQ (lane.getStepCount(), 64);
    EXPECT_EQ (lane.getUsePitchLane().getStoredInt(), 1);
    EXPECT_EQ (lane.getStepList().getStep (63)->getTranspose().getStoredInt(), 3);

    std::string first, second;
    ASSERT_TRUE (lane.writeToBuffer (first));
    VeskLane copy ("Sample Lane", 0, false);
    ASSERT_TRUE (copy.readFromBuffer (first));
    ASSERT_TRUE (copy.writeToBuffer (second));
    EXPECT_EQ (first, second);

    // An empty lane does nothing and lets the pitch lane act.
    VeskLane empty ("Sample Lane", 0, false);
    RhythmicStepGeneratorSubRateParams params;
    SamplePlayRecord record;
    EXPECT_FALSE (empty.getStepPlayRecord (nullptr, 0, params, record));
    EXPECT_TRUE (empty.allowsPitchLane (nullptr, 0, params));
}

//==============================================================================
namespace
{
/** Gives a lane two steps, the second with "Probability" and its child `child` away from the
    defaults, writes it, reads it into a fresh lane and writes again. */
template <typename Lane>
void expectLaneRoundTrip (std::int32_t value, std::int32_t child = 1)
{
    Lane lane ("Lane", 2, false);
    lane.getStepList().setNumChildren (2);
    auto& step = *lane.getStepList().getStep (1);
    set (*step.getChild (child), value);
    set (step.getProbabilityParameter(), 40);
    std::string first, second;
    ASSERT_TRUE (lane.writeToBuffer (first));
    Lane copy ("Copy", 2, false);
    ASSERT_TRUE (copy.readFromBuffer (first));
    EXPECT_EQ (copy.getStepCount(), 2);
    ASSERT_TRUE (copy.writeToBuffer (second));
    EXPECT_EQ (first, second) << lane.getTypeName();
}
} // namespace

TEST (ValueLanes, EveryLaneWithItsStepsRoundTripsByteForByte)
{
    expectLaneRoundTrip<PitchLane> (-7);
    expectLaneRoundTrip<FixedModPitchLane> (5);
    expectLaneRoundTrip<StepSeqLane> (StepSeqLane::randomUnipolar);
    expectLaneRoundTrip<FixedModStepSeqLane> (StepSeqLane::sampleAndHold);
    expectLaneRoundTrip<ShapeLane> (ShapeTables::allOff);
    expectLaneRoundTrip<VectorEGLane> (-100);
    expectLaneRoundTrip<VolumeLane> (-850);
    expectLaneRoundTrip<PulseWidthLane> (0);
    expectLaneRoundTrip<VeskLane> (2, 2); // Channel Select "Right"
}
