/*
 * Ties four contour texts to stored numbers by position, through one table shared by all
 * descriptors of this type.
 */
#include "Modulation/ParameterDescriptorGravityContour.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Gravity",
    "Linear",
    "Shallow",
    "Steep"
};
}

const ParameterDescriptorGravityContour::StorageConverter& ParameterDescriptorGravityContour::storageTable()
{
    // A text added in the middle needs its number added at the same place.
    static const StorageConverter table { 0, 1, 2, 3 };
    return table;
}

ParameterDescriptorGravityContour::ParameterDescriptorGravityContour (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 4, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
