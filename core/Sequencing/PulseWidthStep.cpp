/*
 * Holds the gated share of one step and stores it with the step's probability. Both go through
 * float messages, although the step value is an integer parameter.
 */
#include "Sequencing/PulseWidthStep.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

PulseWidthStep::PulseWidthStep (const char* name) : StorableServerObject (name)
{
    // Starts at 100, the same width the lane reports when it has no step.
    addParameter (stepValue, "Step Value", &GenericDescriptors::percentUnsignedModulatable(), Value::makeInt (100), 1);
}

void PulseWidthStep::writeToMessage (zpm::PulseWidthStep& message)
{
    stepValue.writeToFloatParameterMessage (*message.mutable_value_unsigned_percent());
    getProbabilityParameter().writeToFloatParameterMessage (*message.mutable_probability_unsigned_percent());
}

void PulseWidthStep::readFromMessage (const zpm::PulseWidthStep& message)
{
    stepValue.readFromFloatParameterMessage (message.value_unsigned_percent());
    // Matched by address: for protobuf's shared default instance only the step value is read, and
    // the probability keeps its current value.
    if (&message == &zpm::PulseWidthStep::default_instance())
        return;
    if (message.has_probability_unsigned_percent())
        getProbabilityParameter().readFromFloatParameterMessage (message.probability_unsigned_percent());
}
} // namespace Corvane
