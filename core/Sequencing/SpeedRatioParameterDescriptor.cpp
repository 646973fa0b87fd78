/*
 * Supplies the texts of the speed ratio choices and the table that links them to stored values.
 */
#include "Sequencing/SpeedRatioParameterDescriptor.h"

namespace Corvane
{

namespace
{
// Order matters: the position is the choice number, and "Normal" must stay at 5, the converter's
// fallback.
const char* const choiceTexts[] = {
    "1/4",
    "1/3",
    "1/2",
    "2/3",
    "3/4",
    "Normal",
    "4/3",
    "3/2",
    "2x",
    "3x",
    "4x"
};
}

const SpeedRatioParameterDescriptor::StorageConverter& SpeedRatioParameterDescriptor::storageTable()
{
    static const StorageConverter table { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    return table;
}

SpeedRatioParameterDescriptor::SpeedRatioParameterDescriptor (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 11, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
