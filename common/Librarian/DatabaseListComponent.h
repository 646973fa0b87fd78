#pragma once

#include "common/Librarian/DatabaseListModel.h"
#include "common/Librarian/DelayedAction.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Corvane::Common
{
class ApplicationContext;

/** The table of sound-database rows shown by the librarian list, the load dialog and the select
    component: a list box with type-ahead and the model that fills it, a fixed set of columns
    sorted by Name at first, and the user's column layout stored under a settings key. */
class DatabaseListComponent : public juce::Component, public juce::TableHeaderComponent::Listener
{
public:
    /** The table list box: typed characters of the instrument's character set select the first
        row whose name starts with them; an optional focus anchor keeps the keyboard focus. */
    class DatabaseListBox : public juce::TableListBox
    {
    public:
        /** A list box without a model. */
        DatabaseListBox();

        /** The model searched by type-ahead; not owned. */
        void setDatabaseModel (DatabaseListModel* model) noexcept { databaseModel = model; }
        /** Keeps the keyboard focus on the list while it shows and the focus goes outside this
            component; null (the default) lets the focus go. */
        void setFocusAnchor (juce::Component* anchor) noexcept { focusAnchor = anchor; }
        /** The characters typed so far; empty once 1000 ms passed without one. */
        const juce::String& getTypeAheadText() const noexcept { return typeAheadText; }

        /** Type-ahead for the instrument's characters (always consumed); other keys as a list box. */
        bool keyPressed (const juce::KeyPress& key) override;
        /** Takes the focus back when it went outside the focus anchor. */
        void focusLost (FocusChangeType cause) override;

    private:
        juce::String typeAheadText;
        juce::Component* focusAnchor = nullptr;
        DatabaseListModel* databaseModel = nullptr;
        DelayedAction typeAheadEnd { [this] { typeAheadText.clear(); } };
    };

    /** The header state key of the librarian list. */
    static constexpr const char* librarianLayoutKey = "TableLayout";
    /** The header state key of the load dialog. */
    static constexpr const char* loadDialogLayoutKey = "LoadDialogTableLayout";
    /** The header state key of the select component opened from a database select label. */
    static constexpr const char* selectLayoutKey = "DatabaseSelectTableLayout";

    /** Builds the list box, its model and the header columns, and restores the layout stored
        under `headerStateKey` (never hiding a column); an empty key stores nothing. */
    DatabaseListComponent (ApplicationContext& context, DatabaseListModel::Delegate* delegate, const juce::String& headerStateKey,
                           int headerHeight, const juce::String& typePrefix);
    /** Stops the timer and deletes the model, then the list box. */
    ~DatabaseListComponent() override;

    /** The list box fills the component. */
    void resized() override;

    /** Restarts the 500 ms layout timer. */
    void tableColumnsChanged (juce::TableHeaderComponent*) override;
    /** Restarts the 500 ms layout timer. */
    void tableColumnsResized (juce::TableHeaderComponent*) override;
    /** Restarts the 500 ms layout timer. */
    void tableSortOrderChanged (juce::TableHeaderComponent*) override;
    /** Nothing. */
    void tableColumnDraggingChanged (juce::TableHeaderComponent*, int) override {}

    /** Selects the record's row alone and scrolls it into view; the largest id selects nothing. */
    void selectId (std::int64_t id);
    /** Shows or hides a column. */
    void setColumnVisible (int columnId, bool visible);

    /** The list box. */
    DatabaseListBox& getListBox() noexcept { return *listBox; }
    /** The model. */
    DatabaseListModel& getModel() noexcept { return *model; }

private:
    std::unique_ptr<DatabaseListBox> listBox;
    std::unique_ptr<DatabaseListModel> model;
    ApplicationContext& context;
    juce::String headerStateKey;
    DelayedAction layoutSave { [this] { saveLayout(); } };

    void saveLayout();

    JUCE_DECLARE_NON_COPYABLE (DatabaseListComponent)
};
} // namespace Corvane::Common
