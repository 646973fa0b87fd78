#pragma once

#include "Library/SoundDatabaseViewBase.h"

#include <juce_core/juce_core.h>

namespace Corvane::Common
{
/** The complete search and sort state of one list of stored sounds: what the load dialog, the
    database lists and the selectors' stepping buttons keep and apply to their views.
    Stand-in for the database list model's nested search-and-sort state: the database list model
    completes it there and makes this name its alias. */
class DatabaseSearchAndSort
{
public:
    /** The Name column, the default sort column. */
    static constexpr int nameColumnId = 6;

    /** Sort by name ascending, no types, no search text, no filters. */
    DatabaseSearchAndSort() = default;
    virtual ~DatabaseSearchAndSort() = default;
    DatabaseSearchAndSort (const DatabaseSearchAndSort&) = default;

    /** Copies all fields, then calls `changed`. */
    DatabaseSearchAndSort& operator= (const DatabaseSearchAndSort& other);

    /** Called whenever the state changed; owners override it to re-apply the state. */
    virtual void changed() {}

    /** Whether a search text, a collection or a category narrows the list. */
    bool isFiltered() const;
    /** Empties the search text and both filter lists, then calls `changed`. */
    void clearFilters();

    /** Sets the view's search condition (types, keyword, collections, categories with
        "Favorites" as rating 5) and its sort condition from this state. */
    void applyTo (SoundDatabaseViewBase& view) const;
    /** The sort condition of a column id and direction: the column's keys, then the name
        ascending; the Name column alone sorts by name in the given direction. */
    static SoundDatabaseViewBase::SortCondition makeSortCondition (int columnId, bool forwards);

    /** The column the list is sorted by. */
    int sortColumnId = nameColumnId;
    /** Whether the sort column runs ascending. */
    bool sortForwards = true;
    /** The database data types of the list. */
    juce::Array<int> dataTypes;
    /** Additional type names that narrow the types. */
    juce::StringArray additionalTypes;
    /** The keyword searched for. */
    juce::String searchText;
    /** Collection names the list is narrowed to. */
    juce::StringArray collections;
    /** Main categories (and "Favorites") the list is narrowed to. */
    juce::StringArray categories;
};
} // namespace Corvane::Common
