/*
 * Offers the two arpeggiator choices and one table shared by all descriptors of this type.
 */
#include "Sequencing/ParameterDescriptorArpeggiatorType.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Off",
    "Standard"
};
}

const ParameterDescriptorArpeggiatorType::StorageConverter& ParameterDescriptorArpeggiatorType::storageTable()
{
    // "Standard", index 1, is stored as 10, so the entry must equal that message's field number.
    static const StorageConverter table { 0, 10 };
    return table;
}

ParameterDescriptorArpeggiatorType::ParameterDescriptorArpeggiatorType (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 2, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
