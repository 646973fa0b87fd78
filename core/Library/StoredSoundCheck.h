#pragma once

#include <string>

namespace Corvane
{
/** Whether bytes in memory hold a stored sound that a load could read: a storage container whose
    first payload's first record is whole and, for the type names of the library's sound messages,
    parses as that message. The object information is not looked at here. */
bool isReadableStoredSound (const std::string& bytes);

/** The same for a file. */
bool isReadableStoredSoundFile (const std::string& path);

/** Whether bytes in memory hold a whole stored sound: readable as above, with every record the
    container's header lists there in full (a file cut short after its first record is not). */
bool isWholeStoredSound (const std::string& bytes);

/** The same for a file. */
bool isWholeStoredSoundFile (const std::string& path);
} // namespace Corvane
