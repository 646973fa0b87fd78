/*
 * Compares the SQL that SoundDatabaseQueryText builds from search and sort messages with the
 * expected text, character by character and without opening a database. The tests cover the WHERE
 * conditions, the ORDER BY terms, the statement that finds row ids and the one that reads records
 * by id. A moved space, parenthesis or condition fails here even if the SQL would mean the same.
 * Small helpers build the long texts that name every searchable column, and the sort messages.
 */
#include "Database/SoundDatabaseQueryText.h"
#include "Database/SqlText.h"

#include <gtest/gtest.h>

#include <string>

using Corvane::SoundDatabaseQueryText;
using ZubiProtocolMessage::SoundDatabase::SearchCondition;
using ZubiProtocolMessage::SoundDatabase::SortCondition;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
// The expected texts spell out SoundDatabase instead of using this, so a change of the default
// name shows up as a failure.
const std::string table (SoundDatabaseQueryText::defaultTableName);

// The order counts: both helpers below write the columns in this order, and the results are
// compared as text.
const char* const searchableColumns[] = { "Name", "Genre", "InstrumentMainCategory", "InstrumentSubCategory", "Author", "SongTitle",
                                          "SongArtist", "Tag", "Collection", "Note", "Product", "AdditionalType" };

// The literal comes complete with quotes and percent signs: "'%a_b%'" gives "(Name LIKE '%a_b%' OR
// Genre LIKE '%a_b%' ...)". The outer parentheses keep the ORs together when other conditions
// follow with AND.
std::string allColumnsLike (const std::string& literal)
{
    std::string text;
    // The text is empty for the first column alone, so " OR " stands between the terms and not in
    // front.
    for (const char* column : searchableColumns)
        text += std::string (text.empty() ? "" : " OR ") + column + " LIKE " + literal;
    return "(" + text + ")";
}

// The mode is the search option as a number: 0 contains, 1 starts with, 2 ends with, 3 matches
// exactly. The literal "'a'" with mode 1 gives "keyword_match('a',1,Name,Genre,...)", one call for
// all the columns.
std::string allColumnsMatch (const std::string& literal, int mode)
{
    std::string text = "keyword_match(" + literal + "," + std::to_string (mode);
    for (const char* column : searchableColumns)
        text += std::string (",") + column;
    return text + ")";
}

// Takes plain numbers so that a test can pass keys the enum does not have, such as 17 and -3. The
// pairs keep their order, the first being the main key.
SortCondition sortBy (std::initializer_list<std::pair<int, int>> keys)
{
    SortCondition sort;
    for (const auto& [key, order] : keys)
    {
        auto* entry = sort.add_sort_key_order();
        entry->set_key (static_cast<SortCondition::Key> (key));
        entry->set_order (static_cast<SortCondition::Order> (order));
    }
    return sort;
}
} // namespace

TEST (SoundDatabaseQueryText, EmptyConditionsSelectEverythingById)
{
    // Rows come in ID order even when no sort is asked for, and without conditions the word WHERE
    // is left out as well. whereText gives the conditions without that word; rowStatement puts it
    // in.
    EXPECT_EQ (SoundDatabaseQueryText::rowStatement (table, {}, {}), "SELECT rowid FROM SoundDatabase ORDER BY ID ASC");
    EXPECT_EQ (SoundDatabaseQueryText::whereText ({}), "");
}

TEST (SoundDatabaseQueryText, ThePartsOfOneQueryInTheirPlaces)
{
    SearchCondition search;
    search.add_data_type (SD::DATA_TYPE_PROGRAM);
    search.add_data_type (SD::DATA_TYPE_PERFORMANCE);
    search.set_genre ("Pop");
    search.set_keyword ("pad");
    search.set_column_to_search (SD::COLUMN_NAME);
    const auto sort = sortBy ({ { SortCondition::KEY_NAME, SortCondition::ORDER_ASCENDING } });
    // The unary plus does not change the value, but it keeps SQLite from using an index for that
    // term. The 4 and 5 are the enum numbers of the two data types.
    EXPECT_EQ (SoundDatabaseQueryText::rowStatement (table, search, sort),
               "SELECT rowid FROM SoundDatabase WHERE DataType IN (4,5) AND (';' || Genre) LIKE '%;Pop;%' ESCAPE '\\' AND Name LIKE '%pad%'"
               " ORDER BY +Name COLLATE NOCASE ASC, +ID ASC")
        << "with a keyword the matching rows are sorted, no index gives the order";
    // recordStatement stops after IN, and the caller adds the ids in parentheses and then the
    // order. orderByText on its own writes no plus signs.
    EXPECT_EQ (SoundDatabaseQueryText::recordStatement (table, {}) + "(7,9,12)" + SoundDatabaseQueryText::orderByText (sort),
               "SELECT * FROM SoundDatabase WHERE rowid IN(7,9,12) ORDER BY Name COLLATE NOCASE ASC, ID ASC");

    SearchCondition types;
    // Several types are alternatives, so they are joined with OR and put in parentheses, which an
    // AND beside them would otherwise break up.
    types.add_additional_type ("a");
    types.add_additional_type ("b");
    EXPECT_EQ (SoundDatabaseQueryText::rowStatement (table, types, {}),
               "SELECT rowid FROM SoundDatabase WHERE ((';' || AdditionalType) LIKE '%;a;%' ESCAPE '\\' OR (';' || AdditionalType) LIKE '%;b;%' ESCAPE '\\')"
               " ORDER BY ID ASC");
}

TEST (SoundDatabaseQueryText, KeywordTests)
{
    struct Case
    {
        const char* what;
        // An int, not the enum, because one case passes 40, which is no column.
        int column;
        SearchCondition::KeywordSearchOption option;
        std::string keyword;
        std::string expected;
    };
    // Three forms are expected. One column gives a LIKE, or = for an exact match, which minds case
    // where LIKE folds ASCII letters. All columns give keyword_match, unless the keyword has a
    // wildcard, which gives a LIKE for each column. The keyword's own "%" and "_" are not escaped,
    // so "100%_" becomes '%100%_%', while an apostrophe is doubled to stay inside the SQL literal.
    // An unknown column falls back to all columns, and an unknown option to contains.
    const Case cases[] = {
        { "default: all searchable columns, contains", SD::COLUMN_ID, SearchCondition::KEYWORD_SEARCH_OPTION_CONTAINS, "it's",
          allColumnsMatch ("'it''s'", 0) },
        { "all columns, starts with", SD::COLUMN_ID, SearchCondition::KEYWORD_SEARCH_OPTION_STARTS_WITH, "a", allColumnsMatch ("'a'", 1) },
        { "all columns, ends with", SD::COLUMN_ID, SearchCondition::KEYWORD_SEARCH_OPTION_ENDS_WITH, "a", allColumnsMatch ("'a'", 2) },
        { "all columns with a wildcard in the keyword: a LIKE per column", SD::COLUMN_ID,
          SearchCondition::KEYWORD_SEARCH_OPTION_CONTAINS, "a_b", allColumnsLike ("'%a_b%'") },
        { "starts with, one column", SD::COLUMN_NAME, SearchCondition::KEYWORD_SEARCH_OPTION_STARTS_WITH, "New Set List",
          "Name LIKE 'New Set List%'" },
        { "ends with", SD::COLUMN_AUTHOR, SearchCondition::KEYWORD_SEARCH_OPTION_ENDS_WITH, "x", "Author LIKE '%x'" },
        { "exact match on one column compares with =", SD::COLUMN_NAME, SearchCondition::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY, "x",
          "Name = 'x'" },
        { "exact match on all columns compares without case", SD::COLUMN_ID, SearchCondition::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY,
          "Pad", allColumnsMatch ("'Pad'", 3) },
        { "column that is not searchable", SD::COLUMN_RATING, SearchCondition::KEYWORD_SEARCH_OPTION_CONTAINS, "a", allColumnsMatch ("'a'", 0) },
        { "column beyond the enum", 40, SearchCondition::KEYWORD_SEARCH_OPTION_CONTAINS, "a", allColumnsMatch ("'a'", 0) },
        { "unknown option contains", SD::COLUMN_NOTE, static_cast<SearchCondition::KeywordSearchOption> (9), "a",
          "Note LIKE '%a%'" },
        { "wildcards in the keyword stay wildcards", SD::COLUMN_NAME, SearchCondition::KEYWORD_SEARCH_OPTION_CONTAINS, "100%_",
          "Name LIKE '%100%_%'" },
    };
    for (const auto& c : cases)
    {
        // A new message for each case, so that no field carries over from the one before.
        SearchCondition search;
        search.set_column_to_search (static_cast<SD::Column> (c.column));
        search.set_keyword_search_option (c.option);
        search.set_keyword (c.keyword);
        EXPECT_EQ (SoundDatabaseQueryText::whereText (search), c.expected) << c.what;
    }

    // The column and the option say how to look for a keyword, so without one they add no
    // condition.
    SearchCondition noKeyword;
    noKeyword.set_column_to_search (SD::COLUMN_NAME);
    noKeyword.set_keyword_search_option (SearchCondition::KEYWORD_SEARCH_OPTION_MATCHES_EXACTLY);
    EXPECT_EQ (SoundDatabaseQueryText::whereText (noKeyword), "") << "options count only with a keyword";
}

TEST (SoundDatabaseQueryText, ListColumnsLookForTheWholeItemBetweenSemicolons)
{
    SearchCondition genre;
    genre.set_genre ("Rock'n'Roll");
    // The ";" put in front gives the first item a separator on both sides, like the rest. A list
    // stored as "Hard Rock;Pop;" is tested as ";Hard Rock;Pop;", which matches '%;Pop;%' but not
    // '%;Rock;%'. This needs a ";" after the last stored item too.
    EXPECT_EQ (SoundDatabaseQueryText::whereText (genre), "(';' || Genre) LIKE '%;Rock''n''Roll;%' ESCAPE '\\'");

    // Tags within a group are alternatives, and each group has to be met: here a row needs "a" or
    // "b's", and also "c".
    SearchCondition tags;
    auto* first = tags.add_tag_group();
    first->add_tag ("a");
    first->add_tag ("b's");
    tags.add_tag_group()->add_tag ("c");
    EXPECT_EQ (SoundDatabaseQueryText::whereText (tags), "(((';' || Tag) LIKE '%;a;%' ESCAPE '\\' OR (';' || Tag) LIKE '%;b''s;%' ESCAPE '\\')"
                                                         " AND ((';' || Tag) LIKE '%;c;%' ESCAPE '\\'))");

    // Exclusions are joined with AND, since a row must hold none of the items; with OR, a row with
    // one of them would still pass.
    SearchCondition excluded;
    excluded.add_exclude_additional_type ("Volume Lane");
    excluded.add_exclude_additional_type ("50%_\\");
    EXPECT_EQ (SoundDatabaseQueryText::whereText (excluded), "((';' || AdditionalType) NOT LIKE '%;Volume Lane;%' ESCAPE '\\'"
                                                             " AND (';' || AdditionalType) NOT LIKE '%;50\\%\\_\\\\;%' ESCAPE '\\')");
}

// Runs each operator against a number and against a flag, which treat it differently.
TEST (SoundDatabaseQueryText, ComparisonOperators)
{
    struct Case
    {
        // An int so that 17, which is no operator, can be tested; it falls back to ==.
        int op;
        const char* rating;
        // A flag knows equal and not equal. Greater, less and the rest have no use for it and
        // become ==.
        const char* writeProtectedTrue;
    };
    const Case cases[] = {
        { SearchCondition::INT_OPERATOR_EQUAL_TO, "Rating == 3", "WriteProtected == 1" },
        { SearchCondition::INT_OPERATOR_NOT_EQUAL_TO, "Rating != 3", "WriteProtected != 1" },
        { SearchCondition::INT_OPERATOR_GREATER_THAN, "Rating > 3", "WriteProtected == 1" },
        { SearchCondition::INT_OPERATOR_LESS_THAN, "Rating < 3", "WriteProtected == 1" },
        { SearchCondition::INT_OPERATOR_GREATER_THAN_OR_EQUAL_TO, "Rating >= 3", "WriteProtected == 1" },
        { SearchCondition::INT_OPERATOR_LESS_THAN_OR_EQUAL_TO, "Rating <= 3", "WriteProtected == 1" },
        { 17, "Rating == 3", "WriteProtected == 1" },
    };
    for (const auto& c : cases)
    {
        SearchCondition rating;
        rating.mutable_rating()->set_rating (3);
        rating.mutable_rating()->set_comparison_operator (static_cast<SearchCondition::IntOperator> (c.op));
        EXPECT_EQ (SoundDatabaseQueryText::whereText (rating), c.rating) << c.op;

        SearchCondition wp;
        wp.mutable_write_protected()->set_write_protected (true);
        wp.mutable_write_protected()->set_comparison_operator (static_cast<SearchCondition::IntOperator> (c.op));
        EXPECT_EQ (SoundDatabaseQueryText::whereText (wp), c.writeProtectedTrue) << c.op;
    }

    // Calling the mutable accessor is enough to make the part present. Presence decides, not the
    // value, so a rating of 0 and a flag of false become real conditions instead of being skipped
    // as defaults.
    SearchCondition presentButDefault;
    presentButDefault.mutable_rating();
    presentButDefault.mutable_write_protected();
    EXPECT_EQ (SoundDatabaseQueryText::whereText (presentButDefault), "Rating == 0 AND WriteProtected == 0");
}

// Fills every kind of condition at once, to fix their order and the parentheses between them.
TEST (SoundDatabaseQueryText, EveryGroupInItsOrder)
{
    SearchCondition search;
    search.add_data_type (SD::DATA_TYPE_PROGRAM);
    search.add_data_type (SD::DATA_TYPE_PERFORMANCE);
    search.set_genre ("Rock");
    // Has no sub category, so it accepts every kind of bass, while the second instrument needs
    // both of its categories. The two are alternatives.
    auto* bass = search.add_instrument();
    bass->set_main_category ("Bass");
    auto* synth = search.add_instrument();
    synth->set_main_category ("Synth");
    synth->set_sub_category ("Analog");
    search.mutable_rating()->set_rating (5);
    auto* tags1 = search.add_tag_group();
    tags1->add_tag ("warm");
    tags1->add_tag ("soft");
    search.add_tag_group()->add_tag ("wide");
    search.set_keyword ("k");
    search.set_column_to_search (SD::COLUMN_NAME);
    search.add_color (0);
    // Larger than 2147483647, the highest signed 32-bit value, so it would come out negative if it
    // were written as a signed number.
    search.add_color (4280999423u);
    search.add_collection_name ("Factory");
    search.add_collection_name ("O'Brien");
    search.set_product ("Inst");
    search.add_additional_type ("T");
    search.add_exclude_additional_type ("X");
    // Set to false and still a condition: it asks for rows that are not protected.
    search.mutable_write_protected()->set_write_protected (false);

    // A list test: the item whole, between two ";".
    const auto has = [] (const std::string& column, const std::string& item, const char* like = " LIKE ")
    { return "(';' || " + column + ")" + like + "'%;" + item + ";%' ESCAPE '\\'"; };
    // The conditions are joined with AND. Those that hold alternatives or several items bring
    // their own parentheses, so that their ORs stay inside.
    const std::string expected = "DataType IN (4,5)"
                                 " AND " + has ("Genre", "Rock")
                                 + " AND ((" + has ("InstrumentMainCategory", "Bass") + ")"
                                 " OR (" + has ("InstrumentMainCategory", "Synth") + " AND " + has ("InstrumentSubCategory", "Analog") + "))"
                                 " AND Rating == 5"
                                 " AND ((" + has ("Tag", "warm") + " OR " + has ("Tag", "soft") + ") AND (" + has ("Tag", "wide") + "))"
                                 " AND Name LIKE '%k%'"
                                 " AND Color IN (0,4280999423)"
                                 " AND Collection IN ('Factory','O''Brien')"
                                 " AND Product='Inst'"
                                 " AND (" + has ("AdditionalType", "T") + ")"
                                 " AND (" + has ("AdditionalType", "X", " NOT LIKE ") + ")"
                                 " AND WriteProtected == 0";
    EXPECT_EQ (SoundDatabaseQueryText::whereText (search), expected);
    // No sort is given, but the keyword still puts the plus in front of ID; the same statement
    // without a keyword ends in "ORDER BY ID ASC".
    EXPECT_EQ (SoundDatabaseQueryText::rowStatement (table, search, {}), "SELECT rowid FROM SoundDatabase WHERE " + expected + " ORDER BY +ID ASC");
}

// An empty "()" is a syntax error in SQL, so instruments without categories and groups without
// tags have to disappear from the text.
TEST (SoundDatabaseQueryText, EntriesWithoutTextsAddNoEmptyParentheses)
{
    SearchCondition search;
    // The first instrument is empty and is left out together with its OR. The second has a sub
    // category alone, which must not leave an AND behind from the missing main category.
    search.add_instrument();
    search.add_instrument()->set_sub_category ("Analog");
    search.add_tag_group();
    search.add_tag_group()->add_tag ("wide");
    EXPECT_EQ (SoundDatabaseQueryText::whereText (search), "(((';' || InstrumentSubCategory) LIKE '%;Analog;%' ESCAPE '\\')) AND (((';' || Tag) LIKE '%;wide;%' ESCAPE '\\'))");

    // With nothing but empty entries the whole condition goes, and so does the AND that would have
    // joined it to the genre.
    SearchCondition onlyEmpty;
    onlyEmpty.add_instrument();
    onlyEmpty.add_tag_group();
    onlyEmpty.set_genre ("Pop");
    EXPECT_EQ (SoundDatabaseQueryText::whereText (onlyEmpty), "(';' || Genre) LIKE '%;Pop;%' ESCAPE '\\'");
}

TEST (SoundDatabaseQueryText, SortTerms)
{
    // Kept as int because sortBy takes pairs of numbers.
    const int asc = SortCondition::ORDER_ASCENDING;
    const int desc = SortCondition::ORDER_DESCENDING;
    const int def = SortCondition::ORDER_DEFAULT;
    struct Case
    {
        const char* what;
        SortCondition sort;
        std::string expected;
    };
    // Text columns are compared with NOCASE, while numbers, times and flags take no collation.
    // Each result ends in "ID ASC", also after descending keys, so rows with equal values keep a
    // fixed order. One key can stand for two columns: a descending category turns both round, but
    // IsInProgramBank stays DESC whatever is asked, which puts rows with the flag at 1 first.
    const Case cases[] = {
        { "name ascending", sortBy ({ { SortCondition::KEY_NAME, asc } }), " ORDER BY Name COLLATE NOCASE ASC, ID ASC" },
        { "default order is ascending", sortBy ({ { SortCondition::KEY_NAME, def } }), " ORDER BY Name COLLATE NOCASE ASC, ID ASC" },
        { "numbers take no collation", sortBy ({ { SortCondition::KEY_RATING, desc } }), " ORDER BY Rating DESC, ID ASC" },
        { "category orders by both columns", sortBy ({ { SortCondition::KEY_INSTRUMENT_CATEGORY, desc } }),
          " ORDER BY InstrumentMainCategory COLLATE NOCASE DESC, InstrumentSubCategory COLLATE NOCASE DESC, ID ASC" },
        { "collection and index", sortBy ({ { SortCondition::KEY_COLLECTION_AND_INDEX, desc } }),
          " ORDER BY Collection COLLATE NOCASE DESC, IndexInCollection DESC, ID ASC" },
        { "program bank first whatever the direction", sortBy ({ { SortCondition::KEY_BANK_AND_PROGRAM, asc } }),
          " ORDER BY IsInProgramBank DESC, BankAndProgram ASC, ID ASC" },
        { "type list column", sortBy ({ { SortCondition::KEY_DATA_TYPE, desc }, { SortCondition::KEY_ADDITIONAL_TYPE, desc }, { SortCondition::KEY_NAME, asc } }),
          " ORDER BY DataType DESC, AdditionalType COLLATE NOCASE DESC, Name COLLATE NOCASE ASC, ID ASC" },
        { "the same key twice", sortBy ({ { SortCondition::KEY_COLOR, asc }, { SortCondition::KEY_COLOR, asc } }), " ORDER BY Color ASC, Color ASC, ID ASC" },
        { "a key beyond the enum adds nothing", sortBy ({ { 17, asc }, { -3, desc }, { SortCondition::KEY_AUTHOR, asc } }),
          " ORDER BY Author COLLATE NOCASE ASC, ID ASC" },
        { "times and flags", sortBy ({ { SortCondition::KEY_CREATED_TIME, asc }, { SortCondition::KEY_LAST_MODIFIED_TIME, asc }, { SortCondition::KEY_LAST_ACCESSED_TIME, asc },
                                       { SortCondition::KEY_TOTAL_PLAY_TIME, asc }, { SortCondition::KEY_WRITE_PROTECTED, asc } }),
          " ORDER BY CreatedDateTime ASC, LastModifiedDateTime ASC, LastAccessedDateTime ASC, TotalPlayTime ASC, WriteProtected ASC, ID ASC" },
        { "song and product texts", sortBy ({ { SortCondition::KEY_SONG_TITLE, asc }, { SortCondition::KEY_SONG_ARTIST, asc }, { SortCondition::KEY_PRODUCT, asc } }),
          " ORDER BY SongTitle COLLATE NOCASE ASC, SongArtist COLLATE NOCASE ASC, Product COLLATE NOCASE ASC, ID ASC" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SoundDatabaseQueryText::orderByText (c.sort), c.expected) << c.what;
}

TEST (SoundDatabaseQueryText, RecordStatementNamesTheReadColumns)
{
    // No columns means "*". Otherwise the names follow the order of the list, and a number that is
    // no column is dropped together with its comma.
    std::vector<std::int32_t> columns;
    EXPECT_EQ (SoundDatabaseQueryText::recordStatement (table, columns), "SELECT * FROM SoundDatabase WHERE rowid IN");
    columns.push_back (SD::COLUMN_NAME);
    columns.push_back (40);
    // The column is named Collection in the table, unlike its enum value.
    columns.push_back (SD::COLUMN_COLLECTION_NAME);
    columns.push_back (SD::COLUMN_ID);
    EXPECT_EQ (SoundDatabaseQueryText::recordStatement (table, columns), "SELECT Name,Collection,ID FROM SoundDatabase WHERE rowid IN");
}
