/*
 * Pairs the three step-type texts with their stored values by index.
 */
#include "Sequencing/ParameterDescriptorStepType.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Note",
    "Rest",
    "Gate"
};
}

const ParameterDescriptorStepType::StorageConverter& ParameterDescriptorStepType::storageTable()
{
    // "Gate" at index 2 stores 3. No entry holds 2, so a stored 2 reads as "Note".
    static const StorageConverter table { 0, 1, 3 };
    return table;
}

ParameterDescriptorStepType::ParameterDescriptorStepType (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 3, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
