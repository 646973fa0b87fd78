#pragma once

#include "API/Message/FileSystemMessages.rpcz.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Corvane
{
class FileSystem;
class Server;

/** The instrument side of `FileSystemService`: clients list, read, write and delete the
    instrument's files, ask for sizes and free space, read and write the calibration data, have
    the global settings written and ask for a system update.

    Every path a client names (reads, listings and sizes too) must lie inside the data root once
    "." and ".." are taken away, and is opened beneath the root with no link followed; anything
    else is refused untouched, and no request field lifts this. Writes and deletions stay out of
    the root's "Internal" (the library's and the settings' own files), but for the files that a
    restore writes back into the user sample bank's folder. The updater folder
    "/Updater/CurrentUpdater" stands for the folder of that name inside the data root. A write at
    offset 0 replaces the file, so that an upload never keeps the tail of a longer old file. Each
    method answers exactly once; an exception becomes RESULT_GENERIC_FAILURE. */
class FileSystemServiceImpl : public ZubiProtocolMessage::FileSystemService
{
public:
    /** The largest `read_bytes` one `ReadFile` may ask for; more is RESULT_WRONG_PARAMETER. */
    static constexpr std::uint64_t maxReadBytes = std::uint64_t (16) << 20;

    /** The updater folder as clients name it. */
    static constexpr const char* updaterFolder = "/Updater/CurrentUpdater";

    /** A service of this server; the server outlives it. */
    explicit FileSystemServiceImpl (Server& server);

    /** The data root's "External" folder (empty while the root is empty). */
    void GetExternalRootPath (const ZubiProtocolMessage::GetRootPathRequest& request,
                              rpcz::reply<ZubiProtocolMessage::GetRootPathResponse> reply) override;
    /** The data root. */
    void GetRootPath (const ZubiProtocolMessage::GetRootPathRequest& request,
                      rpcz::reply<ZubiProtocolMessage::GetRootPathResponse> reply) override;
    /** The entries of a folder, recursively when asked; RESULT_FILE_IO_ERROR and no entries when
        the folder cannot be listed. */
    void GetFileList (const ZubiProtocolMessage::GetFileListRequest& request,
                      rpcz::reply<ZubiProtocolMessage::GetFileListResponse> reply) override;
    /** Flushes written data. */
    void Synchronize (const ZubiProtocolMessage::SynchronizeRequest& request,
                      rpcz::reply<ZubiProtocolMessage::SynchronizeResponse> reply) override;
    /** Writes the system preferences (and the product's settings) with the engine's calls held
        off, under the object-tree lock held shared. */
    void WriteGlobalSettings (const ZubiProtocolMessage::WriteGlobalSettingsRequest& request,
                              rpcz::reply<ZubiProtocolMessage::WriteGlobalSettingsResponse> reply) override;
    /** Writes the buffer at the offset (offset 0 replaces the file, an empty buffer there leaves
        an empty file) in the sound library's write turn, once its space reserve is made again, as
        the library's writes are; RESULT_FILE_IO_ERROR when refused or failed. */
    void WriteFile (const ZubiProtocolMessage::WriteFileRequest& request,
                    rpcz::reply<ZubiProtocolMessage::WriteFileResponse> reply) override;
    /** Exactly `read_bytes` bytes from the offset; RESULT_WRONG_PARAMETER above `maxReadBytes`,
        RESULT_FILE_IO_ERROR (no buffer) when refused or short. */
    void ReadFile (const ZubiProtocolMessage::ReadFileRequest& request,
                   rpcz::reply<ZubiProtocolMessage::ReadFileResponse> reply) override;
    /** Deletes a file or folder (a folder's contents only when recursive); RESULT_FILE_IO_ERROR
        when refused or failed. */
    void DeleteFile (const ZubiProtocolMessage::DeleteFileRequest& request,
                     rpcz::reply<ZubiProtocolMessage::DeleteFileResponse> reply) override;
    /** Asks the file system to start an update from the folder; RESULT_GENERIC_FAILURE with its
        text when it cannot (always, on a desktop). */
    void StartSystemUpdate (const ZubiProtocolMessage::StartSystemUpdateRequest& request,
                            rpcz::reply<ZubiProtocolMessage::StartSystemUpdateResponse> reply) override;
    /** The product's calibration block; RESULT_GENERIC_FAILURE when it cannot be had. */
    void GetCalibrationData (const ZubiProtocolMessage::GetCalibrationDataRequest& request,
                             rpcz::reply<ZubiProtocolMessage::GetCalibrationDataResponse> reply) override;
    /** Hands a calibration block to the product; RESULT_GENERIC_FAILURE when it refuses. */
    void SetCalibrationData (const ZubiProtocolMessage::SetCalibrationDataRequest& request,
                             rpcz::reply<ZubiProtocolMessage::SetCalibrationDataResponse> reply) override;
    /** The free user storage; RESULT_GENERIC_FAILURE when it cannot be told. */
    void GetAvailableUserStorageSpace (const ZubiProtocolMessage::GetAvailableUserStorageSpaceRequest& request,
                                       rpcz::reply<ZubiProtocolMessage::GetAvailableUserStorageSpaceResponse> reply) override;
    /** The sizes of a folder's files (and its sub-folders' when asked); RESULT_GENERIC_FAILURE
        for anything but a folder inside the data root. */
    void GetFolderSize (const ZubiProtocolMessage::GetFolderSizeRequest& request,
                        rpcz::reply<ZubiProtocolMessage::GetFolderSizeResponse> reply) override;
    /** The size of a file; RESULT_GENERIC_FAILURE for anything but a file inside the data root. */
    void GetFileSize (const ZubiProtocolMessage::GetFileSizeRequest& request,
                      rpcz::reply<ZubiProtocolMessage::GetFileSizeResponse> reply) override;

    /** Whether a client may write (or, writing false, delete) the path inside the data root:
        anywhere but in "Internal", where only the user sample bank's own files, directly in its
        folder, may be written (`WriteFile` also keeps its metadata file from naming another bank). */
    static bool mayChange (FileSystem& fileSystem, const std::string& path, bool writing);

    /** The absolute path inside the data root that a client's path names: the updater folder is
        taken inside the root, a relative path from the root; nothing for a path outside. */
    static std::optional<std::string> resolveClientPath (FileSystem& fileSystem, const std::string& path);

private:
    Server& server;
};
} // namespace Corvane
