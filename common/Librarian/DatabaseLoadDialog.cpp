#include "common/Librarian/DatabaseLoadDialog.h"

#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabaseCategoriesComponent.h"
#include "common/Librarian/DatabaseCollectionsComponent.h"
#include "common/Librarian/DatabaseSearchComponent.h"
#include "common/Parameter/DatabaseSelectableObject.h"
#include "common/Widgets/CommonLookAndFeel.h"

#include "Library/SoundLibraryBase.h"
#include "Object/ObjectDirectory.h"
#include "Utility/ReservedUuid.h"

namespace Corvane::Common
{
namespace
{
constexpr int dialogWidth = 1180, dialogHeight = 680;
constexpr int margin = 16, titleHeight = 38, bottomMargin = 16;
constexpr int contentGap = 15, buttonHeight = 20, buttonWidth = 110, buttonGap = 30, columnGap = 10;
constexpr int effectType = 12, multisampleType = 2;

/** c raised towards white: 255 − (255 − c) × 5/9 for red, green and blue, alpha kept. */
juce::Colour lightened (juce::Colour colour)
{
    auto raise = [] (juce::uint8 c) { return (juce::uint8) (255 - (int) ((255 - c) * 0.5555556f)); };
    return juce::Colour (raise (colour.getRed()), raise (colour.getGreen()), raise (colour.getBlue()), colour.getAlpha());
}
} // namespace

//==============================================================================
DatabaseLoadDialog::LoadDialogMetadataComponent::LoadDialogMetadataComponent (ApplicationContext& context,
                                                                              DatabaseLoadDialog& owner)
    : DatabaseMetadataComponent (context, true), dialog (owner)
{
    bankFileLabel = std::make_unique<juce::Label> ("Bank File", "Bank File");
    bankFileLabel->setBorderSize (juce::BorderSize<int> (0));
    bankFileLabel->setColour (juce::Label::textColourId, lightened (nameLabel->findColour (juce::Label::textColourId)));
    addChildComponent (*bankFileLabel);

    bankPathEditor = std::make_unique<juce::TextEditor> ("Bank Path");
    bankPathEditor->setReadOnly (true);
    bankPathEditor->setFont (getLookAndFeel().getLabelFont (*bankFileLabel));
    addChildComponent (*bankPathEditor);
}

void DatabaseLoadDialog::LoadDialogMetadataComponent::fillProperties (DatabaseSelectableObject&, juce::PropertySet& properties)
{
    auto* directory = context.getObjectDirectory();
    auto library = directory != nullptr ? directory->shareSoundLibrary() : nullptr;
    SoundLibraryBase::Record record;

    if (library != nullptr && library->readRecord (dialog.currentId, record))
        DatabaseSelectableObject::fillMetadataProperties (properties, juce::String::fromUTF8 (record.info().name().c_str()),
                                                         record.info());
}

void DatabaseLoadDialog::LoadDialogMetadataComponent::loadProperties (DatabaseSelectableObject& target, juce::PropertySet& properties)
{
    DatabaseMetadataComponent::loadProperties (target, properties);

    const auto uuidText = properties.getValue ("UUID");
    const auto uuid = Uuid::parseOrNull (uuidText.toStdString());
    const bool showBank = target.getDatabaseDataType() == multisampleType && uuidText.isNotEmpty() && ! uuid.isNull()
                          && ! isReservedUuid (uuid);
    bankFileLabel->setVisible (showBank);
    bankPathEditor->setVisible (showBank);
    resized();

    if (showBank)
    {
        bankPathEditor->setText (properties.getValue ("OriginalFilePath"), false);
        bankPathEditor->moveCaretToStartOfLine (false);
    }
}

void DatabaseLoadDialog::LoadDialogMetadataComponent::resized()
{
    DatabaseMetadataComponent::resized();

    if (bankFileLabel == nullptr)
        return;

    const int width = getWidth();
    int bottom = getHeight() - juce::jmin (getHeight(), gap);

    if (bankPathEditor->isVisible())
    {
        const int pathHeight = juce::jmin (bottom, fieldHeight);
        bottom -= pathHeight;
        bankPathEditor->setBounds (0, bottom, width, pathHeight);
        const int captionHeight = juce::jmin (bottom, labelHeight);
        bottom -= captionHeight;
        bankFileLabel->setBounds (0, bottom, width, captionHeight);
        bottom -= juce::jmin (bottom, gap);
    }

    const auto notes = notesEditor->getBounds();
    const int y = juce::jmin (bottom, notes.getY());
    notesEditor->setBounds (notes.getX(), y, notes.getWidth(), juce::jmax (bottom - y, 0));
}

//==============================================================================
DatabaseLoadDialog::LoadDialogSideInspectorComponent::LoadDialogSideInspectorComponent (ApplicationContext& context,
                                                                                        DatabaseLoadDialog& dialog,
                                                                                        const juce::String& title,
                                                                                        juce::Font titleFont)
    : ResizableSideComponent (context, title, "LoadDialogDatabaseInspectorWidth", 0, titleFont, 15, 188, 150)
{
    metadata = std::make_unique<LoadDialogMetadataComponent> (context, dialog);

    // The inspector only shows what the dialog loaded.
    for (juce::Component* control : { (juce::Component*) metadata->nameEditor.get(), (juce::Component*) metadata->authorEditor.get(),
                                      (juce::Component*) metadata->collectionEditor.get(), (juce::Component*) metadata->category1Box.get(),
                                      (juce::Component*) metadata->category2Box.get(), (juce::Component*) metadata->notesEditor.get() })
        control->setEnabled (false);

    addAndMakeVisible (*metadata);
}

void DatabaseLoadDialog::LoadDialogSideInspectorComponent::showObject (DatabaseSelectableObject& target)
{
    metadata->showObject (target);
    getTitleLabel().setText (metadata->nameEditor->getText(), juce::dontSendNotification);
    repaint();
}

void DatabaseLoadDialog::LoadDialogSideInspectorComponent::resized()
{
    ResizableSideComponent::resized();

    if (metadata != nullptr)
    {
        const int top = getTitleRowHeight();
        metadata->setBounds (getMargin(), juce::jmin (top, getHeight()), juce::jmax (getWidth() - 2 * getMargin(), 0),
                             juce::jmax (getHeight() - top, 0));
    }
}

//==============================================================================
DatabaseLoadDialog::DatabaseLoadDialog (ApplicationContext& contextToUse, const juce::Font& titleFont,
                                        juce::Justification titleJustification, const juce::String& inspectorTitle,
                                        const juce::String& typePrefix)
    : OverlayDialogComponent ("Select", titleFont, titleJustification, false, true), context (contextToUse)
{
    list = std::make_unique<DatabaseListComponent> (context, this, DatabaseListComponent::loadDialogLayoutKey, 32, typePrefix);
    list->getListBox().setFocusAnchor (this);
    addAndMakeVisible (*list);

    filters = std::make_unique<DatabaseFiltersComponent> (context, *list, "LoadDialogDatabaseFiltersWidth", titleFont, 15, 343);
    addAndMakeVisible (*filters);

    inspectorSide = std::make_unique<LoadDialogSideInspectorComponent> (context, *this, inspectorTitle, titleFont);
    addAndMakeVisible (*inspectorSide);

    okButton = std::make_unique<juce::TextButton> ("OK");
    okButton->onClick = [this]
    {
        if (list->getListBox().getNumSelectedRows() == 1)
            closeDialog (1);
    };
    addAndMakeVisible (*okButton);

    cancelButton = std::make_unique<juce::TextButton> ("Cancel");
    cancelButton->onClick = [this] { closeDialog (0); };
    addAndMakeVisible (*cancelButton);

    setBoxSize (dialogWidth, dialogHeight);
}

DatabaseLoadDialog::~DatabaseLoadDialog()
{
    // The inspector's form reads the dialog's ids; the side columns go before the list they search.
    inspectorSide.reset();
    filters.reset();
    list.reset();
}

void DatabaseLoadDialog::show (juce::Component& parent, DatabaseSelectableObject& selectable,
                               DatabaseListModel::SearchAndSort& searchAndSort)
{
    target = &selectable;
    callerSearchAndSort = &searchAndSort;
    applySearchAndSort();

    initialId = currentId = target->getSelectedDatabaseId();
    inspectorSide->metadata->showObject (*target);

    const int type = target->getDatabaseDataType();
    list->setColumnVisible (DatabaseListModel::typeColumn, type == effectType);
    list->setColumnVisible (DatabaseListModel::categoryColumn, type != effectType);

    target->beginSelection();
    list->selectId (initialId);

    setTitle ("Select " + target->getDisplayTypeName());
    savedSearchAndSort = *callerSearchAndSort;
    juce::Component::SafePointer<DatabaseLoadDialog> self (this);
    showModal (*this, parent, [self] (int result)
    {
        if (self != nullptr)
            self->finish (result);
    });
    list->getListBox().grabKeyboardFocus();
}

void DatabaseLoadDialog::applySearchAndSort()
{
    list->getModel().setSearchAndSort (*callerSearchAndSort);
    const int type = target->getDatabaseDataType();
    const auto additionalTypes = target->getSelectionFilters();
    const auto first = additionalTypes.isEmpty() ? juce::String() : additionalTypes[0];
    filters->getSearchBox().setSearchText (callerSearchAndSort->searchText);
    filters->getCategories().setVisible (type != effectType);
    filters->resized();
    filters->getCategories().refreshTags (type, first, callerSearchAndSort->categories, true);
    filters->getCollections().refreshTags (type, first, callerSearchAndSort->collections, true);
}

void DatabaseLoadDialog::finish (int result)
{
    if (target == nullptr || callerSearchAndSort == nullptr)
        return;

    if (result == 0)
    {
        target->cancelSelection();
        *callerSearchAndSort = savedSearchAndSort;
        applySearchAndSort();
    }

    *callerSearchAndSort = list->getModel().getSearchAndSort();
}

void DatabaseLoadDialog::resized()
{
    OverlayDialogComponent::resized();

    const auto box = getBoxBounds();
    const int x0 = box.getX() + margin;
    const int w = juce::jmax (box.getWidth() - 2 * margin, 0);

    int left = box.getHeight();
    auto take = [&left] (int wanted)
    {
        const int h = juce::jmin (left, wanted);
        left -= h;
        return h;
    };

    int y = box.getY() + take (titleHeight);
    y += take (contentGap);
    const int contentTop = y;
    const int contentHeight = take (juce::jmax (left - contentGap - buttonHeight - bottomMargin, 0));
    y += contentHeight;
    y += take (contentGap);
    const int rowY = y;
    const int rowHeight = take (buttonHeight);

    const int okWidth = juce::jmin (buttonWidth, w);
    okButton->setBounds (x0 + w - okWidth, rowY, okWidth, rowHeight);
    const int cancelRight = okButton->getX() - buttonGap;
    const int cancelWidth = juce::jmax (juce::jmin (buttonWidth, cancelRight - x0), 0);
    cancelButton->setBounds (cancelRight - cancelWidth, rowY, cancelWidth, rowHeight);

    const int filtersWidth = juce::jmin (filters->getWidth(), w);
    filters->setBounds (x0, contentTop, filtersWidth, contentHeight);
    const int inspectorWidth = juce::jmax (juce::jmin (inspectorSide->getWidth(), w - filtersWidth - columnGap), 0);
    inspectorSide->setBounds (x0 + w - inspectorWidth, contentTop, inspectorWidth, contentHeight);
    const int listX = x0 + filtersWidth + columnGap;
    list->setBounds (listX, contentTop, juce::jmax (inspectorSide->getX() - columnGap - listX, 0), contentHeight);
}

void DatabaseLoadDialog::childBoundsChanged (juce::Component* child)
{
    if (child != nullptr && (child == filters.get() || child == inspectorSide.get()))
        resized();
}

void DatabaseLoadDialog::rowDoubleClicked (int, int, const juce::MouseEvent&)
{
    okButton->triggerClick();
}

void DatabaseLoadDialog::selectedRowsChanged (int)
{
    if (target == nullptr)
        return;

    std::vector<std::int64_t> ids;
    list->getModel().getSelectedIds (ids);

    if (ids.size() != 1 || ids.front() == currentId)
        return;

    // A record the instrument did not load is not shown as loaded: selecting it again retries.
    if (! target->selectDatabaseId (ids.front()))
        return;

    currentId = ids.front();
    inspectorSide->showObject (*target);
}

void DatabaseLoadDialog::returnKeyPressed (int)
{
    okButton->triggerClick();
}

void DatabaseLoadDialog::paintCell (juce::Graphics& g, int row, int columnId, const juce::String& title, int width, int height,
                                    bool rowIsSelected, juce::var value)
{
    if (auto* look = dynamic_cast<CommonLookAndFeel*> (&getLookAndFeel()))
        look->paintListCell (g, row, columnId, title, width, height, rowIsSelected, value);
}

void DatabaseLoadDialog::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected)
{
    if (auto* look = dynamic_cast<CommonLookAndFeel*> (&getLookAndFeel()))
        look->paintListRowBackground (g, row, width, height, rowIsSelected);
}
} // namespace Corvane::Common
