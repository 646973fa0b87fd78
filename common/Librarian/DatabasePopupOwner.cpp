#include "common/Librarian/DatabasePopupOwner.h"

namespace Corvane::Common
{
DatabasePopupOwner::~DatabasePopupOwner() = default;

void DatabasePopupOwner::showLoadDialog (DatabaseSelectableObject&, DatabaseSearchAndSort&)
{
}

void DatabasePopupOwner::showSaveDialog (DatabaseSelectableObject&)
{
}

void DatabasePopupOwner::showRenameDialog (DatabaseSelectableObject&)
{
}

void DatabasePopupOwner::setSaveDisabled (bool disabled)
{
    saveDisabled = disabled;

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
    button.setEnabled (! saveDisabled);
}

void DatabasePopupOwner::unregisterSaveButton (juce::Component& button)
{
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
