#include "Sequencing/FixedModStepSeqLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

FixedModStepSeqLane::FixedModStepSeqLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (useShape, "Use Shape", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (stepSmoothing, "Step Smoothing", &WaveSequencingDescriptors::stepSeqLaneTransitionTypes(), Value::makeInt (4), 1);
}

const char* FixedModStepSeqLane::getDisplayNamePrefix() const { return "Fixed Mod Step Sequence Lane "; }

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

void FixedModStepSeqLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    readFromMessage (message.has_fixed_mod_step_seq() ? message.fixed_mod_step_seq() : zpm::FixedModStepSeqLane::default_instance());
}
} // namespace Corvane
