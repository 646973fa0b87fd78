/*
 * Builds an icon button on its parameter, with an empty name when there is no connection.
 */
#include "common/Widgets/DrawableParameterButton.h"

namespace Corvane::Common
{
DrawableParameterButton::DrawableParameterButton (ModulationManagerComponent* manager, ParameterConnection* boundConnection)
    : ParameterButton<juce::DrawableButton> (manager, boundConnection,
                                             boundConnection != nullptr ? boundConnection->getName() : juce::String(),
                                             juce::DrawableButton::ImageStretched)
{
    // DrawableButton has separate background colours for off and on; both must be clear or
    // toggling would show a fill.
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    showConnection();
}
} // namespace Corvane::Common
