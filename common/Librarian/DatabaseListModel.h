#pragma once

#include "Library/SoundDatabaseViewBase.h"
#include "Utility/Uuid.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Corvane::Common
{
class ApplicationContext;

/** The table model behind every list of sound-database rows: owns one view of the instrument's
    database, reads its rows through the view's row cache, turns records into cell values, header
    clicks into sort conditions and filter settings into search conditions, and keeps the user's
    selection by record id across every re-sort and re-filter. Painting and gestures go to the
    owner's `Delegate`. The list box is only touched on the message thread. */
class DatabaseListModel : public juce::TableListBoxModel, public SoundDatabaseViewBase::Listener, public juce::AsyncUpdater
{
public:
    /** A set of record ids. */
    using IdRangeSet = SoundDatabaseViewBase::RowIdSet;
    /** A database record. */
    using Record = SoundDatabaseViewBase::Record;

    /** The column ids of the table. */
    enum ColumnId
    {
        rowNumberColumn = 1,
        typeColumn = 2,
        collectionColumn = 3,
        indexInCollectionColumn = 4,
        categoryColumn = 5,
        nameColumn = 6,
        authorColumn = 7,
        noteColumn = 8,
        localIdColumn = 9,
        writeProtectedColumn = 10,
        createdTimeColumn = 11,
        modifiedTimeColumn = 12,
        favoriteColumn = 13
    };

    /** What the owner of a list does with its painting and gestures; every operation does nothing
        by default. */
    class Delegate
    {
    public:
        virtual ~Delegate() = default;
        /** A cell was double-clicked. */
        virtual void rowDoubleClicked (int row, int columnId, const juce::MouseEvent& event);
        /** The selection changed (also when the model restores one). */
        virtual void selectedRowsChanged (int lastRowSelected);
        /** Return was pressed in the list. */
        virtual void returnKeyPressed (int lastRowSelected);
        /** A cell was clicked with the pop-up-menu button. */
        virtual void cellPopupMenuRequested (int row, int columnId, const juce::MouseEvent& event);
        /** Paints a cell whose value is not void; `title` is the model's column title. */
        virtual void paintCell (juce::Graphics& g, int row, int columnId, const juce::String& title, int width, int height,
                                bool rowIsSelected, juce::var value);
        /** Paints a row's background. */
        virtual void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected);
        /** The drag description of the selected rows; void for no drag. */
        virtual juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows);
    };

    /** One list's complete search and sort state, kept by other components and applied to views. */
    class SearchAndSort
    {
    public:
        /** Sort by name ascending, no types, no search text, no filters. */
        SearchAndSort() = default;
        SearchAndSort (const SearchAndSort&) = default;
        virtual ~SearchAndSort() = default;
        /** Copies every field, then calls `changed`. */
        SearchAndSort& operator= (const SearchAndSort& other);
        /** Told by owners that keep such states when one of them changed; does nothing here. */
        virtual void changed() {}

        /** Whether a search text, a collection or a category narrows the list. */
        bool isFiltered() const;
        /** Empties the search text and both filter lists, then calls `changed`. */
        void clearFilters();

        /** Sets the whole search condition and then the sort condition of the view from this state. */
        void applyTo (SoundDatabaseViewBase& view) const;

        /** The sort keys of a column: its keys in the clicked order, then the name ascending
            (the Name column has its one key only). */
        static SoundDatabaseViewBase::SortCondition makeSortCondition (int columnId, bool forwards);
        /** Puts the categories into the condition: "Favorites" is a rating of 5, any other entry a
            main category; rating and categories are cleared first. */
        static void applyCategories (const juce::StringArray& categories, SoundDatabaseViewBase::SearchCondition& search);
        /** Puts the data types into the condition, excluding the volume lane when value lanes are
            asked for (once). */
        static void applyDataTypes (const juce::Array<int>& types, SoundDatabaseViewBase::SearchCondition& search);

        int sortColumnId = nameColumn;    ///< the column sorted by
        bool sortForwards = true;         ///< ascending
        juce::Array<int> dataTypes;       ///< data types shown; none for all
        juce::StringArray additionalTypes; ///< additional types shown; none for all
        juce::String searchText;          ///< the keyword
        juce::StringArray collections;    ///< collections shown; none for all
        juce::StringArray categories;     ///< main categories (and "Favorites"); none for all
    };

    /** Creates the view from the context's sound library with a row cache of 10 blocks of 20 rows.
        A null delegate means the shared do-nothing one; `typePrefix` goes before the names of
        sequencer-lane types. */
    DatabaseListModel (ApplicationContext& context, juce::TableListBox* listBox, Delegate* delegate, const juce::String& typePrefix);
    /** Leaves the view's listeners, deletes the view and cancels a pending update. */
    ~DatabaseListModel() override;

    //==============================================================================
    /** The view's row count, asked once per view change; 0 without a view. */
    int getNumRows() override;
    /** Hands the background to the delegate. */
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool rowIsSelected) override;
    /** Hands a cell with a value to the delegate; cells without one stay unpainted. */
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool rowIsSelected) override;
    /** Hands right-button clicks to the delegate's `cellPopupMenuRequested`. */
    void cellClicked (int row, int columnId, const juce::MouseEvent& event) override;
    /** Hands double-clicks to the delegate. */
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& event) override;
    /** Sorts the view by a column and keeps the selected records selected. */
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    /** The row's note for every column when "DatabaseTooltipNotes" is set, else empty. */
    juce::String getCellTooltip (int row, int columnId) override;
    /** Refreshes the command states, then tells the delegate. */
    void selectedRowsChanged (int lastRowSelected) override;
    /** Invokes the standard delete command through the command manager. */
    void deleteKeyPressed (int lastRowSelected) override;
    /** Tells the delegate. */
    void returnKeyPressed (int lastRowSelected) override;
    /** Void without a selection, else the delegate's answer. */
    juce::var getDragSourceDescription (const juce::SparseSet<int>& selectedRows) override;

    /** The view's rows changed (any thread): refreshes the list, keeping the selected records
        selected in their new rows; a selected record that is gone is no longer selected. */
    void viewUpdated (SoundDatabaseViewBase& view) override;
    /** Refreshes the list box and applies a pending selection (message thread). */
    void handleAsyncUpdate() override;

    //==============================================================================
    /** The value of a cell; void for an unknown column, or (except the row number) a row without record. */
    juce::var getCellValue (int row, int columnId);
    /** The record's data type; 0 without a record. */
    int getTypeOfRow (int row);
    /** The record's id; 0 without a record. */
    std::int64_t getIdOfRow (int row);
    /** The record's UUID; the null UUID without a record. */
    Uuid getUuidOfRow (int row);
    /** Copies the row's record; false without one. */
    bool copyRecordOfRow (int row, Record& record);
    /** The data type of the record with this id in the view; 0 when absent. */
    int getTypeOfId (std::int64_t id);
    /** Selects the row of this id alone and scrolls it into view. */
    void selectRowOfId (std::int64_t id);
    /** The number of selected rows. */
    int getNumSelectedRows() const;
    /** Whether every selected row holds a record of this type (true without a selection). */
    bool allSelectedAreOfType (int dataType);
    /** The ids of the selected records in row order, asked from the view in one call; a row that
        holds another record since the library changed is left out. */
    void getSelectedIds (std::vector<std::int64_t>& ids);
    /** The UUIDs of the selected records in row order (null for rows without a record); a row
        that holds another record since the library changed is left out. */
    void getSelectedUuids (std::vector<Uuid>& uuids);
    /** The selected records' ids, as chosen in the list. */
    void getSelectedIdRanges (IdRangeSet& ids);
    /** Selects the rows of these record ids in the current order; absent ids are dropped. Any thread. */
    void selectIds (const IdRangeSet& ids);
    /** Stores a pending selection (when given) and updates the list box now on the message thread
        with no update pending, else through the asynchronous update. Any thread. */
    void updateWithSelection (std::optional<juce::SparseSet<int>> selection = std::nullopt);

    /** The first row, in the current order, whose name without leading blanks starts with `prefix`
        ignoring case; -1 when none. Without a search text it reads only the rows whose name
        contains the prefix (a second view); otherwise the view's ids and names in large blocks. */
    int findFirstRowWithNamePrefix (const juce::String& prefix);

    //==============================================================================
    /** Filters by data types; the selection is restored only when every selected record stays. */
    void setDataTypes (const juce::Array<int>& types);
    /** Filters by keyword. */
    void setSearchText (const juce::String& text);
    /** Filters by additional types. */
    void setAdditionalTypes (const juce::StringArray& types);
    /** Filters by collections. */
    void setCollections (const juce::StringArray& collections);
    /** Filters by main categories and "Favorites". */
    void setCategories (const juce::StringArray& categories);
    /** The data types of the view's current search condition. */
    juce::Array<int> getDataTypes() const;
    /** Takes a whole state, applies it to the view and the header, and refreshes the list. */
    void setSearchAndSort (const SearchAndSort& state);
    /** The list's search and sort state. */
    const SearchAndSort& getSearchAndSort() const noexcept { return searchAndSort; }
    /** The view; never null after construction unless the context had no sound library. */
    SoundDatabaseViewBase* getView() const noexcept { return view.get(); }

    //==============================================================================
    /** The model's title of a column ("Created Time" for 11); empty for an unknown id. */
    static juce::String getColumnTitle (int columnId);
    /** The name of a data type; empty outside 0 to 19. */
    static juce::String getTypeName (int dataType);
    /** Seconds since 1970 in local time as "%b %d, %Y %I:%M%p"; "n/a" for 0. */
    static juce::String formatDate (std::uint64_t seconds);
    /** Fills `out` with the runs [start, end) of a boundary vector; empty runs, runs whose end is
        below their start and an odd last boundary add nothing. */
    static void toJuceSparseSet (const std::vector<int>& boundaries, juce::SparseSet<int>& out);

private:
    class SelectionKeeper;

    std::unique_ptr<SoundDatabaseViewBase> view;
    SoundDatabaseViewBase::Cache* cache = nullptr;
    SearchAndSort searchAndSort;
    ApplicationContext& context;
    juce::TableListBox* listBox;
    Delegate* delegate;
    juce::String typePrefix;
    std::mutex pendingMutex;
    juce::SparseSet<int> pendingSelection; // guarded by pendingMutex
    bool selectionPending = false;         // guarded by pendingMutex
    bool applyingUpdate = false;           // the message thread is in handleAsyncUpdate
    bool refreshingContent = false;        // the list box is counting and cutting its rows
    // The records the list box's selection was made of (message thread): the rows are the
    // view's of that moment, and a change of the library moves or removes them.
    IdRangeSet selectedIds;
    // The ids of the selection being applied, when it was given as ids.
    const IdRangeSet* applyingIds = nullptr;
    std::atomic<bool> viewChanged { false };
    // The ids the pending rows were made of (none when given as rows), and the number of
    // selections given so far; guarded by pendingMutex.
    std::optional<IdRangeSet> pendingIds;
    std::uint64_t selectionsGiven = 0;

    const Record* recordOfRow (int row);
    /** The rows of these ids in the view's current order. */
    juce::SparseSet<int> rowsOfIds (const IdRangeSet& ids);
    void storePendingLocked (juce::SparseSet<int> rows, std::optional<IdRangeSet> ids);
    /** Runs the update now on the message thread with none pending, else posts it. */
    void postUpdate();
    /** The selection a re-sort or re-filter keeps, as ids: the one a pending update carries, else
        the list box's. Answers the number of selections given so far. */
    std::uint64_t getSelectionToKeep (IdRangeSet& ids);
    /** Makes `ids` the pending selection, unless a selection was given after `given` was counted:
        that newer one is kept instead. */
    void restoreSelection (IdRangeSet ids, std::uint64_t given);
    void setSearchConditionKeepingSelection (const SoundDatabaseViewBase::SearchCondition& search);

    // Stores a changed filter value and sets the view's search condition as `edit` changes it,
    // keeping the selection; nothing when the value is the stored one.
    template <typename ValueType, typename Edit>
    void changeFilter (ValueType& stored, const ValueType& value, Edit&& edit)
    {
        if (value == stored)
            return;

        stored = value;

        if (view == nullptr)
            return;

        auto search = view->getSearchCondition();
        edit (search);
        setSearchConditionKeepingSelection (search);
    }
    void applySelection (const juce::SparseSet<int>& rows, const IdRangeSet* ids);
    /** Counts and shows the view's rows; a selection the list box cuts meanwhile is no choice.
        True when the list box cut its selection. */
    bool refreshContent();
    /** Puts the selected records' rows of the changed view into the list box. */
    void keepSelectedRecords();
    /** The ids of the list box's selected rows, asked from the view. */
    IdRangeSet idsOfSelectedRows();

    JUCE_DECLARE_NON_COPYABLE (DatabaseListModel)
};
} // namespace Corvane::Common
