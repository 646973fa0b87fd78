/*
 * Closes a voice's gate when its current step has width 0, and reports the width of the current
 * step to callers. Step changes, continued sequences and voice starts all end in checkGate and
 * differ in how they find the step and the voice.
 */
#include "Sequencing/PulseWidthLane.h"

#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/WaveSequenceVoiceServices.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

PulseWidthLane::PulseWidthLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly) {}

const char* PulseWidthLane::getDisplayNamePrefix() const { return "Gate Lane "; }

// Can only close the gate, never open it: a missing step or a non-zero width leaves the gate value
// alone. The test uses the modulated value, so a step modulated down to 0 closes the gate too.
void PulseWidthLane::checkGate (std::int32_t index, Voice* voice, const SoundingVoiceVector* voices, std::int32_t lane)
{
    auto* step = stepList.getStep (index);
    if (step == nullptr || SequenceControl::modulated (step->getStepValue(), voices, lane) != 0)
        return;
    if (auto* services = getServices (voice))
        if (auto* block = services->getOutputBlock (*voice))
            block->gate[static_cast<std::size_t> (voice->getLane())] = 0;
}

void PulseWidthLane::updateStepOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    auto& record = params.getRecord (sequenceControl.getLaneSlot());
    // The mapping may update the random row in the record, hence the mutable reference and the
    // passed address.
    checkGate (sequenceControl.mapRandomOrder (record.step, voices, lane, params, &record.randomRow), getTargetVoice (voices, lane, params), voices,
               lane);
}

void PulseWidthLane::continueSequence (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    updateStepOutput (voices, lane, params);
}

void PulseWidthLane::startVoiceOutput (const SoundingVoiceVector* voices, std::int32_t lane, RhythmicStepGeneratorSubRateParams& params)
{
    // Returns before startVoiceSequence when the lane has no steps or there are no voices.
    if (stepList.getNumChildren() == 0 || voices == nullptr)
        return;
    // The starting voice is taken straight from the vector at this lane, not through
    // getTargetVoice. The const_cast is needed because checkGate takes a mutable voice.
    checkGate (stepList.startVoiceSequence (voices, lane, params), const_cast<Voice*> (&voices->getVoice (lane)), voices, lane);
}

void PulseWidthLane::writeToMessage (zpm::PulseWidthLane& message) { writeSteps (*message.mutable_steps()); }

void PulseWidthLane::readFromMessage (const zpm::PulseWidthLane& message) { readSteps (message.steps()); }

void PulseWidthLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_pulse_width()); }

void PulseWidthLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    readFromMessage (message.has_pulse_width() ? message.pulse_width() : zpm::PulseWidthLane::default_instance());
}

std::int32_t PulseWidthLane::getCurrentPulseWidth (const SoundingVoiceVector* voices, std::int32_t lane,
                                                   const RhythmicStepGeneratorSubRateParams& params)
{
    // The record is const here and the random row goes in by value, so asking for the width does
    // not change the sequence state.
    const auto& record = params.getRecord (sequenceControl.getLaneSlot());
    auto* step = stepList.getStep (sequenceControl.mapReportedStep (record.step, voices, lane, record.randomRow, params));
    return step != nullptr ? SequenceControl::modulated (step->getStepValue(), voices, lane) : 100;
}
} // namespace Corvane
