/*
 * Passes each request for a dialog on to the matching dialog object and keeps one enabled state
 * across a changing set of save buttons. The dialogs start out null and sit in protected members
 * for a derived class to fill, so a request for an absent one does nothing. Parent and buttons are
 * held by SafePointer, so a component deleted elsewhere becomes a null entry.
 */
#include "common/Librarian/DatabasePopupOwner.h"

namespace Corvane::Common
{
DatabasePopupOwner::DatabasePopupOwner (juce::Component* parent) : parentRef (parent)
{
}

DatabasePopupOwner::~DatabasePopupOwner()
{
    saveDialog.reset();
    renameDialog.reset();
    loadDialog.reset();
}

void DatabasePopupOwner::showLoadDialog (DatabaseSelectableObject& selectable, DatabaseSearchAndSort& searchAndSort)
{
    if (loadDialog != nullptr && parentRef != nullptr)
        loadDialog->show (*parentRef, selectable, searchAndSort);
}

void DatabasePopupOwner::showSaveDialog (DatabaseSelectableObject& selectable)
{
    if (saveDialog != nullptr && parentRef != nullptr)
        saveDialog->show (*parentRef, selectable);
}

void DatabasePopupOwner::showRenameDialog (DatabaseSelectableObject& selectable)
{
    if (renameDialog != nullptr && parentRef != nullptr)
        renameDialog->show (*parentRef, selectable);
}

void DatabasePopupOwner::setSaveButtonsDisabled (bool disabled)
{
    // Stored as well as applied, because registerSaveButton() gives a button added later the same
    // state.
    saveButtonsDisabled = disabled;

    for (auto& button : saveButtons)
        if (button != nullptr)
            button->setEnabled (! disabled);
}

void DatabasePopupOwner::registerSaveButton (juce::Component& button)
{
    for (auto& entry : saveButtons)
        if (entry.getComponent() == &button)
            return;

    saveButtons.add (&button);
    button.setEnabled (! saveButtonsDisabled);
}

void DatabasePopupOwner::unregisterSaveButton (juce::Component& button)
{
    // Entries whose button has been deleted go too; the other loops only skip them.
    saveButtons.removeIf ([&button] (auto& entry) { return entry.getComponent() == &button || entry == nullptr; });
}

int DatabasePopupOwner::getNumSaveButtons() const
{
    int count = 0;

    for (auto& entry : saveButtons)
        if (entry != nullptr)
            ++count;

    return count;
}
} // namespace Corvane::Common
