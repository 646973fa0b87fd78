#pragma once

#include <string>
#include <vector>

namespace Corvane
{
/** A new content for a file, written beside it first: the temporary file takes the target's place
    only on `commit`, so a write that fails or is cut short leaves the old file as it was. A
    temporary file never committed is removed. */
class ReplacingFile
{
public:
    /** Creates the target's folder (with the folders above it) and names a temporary file in it;
        `isReady` tells whether that worked. */
    explicit ReplacingFile (std::string targetPath);
    /** Removes the temporary file unless it was committed. */
    ~ReplacingFile();

    ReplacingFile (const ReplacingFile&) = delete;
    ReplacingFile& operator= (const ReplacingFile&) = delete;

    /** Whether the folder exists and a temporary file can be written there. */
    bool isReady() const noexcept { return ! temporaryPath.empty(); }
    /** Where to write the new content. */
    const std::string& getTemporaryPath() const noexcept { return temporaryPath; }
    /** The file that the new content replaces. */
    const std::string& getTargetPath() const noexcept { return targetPath; }
    /** The folders whose entries the temporary file and its rename change: the target's own and,
        when the constructor created folders, the folder above each of them. */
    const std::vector<std::string>& getChangedFolders() const noexcept { return changedFolders; }

    /** Puts the temporary file in the target's place (an atomic rename). False when it cannot. */
    bool commit();
    /** Puts the temporary file at the target only while no file is there; false, the temporary
        file kept, when one is or the file system cannot rename without replacing. */
    bool commitIfAbsent();

    /** Leaves the temporary file where it is when this object goes (someone else finishes it). */
    void release() noexcept { committed = true; }

    /** Writes the bytes to the temporary file, leaving the target as it is; false when that fails. */
    bool write (const std::string& bytes);

    /** Writes the bytes to the temporary file and commits; false (target as it was) when any step fails. */
    bool writeAndCommit (const std::string& bytes);

private:
    std::string targetPath;
    std::string temporaryPath;
    std::vector<std::string> changedFolders;
    bool committed = false;
};
} // namespace Corvane
