/*
 * Offers the three master modes, with one shared table for their stored numbers.
 */
#include "Sequencing/ParameterDescriptorGeneratorMasterMode.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Master Sequence Control Only",
    "Master Duration",
    "Slave To Master"
};
}

const ParameterDescriptorGeneratorMasterMode::StorageConverter& ParameterDescriptorGeneratorMasterMode::storageTable()
{
    // Stored numbers start at 1, one above the index; a stored 0 is unknown and reads as the first
    // choice.
    static const StorageConverter table { 1, 2, 3 };
    return table;
}

ParameterDescriptorGeneratorMasterMode::ParameterDescriptorGeneratorMasterMode (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 3, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
