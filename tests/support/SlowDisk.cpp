/*
 * Builds an ext4 file system in an image file, attaches it to a loop device, mounts it and then
 * limits the device's write rate through the blkio control group. The constructor does all of this
 * and notes what exists as it goes. The destructor goes by those notes, so a build that stops half
 * way is taken down too.
 */
#include "SlowDisk.h"
#include "ShellCommand.h"

#include <fstream>
#include <system_error>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace CorvaneTest
{
namespace
{
// The block I/O controller's throttle of this process's group, which the programs it starts
// share, and (where that is the root group) the kernel's own write-back of their files.
fs::path throttleFile()
{
    // A line reads id:controllers:path, so "4:blkio:/tests" leads to
    // /sys/fs/cgroup/blkio/tests/blkio.throttle.write_bps_device. The path's leading slash must
    // go, or joining it would discard everything before it. Under cgroup v2 the line "0::/tests"
    // names no controller, and the empty path makes the caller give up.
    std::ifstream groups ("/proc/self/cgroup");
    for (std::string line; std::getline (groups, line);)
    {
        const auto first = line.find (':'), second = line.find (':', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const auto controllers = line.substr (first + 1, second - first - 1);
        if (controllers == "blkio" || controllers.find ("blkio,") != std::string::npos ||
            controllers.find (",blkio") != std::string::npos)
            return fs::path ("/sys/fs/cgroup") / controllers / fs::path (line.substr (second + 1)).relative_path() /
                   "blkio.throttle.write_bps_device";
    }
    return {};
}

bool writeLine (const fs::path& file, const std::string& line)
{
    std::ofstream output (file);
    // The flush sends the line to the kernel now, so a refused write shows in the stream's state.
    output << line << std::endl;
    return static_cast<bool> (output);
}
} // namespace

SlowDisk::SlowDisk (fs::path where, std::uint64_t bytes, std::uint64_t bytesPerSecond) : folder (std::move (where))
{
    ready = make (bytes, bytesPerSecond);
}

bool SlowDisk::make (std::uint64_t bytes, std::uint64_t bytesPerSecond)
{
    std::string output;
    throttle = throttleFile();
    if (::geteuid() != 0 || throttle.empty() || ::access (throttle.c_str(), W_OK) != 0)
    {
        reason = "no slow disk: this process is not root or may not throttle a device's writes (cgroup v1 blkio)";
        return false;
    }
    std::error_code error;
    image = fs::temp_directory_path() /
            ("zubi-slow-disk-" + std::to_string (::getpid()) + "-" + folder.filename().string() + ".img");
    fs::remove (image, error);
    {
        // The temporary closes at once and leaves an empty file, which resize_file needs to exist.
        std::ofstream (image, std::ios::binary);
    }
    fs::resize_file (image, bytes, error);
    if (error || runCommand ("mkfs.ext4 -q -F " + shellQuoted (image.string()), output) != 0)
    {
        reason = "no slow disk: mkfs.ext4 failed: " + output;
        return false;
    }
    if (runCommand ("losetup --find --show " + shellQuoted (image.string()), output) != 0)
    {
        reason = "no slow disk: no loop device: " + output;
        return false;
    }
    // Kept before the checks below, so that the destructor detaches the device even when they
    // fail. "/dev/loop3" plus a newline becomes "/dev/loop3".
    device = output.substr (0, output.find ('\n'));
    struct stat status
    {
    };
    if (::stat (device.c_str(), &status) != 0 || ! S_ISBLK (status.st_mode))
    {
        reason = "no slow disk: " + device + " is no block device";
        return false;
    }
    const auto line = std::to_string (major (status.st_rdev)) + ":" + std::to_string (minor (status.st_rdev));
    if (::mount (device.c_str(), folder.c_str(), "ext4", MS_NOSUID | MS_NODEV, nullptr) != 0)
    {
        reason = "no slow disk: " + device + " cannot be mounted";
        return false;
    }
    mounted = true;
    // The rule is the device's numbers and a rate, such as "7:3 1048576" for 1 MiB a second.
    if (! writeLine (throttle, line + " " + std::to_string (bytesPerSecond)))
    {
        reason = "no slow disk: the throttle of " + device + " cannot be set";
        return false;
    }
    throttled = line;
    ::chmod (folder.c_str(), 0777);
    return true;
}

SlowDisk::~SlowDisk()
{
    // A rate of 0 removes the rule, and doing so first lets data still waiting reach the image at
    // full speed.
    if (! throttled.empty())
        writeLine (throttle, throttled + " 0");
    if (mounted)
        ::umount2 (folder.c_str(), MNT_DETACH);
    std::string output;
    if (! device.empty())
        runCommand ("losetup -d " + shellQuoted (device), output);
    std::error_code ignored;
    if (! image.empty())
        fs::remove (image, ignored);
}
} // namespace CorvaneTest
