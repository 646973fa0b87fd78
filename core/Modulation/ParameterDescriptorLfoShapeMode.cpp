/*
 * Offers two shape modes whose list order is the reverse of their stored numbers, with the table
 * doing the swap.
 */
#include "Modulation/ParameterDescriptorLfoShapeMode.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Symmetric",
    "Asymmetric"
};
}

const ParameterDescriptorLfoShapeMode::StorageConverter& ParameterDescriptorLfoShapeMode::storageTable()
{
    // Choosing position 0, "Symmetric", stores 1.
    static const StorageConverter table { 1, 0 };
    return table;
}

ParameterDescriptorLfoShapeMode::ParameterDescriptorLfoShapeMode (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 2, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
