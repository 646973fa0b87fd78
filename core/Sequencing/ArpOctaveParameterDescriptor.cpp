#include "Sequencing/ArpOctaveParameterDescriptor.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

namespace
{
const char* const choiceTexts[] = {
    "1",
    "2",
    "3",
    "4"
};
}

ArpOctaveParameterDescriptor::ArpOctaveParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 4, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane::ArpeggiatorSlotDescriptors
