#pragma once

#include <string_view>

struct sqlite3;

namespace Corvane::KeywordMatchFunction
{
/** How the keyword must lie in a text. */
enum Mode
{
    contains = 0,
    startsWith = 1,
    endsWith = 2,
    equals = 3
};

/** The SQL function's name: keyword_match (keyword, mode, text, text, ...) is 1 when any text
    holds the keyword as the mode says, else 0; null texts never match. ASCII letters compare
    without case and nothing is a wildcard, as LIKE does for a pattern without "%" or "_". One call
    over a row's text columns costs a fraction of one LIKE per column. */
constexpr const char* name = "keyword_match";

/** Whether text holds keyword as mode says. */
bool matches (std::string_view keyword, Mode mode, std::string_view text) noexcept;

/** Makes the function known to a connection. */
void registerWith (sqlite3* connection);
} // namespace Corvane::KeywordMatchFunction
