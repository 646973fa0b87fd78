#pragma once

// The text pieces from which the sound database builds its statements and stored values: quoted
// literals, table names, numbers, ORDER BY and LIMIT clauses, the ";"-terminated list form of
// repeated texts and the 24-character text form in which UUIDs are stored.

#include "Utility/Uuid.h"

#include <google/protobuf/repeated_ptr_field.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane
{
/** An SQL text literal: the text between single quotes, every single quote in it doubled; a text
    that holds NUL characters is the parenthesised concatenation of such literals and char(0). */
std::string quoteSqlString (std::string_view text);

/** The name without double quotes, tabs, line feeds, carriage returns and spaces. */
std::string sanitizeSqlName (std::string_view name);

/** Appends the value in plain decimal ("-" in front of a negative one). */
void appendInt64ToString (std::string& text, std::int64_t value);

/** Appends " ORDER BY " and the columns, each with "ASC" or "DESC"; nothing for no columns. */
void appendOrderBy (std::string& text, const std::vector<std::string>& columns, bool ascending);

/** The same with a direction per column: column i is ascending when `ascending[i]` is set
    (a missing flag counts as descending). */
void appendOrderBy (std::string& text, const std::vector<std::string>& columns, const std::vector<bool>& ascending);

/** Appends " LIMIT " with a limit above 0, then " OFFSET " with an offset above 0. */
void appendLimitOffset (std::string& text, int limit, int offset);

/** Appends the elements of a list text to `list`: every ";" ends one element (possibly empty);
    text after the last ";" is not an element. */
void splitTextList (std::string_view text, std::vector<std::string>& list);

/** The same, adding the elements to a repeated text field. */
void splitTextList (std::string_view text, google::protobuf::RepeatedPtrField<std::string>& list);

/** The list text of the elements: each one, without any ";" it holds, followed by ";"; the
    empty list gives the empty text. */
std::string joinTexts (const google::protobuf::RepeatedPtrField<std::string>& list);

/** The SQL test whether a list column (every item followed by ";") holds the item as one whole
    item, or with `exclude` does not; "%" and "_" in the item are no wildcards. A NULL column
    passes neither. */
std::string listItemTest (std::string_view columnName, std::string_view item, bool exclude = false);

/** A condition that a column's text contains the value: name + " LIKE " + the quoted "%value%".
    "%" and "_" in the value stay wildcards. */
std::string makeLikeContains (std::string_view columnName, std::string_view value);

/** The stored text of a UUID: Base64 of its 16 bytes, 24 characters ending in "==". */
std::string uuidToBase64 (const Uuid& uuid);

/** The Base64 text of a UUID's first `byteCount` bytes (0 to 16); the 12 bytes that name a
    collection give 16 characters, which prefix the stored text of every UUID sharing them. */
std::string uuidPrefixToBase64 (const Uuid& uuid, int byteCount);

/** The UUID of a stored text; the null UUID for any text that is not one. */
Uuid base64ToUuid (std::string_view text);

/** Decodes a stored UUID text into `bytes`. The empty text gives 16 zero bytes and true; a text
    whose length is not 24 gives 16 zero bytes and false; an invalid character among the first 20
    gives false (the bytes are then not meaningful). */
bool base64ToUuidBytes (std::string_view text, Uuid::Bytes& bytes);
} // namespace Corvane
