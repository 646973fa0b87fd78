#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
class DatabasePopupOwner;
class DatabaseSelectableObject;

/** The save icon of a database selector: asks the window's popup owner for the save dialog of
    the selector's object, and stays in the owner's save buttons while it exists. */
class DatabaseSaveButton : public juce::DrawableButton
{
public:
    /** "Save", icon stretched with an edge indent of 3, registered with the owner. */
    DatabaseSaveButton (DatabasePopupOwner& popupOwner, DatabaseSelectableObject& selectable);
    /** Leaves the owner's save buttons. */
    ~DatabaseSaveButton() override;

private:
    DatabasePopupOwner& popupOwner;
};
} // namespace Corvane::Common
