/*
 * Gives the base class two choice texts and the address of a member built only after it, so that
 * constructor must not read it.
 */
#include "Sequencing/ArpToneModeParameterDescriptor.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

namespace
{
const char* const choiceTexts[] = {
    "Normal",
    "Fixed"
};
}

ArpToneModeParameterDescriptor::ArpToneModeParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 2, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane::ArpeggiatorSlotDescriptors
