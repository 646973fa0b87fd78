/*
 * Offers nineteen waveform texts in a fixed order, each stored under its own position through a
 * shared table.
 */
#include "Modulation/ParameterDescriptorLfoWaveform.h"

namespace Corvane
{

namespace
{
const char* const choiceTexts[] = {
    "Triangle",
    "Saw Down",
    "Saw Up",
    "Square",
    "Sine",
    "Guitar",
    "Exponential Triangle",
    "Exponential Saw Down",
    "Exponential Saw Up",
    "Step Triangle-4",
    "Step Triangle-6",
    "Step Saw Down-4",
    "Step Saw Down-6",
    "Random1 (S/H)",
    "Random2 (S/H)",
    "Random3 (S/H)",
    "Random4 (Continuous)",
    "Random5 (Continuous)",
    "Random6 (Continuous)"
};
}

const ParameterDescriptorLfoWaveform::StorageConverter& ParameterDescriptorLfoWaveform::storageTable()
{
    // The numbers equal the positions, such as 13 for "Random1 (S/H)". Moving a text without its
    // number would show another waveform's name for values already stored.
    static const StorageConverter table { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 };
    return table;
}

ParameterDescriptorLfoWaveform::ParameterDescriptorLfoWaveform (const char* descriptorName, bool modulatable)
    : FixedStringListParameterDescriptor (descriptorName, choiceTexts, 19, &storageTable(), modulatable, 0)
{
}

} // namespace Corvane
