#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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

/** What a UTF-8 lead byte asks of its sequence: its length in bytes (0 for a byte that starts no
    sequence, 1 for ASCII) and the range the second byte must lie in (no overlong forms, no
    surrogates, nothing above U+10FFFF); every later byte is a plain continuation byte. */
struct Utf8Lead
{
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;
};

/** The rule of a sequence starting with `lead`. */
Utf8Lead utf8Lead (unsigned char lead) noexcept;

/** The length in bytes of the well-formed UTF-8 sequence at the start of `text` (1 to 4), or 0
    when none starts there (a stray continuation byte, a cut or overlong sequence, a surrogate, a
    code point above U+10FFFF). */
std::size_t utf8SequenceLength (std::string_view text) noexcept;

/** Whether the text is well-formed UTF-8, which every string field of a message must hold. */
bool isValidUtf8 (std::string_view text) noexcept;

/** The text with each byte that starts no well-formed sequence replaced by U+FFFD. */
std::string makeValidUtf8 (std::string_view text);

/** The text made valid as `makeValidUtf8` does, then cut to at most `maximumBytes` bytes at the
    end of a whole character. */
std::string clipUtf8 (std::string_view text, std::size_t maximumBytes);
} // namespace Corvane
