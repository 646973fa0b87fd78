#include "common/Widgets/DatabaseSaveLoadIncDecComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"
#include "common/Parameter/DatabaseSelectableObject.h"
#include "common/Widgets/CommonLookAndFeel.h"

namespace Corvane::Common
{
DatabaseSaveLoadIncDecComponent::DatabaseSaveLoadIncDecComponent (ModulationManagerComponent* manager, DatabasePopupOwner& owner,
                                                                  DatabaseSelectableObject& selectableObject, const juce::Font& font,
                                                                  bool withSave, const juce::String& helpPrefix)
    : popupOwner (owner), selectable (selectableObject)
{
    setOpaque (true);
    dataTypes.add (selectable.getDatabaseDataType());
    additionalTypes = selectable.getSelectionFilters();

    incDec = std::make_unique<DatabaseIncDecComponent> (popupOwner, selectable, *this);
    addAndMakeVisible (incDec.get());
    loadButton = std::make_unique<DatabaseLoadButton> (manager, popupOwner, selectable, *this, font, withSave);
    addAndMakeVisible (loadButton.get());

    if (withSave)
    {
        saveButton = std::make_unique<DatabaseSaveButton> (popupOwner, selectable);
        addAndMakeVisible (saveButton.get());
    }

    auto* context = selectable.getContext();

    if (helpPrefix.isEmpty() || context == nullptr)
        return;

    auto& help = context->getHelpStrings();
    help.registerNonParameterComponent (*loadButton, "DatabaseSelectors", helpPrefix + " Select");
    help.registerNonParameterComponent (incDec->getIncrementButton(), "DatabaseSelectors", helpPrefix + " Increment");
    help.registerNonParameterComponent (incDec->getDecrementButton(), "DatabaseSelectors", helpPrefix + " Decrement");
    help.registerNonParameterComponent (incDec->getFilterButton(), "DatabaseSelectors", helpPrefix + " Filtered");

    if (saveButton != nullptr)
        help.registerNonParameterComponent (*saveButton, "DatabaseSelectors", helpPrefix + " Save");
}

DatabaseSaveLoadIncDecComponent::~DatabaseSaveLoadIncDecComponent()
{
    loadButton.reset();
    incDec.reset();
    saveButton.reset();
}

void DatabaseSaveLoadIncDecComponent::changed()
{
    if (incDec != nullptr)
        incDec->searchAndSortChanged();

    for (auto* follower : followers)
        follower->getIncDecComponent().searchAndSortChanged();
}

void DatabaseSaveLoadIncDecComponent::paint (juce::Graphics& g)
{
    const auto colour = findColour (juce::ResizableWindow::backgroundColourId);
    g.fillAll (isEnabled() ? colour : CommonLookAndFeel::scaled (colour, 0.8f));
}

void DatabaseSaveLoadIncDecComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    int remaining = w;

    if (saveButton != nullptr)
    {
        const int s = juce::jmin (w, h);
        saveButton->setBounds (w - s + 2, 2, juce::jmax (0, s - 4), juce::jmax (0, h - 4));
        remaining = w - s;
    }

    const int steppingWidth = juce::jmin (remaining, 44);
    incDec->setBounds (0, 0, steppingWidth, h);
    loadButton->setBounds (steppingWidth + 3, (juce::jmax (h, 0) - 15) / 2, juce::jmax (0, remaining - steppingWidth - 6), 15);
}
} // namespace Corvane::Common
