#include "File/WriteBehind.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace Corvane
{
bool WriteBehind::write (int descriptor, const void* data, std::uint64_t count)
{
    if (descriptor < 0)
        return false;

    const auto* source = static_cast<const char*> (data);
    while (count > 0)
    {
        const ssize_t done = ::write (descriptor, source, std::min (count, window - pending));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;

        source += done;
        count -= static_cast<std::uint64_t> (done);
        pending += static_cast<std::uint64_t> (done);
        if (pending == window)
        {
            pending = 0;
            if (! handOver (descriptor))
                return false;
        }
    }
    return true;
}

bool WriteBehind::handOver (int descriptor)
{
    // The whole file: only the last window is under write-back, and only this one is dirty. An
    // error the wait reports is this writer's to answer, since it is reported once.
    if (::sync_file_range (descriptor, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE) == 0)
        return true;
    // Descriptors that are no files of a disk (a pipe) have nothing to hand over.
    return errno == ESPIPE || errno == EINVAL || errno == ENOSYS;
}
} // namespace Corvane
