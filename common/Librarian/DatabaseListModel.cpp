/*
 * Feeds a table list box from a view of the sound library and keeps the same records selected
 * while rows are sorted, filtered or changed. Cells are read through a block cache of the view,
 * and clicks, keys and painting are passed to a delegate. The selection is remembered as record
 * ids, since row numbers lose their meaning with each new order. New selections, from whichever
 * thread, are stored as pending under a mutex and applied by handleAsyncUpdate on the message
 * thread. A counter of the selections given lets a sort or filter change notice that a newer
 * choice came in meanwhile.
 */
#include "common/Librarian/DatabaseListModel.h"

#include "common/Application/ApplicationContext.h"
#include "common/Application/StartupTables.h"

#include "Library/SoundDatabaseViewCache.h"
#include "Library/SoundLibraryBase.h"
#include "Object/Object.h"
#include "Object/ObjectDirectory.h"
#include "Parameter/Value.h"

#include <algorithm>
#include <iterator>

namespace Corvane::Common
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
constexpr int cacheBlockRows = 20;
constexpr int cacheBlocks = 10;
constexpr int typeAheadBlockRows = 5000;
constexpr int favoriteRating = 5;

// Stands in for a missing delegate, so the model can call its delegate without a null check. One
// instance serves all models, which works because its methods do nothing and hold no state.
DatabaseListModel::Delegate& doNothingDelegate()
{
    static DatabaseListModel::Delegate delegate;
    return delegate;
}

juce::String fromUtf8 (const std::string& text)
{
    return juce::String::fromUTF8 (text.data(), (int) text.size());
}

juce::String filtered (const std::string& text)
{
    return fromUtf8 (text).retainCharacters (allowedMetadataCharacters);
}

// With two or more additional types the second is the subtype, with one it is that one: {"A", "B"}
// gives "B" and {"A"} gives "A".
juce::String effectSubtype (const ZubiProtocolMessage::ObjectInfo& info)
{
    if (info.additional_type_size() >= 2)
        return fromUtf8 (info.additional_type (1));
    if (info.additional_type_size() == 1)
        return fromUtf8 (info.additional_type (0));
    return {};
}

void assignStrings (google::protobuf::RepeatedPtrField<std::string>& field, const juce::StringArray& values)
{
    // Cleared first because the field usually comes from a copy of the view's present condition;
    // without this the new values would be added to the old ones.
    field.Clear();
    for (const auto& value : values)
        *field.Add() = value.toStdString();
}

// Keys are appended, so the order of the calls is the order of the keys in the condition.
void addKey (SD::SortCondition& sort, SD::SortCondition::Key key, bool forwards)
{
    auto* entry = sort.add_sort_key_order();
    entry->set_key (key);
    entry->set_order (forwards ? SD::SortCondition::ORDER_ASCENDING : SD::SortCondition::ORDER_DESCENDING);
}
} // namespace

//==============================================================================
void DatabaseListModel::Delegate::rowDoubleClicked (int, int, const juce::MouseEvent&) {}
void DatabaseListModel::Delegate::selectedRowsChanged (int) {}
void DatabaseListModel::Delegate::returnKeyPressed (int) {}
void DatabaseListModel::Delegate::cellPopupMenuRequested (int, int, const juce::MouseEvent&) {}
void DatabaseListModel::Delegate::paintCell (juce::Graphics&, int, int, const juce::String&, int, int, bool, juce::var) {}
void DatabaseListModel::Delegate::paintRowBackground (juce::Graphics&, int, int, int, bool) {}

juce::var DatabaseListModel::Delegate::getDragSourceDescription (const juce::SparseSet<int>&)
{
    return {};
}

//==============================================================================
SoundDatabaseViewBase::SortCondition DatabaseListModel::SearchAndSort::makeSortCondition (int columnId, bool forwards)
{
    SD::SortCondition sort;

    // Clicking Type backwards gives data type descending, additional type descending, then name
    // ascending.
    switch (columnId)
    {
        case typeColumn:
            addKey (sort, SD::SortCondition::KEY_DATA_TYPE, forwards);
            addKey (sort, SD::SortCondition::KEY_ADDITIONAL_TYPE, forwards);
            break;
        case collectionColumn:
        case indexInCollectionColumn:
            addKey (sort, SD::SortCondition::KEY_COLLECTION_AND_INDEX, forwards);
            break;
        case categoryColumn:
            addKey (sort, SD::SortCondition::KEY_INSTRUMENT_CATEGORY, forwards);
            break;
        case authorColumn:
            addKey (sort, SD::SortCondition::KEY_AUTHOR, forwards);
            break;
        case writeProtectedColumn:
            addKey (sort, SD::SortCondition::KEY_WRITE_PROTECTED, forwards);
            break;
        case createdTimeColumn:
            addKey (sort, SD::SortCondition::KEY_CREATED_TIME, forwards);
            break;
        case modifiedTimeColumn:
            addKey (sort, SD::SortCondition::KEY_LAST_MODIFIED_TIME, forwards);
            break;
        case favoriteColumn:
            addKey (sort, SD::SortCondition::KEY_RATING, forwards);
            break;
        // These columns have no sort key of their own and fall back to the data type.
        case rowNumberColumn:
        case noteColumn:
        case localIdColumn:
            addKey (sort, SD::SortCondition::KEY_DATA_TYPE, forwards);
            break;
        default:
            // The Name column (and an unknown one) sorts by the name alone, in the clicked order.
            addKey (sort, SD::SortCondition::KEY_NAME, forwards);
            return sort;
    }

    // Rows with equal keys are listed by name, ascending whichever direction was clicked.
    addKey (sort, SD::SortCondition::KEY_NAME, true);
    return sort;
}

DatabaseListModel::SearchAndSort& DatabaseListModel::SearchAndSort::operator= (const SearchAndSort& other)
{
    sortColumnId = other.sortColumnId;
    sortForwards = other.sortForwards;
    dataTypes = other.dataTypes;
    additionalTypes = other.additionalTypes;
    searchText = other.searchText;
    collections = other.collections;
    categories = other.categories;
    // Called once, after the last field is copied, so whoever it informs finds the complete new
    // state.
    changed();
    return *this;
}

bool DatabaseListModel::SearchAndSort::isFiltered() const
{
    // Data types and additional types do not count as filters here, and clearFilters leaves them
    // alone as well.
    return searchText.isNotEmpty() || ! collections.isEmpty() || ! categories.isEmpty();
}

void DatabaseListModel::SearchAndSort::clearFilters()
{
    searchText.clear();
    collections.clear();
    categories.clear();
    changed();
}

void DatabaseListModel::SearchAndSort::applyCategories (const juce::StringArray& entries, SoundDatabaseViewBase::SearchCondition& search)
{
    // Both parts are rebuilt from the entries, so leaving out "Favorites" also removes the rating
    // condition.
    search.clear_rating();
    search.clear_instrument();

    for (const auto& entry : entries)
    {
        // "Favorites" is no category but a rating test. The entries "Favorites" and "Keys" give a
        // rating equal to 5 plus one instrument condition with main category "Keys".
        if (entry == "Favorites")
        {
            search.mutable_rating()->set_rating (favoriteRating);
            search.mutable_rating()->set_comparison_operator (SD::SearchCondition::INT_OPERATOR_EQUAL_TO);
        }
        else
        {
            search.add_instrument()->set_main_category (entry.toStdString());
        }
    }
}

void DatabaseListModel::SearchAndSort::applyDataTypes (const juce::Array<int>& types, SoundDatabaseViewBase::SearchCondition& search)
{
    search.clear_data_type();

    for (const auto type : types)
        search.add_data_type (static_cast<SD::DataType> (type));

    if (types.contains (SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE))
    {
        // The condition passed in may already hold this exclusion from an earlier call, so it is
        // looked for first and not added twice.
        const std::string volumeLane ("Volume Lane");
        const auto& excluded = search.exclude_additional_type();

        if (std::find (excluded.begin(), excluded.end(), volumeLane) == excluded.end())
            search.add_exclude_additional_type (volumeLane);
    }
}

void DatabaseListModel::SearchAndSort::applyTo (SoundDatabaseViewBase& view) const
{
    // Starts from the view's own condition, so parts that are not set below, such as the column to
    // search, keep their values.
    auto search = view.getSearchCondition();
    applyDataTypes (dataTypes, search);

    assignStrings (*search.mutable_additional_type(), additionalTypes);
    search.set_keyword (searchText.toStdString());
    assignStrings (*search.mutable_collection_name(), collections);

    applyCategories (categories, search);

    // A condition the view holds already would only run its query again and drop its pages: the
    // view follows the library's changes by itself.
    if (search.SerializeAsString() != view.getSearchCondition().SerializeAsString())
        view.setSearchCondition (search);

    const auto sort = makeSortCondition (sortColumnId, sortForwards);
    if (sort.SerializeAsString() != view.getSortCondition().SerializeAsString())
        view.setSortCondition (sort);
}

//==============================================================================
/** Remembers the selected records of an operation that re-sorts or re-filters the list and puts
    them back on every way out, also when the operation throws. */
class DatabaseListModel::SelectionKeeper
{
public:
    // Must be built before the view changes, because the ids and the selection counter have to
    // describe the state before it.
    explicit SelectionKeeper (DatabaseListModel& owner) : model (owner) { given = model.getSelectionToKeep (ids); }

    ~SelectionKeeper()
    {
        if (! restored)
        {
            // The destructor may run while another exception is on its way, and a second one
            // leaving it would end the program.
            try
            {
                model.restoreSelection (std::move (ids), given);
            }
            catch (...)
            {
            }
        }
    }

    void restore()
    {
        // Set before the work, so that a throw from restoreSelection does not make the destructor
        // try again with ids already moved away.
        restored = true;
        model.restoreSelection (std::move (ids), given);
        ids.clear();
    }

    IdRangeSet ids;

private:
    DatabaseListModel& model;
    std::uint64_t given = 0;
    bool restored = false;
};

//==============================================================================
DatabaseListModel::DatabaseListModel (ApplicationContext& owner, juce::TableListBox* box, Delegate* listDelegate,
                                      const juce::String& prefix)
    : context (owner), listBox (box), delegate (listDelegate != nullptr ? listDelegate : &doNothingDelegate()),
      typePrefix (prefix)
{
    // Without a directory or a library there is no view and no cache. The model then reports 0
    // rows, and the methods that use the view test it for null.
    auto* directory = context.getObjectDirectory();
    auto library = directory != nullptr ? directory->shareSoundLibrary() : nullptr;

    if (library != nullptr)
        view = library->createView();

    if (view != nullptr)
    {
        // From here on viewUpdated can be called, so the members it uses must be ready by now.
        view->addListener (this);
        cache = view->getCache (cacheBlockRows, cacheBlocks);
    }
}

DatabaseListModel::~DatabaseListModel()
{
    // Listening ends first so that no further notice posts an update. The cache was obtained from
    // the view and is released before it, and an update still waiting is cancelled at the end.
    if (view != nullptr)
        view->removeListener (this);

    cache = nullptr;
    view.reset();
    cancelPendingUpdate();
}

//==============================================================================
int DatabaseListModel::getNumRows()
{
    return cache != nullptr ? cache->getNumRows() : 0;
}

void DatabaseListModel::paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected)
{
    delegate->paintRowBackground (g, row, width, height, rowIsSelected);
}

void DatabaseListModel::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected)
{
    auto value = getCellValue (row, columnId);

    // A void value, as for a row without a record, leaves the cell to the row background. An empty
    // string is not void and still reaches the delegate.
    if (! value.isVoid())
        delegate->paintCell (g, row, columnId, getColumnTitle (columnId), width, height, rowIsSelected, std::move (value));
}

void DatabaseListModel::cellClicked (int row, int columnId, const juce::MouseEvent& event)
{
    // Ordinary clicks need nothing here: the list box changes the selection itself and reports it
    // through selectedRowsChanged.
    if (event.mods.isPopupMenu())
        delegate->cellPopupMenuRequested (row, columnId, event);
}

void DatabaseListModel::cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event)
{
    delegate->rowDoubleClicked (row, columnId, event);
}

void DatabaseListModel::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // Stored even without a view, so the remembered state agrees with the header.
    searchAndSort.sortColumnId = newSortColumnId;
    searchAndSort.sortForwards = isForwards;

    if (view == nullptr)
        return;

    // The new order moves records to other rows; the keeper notes their ids now and selects them
    // again in their new places.
    SelectionKeeper keeper (*this);
    view->setSortCondition (SearchAndSort::makeSortCondition (newSortColumnId, isForwards));
    keeper.restore();
}

juce::String DatabaseListModel::getCellTooltip (int row, int)
{
    auto* settings = context.getSettings();

    // Notes appear as tooltips only when the setting is on, and it counts as off until stored. The
    // column under the mouse plays no part: the tooltip is the row's note.
    if (settings == nullptr || ! settings->getBoolValue ("DatabaseTooltipNotes", false))
        return {};

    return getCellValue (row, noteColumn).toString();
}

void DatabaseListModel::selectedRowsChanged (int lastRowSelected)
{
    // Rows the list box cut while counting are no choice: the update puts the records back where
    // they are now.
    if (! refreshingContent)
    {
        // A selection made on the list itself (a click, a key) is newer than one an update still
        // on its way carries: that update must not undo it.
        if (! applyingUpdate)
        {
            // A worker may be storing a selection at this moment, so the three pending members are
            // reset together under the lock.
            const std::lock_guard<std::mutex> lock (pendingMutex);
            selectionPending = false;
            pendingSelection.clear();
            pendingIds.reset();
        }

        const auto rows = listBox != nullptr ? listBox->getSelectedRows().size() : 0;
        // While given ids are being applied and each has its row, they are taken as they are,
        // without asking the view again. If 3 ids were given but just 2 rows are selected, one
        // record is not listed, and the ids are read from the rows instead.
        if (applyingIds != nullptr && (std::uint64_t) rows == applyingIds->size())
            selectedIds = *applyingIds;
        else
            selectedIds = idsOfSelectedRows();
    }

    // Runs for cut rows too: commands and delegate hear of every selection event, even when the
    // remembered ids stay as they were.
    if (auto* commands = context.getCommandManager())
        commands->commandStatusChanged();

    delegate->selectedRowsChanged (lastRowSelected);
}

void DatabaseListModel::deleteKeyPressed (int)
{
    // The key takes the same path as the delete command, so whatever handles that command also
    // handles the key.
    if (auto* commands = context.getCommandManager())
        commands->invokeDirectly (juce::StandardApplicationCommandIDs::del, false);
}

void DatabaseListModel::returnKeyPressed (int lastRowSelected)
{
    delegate->returnKeyPressed (lastRowSelected);
}

juce::var DatabaseListModel::getDragSourceDescription (const juce::SparseSet<int>& selectedRows)
{
    if (selectedRows.isEmpty())
        return {};

    return delegate->getDragSourceDescription (selectedRows);
}

void DatabaseListModel::viewUpdated (SoundDatabaseViewBase&)
{
    // Set before the update is posted, so that the update finds it. On the message thread with
    // nothing pending, the update runs inside this call.
    viewChanged = true;
    updateWithSelection();
}

void DatabaseListModel::handleAsyncUpdate()
{
    if (listBox == nullptr)
        return;

    // Tells selectedRowsChanged that the coming selection is the update's own and must not discard
    // pending choices. Restored on every exit.
    const juce::ScopedValueSetter<bool> applying (applyingUpdate, true);
    // Taken before the rows are read: a change that arrives later sets the flag again and gets an
    // update of its own.
    const bool changed = viewChanged.exchange (false);
    // The row count must be current before rows are selected, because the list box drops rows past
    // the count it knows.
    const bool cut = refreshContent();

    juce::SparseSet<int> rows;
    std::optional<IdRangeSet> ids;
    bool applyRows = false;
    {
        // The pending selection is taken out under the lock and applied after it is released.
        // Applying calls the delegate, which may select again and so need this mutex, and a
        // std::mutex must not be locked twice by one thread.
        const std::lock_guard<std::mutex> lock (pendingMutex);
        applyRows = selectionPending;
        if (applyRows)
        {
            rows = pendingSelection;
            pendingSelection.clear();
            ids = std::move (pendingIds);
        }
        selectionPending = false;
        pendingIds.reset();
    }

    if (applyRows)
    {
        // Rows translated before the library changed may hold other records now.
        if (changed && ids.has_value())
            rows = rowsOfIds (*ids);
        // Null ids mean that the selection was given as plain rows; the record ids are then read
        // from the rows.
        applySelection (rows, ids.has_value() ? &*ids : nullptr);
    }
    else if (changed || cut)
    {
        keepSelectedRecords();
    }

    listBox->repaint();
}

bool DatabaseListModel::refreshContent()
{
    // The list box removes selected rows past the new end by itself, which shows as a smaller
    // count. With rows 8 and 9 selected and 9 rows left, row 9 goes, the count falls from 2 to 1
    // and the result is true.
    const auto before = listBox->getNumSelectedRows();
    {
        const juce::ScopedValueSetter<bool> refreshing (refreshingContent, true);
        listBox->updateContent();
    }
    return listBox->getNumSelectedRows() != before;
}

void DatabaseListModel::keepSelectedRecords()
{
    if (selectedIds.isEmpty())
        return;

    // The ids are those of the last real choice, since selectedRowsChanged ignores the cuts made
    // by refreshContent.
    const auto rows = rowsOfIds (selectedIds);

    // An id that is not listed gives no row, so equal counts mean that every selected record still
    // has one.
    if ((std::uint64_t) rows.size() == selectedIds.size())
    {
        // The same records, maybe in other rows: nothing new to tell.
        if (rows != listBox->getSelectedRows())
            listBox->setSelectedRows (rows, juce::dontSendNotification);
        return;
    }

    // A selected record is gone, deleted or no longer listed: the others stay selected, and whoever
    // acts on the selection hears of it.
    listBox->setSelectedRows (rows, juce::sendNotification);
}

void DatabaseListModel::applySelection (const juce::SparseSet<int>& rows, const IdRangeSet* ids)
{
    {
        // Points at the caller's ids only while setSelectedRows runs; it calls selectedRowsChanged
        // before it returns, and that reads them.
        const juce::ScopedValueSetter<const IdRangeSet*> given (applyingIds, ids);
        listBox->setSelectedRows (rows, juce::sendNotification);
    }

    // At least 1, because the height is a divisor below. With rows of 15, a view top of 20 and a
    // height of 100, the loop starts at row 1, which is cut at the top, and accepts rows 2 (30 to
    // 45) to 7 (105 to 120).
    const auto rowHeight = juce::jmax (1, listBox->getRowHeight());
    const auto* viewport = listBox->getViewport();
    const auto top = viewport != nullptr ? viewport->getViewPositionY() : 0;
    const auto height = viewport != nullptr ? viewport->getViewHeight() : 0;

    // Only the rows that can be wholly visible need looking at, however large the selection.
    for (auto row = top / rowHeight; row * rowHeight < top + height; ++row)
        if (rows.contains (row) && row * rowHeight >= top && (row + 1) * rowHeight <= top + height)
            return;

    // Reached when no selected row is wholly visible: the first selected row is brought into view,
    // or the top of the list when nothing is selected.
    listBox->scrollToEnsureRowIsOnscreen (rows.isEmpty() ? 0 : rows[0]);
}

//==============================================================================
const DatabaseListModel::Record* DatabaseListModel::recordOfRow (int row)
{
    // Single entry to the cache for the getters. A null result covers a missing cache, a negative
    // row, a row the cache has no record for and a record with id 0. The pointer belongs to the
    // cache, so use it at once or copy the record.
    if (cache == nullptr || row < 0)
        return nullptr;

    const auto* record = cache->getRecord (row);
    return record != nullptr && record->id() != 0 ? record : nullptr;
}

juce::var DatabaseListModel::getCellValue (int row, int columnId)
{
    // Needs no record, so it also works for rows that cannot be read. Row 0 shows 1.
    if (columnId == rowNumberColumn)
        return row + 1;

    // Relies on the column ids running without gaps from rowNumberColumn to favoriteColumn, as
    // getColumnTitle does.
    if (columnId < rowNumberColumn || columnId > favoriteColumn)
        return {};

    const auto* record = recordOfRow (row);

    if (record == nullptr)
        return {};

    const auto& info = record->info();
    const auto dataType = static_cast<int> (record->data_type());

    switch (columnId)
    {
        case typeColumn:
        {
            if (dataType == SD::DATA_TYPE_EFFECT)
                return "Effect " + effectSubtype (info);

            if (dataType == SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE && info.additional_type_size() > 0)
            {
                // Two long lane names are shortened and others are shown as stored. With the
                // prefix "X", "Fixed Mod Pitch Lane" becomes "X Pitch Lane".
                auto lane = fromUtf8 (info.additional_type (0));
                if (lane == "Fixed Mod Pitch Lane")
                    lane = "Pitch Lane";
                else if (lane == "Fixed Mod Step Sequencer Lane")
                    lane = "Step Seq Lane";
                return typePrefix + " " + lane;
            }

            if (dataType == SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL
                || dataType == SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE)
                return typePrefix + " " + getTypeName (dataType);

            return getTypeName (dataType);
        }
        case collectionColumn:
            return filtered (info.collection_name());
        case indexInCollectionColumn:
            // Stored from 0 and shown from 1.
            return static_cast<int> (info.index_in_collection()) + 1;
        case categoryColumn:
        {
            // An effect shows its subtype as category. Without additional types the value is void,
            // so nothing is painted.
            if (dataType == SD::DATA_TYPE_EFFECT)
            {
                const auto subtype = effectSubtype (info);
                return info.additional_type_size() > 0 ? juce::var (subtype) : juce::var();
            }

            if (info.instrument_main_category_size() == 0)
                return {};

            juce::StringArray categories;
            // Blank entries and "None" are skipped: "Keys", "None", "Pad" gives "Keys, Pad". If
            // nothing else is there, the result is an empty string and not void.
            for (const auto& category : info.instrument_main_category())
                if (! category.empty() && category != "None")
                    categories.add (fromUtf8 (category));
            return categories.joinIntoString (", ");
        }
        case nameColumn:
        {
            auto name = filtered (info.name());

            if (dataType == SD::DATA_TYPE_SOUND_LIST)
            {
                if (auto* directory = context.getObjectDirectory())
                {
                    // The active set list is the one whose id the object at this path holds. It is
                    // looked up each time the name is asked for, so a repaint is enough to move
                    // the mark. A missing object or a value of another type leaves the name plain.
                    const auto path = "|" + context.getProductName() + "|Set List Select";
                    if (auto selector = directory->findObjectByPath (path.toStdString()))
                    {
                        // The type is tested first, so toInt64 is asked only of a value that holds
                        // a 64 bit integer.
                        const auto value = selector->getValue();
                        if (value.getType() == Value::Type::Int64 && value.toInt64() == record->id())
                            name << " (Active)";
                    }
                }
            }

            return name;
        }
        case authorColumn:
            return filtered (info.author());
        case noteColumn:
            return filtered (info.note());
        case localIdColumn:
            return static_cast<juce::int64> (record->id());
        case writeProtectedColumn:
            return info.write_protected() ? "x" : "";
        case createdTimeColumn:
            return formatDate (info.created_unix_time());
        case modifiedTimeColumn:
            return formatDate (info.last_modified_unix_time());
        case favoriteColumn:
            return static_cast<juce::int64> (info.rating());
        default:
            return {};
    }
}

int DatabaseListModel::getTypeOfRow (int row)
{
    const auto* record = recordOfRow (row);
    return record != nullptr ? static_cast<int> (record->data_type()) : 0;
}

std::int64_t DatabaseListModel::getIdOfRow (int row)
{
    const auto* record = recordOfRow (row);
    // 0 stands for "no record", which is why recordOfRow turns away records with that id.
    return record != nullptr ? record->id() : 0;
}

Uuid DatabaseListModel::getUuidOfRow (int row)
{
    const auto* record = recordOfRow (row);

    if (record == nullptr)
        return {};

    const auto& bytes = record->info().uuid();
    return Uuid::fromBytes (bytes.data(), bytes.size());
}

bool DatabaseListModel::copyRecordOfRow (int row, Record& record)
{
    const auto* cached = recordOfRow (row);

    if (cached == nullptr)
        return false;

    // A real copy, which stays valid whatever the cache does afterwards.
    record = *cached;
    return true;
}

int DatabaseListModel::getTypeOfId (std::int64_t id)
{
    // The type is read through the row, so a negative index for the id gives 0, like any row
    // without a record.
    return view != nullptr ? getTypeOfRow (view->getIndexOfRowId (id)) : 0;
}

void DatabaseListModel::selectRowOfId (std::int64_t id)
{
    IdRangeSet ids;
    ids.addValue (id);
    selectIds (ids);
}

int DatabaseListModel::getNumSelectedRows() const
{
    return listBox != nullptr ? listBox->getNumSelectedRows() : 0;
}

bool DatabaseListModel::allSelectedAreOfType (int dataType)
{
    // No list box or an empty selection also gives true, so a caller that needs at least one sound
    // has to check the count as well. A row that cannot be read has type 0 and so fails for other
    // types.
    if (listBox == nullptr)
        return true;

    const auto rows = listBox->getSelectedRows();

    for (int i = 0; i < rows.getNumRanges(); ++i)
    {
        const auto range = rows.getRange (i);
        for (auto row = range.getStart(); row < range.getEnd(); ++row)
            if (getTypeOfRow (row) != dataType)
                return false;
    }

    return true;
}

void DatabaseListModel::getSelectedIds (std::vector<std::int64_t>& ids)
{
    ids.clear();

    if (view == nullptr || listBox == nullptr || selectedIds.isEmpty())
        return;

    // Ranges are half open in both set types, so start and end are passed on unchanged: rows 3 to
    // 5 travel as 3 and 6.
    SoundDatabaseViewBase::IndexSet indices;
    const auto rows = listBox->getSelectedRows();
    for (int i = 0; i < rows.getNumRanges(); ++i)
        indices.addRange (rows.getRange (i).getStart(), rows.getRange (i).getEnd());

    // All ids are read with one call for the whole set, not row by row through the cache.
    if (! indices.isEmpty())
        view->getRowIdVectorOfIndices (indices, ids);

    // Until the list hears of a change of the library, its rows may hold records nobody chose.
    ids.erase (std::remove_if (ids.begin(), ids.end(), [this] (std::int64_t id) { return ! selectedIds.contains (id); }), ids.end());
}

void DatabaseListModel::getSelectedUuids (std::vector<Uuid>& uuids)
{
    uuids.clear();

    if (listBox == nullptr || selectedIds.isEmpty())
        return;

    const auto rows = listBox->getSelectedRows();
    for (int i = 0; i < rows.getNumRanges(); ++i)
    {
        const auto range = rows.getRange (i);
        for (auto row = range.getStart(); row < range.getEnd(); ++row)
        {
            const auto* record = recordOfRow (row);
            // An unreadable row adds an empty UUID, so the caller can tell that something selected
            // could not be read. A readable record that was not chosen is left out, as in
            // getSelectedIds.
            if (record == nullptr || record->id() == 0)
                uuids.emplace_back();
            else if (selectedIds.contains (record->id()))
                uuids.push_back (getUuidOfRow (row));
        }
    }
}

void DatabaseListModel::getSelectedIdRanges (IdRangeSet& ids)
{
    // The ids noted at the last choice, without a query. They may include records that have since
    // left the list.
    ids = selectedIds;
}

// Reads which records stand in the selected rows now. selectedRowsChanged uses it when no complete
// set of ids was handed in.
DatabaseListModel::IdRangeSet DatabaseListModel::idsOfSelectedRows()
{
    IdRangeSet ids;

    if (view == nullptr || listBox == nullptr)
        return ids;

    SoundDatabaseViewBase::IndexSet indices;
    const auto rows = listBox->getSelectedRows();
    for (int i = 0; i < rows.getNumRanges(); ++i)
        indices.addRange (rows.getRange (i).getStart(), rows.getRange (i).getEnd());

    if (! indices.isEmpty())
        view->getRowIdsOfIndices (indices, ids);
    return ids;
}

juce::SparseSet<int> DatabaseListModel::rowsOfIds (const IdRangeSet& ids)
{
    // Ids that the view does not list give no index, so the result can have fewer rows than there
    // were ids, or none.
    SoundDatabaseViewBase::IndexSet indices;

    if (view != nullptr && ! ids.isEmpty())
        view->getIndicesOfRowIds (ids, indices);

    // The rows are the view's now; the cached count may still be older, when the change that
    // made these rows has not been heard of yet, and a selection past it would be cut off.
    if (cache != nullptr && ! indices.isEmpty())
        cache->dropPages();

    juce::SparseSet<int> rows;
    const auto& boundaries = indices.getBoundaries();
    toJuceSparseSet ({ boundaries.begin(), boundaries.end() }, rows);
    return rows;
}

void DatabaseListModel::selectIds (const IdRangeSet& ids)
{
    // Translated before the lock is taken, so a query does not hold up other threads at the mutex.
    // The ids are stored along with the rows, because handleAsyncUpdate translates them again if
    // the library changed in between.
    auto rows = rowsOfIds (ids);
    {
        const std::lock_guard<std::mutex> lock (pendingMutex);
        storePendingLocked (std::move (rows), ids);
    }
    postUpdate();
}

void DatabaseListModel::updateWithSelection (std::optional<juce::SparseSet<int>> selection)
{
    // Without a value this only asks for an update. A value that is an empty set is a real choice
    // and clears the selection.
    if (selection.has_value())
    {
        const std::lock_guard<std::mutex> lock (pendingMutex);
        storePendingLocked (std::move (*selection), std::nullopt);
    }
    postUpdate();
}

// The caller must hold pendingMutex. A newer selection replaces one not yet applied, so the last
// one wins, and the counter goes up so that restoreSelection can tell that it happened.
void DatabaseListModel::storePendingLocked (juce::SparseSet<int> rows, std::optional<IdRangeSet> ids)
{
    pendingSelection = std::move (rows);
    pendingIds = std::move (ids);
    selectionPending = true;
    ++selectionsGiven;
}

void DatabaseListModel::postUpdate()
{
    // Off the message thread, or behind a pending update (which may carry a selection), the work
    // waits its turn on the message thread.
    if (juce::MessageManager::existsAndIsCurrentThread() && ! isUpdatePending())
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

// Gives the ids to put back after a change, together with the counter value that belongs to them.
// Hand both to restoreSelection once the view has changed.
std::uint64_t DatabaseListModel::getSelectionToKeep (IdRangeSet& ids)
{
    std::uint64_t given = 0;
    {
        // An item operation's worker may have chosen its records after the list box's selection
        // was made: the list is about to show those, so they are what a change keeps.
        const std::lock_guard<std::mutex> lock (pendingMutex);
        given = selectionsGiven;
        if (selectionPending && pendingIds.has_value())
        {
            ids = *pendingIds;
            return given;
        }
    }
    getSelectedIdRanges (ids);
    return given;
}

void DatabaseListModel::restoreSelection (IdRangeSet ids, std::uint64_t given)
{
    // Ids are translated without the lock, so each round checks before and after whether another
    // selection came in. Say given is 4 and a worker selects during the translation: the counter
    // is 5, the second check fails, and the next round takes the worker's ids with given 5. The
    // loop ends when a translation passes undisturbed, or when the newer choice is already applied
    // or was made as plain rows.
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> lock (pendingMutex);
            if (selectionsGiven != given)
            {
                // A worker chose records while the order changed: its choice is newer than the
                // kept one, and its rows may be of either order, so its ids are translated again.
                if (! selectionPending || ! pendingIds.has_value())
                    return;
                ids = *pendingIds;
                given = selectionsGiven;
            }
        }

        auto rows = rowsOfIds (ids);
        // Check and store share one lock, so no other choice can slip in between and be
        // overwritten.
        const std::lock_guard<std::mutex> lock (pendingMutex);
        if (selectionsGiven == given)
        {
            storePendingLocked (std::move (rows), std::move (ids));
            break;
        }
    }

    // The list's own re-sort or re-filter shows the kept records at once, also behind an update
    // posted already (the view's notice of the change): that one has nothing newer to apply.
    if (juce::MessageManager::existsAndIsCurrentThread() && isUpdatePending())
        handleUpdateNowIfNeeded();
    else
        postUpdate();
}

namespace
{
/** The rows (index, id) of the first block of `view` holding a name that starts with `prefix`
    once leading blanks are removed, ignoring case; empty when no row does. */
std::vector<std::pair<int, std::int64_t>> firstBlockOfNamePrefixMatches (SoundDatabaseViewBase& view, const juce::String& prefix)
{
    std::vector<std::pair<int, std::int64_t>> matches;
    const auto rowCount = view.countResults();
    SoundDatabaseViewBase::Records records;

    // Reads on until a block holds a match: 12000 rows take at most three reads, of 5000, 5000 and
    // 2000 rows. The matches of the whole block are collected, since the caller may have to
    // compare their places in another view.
    for (int start = 0; start < rowCount && matches.empty(); start += typeAheadBlockRows)
    {
        view.readRecords (records, juce::jmin (typeAheadBlockRows, rowCount - start), start);

        // Fewer rows than counted may be left by the time they are read; an empty block ends the
        // search.
        if (records.empty())
            break;

        for (int i = 0; i < records.size(); ++i)
        {
            const auto& record = records.Get (i);
            // The index within the block becomes a row of the view by adding the block's start:
            // the third record of the second block is row 5002.
            if (record.id() != 0 && fromUtf8 (record.info().name()).trimStart().startsWithIgnoreCase (prefix))
                matches.emplace_back (start + i, record.id());
        }
    }

    return matches;
}
} // namespace

int DatabaseListModel::findFirstRowWithNamePrefix (const juce::String& prefix)
{
    if (view == nullptr || prefix.isEmpty())
        return -1;

    auto* directory = context.getObjectDirectory();
    auto library = directory != nullptr ? directory->shareSoundLibrary() : nullptr;

    // A name that starts with the prefix also contains it. Unless the user's search text already
    // holds the keyword, a second view of the rows whose name contains the prefix, in the same
    // order, holds every candidate: a miss costs one query instead of a read of every row.
    if (library != nullptr && view->getSearchCondition().keyword().empty())
    {
        auto search = view->getSearchCondition();
        search.set_keyword (prefix.toStdString());
        search.set_column_to_search (SD::COLUMN_NAME);
        // "Contains" rather than a test of the beginning, because leading blanks are ignored: a
        // stored name " Piano" has to be found by "pi". The exact test follows on the rows read.
        search.set_keyword_search_option (SD::SearchCondition::KEYWORD_SEARCH_OPTION_CONTAINS);

        if (auto candidates = library->createView ({ SD::COLUMN_ID, SD::COLUMN_NAME }, view->getSortCondition(), search))
        {
            SoundDatabaseViewBase::RowIdSet ids;
            // Row numbers of the candidate view mean nothing in the shown one, so just the ids are
            // carried over.
            for (const auto& match : firstBlockOfNamePrefixMatches (*candidates, prefix))
                ids.addValue (match.second);

            if (ids.isEmpty())
                return -1;

            // Rows of equal sort keys may stand in another order in this view: the earliest wins.
            SoundDatabaseViewBase::IndexSet indices;
            view->getIndicesOfRowIds (ids, indices);
            return indices.isEmpty() ? -1 : indices.getRangeStart (0);
        }
    }

    // Only ids and names travel during the scan, in large blocks; the rows shown are read again
    // with every column afterwards.
    const auto shownColumns = view->getReadColumns();
    view->setReadColumns ({ SD::COLUMN_ID, SD::COLUMN_NAME });
    const auto matches = firstBlockOfNamePrefixMatches (*view, prefix);
    view->setReadColumns (shownColumns);
    return matches.empty() ? -1 : matches.front().first;
}

//==============================================================================
void DatabaseListModel::setSearchConditionKeepingSelection (const SoundDatabaseViewBase::SearchCondition& search)
{
    // Needs a view, as it is used here without a null check.
    SelectionKeeper keeper (*this);
    view->setSearchCondition (search);

    // Brings the list box to the new row count. Rows it cuts here do not touch the remembered ids,
    // and restore then selects the kept records.
    if (listBox != nullptr)
        refreshContent();

    keeper.restore();
}

void DatabaseListModel::setSearchText (const juce::String& text)
{
    // The lambda edits nothing but the keyword. The setters that follow change their own part in
    // the same way, so the filters combine.
    changeFilter (searchAndSort.searchText, text, [&] (auto& search) { search.set_keyword (text.toStdString()); });
}

void DatabaseListModel::setAdditionalTypes (const juce::StringArray& types)
{
    changeFilter (searchAndSort.additionalTypes, types, [&] (auto& search) { assignStrings (*search.mutable_additional_type(), types); });
}

void DatabaseListModel::setCollections (const juce::StringArray& collections)
{
    changeFilter (searchAndSort.collections, collections,
                  [&] (auto& search) { assignStrings (*search.mutable_collection_name(), collections); });
}

void DatabaseListModel::setCategories (const juce::StringArray& categories)
{
    changeFilter (searchAndSort.categories, categories, [&] (auto& search) { SearchAndSort::applyCategories (categories, search); });
}

void DatabaseListModel::setDataTypes (const juce::Array<int>& types)
{
    // Setting the same types again costs no query. The comparison goes by position, so the same
    // types in another order count as a change.
    if (types == searchAndSort.dataTypes)
        return;

    searchAndSort.dataTypes = types;

    if (view == nullptr)
        return;

    auto search = view->getSearchCondition();
    SearchAndSort::applyDataTypes (types, search);

    IdRangeSet ids;
    // Read before the view changes, as the SelectionKeeper does. The keeper itself is not used
    // because this selection may have to be dropped.
    const auto given = getSelectionToKeep (ids);

    // The types are read from the rows as they are before the change.
    bool allStay = true;
    if (listBox != nullptr)
    {
        const auto rows = listBox->getSelectedRows();
        for (int i = 0; i < rows.getNumRanges() && allStay; ++i)
        {
            const auto range = rows.getRange (i);
            // One selected row of a type that is no longer listed is enough to drop the whole
            // selection: with types 1 and 2 set, selected rows of types 1 and 3 end as no
            // selection.
            for (auto row = range.getStart(); row < range.getEnd() && allStay; ++row)
                allStay = types.contains (getTypeOfRow (row));
        }
    }

    view->setSearchCondition (search);

    if (! allStay)
        ids.clear(); // the old row numbers would pick other records
    // Called even with empty ids, which clears the selection. A choice made by a worker in the
    // meantime still takes precedence.
    restoreSelection (std::move (ids), given);
}

juce::Array<int> DatabaseListModel::getDataTypes() const
{
    juce::Array<int> types;

    // Read from the view's condition and not from searchAndSort, so the result is what the view
    // filters by, and empty without a view.
    if (view != nullptr)
        for (const auto type : view->getSearchCondition().data_type())
            types.add (type);

    return types;
}

void DatabaseListModel::setSearchAndSort (const SearchAndSort& state)
{
    // The assignment calls changed(), so whoever it informs hears of the new state before the view
    // has it.
    searchAndSort = state;

    if (view != nullptr)
        state.applyTo (*view);

    if (listBox != nullptr)
    {
        // A change here comes back later through sortOrderChanged, carrying the same column and
        // direction.
        listBox->getHeader().setSortColumnId (state.sortColumnId, state.sortForwards);
        // When the new filter cut selected rows, the remembered records are selected again right
        // away, in their new rows.
        if (refreshContent())
            keepSelectedRecords();
    }
}

//==============================================================================
juce::String DatabaseListModel::getColumnTitle (int columnId)
{
    // Indexed by column id minus rowNumberColumn, so the titles must stay in the order of the ids.
    // They are what paintCell hands to the delegate and can differ from the header's text, as
    // "Created Time" does from "Created".
    static const char* const titles[] = { "Row Number", "Type",   "Collection", "Index In Collection", "Category",
                                          "Name",       "Author", "Note",       "Local ID",            "Write Protected",
                                          "Created Time", "Modified Time", "Favorite" };

    if (columnId < rowNumberColumn || columnId > favoriteColumn)
        return {};

    return titles[columnId - rowNumberColumn];
}

juce::String DatabaseListModel::getTypeName (int dataType)
{
    // Indexed by the numeric data type, so a new type needs its name at the matching place. The 20
    // names cover 0 to 19; other values give an empty string.
    static const char* const names[] = { "Unknown",     "Sample",        "Multisample",    "Multisample Set", "Program",
                                         "Performance", "Arpeggio Pattern", "Piano Type",  "Scale",           "Wave Sequence",
                                         "Step Sequence", "Vector EG",   "Effect",         "Master Lane",     "Timing Lane",
                                         "Value Lane",  "Set List",      "Motion Sequence", "Orrery Physics", "Wave Table" };

    if (dataType < 0 || dataType >= (int) std::size (names))
        return {};

    return names[dataType];
}

juce::String DatabaseListModel::formatDate (std::uint64_t seconds)
{
    if (seconds == 0)
        return "n/a";

    // juce::Time counts milliseconds and formats in local time: 86400 seconds become 86400000 and
    // show as "Jan 02, 1970 12:00AM" where local time is UTC.
    return juce::Time (static_cast<juce::int64> (seconds) * 1000).formatted ("%b %d, %Y %I:%M%p");
}

void DatabaseListModel::toJuceSparseSet (const std::vector<int>& boundaries, juce::SparseSet<int>& out)
{
    out = juce::SparseSet<int>();

    // Boundaries come in pairs of start and end, the end not included: {2, 5, 8, 9} gives rows 2,
    // 3, 4 and 8. A last value without a partner is ignored.
    for (std::size_t i = 0; 2 * i + 1 < boundaries.size(); ++i)
    {
        const auto start = boundaries[2 * i];
        // A pair that runs backwards becomes empty and is skipped below.
        const auto end = juce::jmax (start, boundaries[2 * i + 1]);

        if (end != start)
            out.addRange ({ start, end });
    }
}
} // namespace Corvane::Common
