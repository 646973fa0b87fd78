/*
 * Offers the three loop directions, with one shared table for their stored numbers.
 */
#include "Sequencing/ParameterDescriptorLoopType.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Forward",
    "Backward/Forward",
    "Backward"
};
}

const ParameterDescriptorLoopType::StorageConverter& ParameterDescriptorLoopType::storageTable()
{
    // Indices equal stored numbers: "Backward" is 2 in both. Reordering the texts alone would
    // change what saved data means.
    static const StorageConverter table { 0, 1, 2 };
    return table;
}

ParameterDescriptorLoopType::ParameterDescriptorLoopType (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 3, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
