#pragma once

// The sound library's vocabulary of sound types.
// Stand-in: the extension table alone; the sound-types issue adds the type names and reserved
// UUID names beside it.

#include <string_view>

namespace Corvane
{
/** The extension of the stored files of a data type (".performance" for 5), starting with ".";
    ".corvane" for DATA_TYPE_UNKNOWN and any number outside 1 to 19. */
std::string_view getFileExtensionForDataType (int dataType) noexcept;
} // namespace Corvane
