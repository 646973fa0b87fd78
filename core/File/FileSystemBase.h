#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Corvane
{
/** The one interface through which the instrument's files are reached: its root folder, file
    lists, reading and writing parts of files, deleting, and size and space queries. The
    instrument implements it on its data folder; the editor implements it over the network.
    Paths are UTF-8 text. Every operation answers failure rather than throwing. */
class FileSystemBase
{
public:
    /** One entry of a file list. */
    struct FileNode
    {
        /** The entry's full path. */
        std::string name;
        /** True for a folder. */
        bool isFolder = false;
        /** The file's size in bytes; 0 for folders. */
        std::uint64_t sizeBytes = 0;
        /** The entries of a folder of a recursive listing. */
        std::vector<FileNode> children;
    };

    /** Destroys the file system. */
    virtual ~FileSystemBase() = default;

    /** The root folder of all instrument files; empty until it is known. */
    virtual std::string getRootPath() = 0;

    /** Lists a folder into list, descending into sub-folders when recursive is set. */
    virtual bool getFileList (const std::string& folderPath, std::vector<FileNode>& list, bool recursive) = 0;

    /** Flushes written data to the storage device. */
    virtual bool synchronize() = 0;

    /** Writes bytes at the offset of the file, creating the file and its folders when missing;
        bytes outside the written range stay. */
    virtual bool writeFile (const std::string& filePath, std::int64_t offset, const std::string& bytes) = 0;

    /** Reads exactly length bytes from the offset of the file into bytes. */
    virtual bool readFile (const std::string& filePath, std::uint64_t offset, std::uint64_t length, std::string& bytes) = 0;

    /** Deletes a file, or a folder (with its contents only when recursive is set). */
    virtual bool deleteFile (const std::string& path, bool recursive) = 0;

    /** The bytes of user storage still available. */
    virtual bool getAvailableUserStorageSpace (std::uint64_t& bytes) = 0;

    /** The sum of the sizes of the files in the folder, and of its sub-folders' when recurse is set. */
    virtual bool getFolderSize (const std::string& folderPath, bool recurse, std::uint64_t& bytes) = 0;

    /** The size of a file. */
    virtual bool getFileSize (const std::string& filePath, std::uint64_t& bytes) = 0;

    /** The folder of internal files (root + "Internal"); empty when the root is empty. */
    std::string getInternalPath();

    /** The folder of collection files (root + "Internal" + "Collections"); empty when the root is empty. */
    std::string getCollectionsPath();
};
} // namespace Corvane
