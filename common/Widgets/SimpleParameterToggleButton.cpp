/*
 * Binds a check box to a parameter and picks its frame colour at each paint.
 */
#include "common/Widgets/SimpleParameterToggleButton.h"

namespace Corvane::Common
{
SimpleParameterToggleButton::SimpleParameterToggleButton (ModulationManagerComponent* manager, ParameterConnection* boundConnection)
    : ParameterButton<SimpleToggleButton> (manager, boundConnection, false, juce::Colour (0xff01cc70), juce::Colour (0xff3f3f3f))
{
    showConnection();
}

void SimpleParameterToggleButton::paint (juce::Graphics& g)
{
    const auto wanted = juce::Colour (modulationOutlineWanted() ? CommonLookAndFeel::modulationOrange : 0xff3f3f3f);
    auto& look = getToggleLookAndFeel();

    // The guard stops paint from scheduling itself endlessly. The new colour is set before the
    // base paints, so this pass can already use it.
    if (look.frameColour != wanted)
    {
        look.frameColour = wanted;
        repaint();
    }

    ParameterButton<SimpleToggleButton>::paint (g);
}
} // namespace Corvane::Common
