#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{
/** Puts a new name into the stored message of a content file, for the data types whose stored
    message carries a name: the file must hold that type under its current version and end with
    its object information, which is kept as read. The file is replaced whole, so a failed write
    leaves it as it was. False when the data type has no name in its message or the file does not
    read or cannot be written. */
bool renameStoredSoundFile (std::int32_t dataType, const std::string& path, const std::string& name);

/** The same on a stored file's bytes in memory; the bytes stay as they were when it answers false. */
bool renameStoredSound (std::int32_t dataType, std::string& bytes, const std::string& name);
} // namespace Corvane
