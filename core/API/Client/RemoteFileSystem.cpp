#include "API/Client/RemoteFileSystem.h"

#include "API/Client/BlockingCall.h"
#include "API/Client/Client.h"
#include "API/Client/ProgressUpdater.h"
#include "API/Message/FileSystemMessages.rpcz.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

namespace Corvane
{
namespace
{
using namespace ZubiProtocolMessage;

/** A path as the instrument reads it: "/" between its parts. */
std::string toWire (const std::string& path)
{
    return std::filesystem::path (path).generic_string();
}

void convertNode (const GetFileListResponse::FileNode& message, FileSystemBase::FileNode& node)
{
    node.name = message.name();
    node.isFolder = message.is_folder();
    node.sizeBytes = static_cast<std::uint64_t> (std::max<std::int64_t> (message.size_bytes(), 0));

    for (const auto& child : message.child_node())
    {
        node.children.emplace_back();
        convertNode (child, node.children.back());
    }
}

/** One blocking call of the file-system service; false when not connected or when it threw. */
template <typename Call>
bool callService (Client& client, std::int32_t deadline, Call&& call)
{
    if (client.isDisconnected())
        return false;

    return callBlocking (client.getFileSystemService(), deadline, std::forward<Call> (call));
}

bool isCancelled (const ProgressUpdater* progress)
{
    return progress != nullptr && progress->cancelled.load();
}
} // namespace

RemoteFileSystem::RemoteFileSystem (Client& owner) : client (owner)
{
}

void RemoteFileSystem::setPathSafetyPassPhrase (const std::string& newPassPhrase)
{
    const std::lock_guard<std::mutex> lock (passPhraseMutex);
    passPhrase = newPassPhrase;
}

std::string RemoteFileSystem::getRootPath()
{
    GetRootPathRequest request;
    GetRootPathResponse response;

    if (callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetRootPath (request, &response, deadline); })
        && response.result() == RESULT_OK)
        return response.root_path();

    return {};
}

bool RemoteFileSystem::getFileList (const std::string& folderPath, std::vector<FileNode>& list, bool recursive)
{
    GetFileListRequest request;
    request.set_folder_path (toWire (folderPath));
    request.set_recurse_directories (recursive);
    GetFileListResponse response;

    if (! callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetFileList (request, &response, deadline); })
        || response.result() != RESULT_OK)
        return false;

    for (const auto& node : response.file_node())
    {
        list.emplace_back();
        convertNode (node, list.back());
    }

    return true;
}

bool RemoteFileSystem::synchronize()
{
    SynchronizeRequest request;
    SynchronizeResponse response;
    return callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.Synchronize (request, &response, deadline); })
        && response.result() == RESULT_OK;
}

bool RemoteFileSystem::writeFile (const std::string& filePath, std::int64_t offset, const std::string& bytes)
{
    return writeFile (filePath, offset, bytes, false);
}

bool RemoteFileSystem::writeFile (const std::string& filePath, std::int64_t offset, const std::string& bytes, bool overridePathSafetyChecks)
{
    if (offset < 0)
        return false;

    WriteFileRequest request;
    request.set_file_path (toWire (filePath));
    request.set_file_offset_bytes (static_cast<std::uint64_t> (offset));
    request.set_buffer (bytes);

    if (overridePathSafetyChecks)
    {
        const std::lock_guard<std::mutex> lock (passPhraseMutex);
        request.set_override_path_safety_checks (passPhrase);
    }

    WriteFileResponse response;
    return callService (client, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.WriteFile (request, &response, deadline); })
        && response.result() == RESULT_OK;
}

bool RemoteFileSystem::readFile (const std::string& filePath, std::uint64_t offset, std::uint64_t length, std::string& bytes)
{
    ReadFileRequest request;
    request.set_file_path (toWire (filePath));
    request.set_file_offset_bytes (offset);
    request.set_read_bytes (length);
    ReadFileResponse response;

    // A reply of another length than asked for is no answer to the request.
    if (! callService (client, client.getLongDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.ReadFile (request, &response, deadline); })
        || response.result() != RESULT_OK || response.buffer().size() != length)
        return false;

    bytes = std::move (*response.mutable_buffer());
    return true;
}

bool RemoteFileSystem::deleteFile (const std::string& path, bool recursive)
{
    return deleteFile (path, recursive, false);
}

bool RemoteFileSystem::deleteFile (const std::string& path, bool recursive, bool overridePathSafetyChecks)
{
    DeleteFileRequest request;
    request.set_file_path (toWire (path));
    request.set_recursive (recursive);

    if (overridePathSafetyChecks)
    {
        const std::lock_guard<std::mutex> lock (passPhraseMutex);
        request.set_override_path_safety_checks (passPhrase);
    }

    DeleteFileResponse response;
    return callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.DeleteFile (request, &response, deadline); })
        && response.result() == RESULT_OK;
}

bool RemoteFileSystem::getAvailableUserStorageSpace (std::uint64_t& bytes)
{
    return getAvailableUserStorageSpace (bytes, 0);
}

bool RemoteFileSystem::getAvailableUserStorageSpace (std::uint64_t& bytes, std::int32_t deviceIndex)
{
    GetAvailableUserStorageSpaceRequest request;
    request.set_device_index (deviceIndex);
    GetAvailableUserStorageSpaceResponse response;

    if (! callService (client, client.getDefaultDeadline(),
                       [&] (auto& stub, std::int32_t deadline) { stub.GetAvailableUserStorageSpace (request, &response, deadline); }))
        return false;

    bytes = response.result() == RESULT_OK ? response.available_space_bytes() : 0;
    return response.result() == RESULT_OK;
}

bool RemoteFileSystem::getFolderSize (const std::string& folderPath, bool recurse, std::uint64_t& bytes)
{
    GetFolderSizeRequest request;
    request.set_folder_path (toWire (folderPath));
    request.set_recurse (recurse);
    GetFolderSizeResponse response;

    if (! callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetFolderSize (request, &response, deadline); }))
        return false;

    bytes = response.result() == RESULT_OK ? response.used_bytes() : 0;
    return response.result() == RESULT_OK;
}

bool RemoteFileSystem::getFileSize (const std::string& filePath, std::uint64_t& bytes)
{
    GetFileSizeRequest request;
    request.set_file_path (toWire (filePath));
    GetFileSizeResponse response;

    if (! callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetFileSize (request, &response, deadline); }))
        return false;

    bytes = response.result() == RESULT_OK ? response.used_bytes() : 0;
    return response.result() == RESULT_OK;
}

bool RemoteFileSystem::getCalibrationData (std::string& data)
{
    GetCalibrationDataRequest request;
    GetCalibrationDataResponse response;

    if (! callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetCalibrationData (request, &response, deadline); }))
        return false;

    data = response.calibration_data();
    return response.result() == RESULT_OK;
}

bool RemoteFileSystem::setCalibrationData (const std::string& data)
{
    SetCalibrationDataRequest request;
    request.set_calibration_data (data);
    SetCalibrationDataResponse response;
    return callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.SetCalibrationData (request, &response, deadline); })
        && response.result() == RESULT_OK;
}

bool RemoteFileSystem::writeGlobalSettings()
{
    return client.writeGlobalSettings();
}

//==============================================================================
bool RemoteFileSystem::uploadFromStream (std::istream& source, const std::string& remotePath, std::uint64_t size, ProgressUpdater* progress)
{
    // The first call replaces the remote file, so that nothing of a longer old one stays; an
    // empty upload leaves an empty file.
    if (size == 0)
        return writeFile (remotePath, 0, std::string());

    std::string chunk;
    std::uint64_t offset = 0;

    while (offset < size && ! isCancelled (progress))
    {
        const auto n = std::min (size - offset, transferChunkBytes);
        chunk.resize (static_cast<std::size_t> (n));

        if (! source.read (chunk.data(), static_cast<std::streamsize> (n)) || static_cast<std::uint64_t> (source.gcount()) != n)
            return false;

        if (! writeFile (remotePath, static_cast<std::int64_t> (offset), chunk))
            return false;

        offset += n;

        if (progress != nullptr)
            progress->advance (n);
    }

    return true;
}

bool RemoteFileSystem::uploadFile (const std::string& localPath, const std::string& remotePath, ProgressUpdater* progress)
{
    std::error_code error;
    const auto size = std::filesystem::file_size (localPath, error);

    if (error)
        return false;

    std::ifstream file (localPath, std::ios::binary);

    if (! file.is_open())
        return false;

    return uploadFromStream (file, remotePath, size, progress);
}

bool RemoteFileSystem::downloadToStream (std::ostream& target, const std::string& remotePath, ProgressUpdater* progress)
{
    std::uint64_t size = 0;

    if (! getFileSize (remotePath, size))
        return false;

    std::string chunk;
    std::uint64_t offset = 0;

    while (offset < size)
    {
        if (! target.good() || isCancelled (progress))
            break;

        const auto n = std::min (size - offset, transferChunkBytes);

        if (! readFile (remotePath, offset, n, chunk))
            return false;

        target.write (chunk.data(), static_cast<std::streamsize> (n));
        offset += n;

        if (progress != nullptr)
            progress->advance (n);
    }

    return target.good();
}

bool RemoteFileSystem::downloadFile (const std::string& localPath, const std::string& remotePath, ProgressUpdater* progress)
{
    // Replaced, so that a shorter download keeps nothing of a longer old file.
    std::ofstream file (localPath, std::ios::binary | std::ios::trunc);

    if (! file.is_open())
        return false;

    const bool downloaded = downloadToStream (file, remotePath, progress);
    file.close();
    return downloaded && ! file.fail();
}
} // namespace Corvane
