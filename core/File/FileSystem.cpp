#include "File/FileSystem.h"

#include "Object/FrameworkProduct.h"
#include "File/BinaryFileRead.h"
#include "File/BinaryFileWrite.h"
#include "File/FileOpening.h"
#include "Storage/ObjectFile.h"

#include <Poco/Path.h>
#include <Poco/TemporaryFile.h>

#include "File/FileUtilities.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
FileSystem* instance = nullptr;
bool creatingInstance = false;

// Through a copy of the descriptor, which its caller closes.
bool writeBytesTo (int descriptor, const std::string& bytes)
{
    BinaryFileWrite file;
    const int copy = ::fcntl (descriptor, F_DUPFD_CLOEXEC, 0);
    return file.adopt (copy) && file.write (bytes.data(), bytes.size()) && file.closeAndCheck();
}

fs::path withoutTrailingSeparator (const fs::path& path)
{
    if (! path.has_filename() && path.has_relative_path())
        return path.parent_path();

    return path;
}

std::string getHomeFolder()
{
    if (const char* home = std::getenv ("HOME"); home != nullptr && *home != 0)
        return home;

    return Poco::Path::home();
}

std::size_t countNames (const std::string& relativePath)
{
    return relativePath.empty() ? 0 : static_cast<std::size_t> (std::count (relativePath.begin(), relativePath.end(), '/')) + 1;
}

// The folder part and the last name of a relative path that is not empty.
std::pair<std::string, std::string> splitLastName (const std::string& relativePath)
{
    const auto slash = relativePath.rfind ('/');

    if (slash == std::string::npos)
        return { std::string(), relativePath };

    return { relativePath.substr (0, slash), relativePath.substr (slash + 1) };
}

// One entry of a folder that a walk reads: a file or a folder, never a link, found by its name in
// the folder held open.
struct Entry
{
    std::string name;
    struct stat status {};
};

// The entries of a folder held open, in the order the file system gives them; false when it
// cannot be read. Links, devices and the like are left out, unless `everyKind` asks for them.
bool readEntries (const FolderDescriptor& folder, std::vector<Entry>& entries, bool everyKind = false)
{
    const int copy = ::openat (folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = copy >= 0 ? ::fdopendir (copy) : nullptr;

    if (stream == nullptr)
    {
        if (copy >= 0)
            ::close (copy);
        return false;
    }

    errno = 0;
    bool complete = true;

    while (const auto* item = ::readdir (stream))
    {
        const std::string_view name (item->d_name);

        if (name == "." || name == ".." || (item->d_type == DT_LNK && ! everyKind))
            continue;

        Entry entry;
        entry.name = name;

        if (::fstatat (folder.get(), item->d_name, &entry.status, AT_SYMLINK_NOFOLLOW) == 0
            && (everyKind || S_ISREG (entry.status.st_mode) || S_ISDIR (entry.status.st_mode)))
            entries.push_back (std::move (entry));
        else if (everyKind)
        {
            // An entry gone since it was listed: the stream is closed all the same.
            complete = false;
            break;
        }

        errno = 0;
    }

    complete = complete && errno == 0;
    ::closedir (stream);
    return complete;
}

// The entries of a walk's level, depth names below where it started: none deeper than anyone may
// make, which would nest a listing past what clients parse.
bool readLevel (const FolderDescriptor& folder, int depth, std::vector<Entry>& entries)
{
    return readEntries (folder, entries) && (depth <= maxFolderDepth || entries.empty());
}

// Whether the folder held open can go whole: no path below it holds more than levels names, and
// every folder in it can be read, lets its entries go and lies on the folder's own disk. Links
// and other entries that are no folder go as themselves.
bool mayRemoveWhole (const FolderDescriptor& folder, int levels, dev_t device)
{
    std::vector<Entry> entries;

    if (! readEntries (folder, entries, true) || (! entries.empty() && levels < 1)
        || ::faccessat (folder.get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return false;

    for (const auto& entry : entries)
    {
        if (! S_ISDIR (entry.status.st_mode))
            continue;

        const auto child = folder.openFolder (entry.name);

        if (entry.status.st_dev != device || ! child.isOpen() || ! mayRemoveWhole (child, levels - 1, device))
            return false;
    }

    return true;
}

// Removes the folder's contents, links as themselves; what could not be removed stays, is named
// in the log and the answer is false.
bool removeContents (const FolderDescriptor& folder)
{
    std::vector<Entry> entries;
    bool removed = readEntries (folder, entries, true);

    for (const auto& entry : entries)
    {
        bool gone = false;

        if (S_ISDIR (entry.status.st_mode))
        {
            const auto child = folder.openFolder (entry.name);
            gone = child.isOpen() && removeContents (child) && ::unlinkat (folder.get(), entry.name.c_str(), AT_REMOVEDIR) == 0;
        }
        else
        {
            gone = ::unlinkat (folder.get(), entry.name.c_str(), 0) == 0;
        }

        if (! gone)
            std::cerr << "File system: a deletion left " << folder.nameOf (entry.name) << " in place\n";

        removed = gone && removed;
    }

    return removed;
}
} // namespace

FileSystem::FileSystem() = default;

FileSystem::~FileSystem()
{
    if (instance == this)
        instance = nullptr;
}

FileSystem* FileSystem::getInstance()
{
    if (instance == nullptr && ! creatingInstance)
    {
        creatingInstance = true;
        instance = new FileSystem();
        creatingInstance = false;
    }

    return creatingInstance ? nullptr : instance;
}

bool FileSystem::initialise (const std::string& rootPath, bool createExternal, RootChoice choice)
{
    fs::path chosen (rootPath);
    bool usable = false;

    try
    {
        if (! fs::exists (chosen))
        {
            fs::create_directories (chosen);
            usable = fs::exists (chosen);
        }
        else
        {
            usable = fs::is_directory (chosen);
        }
    }
    catch (const std::exception&)
    {
        return false;
    }

    if (usable)
    {
        const auto probe = Poco::TemporaryFile::tempName (chosen.string());
        const int descriptor = ::open (probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        const int error = errno;
        usable = descriptor >= 0;
        if (usable)
        {
            ::close (descriptor);
            ::unlink (probe.c_str());
        }
        // A disk without room for one more file still holds its library: the folder is served,
        // and what needs room fails as it would on a full disk.
        else if (choice == RootChoice::givenOnly && (error == ENOSPC || error == EDQUOT))
            usable = true;
    }

    if (! usable)
    {
        if (choice == RootChoice::givenOnly)
            return false;
        chosen = getHomeFolder();
        std::cerr << "Data folder is not a writable folder, using the home folder instead: "
                  << rootPath << " -> " << chosen.string() << std::endl;
    }

    try
    {
        root = withoutTrailingSeparator (fs::weakly_canonical (fs::absolute (chosen))).string();

        if (createExternal && ! root.empty())
            fs::create_directories (fs::path (root) / "External");

        fs::create_directories (getDefaultsFolder ("Factory"));
        fs::create_directories (getDefaultsFolder ("User"));
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

std::string FileSystem::getRootPath()
{
    return root;
}

std::optional<std::string> FileSystem::relativeInside (const std::string& path) const
{
    if (root.empty() || path.empty() || path.find ('\0') != std::string::npos)
        return std::nullopt;

    try
    {
        const fs::path rootFolder (root);
        fs::path requested (path);

        if (requested.is_relative())
            requested = rootFolder / requested;

        const auto relative = withoutTrailingSeparator (requested.lexically_normal()).lexically_relative (rootFolder);

        if (relative.empty() || *relative.begin() == "..")
            return std::nullopt;

        return relative == "." ? std::string() : relative.generic_string();
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

std::optional<std::string> FileSystem::resolveInside (const std::string& path) const
{
    const auto relative = relativeInside (path);

    if (! relative)
        return std::nullopt;

    return relative->empty() ? root : (fs::path (root) / *relative).string();
}

FolderDescriptor FileSystem::openRoot() const
{
    return FolderDescriptor::open (root);
}

struct FileSystem::Walk
{
    const std::atomic<std::uint64_t>& generation;
    std::uint64_t started;

    // Hands visit each entry of the level, depth names below where the walk started; false when
    // the level cannot be read or lies too deep, when the walk is abandoned or visit answers false.
    template <typename Visit>
    bool level (const FolderDescriptor& folder, int depth, Visit&& visit) const
    {
        std::vector<Entry> entries;

        if (! readLevel (folder, depth, entries))
            return false;

        for (const auto& entry : entries)
            if (generation.load() != started || ! visit (entry))
                return false;

        return true;
    }
};

void FileSystem::abandonWalks() noexcept
{
    ++walkGeneration;
}

bool FileSystem::getFileList (const std::string& folderPath, std::vector<FileNode>& list, bool recursive)
{
    return collectFiles (folderPath, list, recursive, false);
}

bool FileSystem::collectFiles (const std::string& folderPath, std::vector<FileNode>& list, bool recursive, bool foldersOnly)
{
    const Walk walk { walkGeneration, walkGeneration.load() };
    const auto relative = relativeInside (folderPath);

    if (! relative)
        return false;

    const auto folder = openRoot().openFolder (*relative);

    try
    {
        return folder.isOpen() && listFolder (walk, folder, list, recursive, foldersOnly, 1);
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool FileSystem::listFolder (const Walk& walk, const FolderDescriptor& folder, std::vector<FileNode>& list, bool recursive,
                             bool foldersOnly, int depth) const
{
    return walk.level (folder, depth, [&] (const Entry& entry)
    {
        const bool isFolder = S_ISDIR (entry.status.st_mode);

        if (foldersOnly && ! isFolder)
            return true;

        FileNode node;
        node.name = folder.nameOf (entry.name);
        node.isFolder = isFolder;
        node.sizeBytes = isFolder ? 0 : static_cast<std::uint64_t> (entry.status.st_size);
        list.push_back (std::move (node));

        if (! isFolder || ! recursive)
            return true;

        const auto child = folder.openFolder (entry.name);
        return child.isOpen() && listFolder (walk, child, list.back().children, true, false, depth + 1);
    });
}

bool FileSystem::synchronize()
{
    if (root.empty())
        return true;

    return syncFileSystemOf (root);
}

bool FileSystem::writeFile (const std::string& filePath, std::int64_t offset, const std::string& bytes)
{
    const auto relative = relativeInside (filePath);

    if (! relative || relative->empty() || offset < 0 || countNames (*relative) > static_cast<std::size_t> (maxFolderDepth))
        return false;

    const auto [folderPath, name] = splitLastName (*relative);
    const auto folder = openRoot().makeFolders (folderPath);

    if (! folder.isOpen())
        return false;

    // Made here, the file goes again when the write fails; its name is synced with its data, so
    // that the answer finds both on the disk.
    int descriptor = folder.openBeneath (name, O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK, 0666);
    const bool existed = descriptor < 0 && errno == EEXIST;

    if (existed)
        descriptor = folder.openBeneath (name, O_WRONLY | O_NONBLOCK);

    BinaryFileWrite file;

    if (! file.adopt (keepRegularFile (descriptor)))
        return false;

    struct stat status {};
    const bool oneName = ::fstat (file.getDescriptor(), &status) == 0 && status.st_nlink <= 1;

    // The room is taken first: a full disk then refuses the write before it changes a byte.
    if (oneName && file.reserve (offset, bytes.size()) && file.seek (offset, 0) && file.write (bytes.data(), bytes.size())
        && syncOpenFileData (file.getDescriptor(), folder.nameOf (name)) && file.closeAndCheck()
        && (existed || syncOpenFolder (folder.get(), folder.getName())))
        return true;

    file.close();

    if (! existed)
        ::unlinkat (folder.get(), name.c_str(), 0);

    return false;
}

bool FileSystem::replaceFile (const std::string& filePath, const std::string& bytes)
{
    return replaceFile (filePath, [&bytes] (int descriptor) { return writeBytesTo (descriptor, bytes); });
}

bool FileSystem::replaceFile (const std::string& filePath, const std::function<bool (int descriptor)>& write)
{
    const auto relative = relativeInside (filePath);

    if (! relative || relative->empty() || countNames (*relative) > static_cast<std::size_t> (maxFolderDepth))
        return false;

    const auto [folderPath, name] = splitLastName (*relative);
    const auto folder = openRoot().makeFolders (folderPath);
    return folder.isOpen() && replaceFileIn (folder, name, write);
}

int FileSystem::openForReading (const std::string& filePath)
{
    const auto relative = relativeInside (filePath);

    if (! relative || relative->empty())
        return -1;

    return openFileForReadingIn (openRoot(), *relative);
}

bool FileSystem::readFile (const std::string& filePath, std::uint64_t offset, std::uint64_t length, std::string& bytes)
{
    const auto relative = relativeInside (filePath);
    BinaryFileRead file;

    if (! relative || relative->empty() || ! file.openBeneath (openRoot(), *relative))
        return false;

    // The length comes from the caller: refuse before allocating what the file cannot hold.
    const auto size = static_cast<std::uint64_t> (file.getSize());

    if (offset > size || length > size - offset || ! file.seek (static_cast<std::int64_t> (offset), 0))
        return false;

    try
    {
        bytes.assign (static_cast<std::size_t> (length), '\0');
    }
    catch (const std::exception&)
    {
        return false;
    }

    return file.read (bytes.data(), length);
}

bool FileSystem::deleteFile (const std::string& filePath, bool recursive)
{
    const auto relative = relativeInside (filePath);

    if (! relative || relative->empty())
        return false;

    const auto [folderPath, name] = splitLastName (*relative);
    const auto folder = openRoot().openFolder (folderPath);
    struct stat status {};

    if (! folder.isOpen() || ::fstatat (folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0
        || (status.st_mode & S_IWUSR) == 0)
        return false;

    if (! S_ISDIR (status.st_mode))
        return ::unlinkat (folder.get(), name.c_str(), 0) == 0;

    if (! recursive)
        return ::unlinkat (folder.get(), name.c_str(), AT_REMOVEDIR) == 0;

    // Looked at whole before anything goes, so that a folder that could not go whole (too deep
    // to walk, with a folder that keeps its entries or another disk inside) is left as it was.
    const auto contents = folder.openFolder (name);
    return contents.isOpen() && mayRemoveWhole (contents, maxFolderDepth, status.st_dev) && removeContents (contents)
        && ::unlinkat (folder.get(), name.c_str(), AT_REMOVEDIR) == 0;
}

bool FileSystem::getAvailableUserStorageSpace (std::uint64_t& bytes)
{
    auto* product = FrameworkProduct::getInstance();

    if (product == nullptr)
        return false;

    bytes = product->getAvailableUserStorageSpace (0);
    return true;
}

bool FileSystem::getFolderSize (const std::string& folderPath, bool recurse, std::uint64_t& bytes)
{
    const Walk walk { walkGeneration, walkGeneration.load() };
    const auto relative = relativeInside (folderPath);

    if (! relative)
        return false;

    const auto folder = openRoot().openFolder (*relative);
    std::uint64_t total = 0;

    if (! folder.isOpen() || ! sumFolder (walk, folder, recurse, 1, total))
        return false;

    bytes = total;
    return true;
}

bool FileSystem::sumFolder (const Walk& walk, const FolderDescriptor& folder, bool recurse, int depth, std::uint64_t& total) const
{
    return walk.level (folder, depth, [&] (const Entry& entry)
    {
        if (S_ISREG (entry.status.st_mode))
        {
            total += static_cast<std::uint64_t> (entry.status.st_size);
            return true;
        }

        if (! recurse)
            return true;

        const auto child = folder.openFolder (entry.name);
        return child.isOpen() && sumFolder (walk, child, true, depth + 1, total);
    });
}

bool FileSystem::getFileSize (const std::string& filePath, std::uint64_t& bytes)
{
    const auto relative = relativeInside (filePath);

    if (! relative || relative->empty())
        return false;

    const int descriptor = openRoot().openBeneath (*relative, O_PATH);
    struct stat status {};
    const bool isFile = descriptor >= 0 && ::fstat (descriptor, &status) == 0 && S_ISREG (status.st_mode);

    if (descriptor >= 0)
        ::close (descriptor);

    if (! isFile)
        return false;

    bytes = static_cast<std::uint64_t> (status.st_size);
    return true;
}

std::string FileSystem::getDefaultsFolder (const std::string& kind)
{
    const auto internal = getInternalPath();
    return internal.empty() ? std::string() : (fs::path (internal) / "Defaults" / kind).string();
}

std::string FileSystem::getDefaultsFile (const std::string& kind, const std::string& typeName)
{
    const auto folder = getDefaultsFolder (kind);

    if (folder.empty())
        return {};

    auto file = fs::path (folder) / typeName;
    file.replace_extension ("defaults");
    return file.string();
}

bool FileSystem::getCalibrationData (void*, std::string& bytes)
{
    try
    {
        auto* product = FrameworkProduct::getInstance();
        return product != nullptr && (product->getCalibrationData (bytes), true);
    }
    catch (...)
    {
        return false;
    }
}

bool FileSystem::setCalibrationData (void*, const std::string& bytes)
{
    try
    {
        auto* product = FrameworkProduct::getInstance();
        return product != nullptr && (product->setCalibrationData (bytes), true);
    }
    catch (...)
    {
        return false;
    }
}

bool FileSystem::startSystemUpdate (const std::string&)
{
    return false;
}

bool FileSystem::saveSafely (StorableObjectBase& object, const std::string& filePath)
{
    return saveSafelyWith (filePath, [&object] (int descriptor) { return ObjectFile::writeToDescriptor (object, descriptor, nullptr); });
}

bool FileSystem::saveSafely (const std::string& bytes, const std::string& filePath)
{
    return saveSafelyWith (filePath, [&bytes] (int descriptor) { return writeBytesTo (descriptor, bytes); });
}

bool FileSystem::saveSafelyWith (const std::string& filePath, const std::function<bool (int descriptor)>& write)
{
    const auto relative = relativeInside (filePath);

    if (! relative || relative->empty())
    {
        std::cerr << "Cannot save outside the data folder: " << filePath << std::endl;
        return false;
    }

    const auto path = (fs::path (root) / *relative).string();
    const auto [folderPath, name] = splitLastName (*relative);
    const auto backupName = name + ".bak";
    const auto temporaryName = name + ".tmp";
    const auto reason = [] { return std::system_category().message (errno); };
    // Every name below is taken in the folder held open, whatever becomes of those that led to it.
    const auto folder = openRoot().makeFolders (folderPath);

    if (! folder.isOpen())
    {
        std::cerr << "Cannot save temporary file (" << reason() << "):" << path << std::endl;
        return false;
    }

    // Its data is synced before its first rename, and the names once after the last: a power cut
    // before that finds the old file or the new one under the name (or the old as its backup).
    if (! replaceFileIn (folder, temporaryName, write, FileSync::dataOnly))
    {
        std::cerr << "Cannot save temporary file: " << path << std::endl;
        return false;
    }

    // Backed up only once the new file is whole, so that a failed write leaves the file as it was.
    // A first save has nothing to back up, and says nothing about it.
    struct stat status {};
    if (::fstatat (folder.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && ::renameat (folder.get(), name.c_str(), folder.get(), backupName.c_str()) != 0)
        std::cerr << "Cannot make backup (" << reason() << "): " << path << std::endl;

    if (::renameat (folder.get(), temporaryName.c_str(), folder.get(), name.c_str()) != 0)
    {
        std::cerr << "Cannot write back from temporary file (" << reason() << "): " << path << std::endl;
        return false;
    }

    // The new file's data is synced already; its name and the backup's are once the folder is.
    if (! syncOpenFolder (folder.get(), folder.getName()))
    {
        std::cerr << "Cannot sync the folder of " << path << std::endl;
        return false;
    }

    return true;
}
} // namespace Corvane
