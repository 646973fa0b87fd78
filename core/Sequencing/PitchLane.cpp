#include "Sequencing/PitchLane.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

PitchLane::PitchLane (const char* name, std::int32_t laneIndex, bool loopOnly) : StorableServerObject (name, laneIndex, loopOnly)
{
    addParameter (useShape, "Use Shape", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (useScale, "Use Scale", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (baseKey, "Base Key", &GenericDescriptors::nonModulatableKeySignature(), Value::makeInt (0), 1);
    addParameter (scaleType, "Scale Type", &WaveSequencingDescriptors::pitchLaneScaleType(), Value::makeInt (0), 1);
}

const char* PitchLane::getDisplayNamePrefix() const { return "Pitch Lane "; }

void PitchLane::writeToMessage (zpm::PitchLane& message)
{
    writeSteps (*message.mutable_steps());
    useShape.writeToBoolParameterMessage (*message.mutable_use_shape());
    useScale.writeToBoolParameterMessage (*message.mutable_use_scale());
    baseKey.writeToIntParameterMessage (*message.mutable_base_key());
    scaleType.writeToIntParameterMessage (*message.mutable_scale_type());
}

void PitchLane::readFromMessage (const zpm::PitchLane& message)
{
    useShape.readFromBoolParameterMessage (message.use_shape());
    if (message.has_use_scale())
        useScale.readFromBoolParameterMessage (message.use_scale());
    if (message.has_base_key())
        baseKey.readFromIntParameterMessage (message.base_key());
    if (message.has_scale_type())
        scaleType.readFromIntParameterMessage (message.scale_type());
    readSteps (message.steps());
}

void PitchLane::writeToLaneMessage (zpm::RhythmicStepGeneratorLane& message) { writeToMessage (*message.mutable_pitch()); }

void PitchLane::readFromLaneMessage (const zpm::RhythmicStepGeneratorLane& message)
{
    readFromMessage (message.has_pitch() ? message.pitch() : zpm::PitchLane::default_instance());
}
} // namespace Corvane
