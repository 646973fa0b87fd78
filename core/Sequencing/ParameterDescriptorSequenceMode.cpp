/*
 * Supplies the two sequence mode texts; each descriptor owns its table, which needs filling before
 * values are converted.
 */
#include "Sequencing/ParameterDescriptorSequenceMode.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Time",
    "Tempo"
};
}

ParameterDescriptorSequenceMode::ParameterDescriptorSequenceMode (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 2, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane
