/*
 * Gives the base descriptor its four texts and a storage table of static lifetime. Both share one
 * order: choice 3 is "L + R" and is stored as 3.
 */
#include "Voice/ParameterDescriptorOutputSelect.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Stereo",
    "Left",
    "Right",
    "L + R"
};
}

const ParameterDescriptorOutputSelect::StorageConverter& ParameterDescriptorOutputSelect::storageTable()
{
    static const StorageConverter table { 0, 1, 2, 3 };
    return table;
}

ParameterDescriptorOutputSelect::ParameterDescriptorOutputSelect (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 4, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
