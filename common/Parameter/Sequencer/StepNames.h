#pragma once

// How the steps of a lane are named to the user: a bank letter A to D and a number 1 to 16.

#include <juce_core/juce_core.h>

namespace Corvane::Common
{
class ParameterConnection;

namespace SequencerModels
{
/** The most steps a lane can hold; the models carry connections for all of them. */
constexpr int maxSteps = 64;

/** "A1" for 0 up to "D16" for 63; empty outside 0..63. */
juce::String stepName (int index);
/** The item-text hook of step connections: the step name of the index (the unit flag is ignored). */
juce::String stepNameText (ParameterConnection* connection, int index, bool withUnit);
/** The step index of a typed name such as "b16": the number is held to 1..16; 0 for any text that
    is not a letter A to D followed by one or two digits. */
int stepIndexFromName (ParameterConnection* connection, const juce::String& text);
} // namespace SequencerModels
} // namespace Corvane::Common
