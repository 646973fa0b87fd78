#pragma once

#include <string_view>

namespace Corvane
{
/** Facts about the 29 columns of the table "SoundDatabase", indexed by the values of
    ZubiProtocolMessage::SoundDatabase::Column. Every accessor takes any int, since the enum is
    open on the wire, and answers the neutral value for a number outside 0 to 28. */
class SoundDatabaseColumns
{
public:
    /** The number of columns. */
    static constexpr int count = 29;

    /** True for 0 to 28. */
    static bool isValid (int column) noexcept;

    /** The column's name in the table ("Collection" for COLUMN_COLLECTION_NAME); empty when invalid. */
    static std::string_view getName (int column) noexcept;

    /** "INTEGER" or "VARCHAR"; empty when invalid. */
    static std::string_view getSqlType (int column) noexcept;

    /** True for the VARCHAR columns. */
    static bool holdsText (int column) noexcept;

    /** True for the columns that hold a list of texts, each item followed by ";". */
    static bool holdsTextList (int column) noexcept;

    /** True for the twelve columns a keyword search looks in. */
    static bool isKeywordSearchable (int column) noexcept;
};
} // namespace Corvane
