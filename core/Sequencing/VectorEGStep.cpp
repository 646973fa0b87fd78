/*
 * Holds one X/Y point of a vector sequence as two integer parameters that start at 0, and copies
 * them, with the probability parameter that comes from the base class, to and from the step's
 * protobuf message.
 */
#include "Sequencing/VectorEGStep.h"

#include "Catalogue/Sequencing/VectorEGPositionParamDesc.h"
#include "Catalogue/WaveSequencingDescriptors.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

VectorEGStep::VectorEGStep (const char* name) : StorableServerObject (name)
{
    addParameter (x, "X Position", &WaveSequencingDescriptors::vectorPosition(), Value::makeInt (0), 1);
    addParameter (y, "Y Position", &WaveSequencingDescriptors::vectorPosition(), Value::makeInt (0), 1);
}

void VectorEGStep::writeToMessage (zpm::VectorEGStep& message)
{
    x.writeToIntParameterMessage (*message.mutable_x_position());
    y.writeToIntParameterMessage (*message.mutable_y_position());
    getProbabilityParameter().writeToFloatParameterMessage (*message.mutable_probability_unsigned_percent());
}

void VectorEGStep::readFromMessage (const zpm::VectorEGStep& message)
{
    x.readFromIntParameterMessage (message.x_position());
    y.readFromIntParameterMessage (message.y_position());
    // The test compares addresses, so an empty message that is not the shared default instance
    // goes on to the presence check. On either way out, the probability keeps its current value.
    if (&message == &zpm::VectorEGStep::default_instance())
        return;
    if (message.has_probability_unsigned_percent())
        getProbabilityParameter().readFromFloatParameterMessage (message.probability_unsigned_percent());
}
} // namespace Corvane
