#include "Sequencing/ShapeLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

ShapeLane::ShapeLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
}

const char* ShapeLane::getDisplayNamePrefix() const { return "Shape Lane "; }

void ShapeLane::writeToMessage (zpm::ShapeLane& message)
{
    writeSteps (*message.mutable_steps());
}

void ShapeLane::readFromMessage (const zpm::ShapeLane& message)
{
    readSteps (message.steps());
}

void ShapeLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_shape()); }

void ShapeLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    readFromMessage (message.has_shape() ? message.shape() : zpm::ShapeLane::default_instance());
}
} // namespace Corvane
