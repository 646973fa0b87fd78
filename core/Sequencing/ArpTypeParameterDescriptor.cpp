/*
 * Builds a list parameter of four arpeggio types; the literal 4 is passed separately and has to
 * follow the number of texts in the array.
 */
#include "Sequencing/ArpTypeParameterDescriptor.h"

namespace Corvane::ArpeggiatorSlotDescriptors
{

namespace
{
const char* const choiceTexts[] = {
    "As Played",
    "As Played(fill)",
    "Running up",
    "Up & Down"
};
}

ArpTypeParameterDescriptor::ArpTypeParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 4, &storageConverter, modulatable, 0)
{
}

} // namespace Corvane::ArpeggiatorSlotDescriptors
