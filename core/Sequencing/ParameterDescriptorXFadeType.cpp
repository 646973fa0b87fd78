/*
 * Pairs the three crossfade texts with their stored values by index.
 */
#include "Sequencing/ParameterDescriptorXFadeType.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Off",
    "Time",
    "Tempo"
};
}

const ParameterDescriptorXFadeType::StorageConverter& ParameterDescriptorXFadeType::storageTable()
{
    // Here index and stored value agree, yet the fallback for unknown values is index 1, not the
    // first entry.
    static const StorageConverter table { 0, 1, 2 };
    return table;
}

ParameterDescriptorXFadeType::ParameterDescriptorXFadeType (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 3, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
