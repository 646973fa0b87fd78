#pragma once

#include "common/Librarian/DatabaseSearchAndSort.h"

#include "common/Librarian/DatabaseDialogs.h"

#include <memory>

namespace Corvane::Common
{
class DatabaseSelectableObject;

/** Holds the database load, save and rename dialogs of the main content and shows them for the
    widgets that ask. Stand-in: holds them, keeps the save buttons and the save-disabled flag;
    the database dialogs add the showing. */
class DatabasePopupOwner
{
public:
    virtual ~DatabasePopupOwner();

    /** The load dialog, or null. */
    DatabaseDialog* getLoadDialog() const noexcept { return loadDialog.get(); }
    /** The save dialog, or null. */
    DatabaseSaveDialog* getSaveDialog() const noexcept { return saveDialog.get(); }
    /** The rename dialog, or null. */
    DatabaseRenameDialog* getRenameDialog() const noexcept { return renameDialog.get(); }

    /** Shows the load dialog for the selectable with the caller's search state; nothing yet. */
    virtual void showLoadDialog (DatabaseSelectableObject& selectable, DatabaseSearchAndSort& searchAndSort);
    /** Shows the save dialog for the selectable; nothing yet. */
    virtual void showSaveDialog (DatabaseSelectableObject& selectable);
    /** Shows the rename dialog for the selectable; nothing yet. */
    virtual void showRenameDialog (DatabaseSelectableObject& selectable);

    /** Keeps the flag and enables every registered save button exactly when it is false. */
    void setSaveDisabled (bool disabled);
    /** Whether saving is disabled. */
    bool isSaveDisabled() const noexcept { return saveDisabled; }
    /** Adds a save button (once), enabled as the flag says and with it from now on. */
    void registerSaveButton (juce::Component& button);
    /** Removes a save button. */
    void unregisterSaveButton (juce::Component& button);
    /** The number of registered save buttons still alive. */
    int getNumSaveButtons() const;

protected:
    std::unique_ptr<DatabaseDialog> loadDialog;
    std::unique_ptr<DatabaseSaveDialog> saveDialog;
    std::unique_ptr<DatabaseRenameDialog> renameDialog;

private:
    juce::Array<juce::Component::SafePointer<juce::Component>> saveButtons;
    bool saveDisabled = false;
};
} // namespace Corvane::Common
