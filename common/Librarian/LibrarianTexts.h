#pragma once

namespace Corvane::Common::LibrarianTexts
{
/** Shown for a field whose values differ over the selected objects; never written to the database. */
inline constexpr const char* multipleValues = "<Multiple Values>";
/** Shown in category boxes over objects of different kinds; never written to the database. */
inline constexpr const char* multipleTypes = "<Multiple Types>";
} // namespace Corvane::Common::LibrarianTexts
