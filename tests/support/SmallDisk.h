#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace CorvaneTest
{
/** A folder on a small tmpfs of its own, so that a test meets a real full disk: writes fail with
    ENOSPC part-way, as they do for a user, which no file size limit of the process imitates for
    the programs it starts. Mounted by this process where it may (as root); elsewhere the test
    runs again inside a user and mount namespace of its own (`runsHere`). Unmounted when it goes. */
class SmallDisk
{
public:
    /** Creates the folder and mounts a tmpfs of `bytes` there, with room for `inodes` files and
        folders (0: as many as tmpfs gives); `isMounted` tells whether that worked. */
    SmallDisk (std::filesystem::path folder, std::uint64_t bytes, std::uint64_t inodes = 0);
    /** Unmounts the tmpfs; what it held is gone. */
    ~SmallDisk();

    SmallDisk (const SmallDisk&) = delete;
    SmallDisk& operator= (const SmallDisk&) = delete;

    /** Whether the tmpfs is there. */
    bool isMounted() const noexcept { return mounted; }
    /** The mounted folder. */
    const std::filesystem::path& path() const noexcept { return folder; }

    /** The bytes an unprivileged writer may still take, as statvfs tells. */
    std::uint64_t freeBytes() const;
    /** Takes the free space with a filler file (outside the folders under test) so that about
        `bytes` stay free, rounded down to the file system's blocks. */
    void fillLeaving (std::uint64_t bytes);
    /** Takes every free inode with empty files (outside the folders under test), so that no new
        file can be made while space is left. */
    void useAllInodes();
    /** Removes the filler (and the files `useAllInodes` made) again. */
    void freeSpace();

    /** Whether the calling test may go on in this process: true where this process can mount a
        tmpfs. Elsewhere the current test runs again in a child process inside
        `unshare --user --map-root-user --mount`, whose result becomes this test's (a failure is
        reported with its output), and false is answered: the caller then returns. Where neither
        works the test is skipped with the reason, and false is answered too. */
    static bool runsHere();

private:
    /** Runs the current test again in a child inside namespaces of its own. */
    static void runElsewhere();

    std::filesystem::path folder;
    std::filesystem::path filler;
    std::filesystem::path inodeFiller;
    bool mounted = false;
};
} // namespace CorvaneTest
