/*
 * Turns the current step of a note into a linear level in the output block of the voice that plays
 * it. A step change writes the level once through updateStepOutput, and tick rewrites it between
 * steps while shaping is on. Both find the step through the lane's record in the note's block,
 * which holds the step and its random row. startVoiceOutput stands apart, as it serves a voice
 * given by the caller.
 */
#include "Sequencing/VolumeLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/WaveSequenceVoiceServices.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

VolumeLane::VolumeLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (useShape, "Use Shape", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
}

const char* VolumeLane::getDisplayNamePrefix() const { return "Volume Lane "; }

void VolumeLane::writeLevel (float level, const SoundingVoiceVector* voices, std::int32_t lane, const RhythmicStepGeneratorSubRateParams& params)
{
    // The target is the voice the note's block selects, which may differ from the one at `lane` in
    // `voices`.
    writeLevelTo (getTargetVoice (voices, lane, params), level);
}

void VolumeLane::writeLevelTo (Voice* voice, float level)
{
    if (auto* services = getServices (voice))
        if (auto* block = services->getOutputBlock (*voice))
            block->level[static_cast<std::size_t> (voice->getLane())] = level;
}

void VolumeLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // A lane without steps leaves the levels joinVoice set: 1 for the first voice, 0 for the
    // second.
    if (stepList.getNumChildren() == 0)
        return;
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    // mapRandomOrder gets the address of the random row, so the row is kept in the record for
    // later ticks. With a gain of 0.5 and a shape value of 0.5 the level is 0.25; with "Use Shape"
    // off it stays 0.5.
    if (auto* step = stepList.getStep (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow)))
        writeLevel (step->getVoiceGain (voices, lane) * (useShape.getStoredInt() != 0 ? params.shapeValue : 1.0f), voices, lane, params);
}

void VolumeLane::continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    updateStepOutput (voices, lane, params);
}

void VolumeLane::tick (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // Unshaped levels are written at step changes only, so gain modulation between steps has no
    // effect on them.
    if (useShape.getStoredInt() == 0)
        return;
    const auto& record = params.getRecord (sequenceControl.getLaneSlot());
    // The row is passed by value here: a tick looks up the step the record already holds. The gain
    // is computed afresh, so modulation follows along with the shape.
    if (auto* step = stepList.getStep (sequenceControl.mapReportedStep (record.step, voices, lane, record.randomRow, params)))
        writeLevel (step->getVoiceGain (voices, lane) * params.shapeValue, voices, lane, params);
}

void VolumeLane::gateEnded (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // A lane without steps never writes a level.
    if (stepList.getNumChildren() != 0)
        writeLevel (0.0f, voices, lane, params);
}

void VolumeLane::startVoiceOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    if (stepList.getNumChildren() == 0)
        return;
    // The starting voice, which need not be the note's active one yet.
    if (auto* step = stepList.getStep (stepList.startVoiceSequence (voices, lane, params)); step != nullptr && voices != nullptr)
        writeLevelTo (const_cast<Voice*> (&voices->getVoice (lane)), step->getVoiceGain (voices, lane));
}

void VolumeLane::writeToMessage (zpm::VolumeLane& message)
{
    writeSteps (*message.mutable_steps());
    useShape.writeToBoolParameterMessage (*message.mutable_use_shape());
}

void VolumeLane::readFromMessage (const zpm::VolumeLane& message)
{
    readSteps (message.steps());
    useShape.readFromBoolParameterMessage (message.use_shape());
}

void VolumeLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_volume()); }

void VolumeLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    // For another case the default message is read, so settings of an earlier Volume lane do not
    // linger.
    readFromMessage (message.has_volume() ? message.volume() : zpm::VolumeLane::default_instance());
}
} // namespace Corvane
