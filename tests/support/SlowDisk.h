#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace CorvaneTest
{
/** A folder on a disk of its own that takes writes no faster than a slow card or stick does: an
    ext4 file system in an image file, on a loop device whose writes the block layer throttles.
    Every writer's data then goes through one slow queue, as on such a disk, which no delay of a
    process's own syncs imitates. Made where this process may (as root, with loop devices and the
    block I/O controller's throttle); `isMounted` tells, `whyNot` says why not. Gone when it goes. */
class SlowDisk
{
public:
    /** Mounts a file system of `bytes` on the folder (which must exist and stay empty), taking
        `bytesPerSecond` of writes at most. */
    SlowDisk (std::filesystem::path folder, std::uint64_t bytes, std::uint64_t bytesPerSecond);
    /** Lifts the throttle and unmounts; what the disk held is gone. */
    ~SlowDisk();

    SlowDisk (const SlowDisk&) = delete;
    SlowDisk& operator= (const SlowDisk&) = delete;

    bool isMounted() const noexcept { return ready; }
    /** What kept the disk from being made; empty when it is mounted. */
    const std::string& whyNot() const noexcept { return reason; }

private:
    bool make (std::uint64_t bytes, std::uint64_t bytesPerSecond);

    std::filesystem::path folder;
    std::filesystem::path image;
    std::string device;
    /** The throttle file of this process's group, and its line for the device,
        "major:minor", once set. */
    std::filesystem::path throttle;
    std::string throttled;
    bool mounted = false;
    bool ready = false;
    std::string reason;
};
} // namespace CorvaneTest
