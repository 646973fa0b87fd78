/*
 * Puts an optional enable button before a panel's title. The constructor decides once whether the
 * button exists and sets the indent that the base layout then uses for the title.
 */
#include "common/Panels/ComponentWithEnableButtonBase.h"

#include "common/Widgets/EnableButton.h"

namespace Corvane::Common
{
ComponentWithEnableButtonBase::ComponentWithEnableButtonBase (ModulationManagerComponent* manager, const juce::String& title,
                                                              ParameterConnection* enableConnection)
    : ComponentBase (manager, title)
{
    // Returning here leaves enableButton null and titleIndent at 0, so the title starts at the
    // margin.
    if (enableConnection == nullptr)
        return;

    enableButton = std::make_unique<EnableButton> (manager, enableConnection);
    addAndMakeVisible (*enableButton);
    titleIndent = 22;
}

// Defined here because unique_ptr needs the complete EnableButton type to delete it.
ComponentWithEnableButtonBase::~ComponentWithEnableButtonBase()
{
    enableButton.reset();
}

void ComponentWithEnableButtonBase::resized()
{
    ComponentBase::resized();

    if (enableButton == nullptr)
        return;

    const auto width = juce::jmax (getWidth() - 10, 0);
    const auto height = juce::jmax (getHeight() - 10, 0);
    // A cell smaller than the button gets the button centred on it, overhanging the margin.
    const auto x = width < 18 ? 5 + (width - 18) / 2 : 5;
    // A panel 20 high leaves a height of 10, so y is 5 + (10 - 18) / 2 = 1.
    const auto y = height < 18 ? 5 + (height - 18) / 2 : 5;
    enableButton->setBounds (x, y, 18, 18);
}
} // namespace Corvane::Common
