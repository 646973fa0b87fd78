/*
 * Gives each step its probability parameter, registered in this constructor and therefore ahead of
 * any parameter a derived step adds.
 */
#include "Sequencing/RhythmicStepGeneratorStepBase.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"

namespace Corvane
{
RhythmicStepGeneratorStepBase::RhythmicStepGeneratorStepBase (const char* name) : ServerObject (name)
{
    addParameter (probability, "Probability", &GenericDescriptors::percentUnsignedModulatable(), Value::makeInt (100), 1);
}
} // namespace Corvane
