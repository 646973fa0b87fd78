#include "Sequencing/ArpModeParameterDescriptor.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

namespace
{
const char* const choiceTexts[] = {
    "Up",
    "Down",
    "Alt1",
    "Alt2",
    "Random"
};
}

ArpModeParameterDescriptor::ArpModeParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 5, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane::ArpeggiatorSlotDescriptors
