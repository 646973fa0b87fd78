#pragma once

// The texts the effect algorithm models show for the values of their list parameters: one table
// of fixed lists, each read through an item-text hook that answers the empty text for an index
// outside its list.

#include <juce_core/juce_core.h>

namespace Corvane::Common
{
class ParameterConnection;

/** The fixed value lists of the effect algorithm models, in the order of their table. */
enum class EffectValueList
{
    polarity,           ///< "Positive", "Negative"
    tempoSync,          ///< "Off", "System", "BPM"
    wahSweepMode,       ///< "Manual", "Auto-Wah"
    customWahSweepMode, ///< "Auto-Wah", "Manual", "LFO"
    wahMode,            ///< "Vintage", "Custom"
    stereoCross,        ///< "Stereo", "Cross"
    oscillatorMode,     ///< "MIDI Note", "Fixed"
    feedbackMode,       ///< "Reverse", "Rev/Fwd"
    sweepMode,          ///< "LFO", "Envelope", "Manual"
    orangePhaseType,    ///< "90", "100"
    eqBandType          ///< "Peak", "Shelf", "Cut"
};

/** The texts of a list (built once, on first use from any thread). */
const juce::StringArray& effectValueTexts (EffectValueList list);

/** Entry index of the list, or the empty text outside it; the connection and flag are not read. */
template <EffectValueList list>
juce::String effectValueText (ParameterConnection*, int index, bool)
{
    const auto& texts = effectValueTexts (list);
    return index >= 0 && index < texts.size() ? texts[index] : juce::String();
}

/** The position of the talking modulator's voice between "Bottom", "Center" and "Top" for an index
    0 to 100 ("B 10:40 C", "C 10:40 T"); the empty text outside. */
juce::String voicePositionText (ParameterConnection* connection, int index, bool withUnit);
} // namespace Corvane::Common
