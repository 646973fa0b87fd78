/*
 * Turns indices into display texts by looking them up in shared name lists, and reads multiplier
 * texts back into numbers.
 */
#include "common/Parameter/TempoValueTexts.h"

#include "common/Application/StartupTables.h"

#include <cstdlib>

namespace Corvane::Common
{
namespace
{
// An index equal to the list's size already gives "n/a", as the last entry is at size - 1.
juce::String entryOrNotAvailable (const juce::StringArray& names, int index)
{
    if (index < 0)
        return {};

    return index < names.size() ? names[index] : juce::String ("n/a");
}
} // namespace

juce::String noteValueText (ParameterConnection*, int index, bool)
{
    return entryOrNotAvailable (noteValueNames, index);
}

juce::String swingResolutionText (ParameterConnection*, int index, bool)
{
    return entryOrNotAvailable (swingResolutionNames, index);
}

juce::String multiplierText (ParameterConnection*, int index, bool)
{
    return "x" + juce::String (index);
}

int parseMultiplierText (ParameterConnection*, const juce::String& text)
{
    auto number = text.trim().toLowerCase();

    // " XX12 " becomes "xx12", then "12", and gives 12; a text without a leading number gives 0.
    while (number.startsWithChar ('x'))
        number = number.substring (1);

    return std::atoi (number.toRawUTF8());
}
} // namespace Corvane::Common
