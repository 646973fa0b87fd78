#pragma once

#include "common/Librarian/ResizableSideComponent.h"

#include <memory>

namespace Corvane::Common
{
class DatabaseCategoriesComponent;
class DatabaseCollectionsComponent;
class DatabaseListComponent;
class DatabaseSearchComponent;

/** The filter side of a database list: its search box, then its "Categories" and "Collections"
    tag lists, under the title "Filters"; the side's width is kept under a settings key. */
class DatabaseFiltersComponent : public ResizableSideComponent
{
public:
    /** The least width of a filter side. */
    static constexpr int minimumWidth = 175;

    /** The filters of `owner`, with content margins `margin` and a width kept under `widthKey`. */
    DatabaseFiltersComponent (ApplicationContext& context, DatabaseListComponent& owner, const juce::String& widthKey,
                              const juce::Font& titleFont, int margin, int defaultWidth);
    ~DatabaseFiltersComponent() override;

    /** The title row, then the search box and the tag lists from the top, each cut to what is left. */
    void resized() override;

    /** The search box. */
    DatabaseSearchComponent& getSearchBox() noexcept { return *searchBox; }
    /** The category tags. */
    DatabaseCategoriesComponent& getCategories() noexcept { return *categories; }
    /** The collection tags. */
    DatabaseCollectionsComponent& getCollections() noexcept { return *collections; }

protected:
    /** The search box. */
    std::unique_ptr<DatabaseSearchComponent> searchBox;
    /** The category tags. */
    std::unique_ptr<DatabaseCategoriesComponent> categories;
    /** The collection tags. */
    std::unique_ptr<DatabaseCollectionsComponent> collections;
};
} // namespace Corvane::Common
