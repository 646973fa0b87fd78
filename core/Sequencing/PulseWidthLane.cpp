#include "Sequencing/PulseWidthLane.h"

#include "Sequencing/RhythmicStepGeneratorSubRateParams.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

PulseWidthLane::PulseWidthLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly) {}

const char* PulseWidthLane::getDisplayNamePrefix() const { return "Gate Lane "; }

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
    auto* step = stepList.getStep (params.getRecord (sequenceControl.getLaneSlot()).step);
    return step != nullptr ? SequenceControl::modulated (step->getStepValue(), voices, lane) : 100;
}
} // namespace Corvane
