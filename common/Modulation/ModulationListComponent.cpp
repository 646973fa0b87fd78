#include "common/Modulation/ModulationListComponent.h"

#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
ModulationListComponent::ModulationListComponent (ModulationManagerComponent* manager) : ComponentWithModulationsBase (manager)
{
    setName ("Mod List");
}

void ModulationListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff333333));
    g.setColour (juce::Colour (CommonLookAndFeel::lightGrey));
    g.setFont (juce::Font (15.0f));
    g.drawText ("Mod List", getLocalBounds().reduced (5).removeFromTop (18), juce::Justification (33), false);
}
} // namespace Corvane::Common
