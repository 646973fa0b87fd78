#include "Sequencing/StepSeqLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

StepSeqLane::StepSeqLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (useShape, "Use Shape", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
}

const char* StepSeqLane::getDisplayNamePrefix() const { return "Step Sequence Lane "; }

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
