/*
 * Both queries go through statusOf, which repeats a call interrupted by a signal. The shortage
 * check looks at the file count before the bytes, so a disk lacking both is reported as having no
 * room for a new file.
 */
#include "File/DiskSpace.h"

#include <cerrno>

#include <sys/statvfs.h>

namespace Corvane
{
namespace
{
bool statusOf (const std::string& folder, struct statvfs& status)
{
    int result;
    do
        result = ::statvfs (folder.c_str(), &status);
    while (result != 0 && errno == EINTR);
    return result == 0;
}
} // namespace

DiskSpace::Shortage DiskSpace::check (const std::string& folder, std::uint64_t newFiles)
{
    struct statvfs status {};
    if (! statusOf (folder, status))
        return Shortage::none;
    // A file system that counts no inodes (f_files 0) has room for files as long as it has room.
    if (status.f_files != 0 && static_cast<std::uint64_t> (status.f_favail) < newFiles)
        return Shortage::noRoomForNewFile;
    // Free space is counted in units of f_frsize bytes: 255 units of 4096 give 1044480 and count
    // as full, while 256 give exactly 1048576 and pass.
    if (static_cast<std::uint64_t> (status.f_bavail) * status.f_frsize < fullBelow)
        return Shortage::full;
    return Shortage::none;
}

std::uint64_t DiskSpace::freeBytes (const std::string& folder)
{
    struct statvfs status {};
    // The cast comes before the multiplication, so that the product is formed in 64 bits.
    return statusOf (folder, status) ? static_cast<std::uint64_t> (status.f_bavail) * status.f_frsize : 0;
}

std::string DiskSpace::describe (Shortage shortage, const std::string& folder)
{
    switch (shortage)
    {
        case Shortage::noRoomForNewFile: return "the disk holding " + folder + " has no room for a new file";
        case Shortage::full:             return "the disk holding " + folder + " is full";
        case Shortage::none:             break;
    }
    return {};
}
} // namespace Corvane
