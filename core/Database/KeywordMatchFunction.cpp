/*
 * Lets an SQL query test one keyword against several texts of a row in a single call.
 * registerWith() hooks keywordMatch() into a connection; that function unpacks the SQL values and
 * asks matches() about each text until one fits. matches() then compares byte by byte through a
 * constant folding table, the only data the functions share.
 */
#include "Database/KeywordMatchFunction.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>

namespace Corvane::KeywordMatchFunction
{
namespace
{
// 'Q' (81) folds to 'q' (113); bytes outside A to Z stay as they are, so the bytes of an accented
// UTF-8 letter have to match exactly.
constexpr std::array<unsigned char, 256> foldTable = []
{
    std::array<unsigned char, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[(std::size_t)c] = (unsigned char)(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return table;
}();

inline unsigned char fold (char c) noexcept { return foldTable[(unsigned char)c]; }

// Needs at + keyword.size() <= text.size(), which matches() ensures before each call.
bool equalAt (std::string_view text, std::size_t at, std::string_view keyword) noexcept
{
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (fold (text[at + i]) != fold (keyword[i]))
            return false;
    return true;
}

void keywordMatch (sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 2 || sqlite3_value_type (argv[0]) == SQLITE_NULL)
        return sqlite3_result_int (context, 0);

    const auto* keywordText = reinterpret_cast<const char*> (sqlite3_value_text (argv[0]));
    const std::string_view keyword (keywordText != nullptr ? keywordText : "", (std::size_t)sqlite3_value_bytes (argv[0]));
    const auto mode = static_cast<Mode> (sqlite3_value_int (argv[1]));

    for (int i = 2; i < argc; ++i)
    {
        if (sqlite3_value_type (argv[i]) == SQLITE_NULL)
            continue;
        // The text is fetched before its byte count, since fetching may convert the value and so
        // change its length.
        const auto* text = reinterpret_cast<const char*> (sqlite3_value_text (argv[i]));
        if (text != nullptr && matches (keyword, mode, { text, (std::size_t)sqlite3_value_bytes (argv[i]) }))
            return sqlite3_result_int (context, 1);
    }

    sqlite3_result_int (context, 0);
}
} // namespace

bool matches (std::string_view keyword, Mode mode, std::string_view text) noexcept
{
    // Also keeps the subtraction for endsWith from wrapping below zero.
    if (keyword.size() > text.size())
        return false;

    switch (mode)
    {
        case startsWith: return equalAt (text, 0, keyword);
        case endsWith:   return equalAt (text, text.size() - keyword.size(), keyword);
        case equals:     return keyword.size() == text.size() && equalAt (text, 0, keyword);
        case contains:
        default:         break;
    }

    // Besides contains, a mode number outside the enum ends up here.
    if (keyword.empty())
        return true;

    const auto first = fold (keyword[0]);
    for (std::size_t at = 0; at + keyword.size() <= text.size(); ++at)
        if (fold (text[at]) == first && equalAt (text, at, keyword))
            return true;
    return false;
}

void registerWith (sqlite3* connection)
{
    sqlite3_create_function_v2 (connection, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                keywordMatch, nullptr, nullptr, nullptr);
}
} // namespace Corvane::KeywordMatchFunction
