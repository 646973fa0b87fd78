/*
 * Writes new file content to a temporary file in the target's folder, then renames it over the
 * target. The constructor prepares the folder and sets the temporary path last, so an empty path
 * marks every early return and makes the later steps refuse. One flag, set by a successful rename
 * or by release, stops further writes and keeps the destructor from removing anything.
 */
#include "Library/ReplacingFile.h"

#include "File/BinaryFileWrite.h"
#include "File/FileOpening.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>

namespace fs = std::filesystem;

namespace Corvane
{
ReplacingFile::ReplacingFile (std::string target) : targetPath (std::move (target))
{
    std::error_code error;
    const auto path = fs::path (targetPath);
    if (targetPath.empty() || fs::is_directory (path, error))
        return;
    // The folder is mostly there already (a restore writes thousands of files into the same
    // folders): one look at it then suffices.
    if (path.has_parent_path() && ! fs::is_directory (path.parent_path(), error))
    {
        // A new folder's own entry must reach the disk too.
        for (auto above = path.parent_path(); above.has_parent_path() && ! fs::is_directory (above, error);)
        {
            above = above.parent_path();
            // With /a present and target /a/b/c/f, this adds /a/b and then /a; /a/b/c goes in
            // front below.
            changedFolders.push_back (above.string());
        }
        fs::create_directories (path.parent_path(), error);
        if (! fs::is_directory (path.parent_path(), error))
            return;
    }
    // A bare file name has no parent path, so its folder is the current one.
    changedFolders.insert (changedFolders.begin(), path.has_parent_path() ? path.parent_path().string() : std::string ("."));
    temporaryPath = temporaryPathBeside (path.string());
}

ReplacingFile::~ReplacingFile()
{
    if (! committed && ! temporaryPath.empty())
    {
        std::error_code ignored;
        fs::remove (temporaryPath, ignored);
    }
}

bool ReplacingFile::commit()
{
    if (temporaryPath.empty() || committed)
        return committed;
    std::error_code error;
    fs::rename (temporaryPath, targetPath, error);
    committed = ! error;
    return committed;
}

bool ReplacingFile::commitIfAbsent()
{
    if (temporaryPath.empty() || committed)
        return false;
    // The kernel checks for a target and renames in one step, so a file appearing in between is
    // not overwritten.
    committed = ::renameat2 (AT_FDCWD, temporaryPath.c_str(), AT_FDCWD, targetPath.c_str(), RENAME_NOREPLACE) == 0;
    return committed;
}
} // namespace Corvane

namespace Corvane
{
bool ReplacingFile::write (const std::string& bytes)
{
    if (! isReady() || committed)
        return false;
    BinaryFileWrite output;
    // The close counts too: a failure there makes the write fail, so writeAndCommit does not
    // rename.
    return output.open (temporaryPath, true) && output.write (bytes.data(), bytes.size()) && output.closeAndCheck();
}

bool ReplacingFile::writeAndCommit (const std::string& bytes)
{
    return write (bytes) && commit();
}
} // namespace Corvane
