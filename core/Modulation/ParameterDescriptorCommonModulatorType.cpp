/*
 * Lets a choice among eleven modulator kinds be stored as a number that can differ from its list
 * position, with texts and table matched entry by entry.
 */
#include "Modulation/ParameterDescriptorCommonModulatorType.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Off",
    "LFO",
    "EG",
    "ADSR",
    "Analog ADSR",
    "Key Track",
    "Note Table",
    "Step Sequencer",
    "Number Generator",
    "Modulation Processor",
    "Vector EG"
};
}

const ParameterDescriptorCommonModulatorType::StorageConverter& ParameterDescriptorCommonModulatorType::storageTable()
{
    // The numbers have gaps: "ADSR" at position 3 is stored as 21.
    static const StorageConverter table { 0, 10, 20, 21, 23, 30, 31, 42, 50, 60, 71 };
    return table;
}

ParameterDescriptorCommonModulatorType::ParameterDescriptorCommonModulatorType (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 11, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
