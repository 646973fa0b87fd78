/*
 * Turns a list of steps into a value for each voice lane, gliding from the current step towards
 * the next. updateStepOutput starts a step: it stores the start value and the next step's index in
 * the lane's record and writes the first output, and tick then interpolates from these by the gate
 * progress. Both also share params.fixedModulation, through which a random factor drawn during a
 * glide reaches the step it was drawn for. The message methods save and restore the steps and both
 * settings.
 */
#include "Sequencing/FixedModStepSeqLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

FixedModStepSeqLane::FixedModStepSeqLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (useShape, "Use Shape", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (stepSmoothing, "Step Smoothing", &WaveSequencingDescriptors::stepSeqLaneTransitionTypes(), Value::makeInt (4), 1);
}

const char* FixedModStepSeqLane::getDisplayNamePrefix() const { return "Fixed Mod Step Sequence Lane "; }

namespace
{
// Each call takes a fresh draw, so a factor that must stay the same over several ticks has to be
// kept by the caller. The unipolar mode maps -1..1 to 0..1: a draw of -0.4 becomes 0.3.
float drawFactor (std::int32_t mode, RhythmicStepGeneratorSubRateParams& params)
{
    const auto s = RhythmicStepGeneratorLaneBase::drawBipolar (params);
    return mode == StepSeqLane::randomUnipolar ? (s + 1.0f) * 0.5f : s;
}

bool isRandom (std::int32_t mode) { return mode == StepSeqLane::randomBipolar || mode == StepSeqLane::randomUnipolar; }
} // namespace

void FixedModStepSeqLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    auto* step = stepList.getStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow));
    // Without a step the start value, the next step and the output stay as they were; tick writes
    // 0 in the same case.
    if (step == nullptr)
        return;

    // The low two bits pick one of four entries in the shared arrays, so lane 6 uses entry 2.
    const auto i = static_cast<std::size_t> (lane & 3);
    auto& context = params.fixedModulation;
    // Settled once per step, because tick looks up its target by this index for the whole glide.
    record.nextStep = static_cast<std::uint32_t> (sequenceControl.peekNextStep (record.step, voices, lane, params, &record.randomRow, record));

    // A step value of 50 becomes 0.5; a random factor of 0.3 then makes it 0.15.
    auto v = static_cast<float> (SequenceControl::modulated (step->getStepValue(), voices, lane)) * 0.01f;
    const auto mode = step->getValueMode().getStoredInt();
    if (isRandom (mode))
    {
        // A factor drawn ahead by the previous step's ramp is the one this step starts with.
        const auto r = context.predrawnFlag[i] != 0 ? context.predrawn[i] : drawFactor (mode, params);
        v *= r;
        context.held[i] = r;
    }
    else
    {
        context.held[i] = v;
    }
    // Cleared for non-random steps too; a flag left set would make the next glide reuse an old
    // factor instead of drawing one.
    context.predrawnFlag[i] = 0;
    // Stored before the shape is applied, since tick multiplies by the shape itself; a shaped
    // start value would be scaled twice.
    record.entryValue = v;

    if (useShape.getStoredInt() != 0)
        v *= params.shapeValue;
    context.output[i] = isOutputStepRest (params) ? 0.0f : v;
}

void FixedModStepSeqLane::tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    const auto i = static_cast<std::size_t> (lane & 3);
    auto& context = params.fixedModulation;

    auto* step = stepList.getStep (sequenceControl.mapReportedStep (record.step, voices, lane, record.randomRow, params));
    if (step == nullptr)
    {
        context.output[i] = 0.0f;
        return;
    }

    // A continuous step follows its modulation on every tick, while the other modes keep the value
    // taken when the step began.
    if (step->getValueMode().getStoredInt() == StepSeqLane::continuous)
        record.entryValue = static_cast<float> (SequenceControl::modulated (step->getStepValue(), voices, lane)) * 0.01f;

    auto* target = stepList.getStep (static_cast<std::int32_t> (record.nextStep));
    // With no next step there is nothing to glide to, so the start value is held as if no curve
    // were chosen.
    const auto curve = target != nullptr ? selectTransitionCurve (stepSmoothing.getStoredInt(), step->getTransitionType().getStoredInt()) : noCurve;
    const bool rest = isOutputStepRest (params);
    const float shape = useShape.getStoredInt() != 0 ? params.shapeValue : 1.0f;

    if (curve == noCurve)
    {
        context.output[i] = rest ? 0.0f : record.entryValue * shape;
        return;
    }

    // The target's value is read again on each tick, so modulation of the next step already bends
    // the current glide.
    auto t = static_cast<float> (SequenceControl::modulated (target->getStepValue(), voices, lane)) * 0.01f;
    const auto targetMode = target->getValueMode().getStoredInt();
    if (isRandom (targetMode))
    {
        // Drawn on the first gliding tick only; a new draw per tick would make the target jump
        // about. updateStepOutput takes the same factor for the next step, so the glide ends where
        // that step starts.
        if (context.predrawnFlag[i] == 0)
        {
            context.predrawn[i] = drawFactor (targetMode, params);
            context.predrawnFlag[i] = 1;
        }
        t *= context.predrawn[i];
    }
    else if (targetMode == StepSeqLane::sampleAndHold)
    {
        t = context.held[i];
    }

    // The curve's result weights the distance to the target: from 0.2 to 0.8, a result of 0.5
    // gives 0.5, and 0 gives the start value.
    const auto v = (t - record.entryValue) * applyTransitionCurve (curve, params.timing.gateProgress) + record.entryValue;
    // A rest silences only the output; the start value and the drawn factor above are kept up to
    // date regardless.
    context.output[i] = rest ? 0.0f : v * shape;
}

void FixedModStepSeqLane::writeToMessage (zpm::FixedModStepSeqLane& message)
{
    writeSteps (*message.mutable_steps());
    useShape.writeToBoolParameterMessage (*message.mutable_use_shape());
    stepSmoothing.writeToIntParameterMessage (*message.mutable_lane_level_step_transition_type());
}

void FixedModStepSeqLane::readFromMessage (const zpm::FixedModStepSeqLane& message)
{
    useShape.readFromBoolParameterMessage (message.use_shape());
    stepSmoothing.readFromIntParameterMessage (message.lane_level_step_transition_type());
    readSteps (message.steps());
}

void FixedModStepSeqLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_fixed_mod_step_seq()); }

// Another case loads the default message, so no steps or settings of an earlier load are meant to
// remain.
void FixedModStepSeqLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    readFromMessage (message.has_fixed_mod_step_seq() ? message.fixed_mod_step_seq() : zpm::FixedModStepSeqLane::default_instance());
}
} // namespace Corvane
