#include "Sequencing/ArpOctaveMotionParameterDescriptor.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

namespace
{
const char* const choiceTexts[] = {
    "Up",
    "Down",
    "Both",
    "Parallel"
};
}

ArpOctaveMotionParameterDescriptor::ArpOctaveMotionParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 4, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane::ArpeggiatorSlotDescriptors
