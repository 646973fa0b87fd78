/*
 * Brings written data and folder entries to the disk through fdatasync, fsync or syncfs, answering
 * false on failure. Path-based calls open a descriptor of their own, sync it and close it; the
 * calls given a descriptor leave it open for its owner. Before a sync, the observer, if one is
 * set, is asked under a shared lock and can refuse it.
 */
#include "File/FileSyncing.h"

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
std::shared_mutex observerMutex;
std::function<bool (const std::string&)> syncObserver;

bool observerAllows (const std::string& path)
{
    // Held while the observer runs, so replacing it waits for running calls; an observer that set
    // another from inside its call would wait on itself.
    const std::shared_lock lock (observerMutex);
    return ! syncObserver || syncObserver (path);
}

bool syncDescriptor (int descriptor, bool dataOnly)
{
    return (dataOnly ? ::fdatasync (descriptor) : ::fsync (descriptor)) == 0;
}

bool syncOpened (const std::string& path, int flags, bool dataOnly)
{
    if (! observerAllows (path))
        return false;
    int descriptor;
    do
        descriptor = ::open (path.c_str(), flags | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return false;
    const bool synced = syncDescriptor (descriptor, dataOnly);
    // A close that reports an error may have lost written data, which the sync then did not cover.
    const bool closed = ::close (descriptor) == 0;
    return synced && closed;
}
} // namespace

void setFileSyncObserver (std::function<bool (const std::string&)> observer)
{
    const std::unique_lock lock (observerMutex);
    syncObserver = std::move (observer);
}

bool syncFileData (const std::string& path)
{
    // An empty path is refused before the observer hears of it.
    return ! path.empty() && syncOpened (path, O_RDONLY, true);
}

bool syncFolder (const std::string& folder)
{
    // A bare name such as "a.txt" has an empty parent path, which stands for the working folder
    // here.
    return syncOpened (folder.empty() ? std::string (".") : folder, O_RDONLY | O_DIRECTORY, false);
}

bool syncOpenFileData (int descriptor, const std::string& path)
{
    return descriptor >= 0 && observerAllows (path) && syncDescriptor (descriptor, true);
}

bool syncOpenFolder (int descriptor, const std::string& path)
{
    return descriptor >= 0 && observerAllows (path) && syncDescriptor (descriptor, false);
}

bool syncFolderOf (const std::string& path)
{
    return syncFolder (fs::path (path).parent_path().string());
}

bool syncFileSystemOf (const std::string& folder)
{
    {
        const std::shared_lock lock (observerMutex);
        if (syncObserver && ! syncObserver (folder))
            return false;
    }
    int descriptor;
    do
        descriptor = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return false;
    const bool synced = ::syncfs (descriptor) == 0;
    ::close (descriptor);
    return synced;
}

bool createFoldersSynced (const std::string& folder)
{
    if (folder.empty())
        return true;
    std::error_code error;
    std::vector<fs::path> missing;
    auto start = fs::path (folder).lexically_normal();
    if (! start.has_filename())
        start = start.parent_path();
    // Collects from the deepest folder upwards: for "data/x/" with neither there, "data/x" and
    // then "data". The root is its own parent, so the break keeps the loop finite.
    for (auto at = start; ! at.empty() && ! fs::exists (at, error); at = at.parent_path())
    {
        missing.push_back (at);
        if (at == at.parent_path())
            break;
    }
    // Made from the top down, since a folder needs its parent first: "data" syncs ".", then
    // "data/x" syncs "data".
    for (auto made = missing.rbegin(); made != missing.rend(); ++made)
    {
        fs::create_directory (*made, error);
        // Another writer may have made it meanwhile; its entry is synced all the same.
        if ((error && ! fs::is_directory (*made)) || ! syncFolder (made->parent_path().string()))
            return false;
    }
    // Catches a path that already existed as something other than a folder, for which nothing was
    // collected.
    return fs::is_directory (folder, error);
}
} // namespace Corvane
