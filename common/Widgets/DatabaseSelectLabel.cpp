#include "common/Widgets/DatabaseSelectLabel.h"

#include "common/Librarian/DatabaseSelectComponent.h"
#include "common/Librarian/RenameDatabaseObjectComponent.h"
#include "common/Librarian/SaveToDatabaseComponent.h"
#include "common/Parameter/ParameterConnection.h"

namespace Corvane::Common
{
DatabaseSelectLabel::DatabaseSelectLabel (ModulationManagerComponent* manager, DatabaseSelectableObject& selectableObject,
                                          juce::Justification justification)
    : TypedParameterWidget<juce::Label> (manager, selectableObject.getSelectionConnection(), juce::String(), juce::String()),
      selectable (selectableObject)
{
    modulationTargetEnabled = false;
    setJustificationType (justification);
    setFont (juce::Font (11.0f, juce::Font::plain));
    setMinimumHorizontalScale (1.0f);
    setColour (juce::Label::textColourId, juce::Colour (0xffa0a0a0));
    setColour (juce::Label::backgroundColourId, juce::Colour (0xff1c1c1c));

    if (connection != nullptr)
    {
        connectionEnablementChanged (*connection);
        connectionValueChanged (*connection);
    }
}

DatabaseSelectLabel::~DatabaseSelectLabel() = default;

void DatabaseSelectLabel::showSelector()
{
    if (selectable.getContext() == nullptr)
        return;

    // The chooser owns itself once shown: its dialog window deletes it.
    auto* chooser = new DatabaseSelectComponent (selectable, tableLayoutKey, showsTypes, showsCategories);
    chooser->show();
}

ApplicationContext* DatabaseSelectLabel::contextOfConnection()
{
    if (connection == nullptr)
        return nullptr;

    // A connection outside any section knows no context; its selectable does.
    auto* context = connection->getContext();
    return context != nullptr ? context : selectable.getContext();
}

void DatabaseSelectLabel::showRenameDialog()
{
    auto* context = contextOfConnection();

    if (context == nullptr)
        return;

    // Held for the call: the rename window keeps its own reference to the name it sets.
    const auto target = connection->getObject();

    if (target == nullptr)
        return;

    RenameDatabaseObjectComponent::rename (std::make_unique<RenameDatabaseObjectComponent> (*context),
                                           selectable.getDisplayTypeName(), *connection);
}

void DatabaseSelectLabel::showSaveDialog (bool saveAsNew)
{
    auto* context = contextOfConnection();

    if (context == nullptr)
        return;

    auto content = std::make_unique<SaveToDatabaseComponent> (*context, showsCategories);

    // The window owns the content once it shows; content it refused is deleted here.
    if (content->show (selectable, saveAsNew))
        content.release();
}

void DatabaseSelectLabel::addMenuItems (juce::PopupMenu& menu)
{
    const auto typeName = selectable.getDisplayTypeName();

    if (selectable.canSave())
        menu.addItem (saveItemId, "Save " + typeName + "...", true, false);

    menu.addItem (saveAsNewItemId, "Save As New " + typeName + "...", true, false);

    if (offersRename)
        menu.addItem (renameItemId, "Rename...", true, false);
}

void DatabaseSelectLabel::menuItemChosen (int itemId)
{
    if (itemId == saveItemId || itemId == saveAsNewItemId)
        showSaveDialog (itemId == saveAsNewItemId);
    else if (itemId == renameItemId)
        showRenameDialog();
}

bool DatabaseSelectLabel::isDatabaseSelectable() const
{
    return selectable.getDatabaseDataType() != 0;
}

void DatabaseSelectLabel::mouseDown (const juce::MouseEvent& event)
{
    if (connection == nullptr || ! isEnabled() || ! connection->isEnabled())
        return;

    if (! event.mods.isRightButtonDown())
    {
        showSelector();
        return;
    }

    if (! isDatabaseSelectable())
        return;

    const auto selected = selectable.getObject();

    if (selected == nullptr)
        return;

    juce::PopupMenu menu;
    addMenuItems (menu);
    menuOpen = true;
    juce::Component::SafePointer<DatabaseSelectLabel> safeThis (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [safeThis] (int result)
                        {
                            if (safeThis == nullptr)
                                return;

                            safeThis->menuOpen = false;
                            safeThis->menuItemChosen (result);
                        });
}

void DatabaseSelectLabel::connectionValueChanged (ParameterConnection& changed)
{
    if (connection != nullptr)
        setText (connection->getText (false), juce::dontSendNotification);

    juce::ignoreUnused (changed);
    updateTooltip();
}
} // namespace Corvane::Common
