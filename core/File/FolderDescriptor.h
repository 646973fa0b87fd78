#pragma once

#include <string>

#include <sys/types.h>

namespace Corvane
{
/** An open folder, and the paths opened beneath it: no name below it is followed through a link
    or out of it by "..", so a folder that someone swaps for a link after a check is never entered,
    and whatever is opened, made or renamed in a folder held here stays in that folder, whatever
    becomes of the names that led to it. Relative paths are names joined by "/", none of them
    empty, "." or "..". Move-only; it closes its descriptor. None of it throws. */
class FolderDescriptor
{
public:
    /** A descriptor that holds no folder. */
    FolderDescriptor() noexcept = default;
    /** Closes the folder. */
    ~FolderDescriptor();

    FolderDescriptor (FolderDescriptor&& other) noexcept;
    FolderDescriptor& operator= (FolderDescriptor&& other) noexcept;
    FolderDescriptor (const FolderDescriptor&) = delete;
    FolderDescriptor& operator= (const FolderDescriptor&) = delete;

    /** The folder at the path, its links followed: the top that others are opened beneath. */
    static FolderDescriptor open (const std::string& path);

    /** True while it holds a folder. */
    bool isOpen() const noexcept { return descriptor >= 0; }
    /** The descriptor; -1 when it holds none. */
    int get() const noexcept { return descriptor; }
    /** The path the folder was reached by, for messages and sync observers; never opened again. */
    const std::string& getName() const noexcept { return name; }
    /** The path of a name in this folder, as `getName` spells it. */
    std::string nameOf (const std::string& relativePath) const;

    /** The folder at the relative path below this one (empty: this one again); holds none when
        there is no such folder or a name on the way is a link. */
    FolderDescriptor openFolder (const std::string& relativePath) const;

    /** As `openFolder`, making the folders that are missing, each one's entry synced in the folder
        above it so that it reaches the disk with what goes into it; `made` (when given) counts them. */
    FolderDescriptor makeFolders (const std::string& relativePath, int* made = nullptr) const;

    /** Opens the relative path below this folder with the open(2) flags (close-on-exec added) and
        the permission bits of a new file; -1 with errno set when it cannot, ELOOP when a name on the
        way, the last one too, is a link. */
    int openBeneath (const std::string& relativePath, int flags, mode_t permission = 0) const;

    /** A path that names this very folder through its descriptor ("/proc/self/fd/N"), for code
        that takes paths: names below it are looked up in this folder, not by the names that led
        here. Valid while this stays open. */
    std::string viaDescriptor() const;

    /** For tests: walks paths name by name, as on kernels without openat2, or (false) as usual. */
    static void useNameByNameWalk (bool always) noexcept;

private:
    FolderDescriptor (int descriptor, std::string name) noexcept;

    int descriptor = -1;
    std::string name;
};
} // namespace Corvane
