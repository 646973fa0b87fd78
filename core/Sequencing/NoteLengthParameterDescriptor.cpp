/*
 * Names the 25 note lengths by rising duration and maps them to stored numbers that follow another
 * order.
 */
#include "Sequencing/NoteLengthParameterDescriptor.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Off",
    "1/32 triplet",
    "1/64 dotted",
    "1/32",
    "1/16 triplet",
    "1/32 dotted",
    "1/16",
    "1/8 triplet",
    "1/16 dotted",
    "1/8",
    "1/4 triplet",
    "1/8 dotted",
    "1/4",
    "1/2 triplet",
    "1/4 dotted",
    "1/2",
    "Whole triplet",
    "1/2 dotted",
    "Whole",
    "Breve triplet",
    "Whole dotted",
    "Breve",
    "2x Breve triplet",
    "Breve dotted",
    "2x Breve"
};
}

const NoteLengthParameterDescriptor::StorageConverter& NoteLengthParameterDescriptor::storageTable()
{
    // The position is the choice index and the entry its stored number: "1/4", index 12, is stored
    // as 3, and "Whole", index 18, as 0. The order of the texts must also match noteLengthClocks,
    // which is indexed the same way.
    static const StorageConverter table { 20, 19, 25, 9, 8, 21, 7, 6, 10, 5, 4, 11, 3, 2, 13, 1, 15, 14, 0, 23, 16, 17, 24, 22, 18 };
    return table;
}

NoteLengthParameterDescriptor::NoteLengthParameterDescriptor (const char* descriptorName, std::int32_t minimum, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 25, &storageTable(), modulatable, minimum)
{
}

} // namespace Corvane
