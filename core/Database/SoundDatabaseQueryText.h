#pragma once

#include "Database/SoundDatabaseSearchCondition.pb.h"
#include "Database/SoundDatabaseSortCondition.pb.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane
{
/** The SQL text into which a database view turns its search condition, sort condition and read
    columns. Every text a condition compares goes in as a quoted literal, so no text changes what
    the statement does; "%" and "_" in a keyword or list item stay LIKE wildcards. */
class SoundDatabaseQueryText
{
public:
    /** The name of the sound library's table. */
    static constexpr std::string_view defaultTableName = "SoundDatabase";

    /** The condition that selects the rows of a search condition, its groups joined by " AND ";
        empty when the condition selects every row. Instrument entries and tag groups without
        texts are left out. */
    static std::string whereText (const ZubiProtocolMessage::SoundDatabase::SearchCondition& search);

    /** The same with a test that narrows the keyword's rows down first (from the keyword index),
        put before the keyword's own test; empty, the text above. */
    static std::string whereText (const ZubiProtocolMessage::SoundDatabase::SearchCondition& search, std::string_view keywordCandidates);

    /** " ORDER BY " and the terms of every sort key in turn, always ending with "ID ASC" so that
        rows equal in every key keep a fixed order. Keys outside the enum add no term. */
    static std::string orderByText (const ZubiProtocolMessage::SoundDatabase::SortCondition& sort);

    /** The statement whose result is a view's ordered list of row ids. */
    static std::string rowStatement (std::string_view tableName,
                                     const ZubiProtocolMessage::SoundDatabase::SearchCondition& search,
                                     const ZubiProtocolMessage::SoundDatabase::SortCondition& sort,
                                     std::string_view keywordCandidates = {});

    /** The statement that reads a view's records, up to "WHERE rowid IN"; the reader appends
        "(", the row ids separated by ",", ")" and the ORDER BY text. Empty read columns read "*";
        column numbers outside the table are left out. */
    static std::string recordStatement (std::string_view tableName, const std::vector<std::int32_t>& readColumns);
};
} // namespace Corvane
