#pragma once

#include <functional>
#include <string>

namespace Corvane
{
/** Answers true once the work that asks it is to end (a stop). */
using StopCheck = std::function<bool()>;

/** Whether bytes in memory hold a stored sound that a load could read: a storage container whose
    first payload's first record is whole and, for the type names of the library's sound messages,
    holds what a parse as that message takes (its framing, nested messages and texts are checked
    as they are read, without building the message, so that a large record costs one read of its
    bytes). The object information is not looked at here. False too once `stopped` answers true,
    which is asked every few megabytes. */
bool isReadableStoredSound (const std::string& bytes, const StopCheck& stopped = {});

/** The same for a file. */
bool isReadableStoredSoundFile (const std::string& path, const StopCheck& stopped = {});

/** Whether bytes in memory hold a whole stored sound: readable as above, with every record the
    container's header lists there in full (a file cut short after its first record is not). */
bool isWholeStoredSound (const std::string& bytes, const StopCheck& stopped = {});

/** The same for a file. */
bool isWholeStoredSoundFile (const std::string& path, const StopCheck& stopped = {});
} // namespace Corvane
