#pragma once

#include "common/Librarian/DatabaseSearchAndSort.h"

#include "common/Widgets/DatabaseSelectLabel.h"

namespace Corvane
{
class Clipboard;
}

namespace Corvane::Common
{
class DatabasePopupOwner;
class ParameterModelSection;

/** The name label of every database selector: hands load, save and rename to the window's
    popup owner, draws its text itself (lighter under the mouse, darker while disabled) and can
    offer copy and paste of a section. */
class DatabaseLoadButton : public DatabaseSelectLabel
{
public:
    /** A centred label whose menu offers saving only when offerSave is set. */
    DatabaseLoadButton (ModulationManagerComponent* manager, DatabasePopupOwner& popupOwner, DatabaseSelectableObject& selectable,
                        DatabaseSearchAndSort& searchAndSort, const juce::Font& font, bool offerSave);
    ~DatabaseLoadButton() override;

    /** The popup owner's load dialog with the selector's search state. */
    void showSelector() override;
    /** The popup owner's rename dialog. */
    void showRenameDialog() override;
    /** The popup owner's save dialog (it decides about saving as new). */
    void showSaveDialog (bool saveAsNew) override;
    /** Save (unless saving is disabled or not offered), rename, and copy and paste of an
        attached section that has a target. */
    void addMenuItems (juce::PopupMenu& menu) override;
    /** Save, rename, copy or paste. */
    void menuItemChosen (int itemId) override;

    /** Attaches the section the menu copies and pastes; null for none. */
    void setCopyPasteSection (ParameterModelSection* section) noexcept { copyPasteSection = section; }

    /** The text in the icon colour, a fifth towards white under the mouse and a fifth darker
        while disabled, left-aligned with an ellipsis; no background. */
    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    /** The attached section's target and the context's clipboard; null when either is missing. */
    ObjectReference<Object> getCopyPasteTarget (Clipboard*& clipboard) const;

    DatabasePopupOwner& popupOwner;
    DatabaseSearchAndSort& searchAndSort;
    juce::Font font;
    ParameterModelSection* copyPasteSection = nullptr;
    bool offersSave;
};
} // namespace Corvane::Common
