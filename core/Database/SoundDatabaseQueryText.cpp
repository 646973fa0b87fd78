/*
 * Turns a view's search and sort conditions into SQL text in two stages: rowStatement asks for the
 * ordered row ids, recordStatement for the rows behind them. whereText collects one group per
 * condition that is set and joins the groups with AND. The instrument and tag helpers return an
 * empty text when they have nothing to test, and whereText then leaves the group out. The
 * functions keep no state of their own; column names come from the column definitions of the sound
 * table.
 */
#include "Database/SoundDatabaseQueryText.h"

#include "Database/KeywordMatchFunction.h"
#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"

#include <array>

namespace Corvane
{
namespace SD = ZubiProtocolMessage::SoundDatabase;
using SD::SearchCondition;
using SD::SortCondition;

namespace
{
std::string columnName (int column)
{
    const auto* definition = SoundDatabase::getColumnDefinition (column);
    return definition != nullptr ? definition->getName() : std::string();
}

// The CaseInsensitive flag doubles as the mark of the columns a keyword search covers, so setting
// it on a column also adds that column to the search.
bool isKeywordSearchable (int column)
{
    const auto* definition = SoundDatabase::getColumnDefinition (column);
    return definition != nullptr && definition->hasFlag (SQLiteDatabase::Column::CaseInsensitive);
}

bool holdsText (int column)
{
    const auto* definition = SoundDatabase::getColumnDefinition (column);
    return definition != nullptr && definition->type == SQLiteDatabase::Column::Varchar;
}

// A list column stores every item followed by ";": with one put before the column's text, an
// item is a whole one between two of them, so "Bass" does not match "Synth Bass".
std::string listTest (int column, std::string_view item, bool exclude)
{
    return listItemTest (columnName (column), item, exclude);
}

// A part that formats to an empty text is left out together with its separator, so "", "x", "y"
// joined by " OR " is "x OR y" and no operator is left dangling. If every part is empty, so is the
// result, which lets a caller drop the whole group.
template <typename Items, typename Format>
std::string joined (const Items& items, std::string_view separator, Format format)
{
    std::string text;
    for (const auto& item : items)
    {
        auto part = format (item);
        if (part.empty())
            continue;
        if (! text.empty())
            text += separator;
        text += part;
    }
    return text;
}

std::string_view ratingOperator (int op)
{
    switch (op)
    {
        case SearchCondition::INT_OPERATOR_NOT_EQUAL_TO:              return " != ";
        case SearchCondition::INT_OPERATOR_GREATER_THAN:              return " > ";
        case SearchCondition::INT_OPERATOR_LESS_THAN:                 return " < ";
        case SearchCondition::INT_OPERATOR_GREATER_THAN_OR_EQUAL_TO:  return " >= ";
        case SearchCondition::INT_OPERATOR_LESS_THAN_OR_EQUAL_TO:     return " <= ";
        default:                                                      return " == ";
    }
}

// An entry without categories would be an empty "()", which the database rejects; it is left out.
std::string instrumentEntry (const SD::Instrument& instrument)
{
    std::string text;
    if (! instrument.main_category().empty())
        text = listTest (SD::COLUMN_INSTRUMENT_MAIN_CATEGORY, instrument.main_category(), false);
    if (! instrument.sub_category().empty())
        text += (text.empty() ? "" : " AND ") + listTest (SD::COLUMN_INSTRUMENT_SUB_CATEGORY, instrument.sub_category(), false);
    return text.empty() ? text : "(" + text + ")";
}

// A group without tags is left out for the same reason.
std::string tagGroup (const SearchCondition::TagGroup& group)
{
    // One tag of the group is enough, whereas whereText joins the groups with AND: the groups {A,
    // B} and {C} become "((A OR B) AND (C))". The brackets are needed as AND binds tighter than
    // OR.
    const auto tags = joined (group.tag(), " OR ", [] (const std::string& tag) { return listTest (SD::COLUMN_TAG, tag, false); });
    return tags.empty() ? tags : "(" + tags + ")";
}

// "%" and "_" in the keyword stay wildcards: the librarian's users type them as such.
std::string keywordTest (const SearchCondition& search)
{
    const auto& keyword = search.keyword();
    const auto option = search.keyword_search_option();

    std::string pattern;
    switch (option)
    {
        case SearchCondition::KEYWORD_SEARCH_OPTION_STARTS_WITH:     pattern = keyword + "%"; break;
        case SearchCondition::KEYWORD_SEARCH_OPTION_ENDS_WITH:       pattern = "%" + keyword; break;
        case SearchCondition::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY: pattern = keyword; break;
        default:                                                     pattern = "%" + keyword + "%"; break;
    }

    const int column = search.column_to_search();
    // A searchable column is tested alone. Any other number, be it a column without the flag or
    // none at all, falls through to the search over every searchable column.
    if (isKeywordSearchable (column))
        return columnName (column) + (option == SearchCondition::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY ? " = " : " LIKE ")
             + quoteSqlString (pattern);

    // Without wildcards one function call tests every column; a LIKE per column costs far more.
    const bool wildcards = keyword.find_first_of ("%_") != std::string::npos;
    std::string text;
    if (! wildcards)
    {
        const auto mode = option == SearchCondition::KEYWORD_SEARCH_OPTION_STARTS_WITH      ? KeywordMatchFunction::startsWith
                          : option == SearchCondition::KEYWORD_SEARCH_OPTION_ENDS_WITH       ? KeywordMatchFunction::endsWith
                          : option == SearchCondition::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY ? KeywordMatchFunction::equals
                                                                                             : KeywordMatchFunction::contains;
        // The call is left open here: the loop appends "," and a name for each searchable column,
        // and the return adds the ")". The keyword goes in without "%", as the mode says where it
        // has to match.
        text = std::string (KeywordMatchFunction::name) + "(" + quoteSqlString (keyword) + "," + std::to_string ((int)mode);
    }
    // The first number without a definition ends the loop, so column numbers must run from 0
    // without gaps; a gap would hide the columns behind it.
    for (int c = 0; SoundDatabase::getColumnDefinition (c) != nullptr; ++c)
    {
        if (! isKeywordSearchable (c))
            continue;
        if (! wildcards)
            text += "," + columnName (c);
        else
            text += (text.empty() ? "" : " OR ") + columnName (c) + " LIKE " + quoteSqlString (pattern);
    }
    // The LIKE tests are joined by OR and need brackets, or an AND before them in whereText would
    // bind to the first one only.
    return wildcards ? "(" + text + ")" : text + ")";
}

constexpr int noColumn = -1;

// The columns each sort key orders by, indexed by the key.
constexpr std::array<std::array<int, 2>, 17> keyColumns { {
    { SD::COLUMN_DATA_TYPE, noColumn },
    { SD::COLUMN_NAME, noColumn },
    { SD::COLUMN_INSTRUMENT_MAIN_CATEGORY, SD::COLUMN_INSTRUMENT_SUB_CATEGORY },
    { SD::COLUMN_AUTHOR, noColumn },
    { SD::COLUMN_SONG_TITLE, noColumn },
    { SD::COLUMN_SONG_ARTIST, noColumn },
    { SD::COLUMN_CREATED_DATE_TIME, noColumn },
    { SD::COLUMN_LAST_MODIFIED_DATE_TIME, noColumn },
    { SD::COLUMN_LAST_ACCESSED_DATE_TIME, noColumn },
    { SD::COLUMN_TOTAL_PLAY_TIME, noColumn },
    { SD::COLUMN_RATING, noColumn },
    { SD::COLUMN_COLLECTION_NAME, SD::COLUMN_INDEX_IN_COLLECTION },
    { SD::COLUMN_COLOR, noColumn },
    { SD::COLUMN_BANK_AND_PROGRAM, noColumn },
    { SD::COLUMN_PRODUCT, noColumn },
    { SD::COLUMN_ADDITIONAL_TYPE, noColumn },
    { SD::COLUMN_WRITE_PROTECTED, noColumn },
} };

// "+" keeps an index from giving the order: see orderTerms.
std::string sortTerm (int column, bool descending, bool sorted)
{
    // For a text column sorted downwards this gives "+X COLLATE NOCASE DESC". The "+" makes the
    // term an expression with the same value, which SQLite doesn't match to an index on the
    // column.
    return (sorted ? "+" : "") + columnName (column) + (holdsText (column) ? " COLLATE NOCASE" : "") + (descending ? " DESC" : " ASC");
}

// With sorted, the database sorts the matching rows instead of walking an index in order: a
// keyword is tested on every row, and reaching each row from an index entry costs several
// times more than the scan and the sort of the few rows that match.
std::string orderTerms (const SortCondition& sort, bool sorted)
{
    std::string terms;
    const auto add = [&terms] (const std::string& term)
    {
        if (! terms.empty())
            terms += ", ";
        terms += term;
    };

    for (const auto& entry : sort.sort_key_order())
    {
        const int key = entry.key();
        // The key is a plain index into keyColumns, so the table's rows must follow the numbers of
        // the sort keys: with 17 rows, 0 to 16 pass and the rest are skipped.
        if (key < 0 || key >= static_cast<int> (keyColumns.size()))
            continue;
        const bool descending = entry.order() == SortCondition::ORDER_DESCENDING;
        // Rows in the program bank always come first.
        if (key == SortCondition::KEY_BANK_AND_PROGRAM)
            add (sortTerm (SD::COLUMN_IS_IN_PROGRAM_BANK, true, sorted));
        // The direction applies to both columns of a key, so a descending collection sort also
        // runs the index in the collection backwards.
        for (const int column : keyColumns[static_cast<size_t> (key)])
            if (column != noColumn)
                add (sortTerm (column, descending, sorted));
    }
    // Also keeps the clause valid when no key was usable, as " ORDER BY " with nothing after it is
    // a syntax error.
    add (sortTerm (SD::COLUMN_ID, false, sorted));
    return " ORDER BY " + terms;
}
} // namespace

std::string SoundDatabaseQueryText::whereText (const SearchCondition& search) { return whereText (search, {}); }

std::string SoundDatabaseQueryText::whereText (const SearchCondition& search, std::string_view keywordCandidates)
{
    std::string where;
    // A group that contains OR has to bring its own brackets, since the groups are joined as they
    // come.
    const auto add = [&where] (const std::string& group)
    {
        if (! where.empty())
            where += " AND ";
        where += group;
    };
    const auto decimal = [] (auto value) { return std::to_string (value); };

    if (search.data_type_size() > 0)
        add ("DataType IN (" + joined (search.data_type(), ",", decimal) + ")");
    if (! search.genre().empty())
        add (listTest (SD::COLUMN_GENRE, search.genre(), false));
    if (const auto instruments = joined (search.instrument(), " OR ", instrumentEntry); ! instruments.empty())
        add ("(" + instruments + ")");
    if (search.has_rating())
        add ("Rating" + std::string (ratingOperator (search.rating().comparison_operator())) + std::to_string (search.rating().rating()));
    if (const auto groups = joined (search.tag_group(), " AND ", tagGroup); ! groups.empty())
        add ("(" + groups + ")");
    if (! search.keyword().empty())
    {
        // Both tests are joined by AND, so the candidates may only rule out rows that fail the
        // keyword test anyway; a candidate test that misses a matching row loses it from the
        // result.
        if (! keywordCandidates.empty())
            add (std::string (keywordCandidates));
        add (keywordTest (search));
    }
    if (search.color_size() > 0)
        add ("Color IN (" + joined (search.color(), ",", decimal) + ")");
    if (search.collection_name_size() > 0)
        add ("Collection IN (" + joined (search.collection_name(), ",", [] (const std::string& name) { return quoteSqlString (name); }) + ")");
    if (! search.product().empty())
        add ("Product=" + quoteSqlString (search.product()));
    if (search.additional_type_size() > 0)
        add ("(" + joined (search.additional_type(), " OR ", [] (const std::string& type) { return listTest (SD::COLUMN_ADDITIONAL_TYPE, type, false); }) + ")");
    // The reverse of the group above: a row must hold none of these types, so the negated tests
    // are joined by AND where the wanted ones take OR.
    if (search.exclude_additional_type_size() > 0)
        add ("(" + joined (search.exclude_additional_type(), " AND ", [] (const std::string& type) { return listTest (SD::COLUMN_ADDITIONAL_TYPE, type, true); }) + ")");
    if (search.has_write_protected())
    {
        const auto& wp = search.write_protected();
        // Any operator other than "not equal" counts as equal.
        add (std::string ("WriteProtected") + (wp.comparison_operator() == SearchCondition::INT_OPERATOR_NOT_EQUAL_TO ? " != " : " == ")
             + (wp.write_protected() ? "1" : "0"));
    }
    return where;
}

std::string SoundDatabaseQueryText::orderByText (const SortCondition& sort)
{
    return orderTerms (sort, false);
}

std::string SoundDatabaseQueryText::rowStatement (std::string_view tableName, const SearchCondition& search, const SortCondition& sort,
                                                  std::string_view keywordCandidates)
{
    std::string statement = "SELECT rowid FROM " + std::string (tableName);
    if (const auto where = whereText (search, keywordCandidates); ! where.empty())
        statement += " WHERE " + where;
    // The sort is forced only with a keyword; without one, an index may supply the order.
    return statement + orderTerms (sort, ! search.keyword().empty());
}

std::string SoundDatabaseQueryText::recordStatement (std::string_view tableName, const std::vector<std::int32_t>& readColumns)
{
    std::string columns;
    for (const int column : readColumns)
    {
        if (SoundDatabase::getColumnDefinition (column) == nullptr)
            continue;
        if (! columns.empty())
            columns += ",";
        columns += columnName (column);
    }
    // "*" also results when every read column lies outside the table, not just for an empty list.
    return "SELECT " + (columns.empty() ? std::string ("*") : columns) + " FROM " + std::string (tableName) + " WHERE rowid IN";
}
} // namespace Corvane
