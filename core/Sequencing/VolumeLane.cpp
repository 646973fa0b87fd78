#include "Sequencing/VolumeLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

VolumeLane::VolumeLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (useShape, "Use Shape", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
}

const char* VolumeLane::getDisplayNamePrefix() const { return "Volume Lane "; }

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
    readFromMessage (message.has_volume() ? message.volume() : zpm::VolumeLane::default_instance());
}
} // namespace Corvane
