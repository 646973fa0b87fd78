/*
 * Opens and makes folders beneath a held descriptor without passing through links or "..".
 * openBeneath checks that the path consists of plain names, then hands it to openat2 or, once the
 * kernel has answered ENOSYS, to a walk that opens one name after another. makeFolders goes name
 * by name itself, since it may have to create each one. Failures come back as -1 with errno or as
 * an object that holds no folder.
 */
#include "File/FolderDescriptor.h"

#include "File/FileSyncing.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Corvane
{
namespace
{
std::atomic<bool> walkNameByName { false };
std::atomic<bool> kernelLacksOpenat2 { false };

// O_NOFOLLOW guards only the last name of a path, so these flags protect a walk only when each
// open is given a single name.
constexpr int folderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW;

// The names of a relative path; false for one that is empty, "." or "..".
bool splitNames (const std::string& path, std::vector<std::string>& names)
{
    names.clear();

    for (std::string_view rest (path); ! rest.empty();)
    {
        const auto slash = rest.find ('/');
        const auto part = rest.substr (0, slash);

        if (part.empty() || part == "." || part == "..")
            return false;

        names.emplace_back (part);

        if (slash == std::string_view::npos)
            break;

        rest.remove_prefix (slash + 1);

        // A trailing slash, as in "a/", leaves nothing after it; the loop would end as a success,
        // so it is refused here. An empty path never enters the loop and succeeds with no names.
        if (rest.empty())
            return false;
    }

    return true;
}

int openAt (int folder, const char* name, int flags, mode_t permission)
{
    int descriptor;

    do
        descriptor = ::openat (folder, name, flags | O_CLOEXEC, permission);
    while (descriptor < 0 && errno == EINTR);

    return descriptor;
}

// One name at a time, none followed: the kernel's own walk where it has none beneath a folder.
int openNameByName (int top, const std::vector<std::string>& names, int flags, mode_t permission)
{
    // The caller owns top, so only the folders opened on the way are closed. names must not be
    // empty, which openBeneath ensures.
    int folder = top;

    for (std::size_t i = 0; i + 1 < names.size(); ++i)
    {
        const int next = openAt (folder, names[i].c_str(), folderFlags, 0);
        // Kept because close may overwrite errno, which the caller reads to learn why the open
        // failed.
        const int error = errno;

        if (folder != top)
            ::close (folder);

        if (next < 0)
        {
            errno = error;
            return -1;
        }

        folder = next;
    }

    const int descriptor = openAt (folder, names.back().c_str(), flags | O_NOFOLLOW, permission);
    const int error = errno;

    if (folder != top)
        ::close (folder);

    errno = error;
    return descriptor;
}

// -1 with ENOSYS where the kernel has no openat2.
int openWithOpenat2 (int top, const std::string& path, int flags, mode_t permission)
{
    open_how how {};
    how.flags = static_cast<std::uint64_t> (flags | O_CLOEXEC);
    // openat2 rejects a non-zero mode when no file can be created. O_TMPFILE includes the
    // O_DIRECTORY bit, so it is compared as a whole; testing for any bit would match plain folder
    // opens too.
    how.mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? permission : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;

    // EAGAIN: a rename elsewhere raced the walk, which the kernel then asks to be tried again.
    for (int attempt = 0;; ++attempt)
    {
        const long descriptor = ::syscall (SYS_openat2, top, path.c_str(), &how, sizeof (how));

        // EINTR is retried without limit, EAGAIN only while attempt is below 16; after that the
        // error goes to the caller.
        if (descriptor >= 0 || ! (errno == EINTR || (errno == EAGAIN && attempt < 16)))
            return static_cast<int> (descriptor);
    }
}
} // namespace

FolderDescriptor::FolderDescriptor (int newDescriptor, std::string folderName) noexcept
    : descriptor (newDescriptor), name (std::move (folderName))
{
}

FolderDescriptor::~FolderDescriptor()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

// The source is left at -1, so its destructor does not close the descriptor that has moved here.
FolderDescriptor::FolderDescriptor (FolderDescriptor&& other) noexcept
    : descriptor (std::exchange (other.descriptor, -1)), name (std::move (other.name))
{
}

FolderDescriptor& FolderDescriptor::operator= (FolderDescriptor&& other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its stale number.
    if (this != &other)
    {
        if (descriptor >= 0)
            ::close (descriptor);

        descriptor = std::exchange (other.descriptor, -1);
        name = std::move (other.name);
    }

    return *this;
}

FolderDescriptor FolderDescriptor::open (const std::string& path)
{
    if (path.empty())
        return {};

    const int descriptor = openAt (AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY, 0);
    return descriptor < 0 ? FolderDescriptor() : FolderDescriptor (descriptor, path);
}

std::string FolderDescriptor::nameOf (const std::string& relativePath) const
{
    if (relativePath.empty())
        return name;

    return name.empty() || name.back() == '/' ? name + relativePath : name + "/" + relativePath;
}

FolderDescriptor FolderDescriptor::openFolder (const std::string& relativePath) const
{
    if (! isOpen())
        return {};

    // Opening "." gives a descriptor with its own lifetime and read position, which a duplicate
    // would share. openBeneath refuses an empty path, so this case cannot go through it.
    const int folder = relativePath.empty() ? openAt (descriptor, ".", O_RDONLY | O_DIRECTORY, 0)
                                            : openBeneath (relativePath, O_RDONLY | O_DIRECTORY);
    return folder < 0 ? FolderDescriptor() : FolderDescriptor (folder, nameOf (relativePath));
}

FolderDescriptor FolderDescriptor::makeFolders (const std::string& relativePath, int* made) const
{
    if (made != nullptr)
        *made = 0;

    std::vector<std::string> names;

    if (! isOpen() || ! splitNames (relativePath, names))
        return {};

    // A separate descriptor of this folder, so that replacing current in the loop never closes the
    // one held here. If this open fails, the first openAt below fails with it.
    auto current = openFolder ({});

    for (const auto& next : names)
    {
        int folder = openAt (current.get(), next.c_str(), folderFlags, 0);

        if (folder < 0 && errno == ENOENT)
        {
            const bool madeHere = ::mkdirat (current.get(), next.c_str(), 0777) == 0;

            // Another writer may have made it meanwhile; its entry is synced all the same.
            if ((! madeHere && errno != EEXIST) || ! syncOpenFolder (current.get(), current.getName()))
                return {};

            if (made != nullptr && madeHere)
                ++*made;

            // Opened again with O_NOFOLLOW, so that a link or file put at this name meanwhile is
            // refused.
            folder = openAt (current.get(), next.c_str(), folderFlags, 0);
        }

        if (folder < 0)
            return {};

        // The child is opened and named before the assignment closes its parent. Folders made
        // before a later failure stay on disk.
        current = FolderDescriptor (folder, current.nameOf (next));
    }

    return current;
}

int FolderDescriptor::openBeneath (const std::string& relativePath, int flags, mode_t permission) const
{
    std::vector<std::string> names;

    if (! isOpen() || ! splitNames (relativePath, names) || names.empty())
    {
        errno = EINVAL;
        return -1;
    }

    if (! walkNameByName.load() && ! kernelLacksOpenat2.load())
    {
        const int opened = openWithOpenat2 (descriptor, relativePath, flags, permission);

        // Any error but ENOSYS is final: a path that openat2 refuses is not tried again by the
        // other walk.
        if (opened >= 0 || errno != ENOSYS)
            return opened;

        // Remembered for the whole process, apart from the flag that useNameByNameWalk sets, so
        // switching that one off does not forget what the kernel lacks.
        kernelLacksOpenat2.store (true);
    }

    return openNameByName (descriptor, names, flags, permission);
}

std::string FolderDescriptor::viaDescriptor() const
{
    return isOpen() ? "/proc/self/fd/" + std::to_string (descriptor) : std::string();
}

void FolderDescriptor::useNameByNameWalk (bool always) noexcept
{
    walkNameByName.store (always);
}
} // namespace Corvane
