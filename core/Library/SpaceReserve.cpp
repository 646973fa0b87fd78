#include "Library/SpaceReserve.h"

#include "File/DiskSpace.h"
#include "File/FileOpening.h"

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
bool SpaceReserve::isHeld() const
{
    std::error_code error;
    return ! path.empty() && fs::is_regular_file (path, error) && fs::file_size (path, error) == bytes && ! error;
}

bool SpaceReserve::keep()
{
    if (path.empty())
        return false;
    if (isHeld())
        return true;
    const auto folder = fs::path (path).parent_path().string();
    if (DiskSpace::freeBytes (folder) < DiskSpace::fullBelow + bytes || DiskSpace::check (folder) != DiskSpace::Shortage::none)
        return false;

    // Allocated, not only sized: a sparse file would give nothing back when it goes. Not synced:
    // a reserve that a power cut takes back is made again by the next start.
    return replaceFileWith (path, [] (const std::string& temporaryPath)
    {
        const int descriptor = openFileForWriting (temporaryPath, true);
        if (descriptor < 0)
            return false;
        const bool allocated = ::posix_fallocate (descriptor, 0, static_cast<off_t> (bytes)) == 0;
        return ::close (descriptor) == 0 && allocated;
    }, FileSync::byCaller);
}

bool SpaceReserve::giveUp()
{
    std::error_code error;
    return ! path.empty() && fs::remove (path, error);
}
} // namespace Corvane
