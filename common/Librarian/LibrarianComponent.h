#pragma once

#include "common/Librarian/DatabaseListModel.h"
#include "common/Librarian/ResizableSideComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
class ApplicationContext;
class DatabaseInspectorComponent;
class LibrarianFiltersComponent;
class LibrarianListComponent;

/** The LIBRARIAN page: the filter side, the database list and the "Info" side from left to
    right; both sides keep the widths the user drags them to. */
class LibrarianComponent : public juce::Component
{
public:
    /** The "Info" side: the inspector of the list's selection under its title row. */
    class ResizableDatabaseInspectorComponent : public ResizableSideComponent
    {
    public:
        /** The settings key of the side's width. */
        static constexpr const char* widthKey = "DatabaseInspectorWidth";

        /** The side of `list`, titled `title`, its width kept under `key`. */
        ResizableDatabaseInspectorComponent (ApplicationContext& context, LibrarianListComponent& list, const juce::String& title,
                                             const juce::String& key, const juce::Font& titleFont);
        ~ResizableDatabaseInspectorComponent() override;

        /** The title row, then the inspector below it. */
        void resized() override;

        /** The inspector. */
        DatabaseInspectorComponent& getInspector() noexcept { return *inspector; }

    private:
        std::unique_ptr<DatabaseInspectorComponent> inspector;
    };

    /** What the user chose to see on the page: the scope, the list's search and sort, and the
        selected records. */
    struct ViewState
    {
        int scopeId = 0; ///< the scope box's item id; 0 for none chosen
        DatabaseListModel::SearchAndSort searchAndSort;
        DatabaseListModel::IdRangeSet selection;
    };

    /** The page around `list` (not null), its side titles in `titleFont`. */
    LibrarianComponent (ApplicationContext& context, std::unique_ptr<LibrarianListComponent> list, juce::Font titleFont);
    ~LibrarianComponent() override;

    /** The database list, which gets keyboard focus when the page is chosen. */
    juce::Component& getDatabaseListComponent() noexcept;
    /** The librarian list. */
    LibrarianListComponent& getList() noexcept { return *list; }
    /** The filter side. */
    LibrarianFiltersComponent& getFiltersSide() noexcept { return *filtersSide; }
    /** The "Info" side. */
    ResizableDatabaseInspectorComponent& getInspectorSide() noexcept { return *inspectorSide; }

    /** The page's view state now. */
    ViewState getViewState();
    /** Shows a view state taken from a page of the same library: the scope and the search and
        sort at once, and the selected records that the list still holds once the page's first
        updates have run. */
    void setViewState (const ViewState& state);

    /** Fills with the list background colour. */
    void paint (juce::Graphics& g) override;
    /** Filters at the left, the inspector at the right, the list between, 10 pixels apart. */
    void resized() override;
    /** A side's dragged edge lays the page out again. */
    void childBoundsChanged (juce::Component* child) override;

protected:
    /** The application context. */
    ApplicationContext& context;

private:
    static constexpr int maxSettleRounds = 50;
    void selectOnceSettled (const DatabaseListModel::IdRangeSet& ids, int roundsLeft);

    std::unique_ptr<LibrarianFiltersComponent> filtersSide;
    std::unique_ptr<LibrarianListComponent> list;
    std::unique_ptr<ResizableDatabaseInspectorComponent> inspectorSide;
    bool layingOut = false;
};
} // namespace Corvane::Common
