/*
 * Turns the slider into a rotary sweeping 288 degrees, from 216 to 504, with the gap at the
 * bottom.
 */
#include "common/Widgets/Knob.h"

namespace Corvane::Common
{
Knob::Knob (ModulationManagerComponent* manager, ParameterConnection* connection)
    : ValueSlider (manager, connection, juce::Slider::RotaryVerticalDrag)
{
    setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
    resized();
}
} // namespace Corvane::Common
