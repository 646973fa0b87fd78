/*
 * Drives a voice's fixed modulation pitch from a list of steps. Entering a step goes through
 * updateStepOutput(), which plays the step's pitch and notes in the lane's record the following
 * step and the pitch at entry. Each later tick() uses those two values to glide towards the
 * following step, so it relies on the entry having run first. Both end in output(), which applies
 * shape, scale and rest before writing to the voice.
 */
#include "Sequencing/FixedModPitchLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Voice/Voice.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

FixedModPitchLane::FixedModPitchLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (useShape, "Use Shape", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (stepSmoothing, "Step Smoothing", &WaveSequencingDescriptors::pitchLaneTransitionTypes(), Value::makeInt (4), 1);
    addParameter (useScale, "Use Scale", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (baseKey, "Base Key", &GenericDescriptors::nonModulatableKeySignature(), Value::makeInt (0), 1);
    addParameter (scaleType, "Scale Type", &WaveSequencingDescriptors::fixedPitchLaneScaleType(), Value::makeInt (0), 1);
}

const char* FixedModPitchLane::getDisplayNamePrefix() const { return "Fixed Mod Pitch Lane "; }

void FixedModPitchLane::output (PitchStep& step, float offset, const SoundingVoiceVector* voices, std::int32_t lane,
                                RhythmicStepGeneratorSubRateParams& params)
{
    auto* voice = getTargetVoice (voices, lane, params);
    if (voice == nullptr)
        return;
    auto pitch = PitchLane::getStepPitch (step, voices, lane) + offset;
    // Scaling happens before the snap to the scale, so the shaped pitch still lands on a scale
    // note; the other order could leave it between notes. The glide offset is already included and
    // is scaled too.
    if (useShape.getStoredInt() != 0)
        pitch *= params.shapeValue;
    if (useScale.getStoredInt() != 0)
        pitch = PitchLane::quantise (pitch, voice->getNote(), baseKey.getStoredInt(), scaleType.getStoredInt());
    // Tested last, so a rest gives exactly 0 whatever shape and scale made of the pitch. The 0 is
    // written rather than skipped, so the previous step's pitch does not linger.
    if (isOutputStepRest (params))
        pitch = 0.0f;
    PitchLane::writePitch (voice, pitch);
}

void FixedModPitchLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    // The random row is passed by address here, so the mapping can update it; tick() hands over
    // its value from a const record and leaves the row as it is.
    auto* step = stepList.getStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow));
    if (step == nullptr)
        return;
    record.nextStep = static_cast<std::uint32_t> (sequenceControl.peekNextStep (record.step, voices, lane, params, &record.randomRow, record));
    // Keeps the plain step pitch, before shape and scale, because tick() subtracts it from the
    // next step's equally plain pitch.
    record.entryValue = PitchLane::getStepPitch (*step, voices, lane);
    output (*step, 0.0f, voices, lane, params);
}

void FixedModPitchLane::continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // Continuing is treated as a fresh entry: the next step and entry pitch are taken again and
    // the output starts without a glide offset.
    updateStepOutput (voices, lane, params);
}

void FixedModPitchLane::tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    const auto& record = params.getRecord (sequenceControl.getLaneSlot());
    auto* step = stepList.getStep (sequenceControl.mapReportedStep (record.step, voices, lane, record.randomRow, params));
    if (step == nullptr)
        return;

    float offset = 0.0f;
    // The lane's smoothing setting and the step's own transition type together choose the curve.
    // With noCurve the offset stays 0 and the step holds its pitch.
    const auto curve = selectTransitionCurve (stepSmoothing.getStoredInt(), step->getTransitionType().getStoredInt());
    if (curve != noCurve)
        if (auto* next = stepList.getStep (static_cast<std::int32_t> (record.nextStep)))
            offset = (PitchLane::getStepPitch (*next, voices, lane) - record.entryValue) * applyTransitionCurve (curve, params.timing.gateProgress);

    output (*step, offset, voices, lane, params);
}

void FixedModPitchLane::writeToMessage (zpm::FixedModPitchLane& message)
{
    writeSteps (*message.mutable_steps());
    useShape.writeToBoolParameterMessage (*message.mutable_use_shape());
    stepSmoothing.writeToIntParameterMessage (*message.mutable_lane_level_step_transition_type());
    useScale.writeToBoolParameterMessage (*message.mutable_use_scale());
    baseKey.writeToIntParameterMessage (*message.mutable_base_key());
    scaleType.writeToIntParameterMessage (*message.mutable_scale_type());
}

void FixedModPitchLane::readFromMessage (const zpm::FixedModPitchLane& message)
{
    useShape.readFromBoolParameterMessage (message.use_shape());
    stepSmoothing.readFromIntParameterMessage (message.lane_level_step_transition_type());
    useScale.readFromBoolParameterMessage (message.use_scale());
    baseKey.readFromIntParameterMessage (message.base_key());
    scaleType.readFromIntParameterMessage (message.scale_type());
    readSteps (message.steps());
}

void FixedModPitchLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_fixed_mod_pitch()); }

void FixedModPitchLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    // A message with another case is read as an empty one, so the parameters get the message
    // defaults.
    readFromMessage (message.has_fixed_mod_pitch() ? message.fixed_mod_pitch() : zpm::FixedModPitchLane::default_instance());
}
} // namespace Corvane
