/*
 * Offers the four fixed pitch choices, with one shared table for their stored numbers.
 */
#include "Sequencing/ParameterDescriptorFixedPitchSelect.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Original",
    "Off",
    "On",
    "On + Pitch Lane"
};
}

const ParameterDescriptorFixedPitchSelect::StorageConverter& ParameterDescriptorFixedPitchSelect::storageTable()
{
    // Index and stored number agree here, so inserting a text in the middle needs a matching table
    // entry at the same position.
    static const StorageConverter table { 0, 1, 2, 3 };
    return table;
}

ParameterDescriptorFixedPitchSelect::ParameterDescriptorFixedPitchSelect (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 4, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
