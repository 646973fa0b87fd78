/*
 * Shows the current name of an object in a small form and writes the edited text back when the
 * user confirms. The form's buttons close the overlay with 1 for OK or 0 for Cancel, and that
 * number reaches the callback which show() hands to showModal(). Nothing is written before then,
 * so cancelling has nothing to restore.
 */
#include "common/Librarian/DatabaseRenameDialog.h"

#include "common/Parameter/DatabaseSelectableObject.h"
#include "common/Parameter/ParameterConnection.h"

#include "Object/Object.h"
#include "Undo/UndoManagerBase.h"

namespace Corvane::Common
{
namespace
{
constexpr int dialogWidth = 350, dialogHeight = 150, margin = 16, titleHeight = 38;
} // namespace

DatabaseRenameDialog::DatabaseRenameDialog (ApplicationContext& context, const juce::Font& titleFont,
                                            juce::Justification titleJustification)
    : OverlayDialogComponent ("Rename", titleFont, titleJustification, false, true)
{
    content = std::make_unique<RenameDatabaseObjectComponent> (context);
    content->getOkButton().onClick = [this] { closeDialog (1); };
    content->getCancelButton().onClick = [this] { closeDialog (0); };
    addAndMakeVisible (*content);
    setBoxSize (dialogWidth, dialogHeight);
}

DatabaseRenameDialog::~DatabaseRenameDialog() = default;

void DatabaseRenameDialog::show (juce::Component& parent, DatabaseSelectableObject& target)
{
    auto* connection = target.getSelectionConnection();
    const auto nameObject = connection != nullptr ? connection->getObject() : nullptr;

    if (nameObject == nullptr)
        return;

    const auto value = nameObject->getValue();
    // Only the two text types fill the field; a value of any other type opens with an empty one.
    const bool isText = value.getType() == Value::Type::ShortString || value.getType() == Value::Type::LongString;
    content->setName (isText ? juce::String::fromUTF8 (value.toString().c_str()) : juce::String());
    setTitle ("Rename " + target.getDisplayTypeName());

    // The callback runs when the dialog closes, after show() has returned, so it has to notice if
    // the dialog was deleted in between.
    juce::Component::SafePointer<DatabaseRenameDialog> self (this);
    showModal (*this, parent, [self, nameObject] (int result)
    {
        if (self == nullptr || result != 1)
            return;

        // Started before setValue(), so that the rename does not join the edits of the previous
        // transaction. An object without an undo manager is renamed all the same.
        if (auto* undoManager = nameObject->getUndoManager())
            undoManager->beginNewTransaction ("Rename");

        nameObject->setValue (Value::makeText (self->content->getName().toStdString()), 0);
    });
    content->getNameEditor().grabKeyboardFocus();
}

void DatabaseRenameDialog::resized()
{
    OverlayDialogComponent::resized();
    const auto box = getBoxBounds();
    // The width comes from the constant, 350 - 2 * 16 = 318, while the height follows the box: 150
    // - 38 = 112 at full size.
    content->setBounds (box.getX() + margin, box.getY() + titleHeight, juce::jmax (dialogWidth - 2 * margin, 0),
                        juce::jmax (box.getHeight() - titleHeight, 0));

    // The overlay puts "Cancel" left and "OK" right, the other way round from the window.
    auto& ok = content->getOkButton();
    auto& cancel = content->getCancelButton();
    // The content lays itself out only when its size changes, so swap only what is still in window order.
    if (ok.getX() < cancel.getX())
    {
        const auto left = ok.getBounds();
        ok.setBounds (cancel.getBounds());
        cancel.setBounds (left);
    }
}
} // namespace Corvane::Common
