/*
 * Builds, links and tears down a table of database rows: a list box, the model that fills it and a
 * header with a fixed column set. Header events restart one delayed save, which writes the
 * header's state to the settings, and the constructor reads that state back. Typed characters go
 * from the list box to the model's name search, and selections by id go straight to the model.
 * List box and model hold plain pointers to each other, so the order of the steps in constructor
 * and destructor matters.
 */
#include "common/Librarian/DatabaseListComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/StartupTables.h"

#include <limits>

namespace Corvane::Common
{
namespace
{
constexpr int typeAheadPauseMs = 1000;
constexpr int layoutSaveDelayMs = 500;
constexpr int rowHeight = 15;

struct ColumnSpec
{
    int id;
    const char* title;
    int width, minimum, maximum, flags;
};

// The order here is the order in which the columns are added to the header. Equal minimum and
// maximum pin a width, as for the 34 pixel column.
constexpr ColumnSpec columns[] = {
    { DatabaseListModel::writeProtectedColumn, "Write Protected", 34, 34, 34, juce::TableHeaderComponent::notResizable },
    { DatabaseListModel::typeColumn, "Type", 130, 80, 200, juce::TableHeaderComponent::defaultFlags },
    { DatabaseListModel::nameColumn, "Name", 180, 80, 200, juce::TableHeaderComponent::defaultFlags },
    { DatabaseListModel::collectionColumn, "Collection", 130, 80, 200, juce::TableHeaderComponent::defaultFlags },
    { DatabaseListModel::categoryColumn, "Category", 90, 75, 120, juce::TableHeaderComponent::defaultFlags },
    { DatabaseListModel::authorColumn, "Author", 100, 70, 200, juce::TableHeaderComponent::defaultFlags },
    { DatabaseListModel::noteColumn, "Note", 200, 70, 800, juce::TableHeaderComponent::notSortable },
    { DatabaseListModel::createdTimeColumn, "Created", 145, 75, 145, juce::TableHeaderComponent::defaultFlags },
    { DatabaseListModel::modifiedTimeColumn, "Modified", 145, 75, 145, juce::TableHeaderComponent::defaultFlags },
};
} // namespace

//==============================================================================
DatabaseListComponent::DatabaseListBox::DatabaseListBox() : juce::TableListBox ({}, nullptr)
{
}

bool DatabaseListComponent::DatabaseListBox::keyPressed (const juce::KeyPress& key)
{
    const auto character = key.getTextCharacter();

    // Keys without a text character, such as the arrows, give 0 and keep their usual list box
    // meaning.
    if (character == 0 || ! allowedMetadataCharacters.containsChar (character))
        return juce::TableListBox::keyPressed (key);

    // Typing "p" and then "i" within the pause searches for "p" and then for "pi". The text grows
    // even when no row matches, and the selection then stays as it was.
    typeAheadText += juce::String::charToString (character);

    if (databaseModel != nullptr)
        if (const auto row = databaseModel->findFirstRowWithNamePrefix (typeAheadText); row >= 0)
            selectRow (row);

    typeAheadEnd.restart (typeAheadPauseMs);
    return true;
}

void DatabaseListComponent::DatabaseListBox::focusLost (FocusChangeType cause)
{
    juce::TableListBox::focusLost (cause);

    if (focusAnchor == nullptr || ! isShowing())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // Focus that went nowhere (null) is taken back too; focus on the anchor itself or on one of
    // its children is left alone.
    if (focused == nullptr || (focused != focusAnchor && ! focusAnchor->isParentOf (focused)))
        grabKeyboardFocus();
}

//==============================================================================
DatabaseListComponent::DatabaseListComponent (ApplicationContext& owner, DatabaseListModel::Delegate* delegate,
                                              const juce::String& key, int headerHeight, const juce::String& typePrefix)
    : context (owner), headerStateKey (key)
{
    setName ("DatabaseList");

    listBox = std::make_unique<DatabaseListBox>();
    addAndMakeVisible (*listBox);

    model = std::make_unique<DatabaseListModel> (context, listBox.get(), delegate, typePrefix);
    listBox->setDatabaseModel (model.get());

    auto& header = listBox->getHeader();
    for (const auto& column : columns)
        header.addColumn (column.title, column.id, column.width, column.minimum, column.maximum, column.flags);
    header.setSortColumnId (DatabaseListModel::nameColumn, true);
    header.setPopupMenuActive (false);
    header.addListener (this);

    if (headerStateKey.isNotEmpty())
    {
        if (auto* settings = context.getSettings())
        {
            const auto state = settings->getValue (headerStateKey);

            // A stored layout never hides a column.
            if (state.isNotEmpty())
                header.restoreFromString (state.replace ("visible=\"0\"", "visible=\"1\""));
        }
    }

    // The header reports its sort column asynchronously, so the model set here still receives the
    // initial or restored order through sortOrderChanged.
    listBox->setModel (model.get());
    listBox->setMultipleSelectionEnabled (true);
    listBox->setRowHeight (rowHeight);
    listBox->getViewport()->setSingleStepSizes (20, rowHeight);
    listBox->updateContent();
    listBox->setHeaderHeight (headerHeight);
}

DatabaseListComponent::~DatabaseListComponent()
{
    // The delayed save reads the header, so it must not fire once the list box is being taken
    // apart.
    layoutSave.cancel();
    listBox->getHeader().removeListener (this);

    listBox->setLookAndFeel (nullptr);

    // The list box keeps a plain pointer to its model, so it lets go before the model is deleted.
    // The model is given the list box as a plain pointer as well, which is why the list box goes
    // last.
    listBox->setModel (nullptr);
    model.reset();
    listBox.reset();
}

void DatabaseListComponent::resized()
{
    listBox->setBounds (getLocalBounds());
}

void DatabaseListComponent::tableColumnsChanged (juce::TableHeaderComponent*)
{
    // Restarting turns a burst of header events, such as those of a drag, into one write after the
    // last of them.
    layoutSave.restart (layoutSaveDelayMs);
}

void DatabaseListComponent::tableColumnsResized (juce::TableHeaderComponent*)
{
    layoutSave.restart (layoutSaveDelayMs);
}

void DatabaseListComponent::tableSortOrderChanged (juce::TableHeaderComponent*)
{
    layoutSave.restart (layoutSaveDelayMs);
}

void DatabaseListComponent::saveLayout()
{
    if (headerStateKey.isNotEmpty())
        if (auto* settings = context.getSettings())
            settings->setValue (headerStateKey, listBox->getHeader().toString());
}

void DatabaseListComponent::selectId (std::int64_t id)
{
    // The empty set still travels the normal selection path, so it clears the selection and
    // scrolls to the top row.
    if (id != std::numeric_limits<std::int64_t>::max())
        model->selectRowOfId (id);
    else
        model->selectIds ({});
}

void DatabaseListComponent::setColumnVisible (int columnId, bool visible)
{
    listBox->getHeader().setColumnVisible (columnId, visible);
}
} // namespace Corvane::Common
