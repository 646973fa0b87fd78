/*
 * Ties five loop texts to five stored numbers by position, so the text array, the table and the
 * count 5 must be changed together.
 */
#include "Modulation/ParameterDescriptorClassicVEGLoopType.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "0->3",
    "1->3",
    "2->3",
    "0<->3",
    "1<->3"
};
}

const ParameterDescriptorClassicVEGLoopType::StorageConverter& ParameterDescriptorClassicVEGLoopType::storageTable()
{
    // Static, since the base constructor is given its address.
    static const StorageConverter table { 0, 1, 2, 3, 4 };
    return table;
}

ParameterDescriptorClassicVEGLoopType::ParameterDescriptorClassicVEGLoopType (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 5, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
