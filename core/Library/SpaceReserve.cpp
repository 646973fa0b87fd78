#include "Library/SpaceReserve.h"

#include "File/DiskSpace.h"
#include "File/FileOpening.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
bool SpaceReserve::isHeld() const
{
    std::error_code error;
    return ! path.empty() && fs::is_regular_file (fs::symlink_status (path, error)) && fs::file_size (path, error) == bytes && ! error;
}

bool SpaceReserve::setAsideWhatIsInItsPlace()
{
    std::error_code error;
    const auto status = fs::symlink_status (path, error);
    if (! fs::exists (status) || fs::is_regular_file (status))
        return true;
    // A link's blocks are not the reserve's, and a folder cannot be replaced by a file.
    for (int n = 1; n < 100; ++n)
    {
        const auto aside = path + " (set aside " + std::to_string (n) + ")";
        if (fs::exists (fs::symlink_status (aside, error)))
            continue;
        fs::rename (path, aside, error);
        if (error)
            break;
        std::cerr << "Sound library: " << path << " is " << (fs::is_symlink (status) ? "a link" : fs::is_directory (status) ? "a folder" : "no file")
                  << ", not the space reserve; it is set aside as " << aside << "\n";
        return true;
    }
    std::cerr << "Sound library: " << path << " is not a file and cannot be set aside; no space reserve is kept\n";
    return false;
}

bool SpaceReserve::keep()
{
    if (path.empty())
        return false;
    if (isHeld())
        return true;
    if (! setAsideWhatIsInItsPlace())
        return false;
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
    // Only the reserve's own file: what stands in its place frees nothing.
    std::error_code error;
    return ! path.empty() && fs::is_regular_file (fs::symlink_status (path, error)) && fs::remove (path, error);
}
} // namespace Corvane
