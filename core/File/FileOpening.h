#pragma once

#include "File/FileSyncing.h"
#include "File/FolderDescriptor.h"

#include <functional>
#include <string>

/** The functions through which every own file is opened. Paths are UTF-8 text. Each answers an
    open file descriptor (closed on exec), or -1 on failure; none throws. */
namespace Corvane
{
/** Opens the path with the given open(2) flags and no permission bits. */
int openFile (const std::string& path, int flags);

/** Opens the path with the given open(2) flags and permission bits for a new file. */
int openFile (const std::string& path, int flags, int permission);

/** Opens the path write-only, creating it (read and write for all, less the umask) when missing,
    and cutting it to length 0 when truncate is set. Refuses a link at the end of the path and
    anything that is not a regular file (FIFOs, devices, folders), without waiting for it. */
int openFileForWriting (const std::string& path, bool truncate);

/** Opens an existing regular file read-only; anything else (a folder, a FIFO, a device) is
    refused without waiting for it. */
int openFileForReading (const std::string& path);

/** `openFileForReading` of a relative path below the folder, no name on the way followed through
    a link. */
int openFileForReadingIn (const FolderDescriptor& folder, const std::string& relativePath);

/** A path that names the open file itself ("/proc/self/fd/N"), for readers that take paths: it
    opens that very file again, whatever became of its names. Valid while the descriptor is open. */
std::string pathThroughDescriptor (int descriptor);

/** Where the open file lies now, as the system spells it; empty when that is unknown. */
std::string currentPathOf (int descriptor);

/** Keeps a descriptor opened non-blocking only when it stands for a regular file (made blocking
    again); closes anything else and answers -1 (errno EISDIR for a folder). -1 stays -1. */
int keepRegularFile (int descriptor);

/** Replaces the file at path by what `write` puts into a new file beside it (whose path it is
    given, from `temporaryPathBeside`), so that an interrupted or failed write leaves the old file whole: the new file takes
    the old one's place only when write answers true, and is removed otherwise. Something at path
    that is not a regular file (a folder, a FIFO, a device, a link) is not replaced. The folder
    must exist. Synced (the default), the new file's data is on the disk before it takes the old
    one's place and its name is once the answer is true (with `FileSync::dataOnly`, only its data);
    a failed sync answers false (the old file stays when the data's sync failed). Answers whether
    the file was replaced. */
bool replaceFileWith (const std::string& path, const std::function<bool (const std::string& temporaryPath)>& write,
                      FileSync sync = FileSync::synced);

/** `replaceFileWith` of a file in a folder held open: the new file is made beside the name in
    that folder and renamed there, whatever becomes of the names that led to it. `write` is given
    the new file's descriptor, which stays open for it (it does not close it). */
bool replaceFileIn (const FolderDescriptor& folder, const std::string& name, const std::function<bool (int descriptor)>& write,
                    FileSync sync = FileSync::synced);

/** A new name beside path for its next content: hidden, so that folder walks (imports, a
    rebuild) pass it by, and marked ("." name ".tmp-" digits), so that a start finds what a killed
    writer left; the name is cut so that the whole fits what the file system takes. */
std::string temporaryPathBeside (const std::string& path);

/** True for a file name that `temporaryPathBeside` gives (also without its leading dot, as
    earlier versions named them). */
bool isTemporaryFileName (const std::string& fileName);

/** The UTF-8 text in UTF-16; empty when the text is not valid UTF-8. */
std::u16string utf8ToWide (const std::string& text);
} // namespace Corvane
