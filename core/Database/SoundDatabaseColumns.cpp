/*
 * Answers questions about a column number from one constant table, so that a column's name,
 * storage kind and search flags stand in a single row. Lookups go through one range-checked
 * function that hands out a neutral row for numbers outside the table. Nothing here changes at run
 * time, so calls need no order.
 */
#include "Database/SoundDatabaseColumns.h"

#include <array>

namespace Corvane
{
namespace
{
struct ColumnFacts
{
    std::string_view name;
    bool text;
    bool list;
    bool searchable;
};

// A row's position is its column number ("Name", at position 3, answers for column 3), so the rows
// must keep the enum's order. One row too many fails to compile; one too few leaves an empty row
// at the end.
constexpr std::array<ColumnFacts, SoundDatabaseColumns::count> columns { {
    { "ID", false, false, false },
    { "UUID", true, false, false },
    { "DataType", false, false, false },
    { "Name", true, false, true },
    { "FilePath", true, false, false },
    { "ReferenceUUID", true, false, false },
    { "Genre", true, true, true },
    { "InstrumentMainCategory", true, true, true },
    { "InstrumentSubCategory", true, true, true },
    { "Author", true, false, true },
    { "SongTitle", true, true, true },
    { "SongArtist", true, true, true },
    { "CreatedDateTime", false, false, false },
    { "LastModifiedDateTime", false, false, false },
    { "LastAccessedDateTime", false, false, false },
    { "TotalPlayTime", false, false, false },
    { "Tag", true, true, true },
    { "Rating", false, false, false },
    { "Collection", true, false, true },
    { "IndexInCollection", false, false, false },
    { "PCMMemorySize", false, false, false },
    { "SystemMemorySize", false, false, false },
    { "Color", false, false, false },
    { "Note", true, false, true },
    { "IsInProgramBank", false, false, false },
    { "BankAndProgram", false, false, false },
    { "Product", true, false, true },
    { "AdditionalType", true, true, true },
    { "WriteProtected", false, false, false },
} };

constexpr ColumnFacts none { {}, false, false, false };

// The check comes before the cast, which would turn -1 into a huge index. The returned reference
// stays valid because both sources have static storage.
const ColumnFacts& factsOf (int column) noexcept
{
    return SoundDatabaseColumns::isValid (column) ? columns[static_cast<size_t> (column)] : none;
}
} // namespace

bool SoundDatabaseColumns::isValid (int column) noexcept { return column >= 0 && column < count; }

std::string_view SoundDatabaseColumns::getName (int column) noexcept { return factsOf (column).name; }

std::string_view SoundDatabaseColumns::getSqlType (int column) noexcept
{
    // Without this test an invalid number would get "INTEGER", as the neutral row's text flag is
    // false.
    if (! isValid (column))
        return {};
    return factsOf (column).text ? "VARCHAR" : "INTEGER";
}

bool SoundDatabaseColumns::holdsText (int column) noexcept { return factsOf (column).text; }

bool SoundDatabaseColumns::holdsTextList (int column) noexcept { return factsOf (column).list; }

bool SoundDatabaseColumns::isKeywordSearchable (int column) noexcept { return factsOf (column).searchable; }
} // namespace Corvane
