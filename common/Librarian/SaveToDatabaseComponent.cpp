/*
 * Runs the "Save" dialog around the metadata form and carries out the save. The show method
 * decides between overwriting and a new record, checks the storage for the latter, and launches a
 * modal window that takes ownership of this component. When the window ends with a result other
 * than 0, a callback collects the form's properties and passes them to the static save, which
 * reports a failure in a message box. Meanwhile a short chain of timer calls keeps the keyboard
 * focus on the name field.
 */
#include "common/Librarian/SaveToDatabaseComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Parameter/DatabaseSelectableObject.h"

#include "File/FileSystemBase.h"
#include "Object/Object.h"
#include "Object/ObjectDirectory.h"
#include "Undo/UndoManagerBase.h"

namespace Corvane::Common
{
namespace
{
constexpr int backgroundColourId = 3;
const juce::Colour windowColour (0xff393939);

// Save ends the window with 1 and Cancel with 0; the callback attached in show acts on that
// number.
void endWindow (juce::Component& component, int result)
{
    if (auto* window = component.getTopLevelComponent())
        window->exitModalState (result);
}

// A new window takes the keyboard only once the window system has shown and focused it, some
// time after it is launched, and the toolkit then hands the focus to the window itself: for a
// while the field takes it back, unless it went to another control of the window.
void focusWhenShown (juce::Component::SafePointer<juce::Component> field, int ticksLeft)
{
    // The chain stops when the field is deleted with its window, or when the ticks run out: 30
    // ticks of 50 ms are about 1.5 seconds.
    if (field == nullptr || ticksLeft <= 0)
        return;

    if (auto* window = field->getTopLevelComponent(); window != nullptr && window->isShowing())
    {
        if (auto* peer = window->getPeer(); peer != nullptr && ! peer->isFocused())
            window->toFront (true);

        // The field takes the focus when nothing has it, when the window itself has it or when it
        // lies outside the window. A control inside the window that the user has picked keeps it.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();

        if (focused == nullptr || focused == window || ! window->isParentOf (focused))
            field->grabKeyboardFocus();
    }

    // Goes on even after the field got the focus, since the window may still take it away once it
    // is activated.
    juce::Timer::callAfterDelay (50, [field, ticksLeft] { focusWhenShown (field, ticksLeft - 1); });
}
} // namespace

SaveToDatabaseComponent::SaveToDatabaseComponent (ApplicationContext& contextToUse, bool showCategories)
    : context (contextToUse)
{
    metadata = std::make_unique<DatabaseMetadataComponent> (context, showCategories);
    // These run on a key press, long after construction, so they may refer to buttons that are
    // created further down.
    metadata->onReturn = [this] { saveButton->triggerClick(); };
    metadata->onEscape = [this] { cancelButton->triggerClick(); };
    metadata->setColour (backgroundColourId, windowColour);
    addAndMakeVisible (*metadata);

    saveButton = std::make_unique<juce::TextButton> ("Save");
    saveButton->setWantsKeyboardFocus (false);
    saveButton->onClick = [this] { endWindow (*this, 1); };
    addAndMakeVisible (*saveButton);

    cancelButton = std::make_unique<juce::TextButton> ("Cancel");
    cancelButton->setWantsKeyboardFocus (false);
    cancelButton->onClick = [this] { endWindow (*this, 0); };
    addAndMakeVisible (*cancelButton);
}

SaveToDatabaseComponent::~SaveToDatabaseComponent() = default;

bool SaveToDatabaseComponent::show (DatabaseSelectableObject& target, bool asNewRequest)
{
    // Set before launching because the dialog window takes its size from the content.
    setSize (350, 500);

    if (target.getSelectedObject() == nullptr || ! target.supportsSaving())
        return false;

    metadata->showObject (target);
    // A target that can't be overwritten is stored as new whatever the caller asked for. For a
    // performance the title is then "Save As New Performance", otherwise "Save Performance".
    const bool asNew = ! target.canSave() || asNewRequest;
    const auto title = "Save " + juce::String (asNew ? "As New " : "") + target.getDisplayTypeName();

    // Overwriting skips the storage check.
    if (asNew && ! hasRoomForNewRecord())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Save Error",
                                                "Not enough available storage space. For tips to free space, see manual.");
        return false;
    }

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = windowColour;
    // From here on the window deletes this component, so the caller must give up its ownership
    // when show returns true. On the earlier false returns it still owns the component.
    options.content.setOwned (this);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    auto* window = options.launchAsync();

    // The form is tracked and may vanish, but the target is held by a plain pointer and has to
    // live until the window has closed.
    juce::Component::SafePointer<SaveToDatabaseComponent> self (this);
    auto* selectable = &target;
    juce::ModalComponentManager::getInstance()->attachCallback (window, juce::ModalCallbackFunction::create ([self, selectable, asNew] (int result)
    {
        if (self == nullptr || result == 0)
            return;

        // Read only now, so the properties hold what the user last entered.
        juce::PropertySet properties;
        self->metadata->collectProperties (properties);
        save (*selectable, asNew, properties);
    }));

    focusWhenShown (metadata->nameEditor.get(), 30);
    return true;
}

bool SaveToDatabaseComponent::hasRoomForNewRecord()
{
    // A missing directory or file system and a failed query all count as no room. Exactly 204800
    // free bytes are enough, 204799 are not.
    auto* directory = context.getObjectDirectory();
    auto* fileSystem = directory != nullptr ? directory->getFileSystem() : nullptr;
    std::uint64_t bytes = 0;
    return fileSystem != nullptr && fileSystem->getAvailableUserStorageSpace (bytes) && bytes >= minimumFreeBytes;
}

bool SaveToDatabaseComponent::save (DatabaseSelectableObject& target, bool asNew, const juce::PropertySet& properties)
{
    if (target.saveToDatabase (asNew, properties))
    {
        // A stored performance starts a new history, which leaves it unmarked: its earlier states
        // are no longer what is stored. Other sounds keep theirs.
        if (target.getDisplayTypeName() == "Performance")
            if (const auto object = target.getSelectedObject())
                if (auto* undoManager = object->getUndoManager())
                    undoManager->clearUndoHistory();

        return true;
    }

    // The target's own explanation comes first; the general sentence is used only when it gives
    // none.
    auto why = target.describeFailedSave (asNew);

    if (why.isEmpty())
        why = "The instrument did not store the " + target.getDisplayTypeName().toLowerCase() + ".";

    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Save Error", why);
    return false;
}

void SaveToDatabaseComponent::resized()
{
    // At 350 × 500 b is 460: the form covers y 10 to 460 and the buttons start at 470, with x 80
    // and 185. The nested limits keep sizes from going negative in a tiny window.
    const int a = juce::jmax (getWidth() - 20, 0);
    const int rest = juce::jmax (getHeight() - 20, 0);
    const int b = rest - juce::jmin (rest, 20);
    saveButton->setBounds (a / 2 - 85, b + 10, 85, 20);
    cancelButton->setBounds (a / 2 + 20, b + 10, 85, 20);
    metadata->setBounds (10, 10, a, b - juce::jmin (b, 10));
}
} // namespace Corvane::Common
