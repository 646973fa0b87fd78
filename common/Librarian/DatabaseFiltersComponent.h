#pragma once

#include "common/Librarian/DatabaseSearchComponent.h"
#include "common/Librarian/ResizableSideComponent.h"

namespace Corvane::Common
{
class DatabaseListComponent;

/** The "Filters" column of the load dialog: the search box over the dialog's list.
    Stand-in: only the search box; the librarian filters complete it with the tag lists. */
class DatabaseFiltersComponent : public ResizableSideComponent
{
public:
    /** The column for list, its width under widthKey, dragged at its right edge. */
    DatabaseFiltersComponent (ApplicationContext& context, DatabaseListComponent& list, const juce::String& widthKey,
                              juce::Font titleFont, int margin, int defaultWidth);

    /** Shows or hides the categories list. */
    void setCategoriesVisible (bool shouldBeVisible);
    /** Whether the categories list shows. */
    bool areCategoriesVisible() const noexcept { return categoriesVisible; }
    /** The search box. */
    DatabaseSearchComponent& getSearchBox() noexcept { return *searchBox; }

    /** The title row, then the search box. */
    void resized() override;

private:
    std::unique_ptr<DatabaseSearchComponent> searchBox;
    bool categoriesVisible = true;
};
} // namespace Corvane::Common
