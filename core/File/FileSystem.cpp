#include "File/FileSystem.h"

#include "Object/FrameworkProduct.h"
#include "File/BinaryFileRead.h"
#include "File/BinaryFileWrite.h"
#include "File/FileOpening.h"
#include "Storage/ObjectFile.h"

#include <Poco/Path.h>
#include <Poco/TemporaryFile.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <iostream>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
FileSystem* instance = nullptr;
bool creatingInstance = false;

fs::path withoutTrailingSeparator (const fs::path& path)
{
    if (! path.has_filename() && path.has_relative_path())
        return path.parent_path();

    return path;
}

bool isWithin (const fs::path& folder, const fs::path& path)
{
    auto p = path.begin();

    for (const auto& part : folder)
    {
        if (p == path.end() || *p != part)
            return false;

        ++p;
    }

    return true;
}

std::string getHomeFolder()
{
    if (const char* home = std::getenv ("HOME"); home != nullptr && *home != 0)
        return home;

    return Poco::Path::home();
}

bool isLink (const fs::directory_entry& entry)
{
    std::error_code error;
    return entry.is_symlink (error);
}

// Every link that leads somewhere was resolved; one that is still in the path leads nowhere yet,
// and whatever created its target would create it wherever the link points, also outside. Only
// the final link of a path that is not to be followed (to delete the link itself) may stay.
bool passesDanglingLink (const fs::path& rootFolder, const fs::path& resolved, bool followFinalLink)
{
    const auto relative = resolved.lexically_relative (rootFolder);
    auto part = rootFolder;

    for (auto i = relative.begin(); i != relative.end(); ++i)
    {
        if (*i == ".")
            continue;

        part /= *i;
        std::error_code error;
        const auto status = fs::symlink_status (part, error);

        if (error || ! fs::exists (status))
            return false;

        if (fs::is_symlink (status) && (followFinalLink || std::next (i) != relative.end()))
            return true;
    }

    return false;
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

std::optional<std::string> FileSystem::resolveInside (const std::string& path, bool followFinalLink) const
{
    if (root.empty() || path.empty())
        return std::nullopt;

    try
    {
        const auto rootFolder = withoutTrailingSeparator (fs::weakly_canonical (root));
        fs::path requested (path);

        if (requested.is_relative())
            requested = rootFolder / requested;

        requested = withoutTrailingSeparator (requested.lexically_normal());

        const auto resolved = followFinalLink || ! requested.has_filename()
                                  ? fs::weakly_canonical (requested)
                                  : fs::weakly_canonical (requested.parent_path()) / requested.filename();

        const auto inside = withoutTrailingSeparator (resolved);

        if (! isWithin (rootFolder, inside) || passesDanglingLink (rootFolder, inside, followFinalLink))
            return std::nullopt;

        return inside.string();
    }
    catch (const std::exception&)
    {
        return std::nullopt;
    }
}

bool FileSystem::getFileList (const std::string& folderPath, std::vector<FileNode>& list, bool recursive)
{
    return collectFiles (folderPath, list, recursive, false);
}

bool FileSystem::collectFiles (const std::string& folderPath, std::vector<FileNode>& list, bool recursive, bool foldersOnly)
{
    const auto folder = resolveInside (folderPath);

    if (! folder)
        return false;

    try
    {
        if (! fs::is_directory (*folder))
            return false;

        for (const auto& entry : fs::directory_iterator (*folder))
        {
            std::error_code error;
            const auto status = entry.status (error);

            if (error || ! (fs::is_regular_file (status) || fs::is_directory (status)))
                continue;

            const bool viaLink = isLink (entry);

            if (viaLink && ! resolveInside (entry.path().string()))
                continue;

            const bool isFolder = fs::is_directory (status);

            if (foldersOnly && ! isFolder)
                continue;

            FileNode node;
            node.name = entry.path().string();
            node.isFolder = isFolder;
            node.sizeBytes = isFolder ? 0 : entry.file_size();
            list.push_back (std::move (node));

            // A linked folder is listed but not entered, so that a link to a parent cannot loop.
            if (isFolder && recursive && ! viaLink
                && ! collectFiles (entry.path().string(), list.back().children, true, false))
                return false;
        }

        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool FileSystem::synchronize()
{
    if (root.empty())
        return true;

    return syncFileSystemOf (root);
}

bool FileSystem::writeFile (const std::string& filePath, std::int64_t offset, const std::string& bytes)
{
    const auto path = resolveInside (filePath);

    if (! path || offset < 0)
        return false;

    try
    {
        const auto parent = fs::path (*path).parent_path();

        if (! createFoldersSynced (parent.string()))
            return false;

        std::error_code missing;
        const bool existed = fs::exists (*path, missing);
        BinaryFileWrite file;

        // The room is taken first: a full disk then refuses the write before it changes a byte.
        // A new file's name is synced with its data, so that the answer finds both on the disk.
        if (file.open (*path, false) && file.reserve (offset, bytes.size()) && file.seek (offset, 0)
            && file.write (bytes.data(), bytes.size()) && file.closeAndCheck() && syncFileData (*path)
            && (existed || syncFolder (parent.string())))
            return true;

        file.close();
        if (! existed)
            fs::remove (*path, missing);
        return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

bool FileSystem::replaceFile (const std::string& filePath, const std::string& bytes)
{
    const auto path = resolveInside (filePath);

    if (! path)
        return false;

    if (! createFoldersSynced (fs::path (*path).parent_path().string()))
        return false;

    return replaceFileWith (*path, [&] (const std::string& temporaryPath)
    {
        BinaryFileWrite file;
        return file.open (temporaryPath, true) && file.write (bytes.data(), bytes.size()) && file.closeAndCheck();
    });
}

bool FileSystem::readFile (const std::string& filePath, std::uint64_t offset, std::uint64_t length, std::string& bytes)
{
    const auto path = resolveInside (filePath);

    if (! path)
        return false;

    BinaryFileRead file;

    if (! file.open (*path))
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
    const auto path = resolveInside (filePath, false);

    if (! path)
        return false;

    try
    {
        const auto status = fs::symlink_status (*path);

        if (! fs::exists (status) || (status.permissions() & fs::perms::owner_write) == fs::perms::none)
            return false;

        if (recursive && fs::is_directory (status))
            return fs::remove_all (*path) > 0;

        return fs::remove (*path);
    }
    catch (const std::exception&)
    {
        return false;
    }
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
    const auto folder = resolveInside (folderPath);

    if (! folder)
        return false;

    try
    {
        if (! fs::is_directory (*folder))
            return false;

        std::uint64_t total = 0;
        sumFolder (*folder, recurse, total);
        bytes = total;
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void FileSystem::sumFolder (const std::string& folder, bool recurse, std::uint64_t& total) const
{
    for (const auto& entry : fs::directory_iterator (folder))
    {
        std::error_code error;
        const auto status = entry.status (error);

        if (error)
            continue;

        // As in a listing: a link that leads out of the root is not there; a linked folder is
        // not entered, so that a link to a parent cannot loop.
        const bool viaLink = isLink (entry);

        if (viaLink && ! resolveInside (entry.path().string()))
            continue;

        if (fs::is_regular_file (status))
            total += entry.file_size();
        else if (recurse && fs::is_directory (status) && ! viaLink)
            sumFolder (entry.path().string(), true, total);
    }
}

bool FileSystem::getFileSize (const std::string& filePath, std::uint64_t& bytes)
{
    const auto path = resolveInside (filePath);

    if (! path)
        return false;

    try
    {
        if (! fs::is_regular_file (*path))
            return false;

        bytes = fs::file_size (*path);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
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
    const auto resolved = resolveInside (filePath);

    if (! resolved)
    {
        std::cerr << "Cannot save outside the data folder: " << filePath << std::endl;
        return false;
    }

    const std::string& path = *resolved;
    const std::string backupPath = path + ".bak";
    const std::string temporaryPath = path + ".tmp";

    try
    {
        if (! ObjectFile::writeToFile (object, temporaryPath, nullptr))
        {
            std::cerr << "Cannot save temporary file: " << path << std::endl;
            return false;
        }
    }
    catch (const std::exception& error)
    {
        std::cerr << "Cannot save temporary file (" << error.what() << "):" << path << std::endl;
        return false;
    }

    // Backed up only once the new file is whole, so that a failed write leaves the file as it was.
    // A first save has nothing to back up, and says nothing about it.
    std::error_code statusError;
    if (fs::symlink_status (path, statusError).type() != fs::file_type::not_found)
    {
        try
        {
            fs::rename (path, backupPath);
        }
        catch (const std::exception& error)
        {
            std::cerr << "Cannot make backup (" << error.what() << "): " << path << std::endl;
        }
    }

    try
    {
        fs::rename (temporaryPath, path);
    }
    catch (const std::exception& error)
    {
        std::cerr << "Cannot write back from temporary file (" << error.what() << "): " << path << std::endl;
        return false;
    }

    // The new file's data is synced already; its name and the backup's are once the folder is.
    if (! syncFolderOf (path))
    {
        std::cerr << "Cannot sync the folder of " << path << std::endl;
        return false;
    }

    return true;
}
} // namespace Corvane
