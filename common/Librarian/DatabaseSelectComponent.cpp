/*
 * Runs a modal window in which the user picks a stored record for a target object. Moving the
 * selection loads the record into the target at once, so Select merely closes the window and keeps
 * what is loaded, while closing with result 0 calls cancelSelection() on the target. Key presses
 * from the search field and the list arrive in one keyPressed(), which tells them apart by origin.
 * The constructor builds the widgets, and show() then points the list at the target's data type
 * and opens the window.
 */
#include "common/Librarian/DatabaseSelectComponent.h"

#include "common/Parameter/DatabaseSelectableObject.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include <stdexcept>

namespace Corvane::Common
{
namespace
{
constexpr int componentWidth = 800;
constexpr int componentHeight = 600;
constexpr int listHeaderHeight = 40;

ApplicationContext& contextOf (DatabaseSelectableObject& target)
{
    // The list cannot be built without a context, so a target lacking one makes the constructor
    // throw.
    auto* context = target.getContext();

    if (context == nullptr)
        throw std::invalid_argument ("a database select component needs a target with an application context");

    return *context;
}
} // namespace

DatabaseSelectComponent::DatabaseSelectComponent (DatabaseSelectableObject& selectable, const juce::String& headerStateKey,
                                                  bool showTypeColumn, bool showCategoryColumn)
    : target (selectable)
{
    selectButton = std::make_unique<juce::TextButton> ("Select");
    selectButton->onClick = [this]
    {
        // Without exactly one selected row the click is ignored and the window stays open. The
        // same check covers Return and double clicks, which both trigger this button.
        if (list->getListBox().getNumSelectedRows() == 1)
            if (auto* window = getTopLevelComponent())
                window->exitModalState (1);
    };
    addAndMakeVisible (*selectButton);

    cancelButton = std::make_unique<juce::TextButton> ("Cancel");
    cancelButton->onClick = [this]
    {
        // Result 0 is what makes the callback in show() cancel the selection.
        if (auto* window = getTopLevelComponent())
            window->exitModalState (0);
    };
    addAndMakeVisible (*cancelButton);

    list = std::make_unique<DatabaseListComponent> (contextOf (target), this, headerStateKey, listHeaderHeight, juce::String());
    list->setColumnVisible (DatabaseListModel::typeColumn, showTypeColumn);
    list->setColumnVisible (DatabaseListModel::categoryColumn, showCategoryColumn);
    list->setColumnVisible (DatabaseListModel::createdTimeColumn, false);
    list->setColumnVisible (DatabaseListModel::modifiedTimeColumn, false);
    addAndMakeVisible (*list);

    searchBox = std::make_unique<DatabaseSearchComponent> (*list);
    addAndMakeVisible (*searchBox);

    list->getListBox().addKeyListener (this);
    searchBox->getEditor().addKeyListener (this);
    // Escape in the field must reach the dialog window, which closes on it.
    searchBox->getEditor().setEscapeAndReturnKeysConsumed (false);

    setSize (componentWidth, componentHeight);
}

DatabaseSelectComponent::~DatabaseSelectComponent()
{
    // Both components keep plain pointers to their key listeners, so this object is removed while
    // they still exist. The search box goes before the list it refers to.
    list->getListBox().removeKeyListener (this);
    searchBox->getEditor().removeKeyListener (this);
    searchBox.reset();
    list.reset();
}

void DatabaseSelectComponent::show()
{
    const auto title = "Select " + target.getDisplayTypeName();
    auto& model = list->getModel();
    model.setDataTypes ({ target.getDatabaseDataType() });
    model.setAdditionalTypes (target.getSelectionFilters());

    // Set before the row is selected, so that selectedRowsChanged() recognises the record as the
    // current one and does not load it again.
    currentId = target.getSelectedDatabaseId();
    list->selectId (currentId);
    target.beginSelection();

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = title;
    options.dialogBackgroundColour = juce::Colour (0xff393939);
    // The window now owns this component and deletes it on closing. It must therefore have been
    // created with new, and the caller must not delete it after show().
    options.content.setOwned (this);
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;

    auto* window = options.launchAsync();
    juce::Component::SafePointer<DatabaseSelectComponent> self (this);
    // Attached after the launch, because a callback can be added only to a component that is
    // already modal. Escape and the title bar's close button hide the window, which ends the modal
    // state with 0 just as Cancel does.
    juce::ModalComponentManager::getInstance()->attachCallback (window, juce::ModalCallbackFunction::create ([self] (int result)
    {
        if (self != nullptr && result == 0)
            self->target.cancelSelection();
    }));

    // The field can take the focus only now that the window is on screen.
    searchBox->getEditor().grabKeyboardFocus();
}

void DatabaseSelectComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // At the initial 800 by 600 the search field is 790 by 20, the list runs from y = 35 for 525
    // and the buttons sit at y = 570. The limits below keep sizes from going negative and the
    // button row from rising above the top of the list.
    const auto a = juce::jmax (width - 10, 0);
    const auto b = juce::jmax (height - 20, 0);
    const auto searchHeight = juce::jmin (b, 20);
    searchBox->setBounds (5, 10, a, searchHeight);

    const auto belowSearch = 10 + searchHeight;
    const auto listTop = belowSearch + juce::jmin (juce::jmax (height - belowSearch, 0), 5);
    const auto rowY = juce::jmax (height - 30, listTop);
    list->setBounds (5, listTop, a, juce::jmax (rowY - 10 - listTop, 0));
    // With a = 790 the buttons cover 305 to 390 and 410 to 495, which is symmetric about the
    // middle of the window at 400.
    selectButton->setBounds (a / 2 - 90, rowY, 85, 20);
    cancelButton->setBounds (a / 2 + 15, rowY, 85, 20);
}

bool DatabaseSelectComponent::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    const auto modifiers = key.getModifiers();

    // Combinations with a modifier are left to the component that has the focus.
    if (modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown())
        return false;

    auto& listBox = list->getListBox();

    if (origin == &searchBox->getEditor())
    {
        if (key == juce::KeyPress::returnKey)
        {
            // Return in the search field only moves on to the list; a second Return there confirms
            // the choice.
            listBox.grabKeyboardFocus();
            return true;
        }

        // The selection moves while the focus stays in the search field.
        if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey))
        {
            // The qualified name calls the table's own key handling directly, bypassing any
            // override in the list box's class.
            listBox.juce::TableListBox::keyPressed (key);
            return true;
        }
    }
    else if (origin == &listBox && key == juce::KeyPress::returnKey)
    {
        selectButton->triggerClick();
        return true;
    }

    return false;
}

void DatabaseSelectComponent::rowDoubleClicked (int, int, const juce::MouseEvent&)
{
    // The click has already selected the row and so loaded its record, which leaves only the
    // closing to do.
    selectButton->triggerClick();
}

void DatabaseSelectComponent::selectedRowsChanged (int)
{
    // The list calls back into this object and may do so while it is being built or destroyed,
    // when the pointer is null.
    if (list == nullptr || list->getListBox().getNumSelectedRows() != 1)
        return;

    std::vector<std::int64_t> ids;
    list->getModel().getSelectedIds (ids);

    // A record the instrument did not load is not taken as loaded: selecting it again retries.
    if (ids.size() == 1 && ids.front() != currentId && target.selectDatabaseId (ids.front()))
        currentId = ids.front();
}

void DatabaseSelectComponent::paintCell (juce::Graphics& g, int row, int columnId, const juce::String& title, int width, int height,
                                         bool rowIsSelected, juce::var value)
{
    // The drawing is left to the look and feel; under one of another class the cell stays empty.
    if (auto* look = dynamic_cast<CommonLookAndFeel*> (&getLookAndFeel()))
        look->paintListCell (g, row, columnId, title, width, height, rowIsSelected, value);
}

void DatabaseSelectComponent::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected)
{
    // As with the cells, another look and feel class means that no background is drawn.
    if (auto* look = dynamic_cast<CommonLookAndFeel*> (&getLookAndFeel()))
        look->paintListRowBackground (g, row, width, height, rowIsSelected);
}
} // namespace Corvane::Common
