#include "common/Librarian/DatabaseInspectorComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/ApplicationHelpStrings.h"
#include "common/Librarian/InspectorMetadata.h"
#include "common/Librarian/LibrarianListComponent.h"
#include "common/Librarian/ScopedDeviceBusy.h"
#include "common/Librarian/UpdateMetadataAction.h"

#include "Library/SoundLibraryBase.h"
#include "Object/ObjectDirectory.h"

#include <algorithm>

namespace Corvane::Common
{
namespace
{
constexpr int effectType = 12;
constexpr int nameLength = 24, authorLength = 48, collectionLength = 48, notesLength = 2048;
const char* const helpGroup = "Librarian";

std::shared_ptr<SoundLibraryBase> libraryOf (ApplicationContext& context)
{
    auto* directory = context.getObjectDirectory();
    return directory != nullptr ? directory->shareSoundLibrary() : nullptr;
}

// Reads the records of the ids in batches; false when a batch cannot be read.
bool readRecords (SoundLibraryBase& library, const std::vector<std::int64_t>& ids, std::vector<SoundLibraryBase::Record>& records)
{
    for (std::size_t start = 0; start < ids.size(); start += DatabaseInspectorComponent::readBatchSize)
    {
        const auto end = std::min (ids.size(), start + (std::size_t) DatabaseInspectorComponent::readBatchSize);
        SoundLibraryBase::RowIdSet batch;
        for (auto i = start; i < end; ++i)
            batch.addValue (ids[i]);

        google::protobuf::RepeatedPtrField<SoundLibraryBase::Record> read;
        if (! library.readMultipleRecords (batch, read))
            return false;
        records.insert (records.end(), read.begin(), read.end());
    }

    return true;
}

std::vector<std::int64_t> idsOf (const SoundLibraryBase::RowIdSet& set)
{
    std::vector<std::int64_t> ids;
    for (std::size_t r = 0; r < set.getNumRanges(); ++r)
        for (auto id = set.getRangeStart (r); id < set.getRangeEnd (r); ++id)
            ids.push_back (id);
    return ids;
}
} // namespace

DatabaseInspectorComponent::DatabaseInspectorComponent (ApplicationContext& owningContext, LibrarianListComponent& listComponent)
    : DatabaseMetadataComponent (owningContext, true), list (&listComponent)
{
    countLabel = std::make_unique<juce::Label> (juce::String(), "# items selected");
    addAndMakeVisible (*countLabel);

    onReturn = onEscape = [this]
    {
        if (list != nullptr)
            list->grabKeyboardFocus();
    };

    view = listComponent.getModel().getView();
    if (view != nullptr)
        view->addListener (this);

    auto& help = owningContext.getHelpStrings();
    help.registerNonParameterComponent (*nameEditor, helpGroup, "Name");
    help.registerNonParameterComponent (*authorEditor, helpGroup, "Author");
    help.registerNonParameterComponent (*collectionEditor, helpGroup, "Collection");
    help.registerNonParameterComponent (*category1Box, helpGroup, "Category 1");
    help.registerNonParameterComponent (*category2Box, helpGroup, "Category 2");
    help.registerNonParameterComponent (*notesEditor, helpGroup, "Notes");
    help.registerNonParameterComponent (*lockIcon, helpGroup, "FactoryLock");
}

DatabaseInspectorComponent::~DatabaseInspectorComponent()
{
    if (view != nullptr)
        view->removeListener (this);
    countLabel.reset();
    cancelPendingUpdate();
}

void DatabaseInspectorComponent::viewUpdated (SoundDatabaseViewBase&)
{
    triggerAsyncUpdate();
}

void DatabaseInspectorComponent::handleAsyncUpdate()
{
    refresh();
}

void DatabaseInspectorComponent::refresh()
{
    if (list == nullptr)
        return;

    auto& model = list->getModel();
    DatabaseListModel::IdRangeSet selection;
    model.getSelectedIdRanges (selection);
    const auto n = (int) selection.size();
    const int total = model.getView() != nullptr ? model.getView()->countResults() : 0;
    countLabel->setText (juce::String (n) + " of " + juce::String (total) + " item" + (total != 1 ? "s" : "") + " selected",
                         juce::dontSendNotification);

    for (auto* child : getChildren())
        if (child != countLabel.get())
            child->setVisible (n > 0);

    if (n == 0)
        return;

    ScopedDeviceBusy busy (context.getClient(), n > quietReadLimit, ScopedDeviceBusy::transferringDataText);
    auto library = libraryOf (context);
    std::vector<SoundLibraryBase::Record> read;

    if (library == nullptr || ! readRecords (*library, idsOf (selection), read))
        return;

    google::protobuf::RepeatedPtrField<SoundLibraryBase::Record> records (read.begin(), read.end());
    const auto summary = InspectorMetadata::summarise (records);
    selectedUuids = summary.uuids;

    nameEditor->setText (InspectorMetadata::toMetadataText (summary.name, nameLength), false);
    authorEditor->setText (InspectorMetadata::toMetadataText (summary.author, authorLength), false);
    collectionEditor->setText (InspectorMetadata::toMetadataText (summary.collection, collectionLength), false);
    notesEditor->setText (InspectorMetadata::toMetadataText (summary.note, notesLength), false);

    lockIcon->setVisible (summary.anyWriteProtected);
    for (juce::Component* field : { (juce::Component*) nameEditor.get(), (juce::Component*) authorEditor.get(), (juce::Component*) collectionEditor.get(),
                                    (juce::Component*) notesEditor.get(), (juce::Component*) category1Box.get(), (juce::Component*) category2Box.get() })
        field->setEnabled (! summary.anyWriteProtected);

    categoriesSetUp = false;

    if (summary.typesDiffer || summary.additionalTypesDiffer)
    {
        category1Box->showMultipleTypes();
        category2Box->showMultipleTypes();
    }
    else
    {
        const bool shown = summary.dataType != effectType;
        setCategoriesVisible (shown);

        if (shown)
        {
            category1Box->setup (&context, summary.dataType, summary.additionalType, summary.category1);
            category2Box->setup (&context, summary.dataType, summary.additionalType, summary.category2);
            categoriesSetUp = true;
        }
    }

    resized();
    writeProtectedSelection = summary.anyWriteProtected;
}

void DatabaseInspectorComponent::UpdateDatabase (const juce::String& fieldName)
{
    if (list == nullptr)
        return;

    juce::MouseCursor::showWaitCursor();
    InspectorMetadata::Edit edit;

    const auto textOf = [] (juce::TextEditor& editor, int length) -> std::optional<juce::String>
    {
        const auto text = editor.getText();
        if (text == InspectorMetadata::multipleValuesText)
            return std::nullopt;
        return InspectorMetadata::toMetadataText (text, length);
    };

    // A box takes part only when it was set up for this selection: it never writes a stale
    // category or a placeholder, and "None" stands for no category.
    const auto categoryOf = [this] (MetadataComboBox& box) -> std::optional<juce::String>
    {
        const auto text = box.getText();
        if (! categoriesSetUp || ! box.isVisible() || text == InspectorMetadata::multipleValuesText
            || text == InspectorMetadata::multipleTypesText)
            return std::nullopt;
        return text == "None" ? juce::String() : text;
    };

    edit.name = textOf (*nameEditor, nameLength);
    edit.author = textOf (*authorEditor, authorLength);
    edit.collection = textOf (*collectionEditor, collectionLength);
    edit.note = textOf (*notesEditor, notesLength);
    edit.category1 = categoryOf (*category1Box);
    edit.category2 = categoryOf (*category2Box);

    // Only the edited field is written, so that a rename never rides along with another edit.
    const auto field = fieldName.toLowerCase();
    if (field != "name")
        edit.name.reset();
    if (field != "author")
        edit.author.reset();
    if (field != "collection")
        edit.collection.reset();
    if (field != "notes")
        edit.note.reset();
    if (field != "category 1")
        edit.category1.reset();
    if (field != "category 2")
        edit.category2.reset();

    auto library = libraryOf (context);
    auto* undoManager = context.getLibrarianUndoManager();
    std::vector<std::int64_t> ids;

    if (library == nullptr || undoManager == nullptr
        || ! (edit.name || edit.author || edit.collection || edit.note || edit.category1 || edit.category2)
        || ! library->getRowIdsForUuids (selectedUuids, ids))
    {
        juce::MouseCursor::hideWaitCursor();
        return;
    }

    ids.erase (std::remove (ids.begin(), ids.end(), 0), ids.end());
    std::vector<SoundLibraryBase::Record> records;

    if (! readRecords (*library, ids, records))
    {
        context.showAlertAsync (juce::MessageBoxIconType::WarningIcon, "Update Metadata Error", "Failed to backup objects before update");
        juce::MouseCursor::hideWaitCursor();
        return;
    }

    auto* directory = context.getObjectDirectory();
    const auto now = (std::uint64_t) (juce::Time::currentTimeMillis() / 1000);
    const auto updates = InspectorMetadata::applyEdit (selectedUuids, records, edit, now,
                                                       directory != nullptr ? directory->getProductNameCode() : std::string());
    std::vector<SoundLibraryBase::ObjectInfo> oldInfos, newInfos;
    for (auto& update : updates)
    {
        oldInfos.push_back (update.oldInfo);
        newInfos.push_back (update.newInfo);
    }

    const auto name = "Update " + fieldName;
    undoManager->beginNewTransaction();
    undoManager->perform (new UpdateMetadataAction (context, name, *list, std::move (oldInfos), std::move (newInfos)), name);
    juce::MouseCursor::hideWaitCursor();
}

void DatabaseInspectorComponent::resized()
{
    DatabaseMetadataComponent::resized();

    if (countLabel == nullptr)
        return;

    const int bottom = getHeight() - juce::jmin (getHeight(), 5);
    const int rowHeight = juce::jmin (bottom, 22);
    countLabel->setBounds (0, bottom - rowHeight, getWidth(), rowHeight);
}
} // namespace Corvane::Common
