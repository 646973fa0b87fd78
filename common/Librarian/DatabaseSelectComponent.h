#pragma once

#include "common/Librarian/DatabaseListComponent.h"
#include "common/Librarian/DatabaseSearchComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

namespace Corvane::Common
{
class DatabaseSelectableObject;

/** The chooser a database select label opens in a dialog window: a search field over the list
    of every stored sound of the label's type, with "Select" and "Cancel". Every row the user
    selects is loaded into the target at once; Cancel (also Escape and the window's close button)
    puts the earlier one back. */
class DatabaseSelectComponent : public juce::Component,
                                public DatabaseListModel::Delegate,
                                public juce::KeyListener
{
public:
    /** The list of the target's context (which the target must have), with the layout stored
        under `headerStateKey`; the Type and Category columns as asked, the dates hidden. */
    DatabaseSelectComponent (DatabaseSelectableObject& target, const juce::String& headerStateKey, bool showTypeColumn,
                             bool showCategoryColumn);
    ~DatabaseSelectComponent() override;

    /** Filters the list to the target's type, selects its current row, opens the target's
        selection transaction and shows this component in a modal dialog window that owns it. */
    void show();

    /** Search field, list and the button row. */
    void resized() override;

    using juce::Component::keyPressed;
    /** Return and the arrow keys of the search field, Return of the list. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** Clicks "Select". */
    void rowDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    /** Loads the one selected row into the target (once per row). */
    void selectedRowsChanged (int lastRowSelected) override;
    /** Drawn by the look-and-feel's database list cell painting: icons or the cell's text. */
    void paintCell (juce::Graphics& g, int row, int columnId, const juce::String& title, int width, int height,
                    bool rowIsSelected, juce::var value) override;
    /** Drawn by the look-and-feel's list row painting: alternating, or the selection colour. */
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;

    /** The list. */
    DatabaseListComponent& getList() noexcept { return *list; }
    /** The search field. */
    DatabaseSearchComponent& getSearchBox() noexcept { return *searchBox; }
    /** "Select". */
    juce::TextButton& getSelectButton() noexcept { return *selectButton; }
    /** "Cancel". */
    juce::TextButton& getCancelButton() noexcept { return *cancelButton; }
    /** The id last loaded into the target. */
    std::int64_t getCurrentId() const noexcept { return currentId; }

private:
    DatabaseSelectableObject& target;
    std::int64_t currentId = 0;
    std::unique_ptr<DatabaseListComponent> list;
    std::unique_ptr<DatabaseSearchComponent> searchBox;
    std::unique_ptr<juce::TextButton> selectButton;
    std::unique_ptr<juce::TextButton> cancelButton;

    JUCE_DECLARE_NON_COPYABLE (DatabaseSelectComponent)
};
} // namespace Corvane::Common
