#include "common/Librarian/DatabaseFiltersComponent.h"

#include "common/Librarian/DatabaseCategoriesComponent.h"
#include "common/Librarian/DatabaseCollectionsComponent.h"
#include "common/Librarian/DatabaseListComponent.h"
#include "common/Librarian/DatabaseSearchComponent.h"

namespace Corvane::Common
{
namespace
{
constexpr int rightEdge = 1;
constexpr int searchGap = 8, searchHeight = 24, tagGap = 20, tagHeight = 320;
} // namespace

DatabaseFiltersComponent::DatabaseFiltersComponent (ApplicationContext& owningContext, DatabaseListComponent& owner, const juce::String& widthKey,
                                                    const juce::Font& titleFont, int margin, int defaultWidth)
    : ResizableSideComponent (owningContext, "Filters", widthKey, rightEdge, titleFont, margin, defaultWidth, minimumWidth)
{
    searchBox = std::make_unique<DatabaseSearchComponent> (owner);
    addAndMakeVisible (*searchBox);
    categories = std::make_unique<DatabaseCategoriesComponent> (owningContext, owner, "Categories", titleFont);
    addAndMakeVisible (*categories);
    collections = std::make_unique<DatabaseCollectionsComponent> (owningContext, owner, "Collections", titleFont);
    addAndMakeVisible (*collections);
}

DatabaseFiltersComponent::~DatabaseFiltersComponent()
{
    collections.reset();
    categories.reset();
    searchBox.reset();
}

void DatabaseFiltersComponent::resized()
{
    ResizableSideComponent::resized();

    const int width = juce::jmax (getWidth() - 2 * getMargin(), 0);
    const int height = juce::jmax (getHeight(), 0);
    int y = juce::jmin (getTitleRowHeight(), height);

    // Each piece takes what it asks for of the height that is left, never less than nothing.
    const auto take = [&] (int wanted)
    {
        const int given = juce::jlimit (0, height - y, wanted);
        const int top = y;
        y += given;
        return std::pair { top, given };
    };

    take (searchGap);
    auto [searchY, searchH] = take (searchHeight);
    searchBox->setBounds (getMargin(), searchY, width, searchH);
    take (tagGap);

    if (categories->isVisible())
    {
        auto [categoriesY, categoriesH] = take (tagHeight);
        categories->setBounds (getMargin(), categoriesY, width, categoriesH);
        take (tagGap);
    }

    auto [collectionsY, collectionsH] = take (tagHeight);
    collections->setBounds (getMargin(), collectionsY, width, collectionsH);
}
} // namespace Corvane::Common
