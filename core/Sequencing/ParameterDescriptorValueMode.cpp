/*
 * Pairs the four value-mode texts with their stored values by index.
 */
#include "Sequencing/ParameterDescriptorValueMode.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Value + Continuous Mod",
    "Value * Random +/-",
    "Value * Random +",
    "Value + S & H Mod"
};
}

const ParameterDescriptorValueMode::StorageConverter& ParameterDescriptorValueMode::storageTable()
{
    // The last two are crossed: "Value * Random +" at index 2 stores 3, and "Value + S & H Mod" at
    // index 3 stores 2.
    static const StorageConverter table { 0, 1, 3, 2 };
    return table;
}

ParameterDescriptorValueMode::ParameterDescriptorValueMode (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 4, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
