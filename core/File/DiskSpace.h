#pragma once

#include <cstdint>
#include <string>

namespace Corvane
{
/** What the disk holding a folder still has room for, as the file system tells a writer without
    privileges. A disk short of room still serves what it holds: only what needs room fails. */
class DiskSpace
{
public:
    /** What a disk lacks. */
    enum class Shortage
    {
        none,             ///< room for new files and their data
        noRoomForNewFile, ///< no free inode (on file systems that count them)
        full              ///< less than `fullBelow` bytes free
    };

    /** A disk with less free space than this counts as full: SQLite's shared log index alone
        takes 32 KiB, and the library's writes take more. */
    static constexpr std::uint64_t fullBelow = 1u << 20;

    /** The shortage of the disk holding the folder (an existing one) for a writer that makes
        `newFiles` files; none when it cannot be told. */
    static Shortage check (const std::string& folder, std::uint64_t newFiles = 1);

    /** The bytes the disk holding the folder has free; 0 when it cannot be told. */
    static std::uint64_t freeBytes (const std::string& folder);

    /** "the disk holding <folder> is full" or "... has no room for a new file"; empty for none. */
    static std::string describe (Shortage shortage, const std::string& folder);
};
} // namespace Corvane
