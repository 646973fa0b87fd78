#include "Sequencing/ArpFixedMotionParameterDescriptor.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

namespace
{
const char* const choiceTexts[] = {
    "Trigger As Played",
    "Trigger All Tones"
};
}

ArpFixedMotionParameterDescriptor::ArpFixedMotionParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 2, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane::ArpeggiatorSlotDescriptors
