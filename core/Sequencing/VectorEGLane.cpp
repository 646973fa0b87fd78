#include "Sequencing/VectorEGLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

VectorEGLane::VectorEGLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    for (int i = 0; i < 5; ++i)
        stepList.createChildren (stepList.getNumChildren(), 1, ChangeType::direct);
}

const char* VectorEGLane::getDisplayNamePrefix() const { return "Vector EG Lane "; }

void VectorEGLane::writeToMessage (zpm::VectorEGLane& message)
{
    writeSteps (*message.mutable_steps());
}

void VectorEGLane::readFromMessage (const zpm::VectorEGLane& message)
{
    readSteps (message.steps());
}

void VectorEGLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_vector_eg()); }

void VectorEGLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    readFromMessage (message.has_vector_eg() ? message.vector_eg() : zpm::VectorEGLane::default_instance());
}
} // namespace Corvane
