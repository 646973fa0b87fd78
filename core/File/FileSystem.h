#pragma once

#include "File/FileSystemBase.h"
#include "Thread/DeletedAtShutdown.h"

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

    Every operation that takes a path accepts only paths that resolve (links followed, ".."
    removed) to the root or below it; relative paths are taken from the root. One instance per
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
    /** Nothing to flush on a desktop file system; true. */
    bool synchronize() override;
    /** Creates the folders, opens without truncation, writes at the offset. */
    bool writeFile (const std::string& filePath, std::int64_t offset, const std::string& bytes) override;
    /** Replaces the file (created with its folders when missing) by bytes, which may be none.
        They go to a temporary file beside it first, which then takes its place, so that a failed
        write leaves the old file as it was. */
    bool replaceFile (const std::string& filePath, const std::string& bytes);
    /** Reads exactly length bytes at the offset; false (bytes unchanged) when the file is shorter. */
    bool readFile (const std::string& filePath, std::uint64_t offset, std::uint64_t length, std::string& bytes) override;
    /** Removes an existing, writable file or folder; a folder with contents only when recursive. A
        link is removed itself, not its target. */
    bool deleteFile (const std::string& path, bool recursive) override;
    /** The product's available user storage space of device 0; false without a product. */
    bool getAvailableUserStorageSpace (std::uint64_t& bytes) override;
    /** The sizes of the folder's files, with its sub-folders' when recurse is set; what a listing
        leaves out (links that lead out of the root) is not counted. */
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
        sub-folders (their files and folders) into the node's children when recursive. Entries
        that lead out of the root through a link are left out. */
    bool collectFiles (const std::string& folderPath, std::vector<FileNode>& list, bool recursive, bool foldersOnly);

    /** The absolute path that the path stands for, when it lies inside the root (or is the root);
        nothing otherwise, also when the root is empty. Relative paths are taken from the root.
        With followFinalLink false, a link at the end of the path is not followed (to delete the
        link itself). Every path-taking operation goes through it. */
    std::optional<std::string> resolveInside (const std::string& path, bool followFinalLink = true) const;

    /** Saves the object so that a readable copy always remains: the existing file (if any) becomes
        path + ".bak", the object is written to path + ".tmp", which then replaces path, and the
        new file and its folder are synced. Problems are printed to the standard error stream; answers
        whether the object was saved at path. */
    bool saveSafely (StorableObjectBase& object, const std::string& path);

private:
    void sumFolder (const std::string& folder, bool recurse, std::uint64_t& total) const;

    std::string root;
};
} // namespace Corvane
