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
    `transferChunkBytes`, with progress and cancelling through a `ProgressUpdater`. An update
    package is verified, uploaded to the instrument's updater folder and started here too.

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
    /** Whether a pass phrase is set (the phrase itself is never handed out). */
    bool hasPathSafetyPassPhrase() const;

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

    //==============================================================================
    // System update from an update package: a local folder holding the manifest
    // "install.info" ("VERSION <text>", "TIME_EST <number>" and one "<name> <md5>" line per
    // file) and the files it lists.

    /** The updater folder on the instrument. */
    static constexpr const char* updaterFolder = "/Updater/CurrentUpdater";

    /** The manifest's name inside a package folder. */
    static constexpr const char* manifestName = "install.info";

    /** The deadline of `startSystemUpdate` in milliseconds. */
    static constexpr std::int32_t systemUpdateDeadlineMs = 30000;

    /** Checks the package against its manifest: every listed file must be a plain file whose
        MD5 digest matches. Answers the total size of the listed files, 0 when anything is
        missing, malformed or different, or when the progress record is cancelled. The version
        text and time estimate are written once every listed file was found. Between files
        and chunks it pauses so that the digests take about two seconds in all, when that is
        at least 10 ms a chunk. Makes no call to the instrument. */
    std::uint64_t verifyUpdateFolder (const std::string& folder, std::string& version, std::int32_t& timeEstimate, ProgressUpdater& progress);

    /** The MD5 digest of a local file, read in chunks with progress, sleeping pauseMs after each
        chunk (0: never). False when the file cannot be opened or read; a cancel ends it early
        (the digest then covers only what was read). */
    bool computeFileDigest (const std::string& file, std::array<std::uint8_t, 16>& digest, ProgressUpdater* progress, std::int32_t pauseMs);

    /** Empties the updater folder on the instrument, then uploads the manifest and exactly the
        files it lists (nothing else of the package folder). False when the manifest is
        malformed or an upload fails (what was uploaded stays); a cancel ends it early. */
    bool uploadUpdater (const std::string& folder, ProgressUpdater& progress);

    /** Asks the instrument to update itself from the updater folder. A completed call copies the
        instrument's answer text into answer; true only for RESULT_OK. */
    bool startSystemUpdate (std::string& answer);

private:
    Client& client;
    mutable std::mutex passPhraseMutex;
    std::string passPhrase;
};
} // namespace Corvane
