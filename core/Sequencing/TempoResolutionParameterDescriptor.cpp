/*
 * Supplies eight note value texts and the one conversion table that all descriptors of this type
 * share.
 */
#include "Sequencing/TempoResolutionParameterDescriptor.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "1/32 triplet",
    "1/32",
    "1/16 triplet",
    "1/16",
    "1/8 triplet",
    "1/8",
    "1/4 triplet",
    "1/4"
};
}

const TempoResolutionParameterDescriptor::StorageConverter& TempoResolutionParameterDescriptor::storageTable()
{
    // Built on the first call and kept for the rest of the program, so the pointer given to the
    // base stays valid. The eight entries are distinct, so no two choices share a stored value.
    static const StorageConverter table { 6, 5, 4, 3, 2, 1, 7, 0 };
    return table;
}

TempoResolutionParameterDescriptor::TempoResolutionParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 8, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
