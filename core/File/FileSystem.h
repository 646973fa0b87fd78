#pragma once

#include "File/FileSystemBase.h"
#include "File/FolderDescriptor.h"
#include "Thread/DeletedAtShutdown.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Corvane
{
class StorableObjectBase;

/** The instrument's own files, rooted at its data folder:

    root/External                    the external root reported to clients (when asked for)
    root/Internal                    internal files such as the settings file
    root/Internal/Defaults/Factory   factory defaults files
    root/Internal/Defaults/User      user defaults files
    root/Internal/Collections        collection files of the sound library

    Every operation that takes a path accepts only paths that lie in the root or below it once "."
    and ".." are taken away by their names; relative paths are taken from the root. Each opens
    its path beneath a descriptor of the root, no name on the way followed through a link, so that
    what it checked is what it opens; listings and sizes leave links out. No path below the root
    holds more than `maxFolderDepth` names, and no walk goes further down. One instance per
    process, reached through `getInstance`. */
class FileSystem : public FileSystemBase, public DeletedAtShutdown
{
public:
    /** Makes a file system with an empty root; use `getInstance` for the process's one. */
    FileSystem();

    /** Clears the process's instance when it is this one. */
    ~FileSystem() override;

    /** The process's file system, created (with an empty root) on first use; null when called
        while it is being created. */
    static FileSystem* getInstance();

    /** Which root `initialise` may choose. */
    enum class RootChoice
    {
        givenOrHome, ///< the user's home folder where the given one is not a writable folder
        givenOnly    ///< the given folder or none: a program never serves another library
    };

    /** Chooses and prepares the root: creates it when missing, falls back to the user's home
        folder when it is not a writable folder (unless `choice` is `givenOnly`: then it fails,
        except that a folder on a disk without room for a new file is taken as it is), creates
        "External" when asked and the defaults folders. False when the root cannot be created or
        prepared. */
    bool initialise (const std::string& rootPath, bool createExternal, RootChoice choice = RootChoice::givenOrHome);

    //==============================================================================
    // FileSystemBase

    /** The root folder as an absolute path; empty before `initialise`. */
    std::string getRootPath() override;
    /** `collectFiles` without the folders-only filter. */
    bool getFileList (const std::string& folderPath, std::vector<FileNode>& list, bool recursive) override;
    /** Syncs the file system that holds the root folder; false when that sync fails. */
    bool synchronize() override;
    /** Creates the folders, opens without truncation, writes at the offset. A file with more than
        one name (a hard link) is not written in place: what it changed would change elsewhere. */
    bool writeFile (const std::string& filePath, std::int64_t offset, const std::string& bytes) override;
    /** Replaces the file (created with its folders when missing) by bytes, which may be none.
        They go to a temporary file beside it first, which then takes its place, so that a failed
        write leaves the old file as it was. */
    bool replaceFile (const std::string& filePath, const std::string& bytes);
    /** `replaceFile` with what `write` puts into the new file through its descriptor (which it
        does not close); false, the old file as it was, when write answers false. */
    bool replaceFile (const std::string& filePath, const std::function<bool (int descriptor)>& write);
    /** Reads exactly length bytes at the offset; false (bytes unchanged) when the file is shorter. */
    bool readFile (const std::string& filePath, std::uint64_t offset, std::uint64_t length, std::string& bytes) override;
    /** An existing regular file opened for reading (the caller closes it); -1 otherwise. */
    int openForReading (const std::string& filePath);
    /** Removes an existing, writable file or folder below the root; a folder with contents only
        when recursive, and then only when no folder in it lies deeper than a walk goes (nothing is
        removed otherwise). A link is removed itself, not its target. */
    bool deleteFile (const std::string& path, bool recursive) override;
    /** The product's available user storage space of device 0; false without a product. */
    bool getAvailableUserStorageSpace (std::uint64_t& bytes) override;
    /** The sizes of the folder's files, with its sub-folders' when recurse is set; what a listing
        leaves out (links) is not counted, and a folder deeper than a walk goes fails the count. */
    bool getFolderSize (const std::string& folderPath, bool recurse, std::uint64_t& bytes) override;
    /** The size of an existing file. */
    bool getFileSize (const std::string& filePath, std::uint64_t& bytes) override;

    //==============================================================================
    /** The defaults folder of a kind ("User" or "Factory"): root/Internal/Defaults/kind; empty
        while the root is empty. */
    std::string getDefaultsFolder (const std::string& kind);

    /** The defaults file of a type in a kind's folder: the type name with the extension
        "defaults"; empty while the root is empty. */
    std::string getDefaultsFile (const std::string& kind, const std::string& typeName);

    /** Asks the product for its calibration data; false without a product or when it throws. */
    bool getCalibrationData (void* requester, std::string& bytes);

    /** Hands calibration data to the product; false without a product or when it throws. */
    bool setCalibrationData (void* requester, const std::string& bytes);

    /** False: the desktop file system cannot update the system. */
    bool startSystemUpdate (const std::string& updaterPath);

    /** Lists a folder into list: every file and folder, or only folders when foldersOnly is set;
        sub-folders (their files and folders) into the node's children when recursive. Links are
        left out. The folder is opened once and walked through descriptors, so a listing costs what
        it holds; one that would go deeper than `maxFolderDepth` levels fails, and so does one
        under way when `abandonWalks` is called. */
    bool collectFiles (const std::string& folderPath, std::vector<FileNode>& list, bool recursive, bool foldersOnly);

    /** Ends the walks under way (listings and folder sizes), which then fail: the program stops. */
    void abandonWalks() noexcept;

    /** The path below the root that the path names ("" for the root itself), "." and ".." taken
        away by their names; nothing for a path that leaves the root, also when the root is
        empty. Relative paths are taken from the root. */
    std::optional<std::string> relativeInside (const std::string& path) const;

    /** `relativeInside` as an absolute path (the root's own for ""). */
    std::optional<std::string> resolveInside (const std::string& path) const;

    /** Saves the object so that a readable copy always remains: the existing file (if any) becomes
        path + ".bak", the object is written to path + ".tmp", which then replaces path, and the
        new file and its folder are synced. Problems are printed to the standard error stream; answers
        whether the object was saved at path. */
    bool saveSafely (StorableObjectBase& object, const std::string& path);

    /** `saveSafely` of bytes already made (a container written to memory): no object is read
        while the disk syncs. */
    bool saveSafely (const std::string& bytes, const std::string& path);

private:
    struct Walk;

    bool listFolder (const Walk& walk, const FolderDescriptor& folder, std::vector<FileNode>& list, bool recursive,
                     bool foldersOnly, int depth) const;
    bool sumFolder (const Walk& walk, const FolderDescriptor& folder, bool recurse, int depth, std::uint64_t& total) const;
    /** The root's descriptor, opened for the operation at hand. */
    FolderDescriptor openRoot() const;
    bool saveSafelyWith (const std::string& filePath, const std::function<bool (int descriptor)>& write);

    std::string root;
    std::atomic<std::uint64_t> walkGeneration { 0 };
};
} // namespace Corvane
