/*
 * Translates the user's search and sort choices into the search and sort conditions of a database
 * view. Changes to the state end in changed(), while applyTo() leaves the state alone and writes
 * both conditions to the view it is given. The search condition is built on top of the one the
 * view already has, whereas the sort condition is made afresh from the column and direction.
 */
#include "common/Librarian/DatabaseSearchAndSort.h"

namespace Corvane::Common
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

DatabaseSearchAndSort& DatabaseSearchAndSort::operator= (const DatabaseSearchAndSort& other)
{
    // The fields are all in place before the single changed() call, so whatever reacts to it does
    // not meet a half-copied state.
    sortColumnId = other.sortColumnId;
    sortForwards = other.sortForwards;
    dataTypes = other.dataTypes;
    additionalTypes = other.additionalTypes;
    searchText = other.searchText;
    collections = other.collections;
    categories = other.categories;
    changed();
    return *this;
}

bool DatabaseSearchAndSort::isFiltered() const
{
    // Tests the same three fields that clearFilters() empties. Data types, additional types and
    // sort order do not count as filters, and clearing leaves them as they are.
    return searchText.isNotEmpty() || ! collections.isEmpty() || ! categories.isEmpty();
}

void DatabaseSearchAndSort::clearFilters()
{
    searchText.clear();
    collections.clear();
    categories.clear();
    changed();
}

void DatabaseSearchAndSort::applyTo (SoundDatabaseViewBase& view) const
{
    // Starting from the view's present condition keeps the fields that are not set here. Repeated
    // fields must therefore be cleared before they are filled, or each call would add the same
    // entries again.
    auto search = view.getSearchCondition();
    search.clear_data_type();

    for (const int type : dataTypes)
    {
        // The exclusion list is not cleared, so the entry is looked up first to avoid adding it
        // twice.
        search.add_data_type (static_cast<SD::DataType> (type));

        // Volume lanes are never offered where value lanes are.
        if (type == SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE
            && std::find (search.exclude_additional_type().begin(), search.exclude_additional_type().end(), "Volume Lane")
                   == search.exclude_additional_type().end())
            search.add_exclude_additional_type ("Volume Lane");
    }

    search.clear_additional_type();

    for (const auto& type : additionalTypes)
        search.add_additional_type (type.toStdString());

    search.set_keyword (searchText.toStdString());
    search.clear_collection_name();

    for (const auto& name : collections)
        search.add_collection_name (name.toStdString());

    search.clear_rating();
    search.clear_instrument();

    for (const auto& category : categories)
    {
        // This entry is not an instrument category: it becomes a condition on the rating, which
        // must equal 5. Any other entry is passed on as a main category.
        if (category == "Favorites")
        {
            search.mutable_rating()->set_rating (5);
            search.mutable_rating()->set_comparison_operator (SD::SearchCondition::INT_OPERATOR_EQUAL_TO);
        }
        else
        {
            search.add_instrument()->set_main_category (category.toStdString());
        }
    }

    view.setSearchCondition (search);
    view.setSortCondition (makeSortCondition (sortColumnId, sortForwards));
}

SoundDatabaseViewBase::SortCondition DatabaseSearchAndSort::makeSortCondition (int columnId, bool forwards)
{
    using Key = SD::SortCondition;
    const auto order = forwards ? SD::SortCondition::ORDER_ASCENDING : SD::SortCondition::ORDER_DESCENDING;
    // Holds the keys that rank before the name. Column 5 sorted backwards, for example, gives the
    // category descending, then the name ascending.
    std::vector<Key::Key> keys;

    switch (columnId)
    {
        case 2: keys = { Key::KEY_DATA_TYPE, Key::KEY_ADDITIONAL_TYPE }; break;
        case 3:
        case 4: keys = { Key::KEY_COLLECTION_AND_INDEX }; break;
        case 5: keys = { Key::KEY_INSTRUMENT_CATEGORY }; break;
        case 7: keys = { Key::KEY_AUTHOR }; break;
        case 10: keys = { Key::KEY_WRITE_PROTECTED }; break;
        case 11: keys = { Key::KEY_CREATED_TIME }; break;
        case 12: keys = { Key::KEY_LAST_MODIFIED_TIME }; break;
        case 13: keys = { Key::KEY_RATING }; break;
        // No key goes in front here, because the name key added at the end becomes the main one
        // and takes the chosen direction.
        case nameColumnId: break;
        default: keys = { Key::KEY_DATA_TYPE }; break;
    }

    SoundDatabaseViewBase::SortCondition sort;

    for (const auto key : keys)
    {
        auto* entry = sort.add_sort_key_order();
        entry->set_key (key);
        entry->set_order (order);
    }

    // Added for every column, so records that tie on the earlier keys still come out in name
    // order.
    auto* name = sort.add_sort_key_order();
    name->set_key (Key::KEY_NAME);
    name->set_order (columnId == nameColumnId ? order : SD::SortCondition::ORDER_ASCENDING);
    return sort;
}
} // namespace Corvane::Common
