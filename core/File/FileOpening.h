#pragma once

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
    and cutting it to length 0 when truncate is set. */
int openFileForWriting (const std::string& path, bool truncate);

/** Opens an existing file (not a folder) read-only. */
int openFileForReading (const std::string& path);

/** The UTF-8 text in UTF-16; empty when the text is not valid UTF-8. */
std::u16string utf8ToWide (const std::string& text);
} // namespace Corvane
