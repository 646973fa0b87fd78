#pragma once

#include <cstdint>

namespace Corvane
{
/** Writes a long file with its data going to the disk a window behind the writer, rather than all
    at its sync: the disk serves every writer's syncs in one queue, so another request's small
    sync would otherwise wait behind the whole file's write-back (a second or more on a slow
    disk). At most one window is on its way to the disk at any time; the writer waits for it
    before it hands the next one over. A file shorter than a window is written as it would be. */
class WriteBehind
{
public:
    /** Writes all count bytes to the descriptor from its position, handing each window's worth to
        the disk as it fills. False when a write failed, or when the write-back of a window
        reported an error: the file then does not hold what was written. */
    bool write (int descriptor, const void* data, std::uint64_t count);

    /** How much data is written before it is handed to the disk. */
    static constexpr std::uint64_t window = std::uint64_t (2) << 20;

private:
    /** Waits for the last window's write-back, then starts this one's; false on an error the
        write-back reported. */
    static bool handOver (int descriptor);

    /** Bytes written since the last window was handed over. */
    std::uint64_t pending = 0;
};
} // namespace Corvane
