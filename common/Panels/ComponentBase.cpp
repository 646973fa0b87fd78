/*
 * Paints a panel's background and keeps its title label at the top left. The layout reads
 * titleIndent, which a derived class can set in its constructor to make room before the title.
 * getTitleEnd starts from the label's position, so it is meaningful only after resized has run.
 */
#include "common/Panels/ComponentBase.h"

#include "common/Widgets/CachedGlyphLabel.h"
#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
ComponentBase::ComponentBase (ModulationManagerComponent* manager, const juce::String& title)
    : ComponentWithModulationsBase (manager)
{
    titleLabel = std::make_unique<CachedGlyphLabel> (title, juce::Font (15.0f, juce::Font::plain), juce::Justification (33));
    titleLabel->setBorderSize (juce::BorderSize<int> (0));
    // The title keeps its colour on a disabled panel.
    titleLabel->setColour (juce::Label::textColourId, juce::Colour (CommonLookAndFeel::lightGrey));
    titleLabel->setColour (CommonLookAndFeel::disabledTextColourId, juce::Colour (CommonLookAndFeel::lightGrey));
    addAndMakeVisible (*titleLabel);
}

ComponentBase::~ComponentBase()
{
    titleLabel.reset();
}

void ComponentBase::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (CommonLookAndFeel::panelBackgroundColourId));
}

void ComponentBase::resized()
{
    const auto width = juce::jmax (getWidth() - 10, 0);
    const auto height = juce::jmax (getHeight() - 10, 0);
    // Capping the indent keeps the label's width from going negative. A panel 200 wide with an
    // indent of 22 puts the label at x 27 with a width of 168.
    const auto indent = juce::jmin (titleIndent, width);
    titleLabel->setBounds (5 + indent, 5, width - indent, juce::jmin (height, 18));
}

int ComponentBase::getTitleEnd() const
{
    return titleLabel->getX() + titleLabel->getCachedTextRight() + 10;
}
} // namespace Corvane::Common
