#include "common/Librarian/DatabaseFiltersComponent.h"

#include "common/Librarian/DatabaseListComponent.h"

namespace Corvane::Common
{
DatabaseFiltersComponent::DatabaseFiltersComponent (ApplicationContext& context, DatabaseListComponent& list,
                                                    const juce::String& widthKey, juce::Font titleFont, int margin,
                                                    int defaultWidth)
    : ResizableSideComponent (context, "Filters", widthKey, 1, titleFont, margin, defaultWidth, 175)
{
    searchBox = std::make_unique<DatabaseSearchComponent> (list);
    addAndMakeVisible (*searchBox);
}

void DatabaseFiltersComponent::setCategoriesVisible (bool shouldBeVisible)
{
    categoriesVisible = shouldBeVisible;
    resized();
}

void DatabaseFiltersComponent::resized()
{
    ResizableSideComponent::resized();
    const int top = getTitleRowHeight() + 10;
    searchBox->setBounds (getMargin(), top, juce::jmax (getWidth() - 2 * getMargin(), 0), juce::jmax (juce::jmin (22, getHeight() - top), 0));
}
} // namespace Corvane::Common
