/*
 * Builds the small name form and runs it as a modal dialog for an object's name. The static rename
 * fills the form from the name object, hands the form to the dialog window and attaches a
 * callback. The buttons, or Return and Escape through keyPressed, end the window's modal state
 * with a result, and only a result other than 0 makes the callback write the name back.
 */
#include "common/Librarian/RenameDatabaseObjectComponent.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/ParameterConnection.h"

#include "Object/Object.h"

namespace Corvane::Common
{
namespace
{
// Counted in characters; it limits both typing and text set from code.
constexpr int maximumNameLength = 24;

// Once launched, the top-level component is the dialog, so the result given here is the one the
// modal callback in rename receives.
void endWindow (juce::Component& component, int result)
{
    if (auto* window = component.getTopLevelComponent())
        window->exitModalState (result);
}
} // namespace

RenameDatabaseObjectComponent::RenameDatabaseObjectComponent (ApplicationContext& contextToUse) : context (contextToUse)
{
    nameEditor = std::make_unique<juce::TextEditor> ("Name");
    nameEditor->setMultiLine (false);
    nameEditor->setInputRestrictions (maximumNameLength, allowedMetadataCharacters);
    nameEditor->setSelectAllWhenFocused (true);
    nameEditor->setHasFocusOutline (true);
    addAndMakeVisible (*nameEditor);

    okButton = std::make_unique<juce::TextButton> ("OK");
    okButton->setWantsKeyboardFocus (false);
    okButton->onClick = [this] { endWindow (*this, 1); };
    addAndMakeVisible (*okButton);

    cancelButton = std::make_unique<juce::TextButton> ("Cancel");
    cancelButton->setWantsKeyboardFocus (false);
    cancelButton->onClick = [this] { endWindow (*this, 0); };
    addAndMakeVisible (*cancelButton);

    setWantsKeyboardFocus (true);
    addKeyListener (this);
    // JUCE asks a component's key listeners before its own keyPressed, so Return and Escape arrive
    // here before the text editor can use them.
    nameEditor->addKeyListener (this);
    setSize (350, 150);
}

RenameDatabaseObjectComponent::~RenameDatabaseObjectComponent()
{
    // The editor still exists here, because members are destroyed only after this body has run.
    nameEditor->removeKeyListener (this);
    removeKeyListener (this);
}

void RenameDatabaseObjectComponent::setName (const juce::String& text)
{
    // Filtering comes before cutting, so dropped characters don't use up the 24 places. The false
    // keeps the editor from sending a text change message.
    nameEditor->setText (text.retainCharacters (allowedMetadataCharacters).substring (0, maximumNameLength), false);
}

juce::String RenameDatabaseObjectComponent::getName()
{
    return nameEditor->getText().retainCharacters (allowedMetadataCharacters);
}

bool RenameDatabaseObjectComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto modifiers = key.getModifiers();

    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // triggerClick posts the click, so the window is not ended from inside the key callback.
        okButton->triggerClick();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        cancelButton->triggerClick();
        return true;
    }

    return false;
}

void RenameDatabaseObjectComponent::resized()
{
    // At 350 × 150 the field is at (10, 25), 330 × 22, and the buttons sit at y 120 with x 80 and
    // 185. At height 40 the field shrinks to 5 and the row moves to y 30, directly below it,
    // rather than overlapping.
    const int a = juce::jmax (getWidth() - 20, 0);
    const int b = juce::jmax (getHeight() - 20, 0);
    const int above = juce::jmin (b, 15);
    nameEditor->setBounds (10, 10 + above, a, juce::jmin (b - above, 22));
    const int rowY = juce::jmax (getHeight() - 30, nameEditor->getBottom());
    okButton->setBounds (a / 2 - 85, rowY, 85, 20);
    cancelButton->setBounds (a / 2 + 20, rowY, 85, 20);
}

void RenameDatabaseObjectComponent::rename (std::unique_ptr<RenameDatabaseObjectComponent> content, const juce::String& typeName,
                                            ParameterConnection& nameConnection)
{
    const auto nameObject = nameConnection.getObject();

    if (nameObject == nullptr || content == nullptr)
        return;

    // A value that isn't text opens the dialog with an empty field.
    const auto value = nameObject->getValue();
    const bool isText = value.getType() == Value::Type::ShortString || value.getType() == Value::Type::LongString;
    content->setName (isText ? juce::String::fromUTF8 (value.toString().c_str()) : juce::String());

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = "Rename " + typeName;
    options.dialogBackgroundColour = juce::Colour (0xff393939);
    // Ownership passes to the dialog; raw stays usable below because the window can only be
    // dismissed later, from the message loop.
    auto* raw = content.release();
    options.content.setOwned (raw);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    auto* window = options.launchAsync();
    // A window that wanted the focus would take it from the name field once the desktop focuses it.
    window->setWantsKeyboardFocus (false);

    // The callback runs after this function has returned, so it holds its own copy of nameObject
    // and a pointer that turns null if the form is deleted.
    juce::Component::SafePointer<RenameDatabaseObjectComponent> self (raw);
    juce::ModalComponentManager::getInstance()->attachCallback (window, juce::ModalCallbackFunction::create ([self, nameObject] (int result)
    {
        if (self != nullptr && result != 0)
            nameObject->setValue (Value::makeText (self->getName().toStdString()), 2);
    }));

    raw->nameEditor->grabKeyboardFocus();
}
} // namespace Corvane::Common
