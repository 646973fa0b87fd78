/*
 * Holds the fixed texts of list parameters in one table indexed by EffectValueList, and computes
 * the text of a voice position from its index.
 */
#include "common/Parameter/EffectAlgorithms/EffectValueTexts.h"

#include <array>

namespace Corvane::Common
{
const juce::StringArray& effectValueTexts (EffectValueList list)
{
    // A list's position must equal its enumerator's value: wahMode is 4 and reads the fifth entry.
    // A new list needs both, and a larger array size, because the lookup below has no range check.
    static const std::array<juce::StringArray, 11> lists {
        juce::StringArray { "Positive", "Negative" },
        juce::StringArray { "Off", "System", "BPM" },
        juce::StringArray { "Manual", "Auto-Wah" },
        juce::StringArray { "Auto-Wah", "Manual", "LFO" },
        juce::StringArray { "Vintage", "Custom" },
        juce::StringArray { "Stereo", "Cross" },
        juce::StringArray { "MIDI Note", "Fixed" },
        juce::StringArray { "Reverse", "Rev/Fwd" },
        juce::StringArray { "LFO", "Envelope", "Manual" },
        juce::StringArray { "90", "100" },
        juce::StringArray { "Peak", "Shelf", "Cut" },
    };
    return lists[(size_t) list];
}

juce::String voicePositionText (ParameterConnection*, int index, bool)
{
    if (index == 0)
        return "Bottom";
    // The two numbers add up to 50: index 30 gives "B 30:20 C", and in the upper half index 80
    // gives "C 30:20 T".
    if (index > 0 && index < 50)
        return "B " + juce::String (index) + ":" + juce::String (50 - index) + " C";
    if (index == 50)
        return "Center";
    if (index > 50 && index < 100)
        return "C " + juce::String (index - 50) + ":" + juce::String (100 - index) + " T";
    if (index == 100)
        return "Top";
    return {};
}
} // namespace Corvane::Common
