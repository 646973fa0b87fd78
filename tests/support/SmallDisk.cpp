/*
 * Mounts a tmpfs for a test and uses up its space or inodes on request. A test asks runsHere first
 * and returns on false; only then does it make the disk. Where mounting is refused, the same test
 * is started again in a child process, and an environment variable tells that child not to start
 * another.
 */
#include "SmallDisk.h"
#include "ShellCommand.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace CorvaneTest
{
namespace
{
// Set in the child that runs a test again inside namespaces of its own, so it never recurses.
constexpr const char* namespaceMark = "ZUBI_SMALL_DISK_NAMESPACE";

bool mountTmpfs (const fs::path& folder, std::uint64_t bytes, std::uint64_t inodes = 0)
{
    // Without the option tmpfs picks its own inode limit; passing nr_inodes=0 would lift the limit
    // instead.
    auto options = "size=" + std::to_string (bytes) + ",mode=0755";
    if (inodes != 0)
        options += ",nr_inodes=" + std::to_string (inodes);
    return ::mount ("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

bool canMountHere()
{
    // A real trial mount of 1 MiB decides, and the static keeps its answer for the rest of the
    // process.
    static const bool allowed = [] {
        std::error_code ignored;
        const auto probe = fs::temp_directory_path() / ("zubi-small-disk-probe-" + std::to_string (::getpid()));
        fs::create_directories (probe, ignored);
        const bool mounted = mountTmpfs (probe, 1 << 20);
        if (mounted)
            ::umount2 (probe.c_str(), MNT_DETACH);
        fs::remove (probe, ignored);
        return mounted;
    }();
    return allowed;
}
} // namespace

SmallDisk::SmallDisk (fs::path path, std::uint64_t bytes, std::uint64_t inodes) : folder (std::move (path))
{
    std::error_code ignored;
    fs::create_directories (folder, ignored);
    mounted = mountTmpfs (folder, bytes, inodes);
    // The fillers live on the tmpfs but beside the folders the test hands out.
    filler = folder / ".filler";
    inodeFiller = folder / ".inodes";
}

SmallDisk::~SmallDisk()
{
    // Detached, so that a file a stopped program still holds open cannot keep it.
    if (mounted)
        ::umount2 (folder.c_str(), MNT_DETACH);
}

std::uint64_t SmallDisk::freeBytes() const
{
    struct statvfs status {};
    if (::statvfs (folder.c_str(), &status) != 0)
        return 0;
    // f_bavail counts units of f_frsize: 256 free blocks of 4096 bytes give 1048576.
    return static_cast<std::uint64_t> (status.f_bavail) * status.f_frsize;
}

void SmallDisk::fillLeaving (std::uint64_t bytes)
{
    // Old fillers go first, so each call measures afresh and may leave more than the last one.
    // This also gives back the inodes, so a test that wants both shortages calls useAllInodes
    // afterwards. With 1048576 bytes free and 5000 to leave, the filler asks for 1043576, takes
    // 255 pages of 4096 and leaves 4096.
    freeSpace();
    const auto available = freeBytes();
    if (available <= bytes)
        return;
    const int descriptor = ::open (filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return;
    // tmpfs reserves whole pages: the file takes them, nothing else.
    if (::posix_fallocate (descriptor, 0, static_cast<off_t> (available - bytes)) != 0)
        ADD_FAILURE() << "the filler could not take " << (available - bytes) << " bytes";
    ::close (descriptor);
}

void SmallDisk::useAllInodes()
{
    std::error_code ignored;
    fs::create_directories (inodeFiller, ignored);
    for (std::uint64_t n = 0;; ++n)
    {
        const int descriptor = ::open ((inodeFiller / std::to_string (n)).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0)
            break;
        ::close (descriptor);
    }
    // Any failed open ends the loop, not just a lack of inodes, so the file system itself is asked
    // whether none are left.
    struct statvfs status {};
    if (::statvfs (folder.c_str(), &status) != 0 || status.f_favail != 0)
        ADD_FAILURE() << "free inodes are left on the small disk";
}

void SmallDisk::freeSpace()
{
    // Fillers that were never made are no error here, so this may be called at any time.
    std::error_code ignored;
    fs::remove (filler, ignored);
    fs::remove_all (inodeFiller, ignored);
}

bool SmallDisk::runsHere()
{
    if (canMountHere())
        return true;
    runElsewhere();
    return false;
}

void SmallDisk::runElsewhere()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The mark means this already is the child, where another try would recurse. Outside a running
    // test there is no name to run again.
    if (std::getenv (namespaceMark) != nullptr || test == nullptr)
    {
        ADD_FAILURE() << "a tmpfs cannot be mounted even inside namespaces of the test's own";
        return;
    }

    std::string output;
    // Trying the namespaces with a command that does nothing tells a system that forbids them from
    // a test that fails inside them.
    if (runCommand ("unshare --user --map-root-user --mount true", output) != 0)
    {
        GTEST_SKIP() << "no small disk: this process may not mount a tmpfs and cannot make a user and mount namespace ("
                     << output << ")";
    }

    // The same test, inside namespaces where this process is root and its mounts are its own.
    const auto name = std::string (test->test_suite_name()) + "." + test->name();
    // The link is resolved here because in the child /proc/self/exe would name another program.
    // The assignment in front puts the mark into the child's environment.
    const auto command = std::string (namespaceMark) + "=1 unshare --user --map-root-user --mount "
                       + shellQuoted (fs::read_symlink ("/proc/self/exe").string()) + " --gtest_filter=" + shellQuoted (name);
    const int status = runCommand (command, output);
    // A skipped test also exits with 0, so the printed summary must be read. The check below wants
    // one passed test as well, since a filter that matches nothing exits with 0 too.
    if (status == 0 && output.find ("[  SKIPPED ] 1 test") != std::string::npos)
        GTEST_SKIP() << "inside its own namespaces the test was skipped:\n" << output;
    if (status != 0 || output.find ("[  PASSED  ] 1 test") == std::string::npos)
        ADD_FAILURE() << "inside its own namespaces the test failed (status " << status << "):\n" << output;
    else
        std::printf ("[          ] passed inside a user and mount namespace of its own\n");
}
} // namespace CorvaneTest
