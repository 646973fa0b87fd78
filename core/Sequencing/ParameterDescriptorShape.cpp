/*
 * Links the 56 shape choices to the integers kept for them in storage. Two parallel lists do this,
 * texts in display order and stored values at the same indices, and the constructor hands both to
 * the base class.
 */
#include "Sequencing/ParameterDescriptorShape.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "All On",
    "Triangle",
    "Sine",
    "Saw Down",
    "Saw Up",
    "Exp Down",
    "Exp Up",
    "Log Down",
    "Log Up",
    "25% Pulse Long",
    "25% Pulse Short",
    "50% Pulse Long",
    "50% Pulse Mid",
    "50% Pulse Short",
    "75% Pulse Log",
    "ADSR Fast",
    "ADSR Mid",
    "ADSR Slow",
    "A-R Punchy",
    "A-R Fast",
    "A-R Mid",
    "A-R Slow",
    "Ducked Long",
    "Ducked Short",
    "Sforzando",
    "Swell Sine",
    "2x 50% Exp",
    "2x A-R Chug",
    "2x A-R Full",
    "2x A-R Tight",
    "2x Exp Even",
    "2x Exp Punchy",
    "2x Exp-Soft",
    "2x Exp Up",
    "2x Log",
    "2x Log-Exp Full",
    "2x Log-Exp Fast",
    "2x Soft",
    "2x Tri",
    "3x Accent A",
    "3x Accent B",
    "3x Accent C",
    "3x Chug Sharp",
    "3x Chug Smooth",
    "3x Even Sharp",
    "3x Even Smooth",
    "3x Even Tight",
    "3x Tri",
    "4x Chug A",
    "4x Chug B",
    "4x Pttrn Full",
    "4x Pttrn Punchy",
    "4x Even",
    "4x Log-Exp",
    "4x Tri",
    "All Off"
};
}

const ParameterDescriptorShape::StorageConverter& ParameterDescriptorShape::storageTable()
{
    // Entry i is the stored value of text i: "All On" at index 0 stores 4 and "Triangle" at index
    // 1 stores 0. The values have gaps: no entry holds 26, and "All Off" stores 99. A text that
    // moves must take its value along, or saved data would select another curve.
    static const StorageConverter table { 4, 0, 1, 3, 2, 20, 21, 22, 23, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 14, 15, 17, 18, 19, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 99 };
    return table;
}

ParameterDescriptorShape::ParameterDescriptorShape (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 56, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
