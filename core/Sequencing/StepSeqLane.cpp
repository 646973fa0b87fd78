/*
 * Produces a modulation value per step in the voice's output 0, with the earlier value kept in
 * output 1. Entering a step fixes a factor, either a random draw or the sampled value, and stores
 * it in the voice's block. Ticks then rebuild the output from that factor and the step's current
 * settings, so the random part holds still for the whole step while modulation goes on acting.
 */
#include "Sequencing/StepSeqLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

StepSeqLane::StepSeqLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (useShape, "Use Shape", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
}

const char* StepSeqLane::getDisplayNamePrefix() const { return "Step Sequence Lane "; }

void StepSeqLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    auto* step = stepList.getStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow));
    if (step == nullptr)
        return;

    // Must come before output 0 is overwritten, or the previous step's value would be lost.
    params.outputs[1] = params.outputs[0];
    const auto v = static_cast<float> (SequenceControl::modulated (step->getStepValue(), voices, lane)) * 0.01f;
    auto out = v;
    auto factor = v;
    // With a step value of 50 and a draw of -0.4, bipolar gives 0.5 * -0.4 = -0.2. Unipolar first
    // maps the draw to 0.3 and gives 0.15. The other modes leave both the output and the factor at
    // 0.5.
    switch (step->getValueMode().getStoredInt())
    {
        case randomBipolar: factor = drawBipolar (params); out = v * factor; break;
        case randomUnipolar: factor = (drawBipolar (params) + 1.0f) * 0.5f; out = v * factor; break;
        default: break;
    }
    // Stored before the shape is applied, so that the tick can apply the current shape itself
    // without counting it twice.
    params.stepSeqFactor = factor;
    if (useShape.getStoredInt() != 0)
        out *= params.shapeValue;
    params.outputs[0].value[0] = out;
    params.outputs[0].companion[0] = 0.0f;
}

void StepSeqLane::tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    const auto& record = params.getRecord (sequenceControl.getLaneSlot());
    // Stays 0 when there is no step, so the tick clears the output instead of holding an old
    // value.
    float x = 0.0f;
    if (auto* step = stepList.getStep (sequenceControl.mapReportedStep (record.step, voices, lane, record.randomRow, params)))
    {
        x = static_cast<float> (SequenceControl::modulated (step->getStepValue(), voices, lane)) * 0.01f;
        switch (step->getValueMode().getStoredInt())
        {
            case randomBipolar:
            case randomUnipolar: x *= params.stepSeqFactor; break;
            // The sampled value replaces the one just read, so modulation of the step value has no
            // effect until the next step is entered. The shape below still scales it.
            case sampleAndHold: x = params.stepSeqFactor; break;
            default: break;
        }
        if (useShape.getStoredInt() != 0)
            x *= params.shapeValue;
    }
    params.outputs[0].value[0] = x;
    params.outputs[0].companion[0] = 0.0f;
}

void StepSeqLane::gateEnded (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams& params)
{
    // Saved before clearing, so output 1 keeps the value that was sounding when the gate ended.
    params.outputs[1] = params.outputs[0];
    params.outputs[0].value[0] = 0.0f;
    params.outputs[0].companion[0] = 0.0f;
}

void StepSeqLane::writeToMessage (zpm::StepSeqLane& message)
{
    writeSteps (*message.mutable_steps());
    useShape.writeToBoolParameterMessage (*message.mutable_use_shape());
}

void StepSeqLane::readFromMessage (const zpm::StepSeqLane& message)
{
    useShape.readFromBoolParameterMessage (message.use_shape());
    readSteps (message.steps());
}

void StepSeqLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_step_seq()); }

void StepSeqLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    readFromMessage (message.has_step_seq() ? message.step_seq() : zpm::StepSeqLane::default_instance());
}
} // namespace Corvane
