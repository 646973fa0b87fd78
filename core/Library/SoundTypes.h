#pragma once

// The sound library's vocabulary of sound types: data types of stored type names, file
// extensions of data types, bank owner names and the raw and text forms of UUIDs.

#include "Utility/Uuid.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane
{
/** The extension of the stored files of a data type (".performance" for 5), starting with ".";
    ".corvane" for DATA_TYPE_UNKNOWN and any number outside 1 to 19. */
std::string_view getFileExtensionForDataType (int dataType) noexcept;

/** The data type of a stored object's type name ("Performance" gives 5); names are matched
    exactly, and both "RhythmicStepGenerator" and "WaveSequencer" give the wave sequencer (9).
    0 for any other name. */
int getDataTypeForTypeName (std::string_view typeName) noexcept;

/** "Zubi", "Pellin" or "User" for the owner bytes 0 to 2, else "Unknown". */
std::string bankOwnerTypeName (std::uint8_t owner);

/** The owner byte of an owner's name (exact match), 255 for any other text. */
std::uint8_t bankOwnerTypeFromName (std::string_view name) noexcept;

/** The 16 raw bytes of a UUID. */
std::string uuidToBinaryString (const Uuid& uuid);

/** The UUID of 16 raw bytes; any other length gives the null UUID and false. */
bool uuidFromBinaryString (std::string_view bytes, Uuid& uuid) noexcept;

/** The 16 raw bytes of a UUID; the null UUID gives the empty string and false. */
bool uuidToBinaryStringIfSet (const Uuid& uuid, std::string& bytes);

/** The UUID that a path's last component (extension included) starts with: 32 hex digits or the
    36-character hyphenated form, in either case; characters after it are ignored. The null UUID
    when the name holds none. */
Uuid uuidFromText (std::string_view path) noexcept;
} // namespace Corvane
