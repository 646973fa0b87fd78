/*
 * Converts between step indices and bank names in both directions, with 16 steps to a bank.
 */
#include "common/Parameter/Sequencer/StepNames.h"

#include "common/Modulation/SlotName.h"

namespace Corvane::Common::SequencerModels
{
juce::String stepName (int index)
{
    if (index < 0 || index >= maxSteps)
        return {};

    return getSlotName (index);
}

juce::String stepNameText (ParameterConnection*, int index, bool)
{
    return stepName (index);
}

int stepIndexFromName (ParameterConnection*, const juce::String& text)
{
    const auto length = text.length();

    if (length != 2 && length != 3)
        return 0;

    // The second character must be a digit, so "AB" and "12" both give 0.
    if (juce::CharacterFunctions::isDigit (text[0]) || ! juce::CharacterFunctions::isDigit (text[1]))
        return 0;

    if (length == 3 && ! juce::CharacterFunctions::isDigit (text[2]))
        return 0;

    const auto letter = juce::CharacterFunctions::toUpperCase (text[0]);

    if (letter < 'A' || letter > 'D')
        return 0;

    const auto number = text.substring (1).getIntValue();
    // "b16" gives 1 * 16 + 15 = 31. The number is clamped within its bank, so "A99" stays at 15
    // and "C0" becomes 32.
    return juce::jlimit (0, maxSteps - 1, (int) (letter - 'A') * 16 + juce::jlimit (0, 15, number - 1));
}
} // namespace Corvane::Common::SequencerModels
