/*
 * Holds an editor setting in a plain integer and gives it the same interface as a connection bound
 * to an instrument parameter. Editor changes are stored at once, marked as a flag and passed to
 * the host and the listeners in the next asynchronous update. Host changes take the opposite path:
 * they are only marked, and the update reads the value from the host parameter. The class has its
 * own update method because the base one stops early when no target is bound.
 */
#include "common/Parameter/LocalNumericParameterConnection.h"

#include <cmath>

namespace Corvane::Common
{
LocalNumericParameterConnection::LocalNumericParameterConnection (const juce::String& connectionName, int highest, int value,
                                                                  const juce::String& unit)
    : ParameterConnection (false, true), localValue (value)
{
    setName (connectionName);
    setUnitText (unit);
    rangeLow = 0;
    rangeHigh = highest;
}

juce::String LocalNumericParameterConnection::getUnitText()
{
    return unitText;
}

juce::String LocalNumericParameterConnection::getItemText (int index, bool withUnit)
{
    if (itemTextFunction)
        return itemTextFunction (this, index, withUnit);

    const juce::String text (index);
    return withUnit ? appendUnit (text) : text;
}

// The text "12 ms" gives 12, and "200" with a highest value of 100 ends up as 100 through the
// clamp in setIndex.
void LocalNumericParameterConnection::setText (const juce::String& text)
{
    // Leading blanks and a sign, then digits up to the first other character.
    setIndex (std::atoi (text.toRawUTF8()));
}

bool LocalNumericParameterConnection::isEnabled()
{
    return localEnabled;
}

int LocalNumericParameterConnection::getIndex()
{
    return localValue;
}

void LocalNumericParameterConnection::setIndex (int index)
{
    localValue = juce::jlimit (rangeLow, rangeHigh, index);
    raiseFlag (&ChangeFlags::valueChanged);
}

bool LocalNumericParameterConnection::isValidIndex (int)
{
    return true;
}

float LocalNumericParameterConnection::getNormalisedValue()
{
    // The division needs a highest value above 0. A value of 25 in the range 0 to 100 gives 0.25.
    return (float) (localValue - rangeLow) / (float) (rangeHigh - rangeLow);
}

void LocalNumericParameterConnection::setNormalisedValue (float position)
{
    // Ties go to the even number: in the range 0 to 5, position 0.5 gives 2.5 and so index 2.
    setIndex (rangeLow + (int) std::nearbyint ((double) (rangeHigh - rangeLow) * (double) position));
}

void LocalNumericParameterConnection::beginUndoTransaction (const juce::String&)
{
}

int LocalNumericParameterConnection::getNumModulations()
{
    return 0;
}

void LocalNumericParameterConnection::attachHostParameter (juce::AudioProcessor& processor, juce::AudioProcessorParameter* parameter)
{
    ParameterConnection::attachHostParameter (processor, parameter);
    pushToHost();
}

void LocalNumericParameterConnection::parameterValueChanged (int, float)
{
    // The host calls this under its listener lock, which pushToHost takes under the gesture
    // mutex: taking the gesture mutex here could deadlock, so the change is only marked.
    if (isPushingToHostOnThisThread())
        return;

    // The mark is set before the update is triggered, so the update is sure to find it.
    hostValuePending = true;
    triggerAsyncUpdate();
}

void LocalNumericParameterConnection::handleAsyncUpdate()
{
    const std::lock_guard<std::recursive_mutex> lock (gestureMutex);

    // A local change goes out before the host's value is read below, so the local change wins when
    // both are pending.
    deliverValueChanged();

    // The mark is cleared before the value is read, so a host change arriving meanwhile sets it
    // again and is not lost.
    if (hostValuePending.exchange (false))
    {
        if (hostParameter != nullptr)
            localValue = (int) ((float) (rangeHigh - rangeLow) * hostParameter->getValue() + (float) rangeLow);

        callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionValueChanged (c); });
    }

    if (flags.enablementChanged)
    {
        flags.enablementChanged = false;
        callListeners ([] (Listener& l, ParameterConnection& c) { l.connectionEnablementChanged (c); });
    }
}
} // namespace Corvane::Common
