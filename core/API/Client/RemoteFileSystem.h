#pragma once

#include "File/FileSystemBase.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>

namespace Corvane
{
class Client;
class ProgressUpdater;

/** The instrument's files as the editor reaches them: every operation is one call of the
    instrument's file-system service through the owning client connection, and the chunked
    transfers move whole files between local streams or files and the instrument in blocks of
    `transferChunkBytes`, with progress and cancelling through a `ProgressUpdater`.

    Paths sent to the instrument have "/" between their parts. No operation throws: a call that
    fails, times out or is made while the client is not connected answers its failure result. */
class RemoteFileSystem : public FileSystemBase
{
public:
    /** The bytes moved by one call of a transfer. */
    static constexpr std::uint64_t transferChunkBytes = 131072;

    /** A proxy for the client's instrument; the client owns it and outlives it. */
    explicit RemoteFileSystem (Client& client);

    /** Sets the pass phrase the override forms of `writeFile` and `deleteFile` send (the editor
        takes it from its settings); empty sends none. It is never logged. */
    void setPathSafetyPassPhrase (const std::string& passPhrase);

    //==============================================================================
    // FileSystemBase

    /** The instrument's root folder; empty on failure. */
    std::string getRootPath() override;
    /** Appends the entries of the folder (and of its sub-folders when recursive) to list. */
    bool getFileList (const std::string& folderPath, std::vector<FileNode>& list, bool recursive) override;
    /** Has the instrument flush its written files. */
    bool synchronize() override;
    /** Writes bytes at the offset of the remote file (offset 0 replaces it). */
    bool writeFile (const std::string& filePath, std::int64_t offset, const std::string& bytes) override;
    /** Exactly length bytes from the offset; false (bytes unchanged) when the instrument sends
        another number of bytes or fails. */
    bool readFile (const std::string& filePath, std::uint64_t offset, std::uint64_t length, std::string& bytes) override;
    /** Deletes a remote file, or a folder (its contents only when recursive). */
    bool deleteFile (const std::string& path, bool recursive) override;
    /** The free user storage of device 0 (see the form with a device index). */
    bool getAvailableUserStorageSpace (std::uint64_t& bytes) override;
    /** The sizes of the folder's files (and its sub-folders' when recurse); see `getFileSize`. */
    bool getFolderSize (const std::string& folderPath, bool recurse, std::uint64_t& bytes) override;
    /** The size of a remote file: a completed call that fails sets bytes to 0; a call that
        cannot be made leaves it. */
    bool getFileSize (const std::string& filePath, std::uint64_t& bytes) override;

    //==============================================================================
    /** `writeFile`, asking the instrument to lift its path checks with the pass phrase. */
    bool writeFile (const std::string& filePath, std::int64_t offset, const std::string& bytes, bool overridePathSafetyChecks);
    /** `deleteFile`, asking the instrument to lift its path checks with the pass phrase. */
    bool deleteFile (const std::string& path, bool recursive, bool overridePathSafetyChecks);
    /** The free user storage of a storage device, as for `getFileSize`. */
    bool getAvailableUserStorageSpace (std::uint64_t& bytes, std::int32_t deviceIndex);
    /** The instrument's calibration block. A completed call overwrites data even when it fails. */
    bool getCalibrationData (std::string& data);
    /** Hands a calibration block to the instrument. */
    bool setCalibrationData (const std::string& data);
    /** Has the instrument write its global settings. */
    bool writeGlobalSettings();

    //==============================================================================
    // Transfers.

    /** Copies size bytes of the source into the remote file from offset 0, one chunk per call;
        a size of 0 leaves an empty remote file. False when the source runs short or a chunk
        fails (the chunks written stay); a cancel ends it after the current chunk with true. */
    bool uploadFromStream (std::istream& source, const std::string& remotePath, std::uint64_t size, ProgressUpdater* progress);

    /** Uploads a local file; false also when it cannot be opened or sized. */
    bool uploadFile (const std::string& localPath, const std::string& remotePath, ProgressUpdater* progress);

    /** Copies the whole remote file into the target, one chunk per call. False when its size
        cannot be had, a chunk fails or the target fails; a cancel ends it after the current
        chunk with true. */
    bool downloadToStream (std::ostream& target, const std::string& remotePath, ProgressUpdater* progress);

    /** Downloads into a local file, which is replaced; false also when it cannot be opened. */
    bool downloadFile (const std::string& localPath, const std::string& remotePath, ProgressUpdater* progress);

private:
    Client& client;
    mutable std::mutex passPhraseMutex;
    std::string passPhrase;
};
} // namespace Corvane
