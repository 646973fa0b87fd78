/*
 * Gives the base descriptor its three texts and a storage table of static lifetime. Both share one
 * order: choice 1 is "92 Keys" and is stored as 1.
 */
#include "Voice/ParameterDescriptorKeybedSize.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "88 Keys",
    "92 Keys",
    "97 Keys"
};
}

const ParameterDescriptorKeybedSize::StorageConverter& ParameterDescriptorKeybedSize::storageTable()
{
    static const StorageConverter table { 0, 1, 2 };
    return table;
}

ParameterDescriptorKeybedSize::ParameterDescriptorKeybedSize (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 3, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
