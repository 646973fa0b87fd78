#include "Sequencing/ArpStepsPerBeatParameterDescriptor.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

namespace
{
const char* const choiceTexts[] = {
    "x1",
    "x2",
    "x4"
};
}

ArpStepsPerBeatParameterDescriptor::ArpStepsPerBeatParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 3, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane::ArpeggiatorSlotDescriptors
