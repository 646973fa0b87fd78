#include "common/Librarian/LibrarianComponent.h"

namespace Corvane::Common
{
LibrarianComponent::LibrarianComponent (ApplicationContext& applicationContext) : context (applicationContext)
{
    setName ("Librarian");
    setWantsKeyboardFocus (true);
}

LibrarianComponent::~LibrarianComponent() = default;

void LibrarianComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff262626));
    g.setColour (juce::Colour (0xff8c8c8c));
    g.setFont (juce::Font (17.0f, juce::Font::plain));
    g.drawText ("Sound library", getLocalBounds(), juce::Justification::centred);
}
} // namespace Corvane::Common
