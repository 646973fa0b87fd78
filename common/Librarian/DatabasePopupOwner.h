#pragma once

#include "common/Librarian/DatabaseLoadDialog.h"
#include "common/Librarian/DatabaseRenameDialog.h"
#include "common/Librarian/DatabaseSaveDialog.h"
#include "common/Librarian/DatabaseSearchAndSort.h"

#include <memory>

namespace Corvane::Common
{
class DatabaseSelectableObject;

/** Holds the database load, save and rename dialogs of the main content and shows them, as
    modal overlays over that content, for the selector widgets that ask; keeps the save buttons. */
class DatabasePopupOwner
{
public:
    /** An owner whose dialogs show over parent (none: the dialogs do not show). */
    explicit DatabasePopupOwner (juce::Component* parent = nullptr);
    /** Deletes the save, rename and load dialogs, in this order. */
    virtual ~DatabasePopupOwner();

    /** Shows the load dialog for the selectable; the caller's search state receives the dialog's
        final state when it closes. */
    virtual void showLoadDialog (DatabaseSelectableObject& selectable, DatabaseSearchAndSort& searchAndSort);
    /** Shows the save dialog for the selectable. */
    virtual void showSaveDialog (DatabaseSelectableObject& selectable);
    /** Shows the rename dialog for the selectable. */
    virtual void showRenameDialog (DatabaseSelectableObject& selectable);
    /** Keeps the flag and disables every registered save button still alive when it is true,
        enables them when it is false. */
    virtual void setSaveButtonsDisabled (bool disabled);

    /** The load dialog, or null. */
    DatabaseLoadDialog* getLoadDialog() const noexcept { return loadDialog.get(); }
    /** The save dialog, or null. */
    DatabaseSaveDialog* getSaveDialog() const noexcept { return saveDialog.get(); }
    /** The rename dialog, or null. */
    DatabaseRenameDialog* getRenameDialog() const noexcept { return renameDialog.get(); }

    /** Whether saving is disabled. */
    bool isSaveDisabled() const noexcept { return saveButtonsDisabled; }
    /** Adds a save button (once), enabled as the flag says and with it from now on. */
    void registerSaveButton (juce::Component& button);
    /** Removes a save button. */
    void unregisterSaveButton (juce::Component& button);
    /** The number of registered save buttons still alive. */
    int getNumSaveButtons() const;

protected:
    /** Sets the component the dialogs show over. */
    void setDialogParent (juce::Component* parent) { parentRef = parent; }

    /** The dialogs, made by the main content. */
    std::unique_ptr<DatabaseLoadDialog> loadDialog;
    std::unique_ptr<DatabaseRenameDialog> renameDialog;
    std::unique_ptr<DatabaseSaveDialog> saveDialog;

private:
    bool saveButtonsDisabled = false;
    juce::Component::SafePointer<juce::Component> parentRef;
    juce::Array<juce::Component::SafePointer<juce::Component>> saveButtons;
};
} // namespace Corvane::Common
