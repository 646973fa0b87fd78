#include "common/Widgets/DatabaseLoadButton.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Parameter/ParameterModelSection.h"

#include "Clipboard/Clipboard.h"

namespace Corvane::Common
{
DatabaseLoadButton::DatabaseLoadButton (ModulationManagerComponent* manager, DatabasePopupOwner& owner,
                                        DatabaseSelectableObject& selectableObject, DatabaseSearchAndSort& state,
                                        const juce::Font& textFont, bool offerSave)
    : DatabaseSelectLabel (manager, selectableObject, juce::Justification::centred), popupOwner (owner), searchAndSort (state),
      font (textFont), offersSave (offerSave)
{
}

DatabaseLoadButton::~DatabaseLoadButton() = default;

void DatabaseLoadButton::showSelector()
{
    popupOwner.showLoadDialog (selectable, searchAndSort);
}

void DatabaseLoadButton::showRenameDialog()
{
    popupOwner.showRenameDialog (selectable);
}

void DatabaseLoadButton::showSaveDialog (bool)
{
    popupOwner.showSaveDialog (selectable);
}

void DatabaseLoadButton::addMenuItems (juce::PopupMenu& menu)
{
    if (! popupOwner.isSaveDisabled() && offersSave)
        menu.addItem (saveAsNewItemId, "Save " + selectable.getDisplayTypeName() + "...", true, false);

    if (offersRename)
        menu.addItem (renameItemId, "Rename...", true, false);

    Clipboard* clipboard = nullptr;
    const auto target = getCopyPasteTarget (clipboard);

    if (target == nullptr)
        return;

    const auto kind = copyPasteSection->getTitle();
    menu.addSeparator();
    menu.addItem (copyItemId, "Copy " + kind, true, false);

    if (clipboard->canPasteOnto (target, kind.toStdString()))
        menu.addItem (pasteItemId, "Paste " + kind, true, false);
}

void DatabaseLoadButton::menuItemChosen (int itemId)
{
    if (itemId == saveItemId || itemId == saveAsNewItemId)
    {
        showSaveDialog (false);
        return;
    }

    if (itemId == renameItemId)
    {
        showRenameDialog();
        return;
    }

    if (itemId != copyItemId && itemId != pasteItemId)
        return;

    Clipboard* clipboard = nullptr;
    const auto target = getCopyPasteTarget (clipboard);

    if (target == nullptr)
        return;

    const auto kind = copyPasteSection->getTitle();

    if (itemId == copyItemId)
        clipboard->copyFrom (target, kind.toStdString());
    else
        clipboard->pasteInto (target, ("Paste " + kind).toRawUTF8());
}

ObjectReference<Object> DatabaseLoadButton::getCopyPasteTarget (Clipboard*& clipboard) const
{
    if (copyPasteSection == nullptr)
        return nullptr;

    auto* context = copyPasteSection->getContext();
    clipboard = context != nullptr ? context->getClipboard() : nullptr;
    return clipboard != nullptr ? copyPasteSection->getObject() : nullptr;
}

void DatabaseLoadButton::paint (juce::Graphics& g)
{
    auto colour = findColour (CommonLookAndFeel::iconColourId);

    if (! isEnabled())
        colour = CommonLookAndFeel::scaled (colour, 0.8f);
    else if (isMouseOver())
        colour = CommonLookAndFeel::towardsWhite (colour, 0.8f);

    g.setColour (colour);
    g.setFont (font);
    g.drawText (getText(), getLocalBounds(), juce::Justification::centredLeft, true);
}

void DatabaseLoadButton::mouseEnter (const juce::MouseEvent& event)
{
    DatabaseSelectLabel::mouseEnter (event);
    repaint();
}

void DatabaseLoadButton::mouseExit (const juce::MouseEvent& event)
{
    DatabaseSelectLabel::mouseExit (event);
    repaint();
}
} // namespace Corvane::Common
