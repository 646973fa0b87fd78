/*
 * Opens files as descriptors, replaces files through temporary siblings and converts UTF-8 to
 * UTF-16. The openers for reading and writing pass their result through keepRegularFile, which
 * closes whatever is not a regular file. replaceFileWith works by path and replaceFileIn relative
 * to an open folder, but in the same order: write the temporary, sync it unless the caller does,
 * then rename it over the target. Until the rename the old file keeps its content, and a failure
 * up to then removes the temporary.
 */
#include "File/FileOpening.h"

#include "File/FileUtilities.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Corvane
{
int openFile (const std::string& path, int flags)
{
    // The permission 0 is of use only without O_CREAT; flags that may create a file need the other
    // overload.
    return openFile (path, flags, 0);
}

int openFile (const std::string& path, int flags, int permission)
{
    if (path.empty())
        return -1;

    int descriptor;

    // O_CLOEXEC keeps the descriptor from passing to programs this process starts. An open
    // interrupted by a signal is repeated.
    do
        descriptor = ::open (path.c_str(), flags | O_CLOEXEC, static_cast<mode_t> (permission));
    while (descriptor < 0 && errno == EINTR);

    return descriptor;
}

// A FIFO, a device or a folder in the data folder must neither block a reader nor take what is
// written.
int keepRegularFile (int descriptor)
{
    // A failed open passes straight through, with its errno kept for the caller.
    if (descriptor < 0)
        return -1;

    struct stat status {};

    if (::fstat (descriptor, &status) != 0 || ! S_ISREG (status.st_mode))
    {
        // The function owns the descriptor it is given. The kind is noted before the close and
        // errno set after it, because close may change errno.
        const bool folder = S_ISDIR (status.st_mode);
        ::close (descriptor);
        errno = folder ? EISDIR : EINVAL;
        return -1;
    }

    // Only the open had to be non-blocking: regular files ignore the flag anyway.
    const int flags = ::fcntl (descriptor, F_GETFL);
    if (flags >= 0)
        ::fcntl (descriptor, F_SETFL, flags & ~O_NONBLOCK);

    return descriptor;
}

// O_NOFOLLOW refuses a link as the last part of the path, though links in the folders before it
// are followed. O_NONBLOCK makes a FIFO without a reader fail instead of waiting for one.
int openFileForWriting (const std::string& path, bool truncate)
{
    // Truncation waits for the check, so that opening something else never changes it.
    const int descriptor = keepRegularFile (openFile (path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0666));

    if (descriptor >= 0 && truncate && ::ftruncate (descriptor, 0) != 0)
    {
        ::close (descriptor);
        return -1;
    }

    return descriptor;
}

int openFileForReading (const std::string& path)
{
    // Unlike opening for writing, this follows a link in the last part of the path.
    return keepRegularFile (openFile (path, O_RDONLY | O_NONBLOCK));
}

int openFileForReadingIn (const FolderDescriptor& folder, const std::string& relativePath)
{
    return keepRegularFile (folder.openBeneath (relativePath, O_RDONLY | O_NONBLOCK));
}

std::string pathThroughDescriptor (int descriptor)
{
    // The result, such as "/proc/self/fd/7", reaches the open file even after a rename, but only
    // in this process and while the descriptor stays open.
    return descriptor < 0 ? std::string() : "/proc/self/fd/" + std::to_string (descriptor);
}

std::string currentPathOf (int descriptor)
{
    std::error_code error;
    // For a negative descriptor the path is empty and reading the link fails, which ends in an
    // empty result. A pipe reads as "pipe:[...]" and fails the test for a leading slash.
    auto path = std::filesystem::read_symlink (pathThroughDescriptor (descriptor), error).string();
    // A file with no name left is nowhere a check could place it.
    return error || path.empty() || path.front() != '/' ? std::string() : path;
}

namespace
{
constexpr const char* temporaryMark = ".tmp-";
}

std::string temporaryPathBeside (const std::string& path)
{
    // One generator per thread needs no lock.
    static thread_local std::mt19937_64 random { std::random_device {}() };
    const auto target = std::filesystem::path (path);
    const auto number = std::to_string (random() & 0xFFFFFFFFFFull);
    // The name is shortened so that the dot, the mark and the number still fit: a 13-digit number
    // takes 1 + 5 + 13 = 19 bytes. "song.bin" with number 42 becomes ".song.bin.tmp-42", in the
    // same folder so that the rename stays within one file system.
    const auto room = maxFileNameBytes - 1 - std::char_traits<char>::length (temporaryMark) - number.size();
    return (target.parent_path() / ("." + cutToBytes (target.filename().string(), room) + temporaryMark + number)).string();
}

bool isTemporaryFileName (const std::string& fileName)
{
    const auto isNumber = [] (const std::string& text) { return ! text.empty() && text.find_first_not_of ("0123456789") == std::string::npos; };
    const auto mark = fileName.rfind (temporaryMark);
    // The mark needs text before it and nothing but digits after it, so ".tmp-5" and "a.tmp-x" are
    // both refused.
    if (mark != std::string::npos && mark != 0)
        return isNumber (fileName.substr (mark + std::char_traits<char>::length (temporaryMark)));

    // Earlier versions also wrote "name.<process>-<count>.tmp".
    constexpr std::string_view oldEnd = ".tmp";
    if (fileName.size() <= oldEnd.size() || fileName.compare (fileName.size() - oldEnd.size(), oldEnd.size(), oldEnd) != 0)
        return false;
    // For "name.12-3.tmp" the stem is "name.12-3"; the last dash and the last dot before it cut
    // out "12" and "3", which must both be digits.
    const auto stem = fileName.substr (0, fileName.size() - oldEnd.size());
    const auto dash = stem.rfind ('-');
    const auto dot = stem.rfind ('.', dash);
    return dash != std::string::npos && dot != std::string::npos && dot > 0 && isNumber (stem.substr (dot + 1, dash - dot - 1))
        && isNumber (stem.substr (dash + 1));
}

bool replaceFileWith (const std::string& path, const std::function<bool (const std::string&)>& write, FileSync sync)
{
    namespace fs = std::filesystem;

    if (path.empty())
        return false;

    // Only a file is replaced: not a folder, a FIFO, a device or a link (its target stays as it is).
    std::error_code error;
    const auto existing = fs::symlink_status (path, error);

    if (fs::exists (existing) && ! fs::is_regular_file (existing))
        return false;

    const auto temporary = temporaryPathBeside (path);
    bool replaced = false;

    try
    {
        // The callback creates the file itself at the path it is given. An exception from it
        // counts as a failed write, so the temporary is still removed.
        replaced = write (temporary);
    }
    catch (...)
    {
        replaced = false;
    }

    // A power cut after the rename must find the new data under the name, not an empty file.
    if (replaced && sync != FileSync::byCaller)
        replaced = syncFileData (temporary);

    if (replaced)
    {
        fs::rename (temporary, path, error);
        replaced = ! error;
        if (! replaced)
            fs::remove (temporary, error);
        // If syncing the folder fails, the answer is false although the new file is already in
        // place.
        return replaced && (sync != FileSync::synced || syncFolderOf (path));
    }

    fs::remove (temporary, error);
    return false;
}

bool replaceFileIn (const FolderDescriptor& folder, const std::string& name, const std::function<bool (int)>& write, FileSync sync)
{
    // The name must be a single entry of the folder, so a slash or a dot name, which would lead
    // elsewhere, is refused.
    if (! folder.isOpen() || name.empty() || name == "." || name == ".." || name.find ('/') != std::string::npos)
        return false;

    // Only a file is replaced: not a folder, a FIFO, a device or a link.
    struct stat existing {};

    // A failed query, as for a missing name, does not stop the replacement.
    if (::fstatat (folder.get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && ! S_ISREG (existing.st_mode))
        return false;

    const auto temporary = std::filesystem::path (temporaryPathBeside (name)).filename().string();
    // O_EXCL makes the open fail if the name is already taken, so an existing file is never
    // written through.
    const int descriptor = folder.openBeneath (temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);

    if (descriptor < 0)
        return false;

    bool replaced = false;

    try
    {
        // The callback only borrows the descriptor and must leave it open, because it is synced
        // and closed here.
        replaced = write (descriptor);
    }
    catch (...)
    {
        replaced = false;
    }

    // A power cut after the rename must find the new data under the name, not an empty file.
    if (replaced && sync != FileSync::byCaller)
        replaced = syncOpenFileData (descriptor, folder.nameOf (temporary));

    // The close stands first in the expression so that it also runs after a failed write; an error
    // it reports stops the rename.
    replaced = ::close (descriptor) == 0 && replaced;

    if (replaced && ::renameat (folder.get(), temporary.c_str(), folder.get(), name.c_str()) == 0)
        return sync != FileSync::synced || syncOpenFolder (folder.get(), folder.getName());

    ::unlinkat (folder.get(), temporary.c_str(), 0);
    return false;
}

std::u16string utf8ToWide (const std::string& text)
{
    std::u16string result;
    // UTF-16 never needs more units than UTF-8 needs bytes, so the text is built without
    // reallocating.
    result.reserve (text.size());

    const auto* bytes = reinterpret_cast<const unsigned char*> (text.data());
    const std::size_t size = text.size();

    for (std::size_t i = 0; i < size;)
    {
        const unsigned char lead = bytes[i];
        std::uint32_t codePoint;
        std::size_t length;

        // The lead byte's top bits give the length, and a stray continuation byte ends in the last
        // branch. E2 82 AC starts with 2 and grows through 0x82 to 0x20AC. Any malformed sequence
        // empties the whole result, which then looks the same as that of an empty text.
        if (lead < 0x80)            { codePoint = lead;        length = 1; }
        else if ((lead >> 5) == 6)  { codePoint = lead & 0x1f; length = 2; }
        else if ((lead >> 4) == 14) { codePoint = lead & 0x0f; length = 3; }
        else if ((lead >> 3) == 30) { codePoint = lead & 0x07; length = 4; }
        else return {};

        if (i + length > size)
            return {};

        for (std::size_t k = 1; k < length; ++k)
        {
            if ((bytes[i + k] & 0xc0) != 0x80)
                return {};

            codePoint = (codePoint << 6) | (bytes[i + k] & 0x3f);
        }

        // Indexed by length, this refuses overlong forms: C0 80 decodes to 0, below the 0x80 that
        // two bytes must reach. Surrogate values and those above 0x10FFFF are refused with them.
        static constexpr std::uint32_t smallestForLength[] = { 0, 0, 0x80, 0x800, 0x10000 };

        if (codePoint < smallestForLength[length] || codePoint > 0x10ffff
            || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return {};

        if (codePoint >= 0x10000)
        {
            // The remaining 20 bits are split into two halves of 10: 0x1F600 becomes 0xF600, which
            // gives the pair D83D DE00.
            codePoint -= 0x10000;
            result.push_back (static_cast<char16_t> (0xd800 + (codePoint >> 10)));
            result.push_back (static_cast<char16_t> (0xdc00 + (codePoint & 0x3ff)));
        }
        else
        {
            result.push_back (static_cast<char16_t> (codePoint));
        }

        i += length;
    }

    return result;
}
} // namespace Corvane
