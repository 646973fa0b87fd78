#include "DiskSyncHooks.h"

#include "Database/JournalSyncer.h"
#include "File/FileSyncing.h"
#include "Library/FileSyncQueue.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane::TestInstrument
{
namespace
{
/** What a log's failing syncs lose on the device below it (see `lostLogWritesImageVariable`). */
class LostLogWrites
{
public:
    explicit LostLogWrites (std::string diskImage) : image (std::move (diskImage)) {}

    /** Before a sync of the log that works: what is in the log now is on the disk after it. */
    void willSync (const std::string& log)
    {
        const std::lock_guard lock (mutex);
        syncedSize[log] = sizeOf (log);
    }

    /** Before a sync that fails: what the log got since the last sync that worked is written
        back, so that no later sync writes it, and then lost on the device. */
    void loseSinceLastSync (const std::string& log)
    {
        const std::lock_guard lock (mutex);
        const int file = ::open (log.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0)
            return;
        ::fdatasync (file);
        struct stat status {};
        ::fstat (file, &status);
        const auto size = static_cast<std::uint64_t> (status.st_size);
        const auto known = syncedSize.find (log);
        const auto from = (known != syncedSize.end() ? known->second : size + block - 1) / block * block;
        const auto to = size / block * block;
        if (from < to)
            zeroOnDevice (file, from, to);
        ::close (file);
    }

private:
    static constexpr std::uint64_t block = 4096;

    static std::uint64_t sizeOf (const std::string& path)
    {
        struct stat status {};
        return ::stat (path.c_str(), &status) == 0 ? static_cast<std::uint64_t> (status.st_size) : 0;
    }

    /** Zeroes the blocks of the image that hold the file's bytes from `from` to `to`, past the
        file system (which may not write to its own device behind its back). */
    void zeroOnDevice (int file, std::uint64_t from, std::uint64_t to)
    {
        constexpr unsigned maxExtents = 64;
        std::vector<char> buffer (sizeof (fiemap) + maxExtents * sizeof (fiemap_extent));
        auto* map = reinterpret_cast<fiemap*> (buffer.data());
        map->fm_start = from;
        map->fm_length = to - from;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = maxExtents;
        if (::ioctl (file, FS_IOC_FIEMAP, map) != 0)
        {
            std::cerr << "lost log writes: no map of the log (" << std::strerror (errno) << ")" << std::endl;
            return;
        }
        const int disk = ::open (image.c_str(), O_WRONLY | O_DIRECT | O_CLOEXEC);
        if (disk < 0)
        {
            std::cerr << "lost log writes: cannot open " << image << " (" << std::strerror (errno) << ")" << std::endl;
            return;
        }
        void* zeros = nullptr;
        if (::posix_memalign (&zeros, block, block) == 0)
        {
            std::memset (zeros, 0, block);
            for (unsigned i = 0; i < map->fm_mapped_extents; ++i)
            {
                const auto& extent = map->fm_extents[i];
                const auto begin = std::max<std::uint64_t> (from, extent.fe_logical);
                const auto end = std::min<std::uint64_t> (to, extent.fe_logical + extent.fe_length);
                for (auto at = begin; at + block <= end; at += block)
                    if (::pwrite (disk, zeros, block, static_cast<off_t> (extent.fe_physical + (at - extent.fe_logical))) != static_cast<ssize_t> (block))
                        std::cerr << "lost log writes: writing " << image << " failed (" << std::strerror (errno) << ")" << std::endl;
            }
            std::free (zeros);
        }
        ::fsync (disk);
        ::close (disk);
    }

    const std::string image;
    std::mutex mutex;
    std::map<std::string, std::uint64_t> syncedSize;
};
} // namespace

void applyDiskSyncHooks()
{
    // Both may be set: every sync is delayed, then fails while the flag file is there.
    std::chrono::microseconds pause { 0 };
    if (const char* delay = std::getenv (syncDelayVariable); delay != nullptr && std::atoi (delay) > 0)
    {
        pause = std::chrono::microseconds (std::atoi (delay));
        const auto slow = [pause] (const std::string&) { std::this_thread::sleep_for (pause); return true; };
        FileSyncQueue::setSyncObserver (slow);
        JournalSyncer::setSyncObserver (slow);
        setFileSyncObserver (slow);
        std::cout << syncDelayNotice << " " << pause.count() << " us" << std::endl;
    }
    if (const char* flag = std::getenv (failingSyncsVariable); flag != nullptr && *flag != 0)
    {
        // Read at every sync: a test switches the failures on, off and over while the program runs.
        const auto failing = [path = std::string (flag)] (bool ofLog)
        {
            std::ifstream file (path);
            std::string text;
            if (! file)
                return false;
            std::getline (file, text);
            return text != (ofLog ? fileSyncsFailOnly : logSyncsFailOnly);
        };
        // With a delay as well, each sync takes it before its outcome: a window in which the
        // commits it holds are made but their fate is not known.
        const auto fileSyncSucceeds = [failing, pause] (const std::string&) {
            std::this_thread::sleep_for (pause);
            return ! failing (false);
        };
        std::shared_ptr<LostLogWrites> lost;
        if (const char* image = std::getenv (lostLogWritesImageVariable); image != nullptr && *image != 0)
            lost = std::make_shared<LostLogWrites> (image);
        FileSyncQueue::setSyncObserver (fileSyncSucceeds);
        JournalSyncer::setSyncObserver ([failing, pause, lost] (const std::string& log) {
            std::this_thread::sleep_for (pause);
            const bool fails = failing (true);
            if (lost != nullptr)
                fails ? lost->loseSinceLastSync (log) : lost->willSync (log);
            return ! fails;
        });
        setFileSyncObserver (fileSyncSucceeds);
        std::cout << failingSyncsNotice << " " << flag << std::endl;
    }
    if (std::getenv (fileSyncsSkippedVariable) != nullptr)
    {
        FileSyncQueue::setSyncsSkipped (true);
        std::cout << fileSyncsSkippedNotice << std::endl;
    }
}
} // namespace Corvane::TestInstrument
