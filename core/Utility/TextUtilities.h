#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Corvane
{
/** Replaces `text` by the bytes as two lower-case hex digits each, separated by one blank
    ("0a 1b ff"); no trailing blank; no bytes give the empty text. */
void hexDump (const std::uint8_t* bytes, std::size_t count, std::string& text);

/** The text of a fixed-width character field: all `width` characters when the last one is not
    NUL, otherwise the characters up to the first NUL. */
std::string fixedFieldText (const char* characters, std::size_t width);

/** The text without its leading and trailing ASCII white space (blank, tab, line feed, vertical
    tab, form feed, carriage return). */
std::string trimWhiteSpace (const std::string& text);
} // namespace Corvane
