#include "UnwrittenPages.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace CorvaneTest
{
namespace
{
// The page cache's count of a file (cachestat(2)); older system headers do not know it.
struct CacheStatRange
{
    std::uint64_t offset = 0;
    std::uint64_t length = 0; ///< 0: to the end of the file
};

struct CacheStat
{
    std::uint64_t cached = 0, dirty = 0, writeback = 0, evicted = 0, recentlyEvicted = 0;
};

constexpr long cachestatCall = 451;
} // namespace

std::optional<std::uint64_t> unwrittenPagesOf (const std::filesystem::path& file)
{
    const int descriptor = ::open (file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return std::nullopt;
    struct statfs fileSystem
    {
    };
    CacheStatRange range;
    CacheStat stat;
    const bool counted = ::fstatfs (descriptor, &fileSystem) == 0 && fileSystem.f_type != TMPFS_MAGIC &&
                         ::syscall (cachestatCall, descriptor, &range, &stat, 0) == 0;
    ::close (descriptor);
    if (! counted)
        return std::nullopt;
    return stat.dirty + stat.writeback;
}
} // namespace CorvaneTest
