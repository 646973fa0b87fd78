#pragma once

#include "common/Parameter/DatabaseSelectableObject.h"
#include "common/Widgets/TypedParameterWidget.h"

namespace Corvane::Common
{
/** The label of a database selector: shows the name of the stored object its selectable object
    selects; a left click opens a chooser, a right click a menu of save and rename actions. */
class DatabaseSelectLabel : public TypedParameterWidget<juce::Label>
{
public:
    /** Menu item ids. */
    enum MenuItemIds
    {
        saveItemId = 1,
        saveAsNewItemId = 2,
        renameItemId = 3,
        copyItemId = 4,
        pasteItemId = 5
    };

    /** A label bound to the selectable's selection connection (which must exist); a click never
        selects its parameter as modulation target. */
    DatabaseSelectLabel (ModulationManagerComponent* manager, DatabaseSelectableObject& selectable,
                         juce::Justification justification);
    ~DatabaseSelectLabel() override;

    /** The left-click action: the chooser of stored objects. */
    virtual void showSelector();
    /** Shows the rename dialog for the selected object. */
    virtual void showRenameDialog();
    /** Shows the save dialog, saving as a new object when asked. */
    virtual void showSaveDialog (bool saveAsNew);
    /** Fills the right-click menu. */
    virtual void addMenuItems (juce::PopupMenu& menu);
    /** Runs the chosen menu item; 0 (dismissed) and unknown ids do nothing. */
    virtual void menuItemChosen (int itemId);

    /** Whether the chooser shows its Type column. */
    void setShowsTypes (bool shows) noexcept { showsTypes = shows; }
    /** Whether the chooser and the save dialog show categories. */
    void setShowsCategories (bool shows) noexcept { showsCategories = shows; }
    /** Whether the menu offers "Rename...". */
    void setOffersRename (bool offers) noexcept { offersRename = offers; }

    /** The selectable object. */
    DatabaseSelectableObject& getSelectable() const noexcept { return selectable; }
    /** Whether the last right click opened a menu that is still waiting for its result. */
    bool isMenuOpen() const noexcept { return menuOpen; }

    /** Ignored without a connection, a target, or while disabled; the right button opens the
        menu of a database-selectable object that has a target. */
    void mouseDown (const juce::MouseEvent& event) override;
    /** The label shows the value text without unit; then the tooltip follows. */
    void connectionValueChanged (ParameterConnection& changed) override;

protected:
    /** Whether the selectable selects stored objects: it names a database data type. */
    bool isDatabaseSelectable() const;

    DatabaseSelectableObject& selectable;
    juce::String tableLayoutKey { "DatabaseSelectTableLayout" };
    bool showsTypes = false, showsCategories = true, offersRename = true;

private:
    ApplicationContext* contextOfConnection();

    bool menuOpen = false;
};
} // namespace Corvane::Common
