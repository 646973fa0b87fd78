#pragma once

// Item-text and text-parser hooks that show tempo values the same way in every model: note
// values by index, swing resolutions, and multipliers written "x4".

#include <juce_core/juce_core.h>

namespace Corvane::Common
{
class ParameterConnection;

/** The note value of an index ("Off", "1/32 T", ...); "n/a" from 25 on, empty below 0. */
juce::String noteValueText (ParameterConnection* connection, int index, bool withUnit);
/** The swing resolution of an index; "n/a" from 8 on, empty below 0. */
juce::String swingResolutionText (ParameterConnection* connection, int index, bool withUnit);
/** "x" followed by the index. */
juce::String multiplierText (ParameterConnection* connection, int index, bool withUnit);
/** The number of a multiplier text: trimmed, lower case, leading "x"s removed, read as atoi does. */
int parseMultiplierText (ParameterConnection* connection, const juce::String& text);
} // namespace Corvane::Common
