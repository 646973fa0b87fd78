/*
 * Names the 26 scales in display order and maps each to its stored number through one shared
 * table.
 */
#include "Sequencing/ParameterDescriptorScaleTypes.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Major",
    "Minor",
    "Hrmnic Maj",
    "Hrmnic Min",
    "Melodic Min",
    "Dorian",
    "Phrygian",
    "Lydian",
    "Mixolydian",
    "Locrian",
    "Penta Maj",
    "Penta Min",
    "Diminished",
    "Half Dim",
    "Augmented",
    "Whole Tone",
    "Tritone",
    "Blues",
    "Bebop Dom",
    "Flamenco",
    "Romani",
    "Hungarian",
    "Persian",
    "Harmonics",
    "Acoustic",
    "Enigmatic"
};
}

const ParameterDescriptorScaleTypes::StorageConverter& ParameterDescriptorScaleTypes::storageTable()
{
    // Each number from 0 to 25 occurs once, so no two scales are stored alike. "Hrmnic Maj", index
    // 2, is stored as 20, and "Hrmnic Min", index 3, as 2; a moved text must take its entry along.
    static const StorageConverter table { 0, 1, 20, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19, 12, 25, 24, 15, 14, 17, 18, 22, 23, 21, 13, 16 };
    return table;
}

ParameterDescriptorScaleTypes::ParameterDescriptorScaleTypes (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 26, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
