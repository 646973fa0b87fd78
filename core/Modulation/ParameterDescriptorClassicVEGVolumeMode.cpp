/*
 * Ties two volume-mode texts to their stored numbers by position, so the texts, the table and the
 * count 2 must stay in step.
 */
#include "Modulation/ParameterDescriptorClassicVEGVolumeMode.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Loud",
    "Smooth"
};
}

const ParameterDescriptorClassicVEGVolumeMode::StorageConverter& ParameterDescriptorClassicVEGVolumeMode::storageTable()
{
    // Position 1, "Smooth", is stored as 1.
    static const StorageConverter table { 0, 1 };
    return table;
}

ParameterDescriptorClassicVEGVolumeMode::ParameterDescriptorClassicVEGVolumeMode (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 2, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
