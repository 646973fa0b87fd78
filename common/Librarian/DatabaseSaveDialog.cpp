/*
 * Lets the user edit metadata in a form and hands the result to SaveToDatabaseComponent::save()
 * when the overlay closes. The three buttons only close the dialog, with 0 for Cancel, 1 for
 * Overwrite and 2 for Save As New; the callback set up in show() turns that number into the save.
 * Keyboard focus is requested through an asynchronous update, because the name field can take it
 * only once it is on screen.
 */
#include "common/Librarian/DatabaseSaveDialog.h"

#include "common/Librarian/SaveToDatabaseComponent.h"
#include "common/Parameter/DatabaseSelectableObject.h"

#include "Object/Object.h"

namespace Corvane::Common
{
namespace
{
constexpr int dialogWidth = 360, dialogHeight = 540;
constexpr int margin = 16, titleHeight = 38, bottomMargin = 16, rowGap = 15, buttonWidth = 100, buttonHeight = 20;
constexpr int effectType = 12;
} // namespace

DatabaseSaveDialog::DatabaseSaveDialog (ApplicationContext& context, const juce::Font& titleFont, juce::Justification titleJustification)
    : OverlayDialogComponent ("Save", titleFont, titleJustification, false, true)
{
    metadata = std::make_unique<DatabaseMetadataComponent> (context, true);
    // With "Overwrite" offered the user must choose; Return alone saves only when there is no choice.
    metadata->onReturn = [this]
    {
        if (! overwriteButton->isVisible())
            saveAsNewButton->triggerClick();
    };
    // Escape goes through the button, as Return does, so keyboard and mouse close the dialog with
    // the same results.
    metadata->onEscape = [this] { cancelButton->triggerClick(); };
    addAndMakeVisible (*metadata);

    overwriteButton = std::make_unique<juce::TextButton> ("Overwrite");
    overwriteButton->onClick = [this] { closeDialog (1); };
    addAndMakeVisible (*overwriteButton);
    saveAsNewButton = std::make_unique<juce::TextButton> ("Save As New");
    saveAsNewButton->onClick = [this] { closeDialog (2); };
    addAndMakeVisible (*saveAsNewButton);
    cancelButton = std::make_unique<juce::TextButton> ("Cancel");
    cancelButton->onClick = [this] { closeDialog (0); };
    addAndMakeVisible (*cancelButton);

    setBoxSize (dialogWidth, dialogHeight);
}

DatabaseSaveDialog::~DatabaseSaveDialog()
{
    // Drops a focus request that is still queued, since handleAsyncUpdate() needs the form that is
    // about to be destroyed.
    cancelPendingUpdate();
}

void DatabaseSaveDialog::show (juce::Component& parent, DatabaseSelectableObject& target)
{
    if (target.getSelectedObject() == nullptr || ! target.supportsSaving())
        return;

    metadata->setCategoriesVisible (target.getDatabaseDataType() != effectType);
    metadata->showObject (target);
    // This visibility also decides whether Return saves, as onReturn checks it.
    overwriteButton->setVisible (target.canSave());
    setTitle ("Save " + target.getDisplayTypeName());

    juce::Component::SafePointer<DatabaseSaveDialog> self (this);
    auto* selectable = &target;
    showModal (*this, parent, [self, selectable] (int result)
    {
        if (self == nullptr || result == 0)
            return;

        // The form is read at closing time, so the properties hold the last edits.
        juce::PropertySet properties;
        self->metadata->collectProperties (properties);

        SaveToDatabaseComponent::save (*selectable, result == 2, properties);
    });
    // A dialog shown before stays visible while away from its parent, so no visibility change tells it.
    triggerAsyncUpdate();
}

void DatabaseSaveDialog::visibilityChanged()
{
    triggerAsyncUpdate();
}

void DatabaseSaveDialog::handleAsyncUpdate()
{
    // The dialog may have been hidden or detached since the update was queued, and JUCE expects a
    // component to be showing when it grabs the focus.
    if (isVisible() && isShowing())
        metadata->nameEditor->grabKeyboardFocus();
}

void DatabaseSaveDialog::resized()
{
    OverlayDialogComponent::resized();

    const auto box = getBoxBounds();
    const int x0 = box.getX() + margin;
    const int w = juce::jmax (box.getWidth() - 2 * margin, 0);
    const int top = box.getY() + juce::jmin (titleHeight, box.getHeight());
    // The form gets what the title and button row leave over. In a full box of 540 that is 540 -
    // 38 - 15 - 20 - 16 = 451, which puts the row 504 below the top of the box.
    const int contentHeight = juce::jmax (box.getBottom() - top - rowGap - buttonHeight - bottomMargin, 0);
    const int rowY = top + contentHeight + rowGap;

    metadata->setBounds (x0, top, w, contentHeight);
    cancelButton->setBounds (x0, rowY, juce::jmin (buttonWidth, w), buttonHeight);
    // In a narrow box Cancel keeps its width first: with w = 150 it takes 100 and Save As New gets
    // the other 50. At the normal w = 328 both are 100 wide and Overwrite starts at 114, in the
    // middle.
    const int saveWidth = juce::jmax (juce::jmin (buttonWidth, w - buttonWidth), 0);
    saveAsNewButton->setBounds (x0 + w - saveWidth, rowY, saveWidth, buttonHeight);
    overwriteButton->setBounds (x0 + buttonWidth + (w - 3 * buttonWidth) / 2, rowY, buttonWidth, buttonHeight);
}
} // namespace Corvane::Common
