/*
 * Offers two note-sync choices, passing the text array and the address of one shared conversion
 * table to the base constructor.
 */
#include "Modulation/ParameterDescriptorLfoSyncNotesMode.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Sync Notes",
    "Free Run"
};
}

const ParameterDescriptorLfoSyncNotesMode::StorageConverter& ParameterDescriptorLfoSyncNotesMode::storageTable()
{
    // Position 1, "Free Run", is stored as 1.
    static const StorageConverter table { 0, 1 };
    return table;
}

ParameterDescriptorLfoSyncNotesMode::ParameterDescriptorLfoSyncNotesMode (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 2, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
