#include "Server/FileSystemServiceImpl.h"

#include "File/FileSyncing.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Object/RecursiveSharedMutex.h"
#include "Server/Server.h"
#include "Server/ServerRoot.h"
#include "Server/ServiceMethodGuard.h"
#include "Server/UserSampleBankFiles.h"
#include "Utility/TextUtilities.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <utility>

namespace Corvane
{
namespace
{
using namespace ZubiProtocolMessage;

constexpr const char* serviceName = "FileSystemService";

FileSystem& fileSystem()
{
    auto* instance = FileSystem::getInstance();

    if (instance == nullptr)
        throw std::runtime_error ("no file system");

    return *instance;
}

/** A path on the wire: "/" between its parts, whatever the platform. */
std::string toWireForm (const std::string& path)
{
    return std::filesystem::path (path).generic_string();
}

void fillNode (const FileSystemBase::FileNode& node, GetFileListResponse::FileNode& message)
{
    // A name the disk holds in another encoding would make the whole answer unreadable.
    message.set_name (makeValidUtf8 (toWireForm (node.name)));
    message.set_is_folder (node.isFolder);
    message.set_size_bytes (static_cast<std::int64_t> (node.sizeBytes));

    for (const auto& child : node.children)
        fillNode (child, *message.add_child_node());
}

/** Whether a write would leave the user sample bank's metadata file naming another bank: the file
    as it would be afterwards is looked at, so that a restore's chunks pass while the file is not
    whole yet, and no chunk can complete another bank's identity there. */
bool bringsAnotherBank (FileSystem& files, const std::string& path, std::uint64_t offset, const std::string& bytes)
{
    const auto relative = files.relativeInside (path);

    if (! relative || std::filesystem::path (*relative).parent_path() != UserSampleBankFiles::folder()
        || ! UserSampleBankFiles::isMetadataName (std::filesystem::path (*relative).filename().string()))
        return false;

    if (offset == 0)
        return UserSampleBankFiles::namesAnotherBank (bytes.data(), bytes.size());

    // Larger than any bank's metadata: no bank reads it, and the import refuses it.
    constexpr std::uint64_t largestChecked = std::uint64_t (64) << 20;
    std::uint64_t size = 0;
    std::string after;

    if (! files.getFileSize (path, size) || offset > largestChecked || size > largestChecked || ! files.readFile (path, 0, size, after))
        return false;

    if (after.size() < offset)
        after.resize (static_cast<std::size_t> (offset), '\0');

    after.replace (static_cast<std::size_t> (offset), std::min (bytes.size(), after.size() - static_cast<std::size_t> (offset)), bytes);
    return UserSampleBankFiles::namesAnotherBank (after.data(), after.size());
}

template <typename Response, typename Work>
void answer (const char* method, rpcz::reply<Response>& reply, Work&& work)
{
    answerGuarded<Response> (serviceName, method, reply, std::forward<Work> (work));
}
} // namespace

FileSystemServiceImpl::FileSystemServiceImpl (Server& s) : server (s)
{
}

bool FileSystemServiceImpl::mayChange (FileSystem& files, const std::string& path, bool writing)
{
    const auto relative = files.relativeInside (path);

    if (! relative)
        return false;

    const std::filesystem::path names (*relative);

    if (names.empty() || *names.begin() != "Internal")
        return true;

    // What a restore writes back: the user sample bank's own files, in its own folder.
    return writing && names.parent_path() == UserSampleBankFiles::folder() && UserSampleBankFiles::isFileName (names.filename().string());
}

std::optional<std::string> FileSystemServiceImpl::resolveClientPath (FileSystem& files, const std::string& path)
{
    const std::string folder (updaterFolder);

    // The updater folder is named absolutely by clients but lives inside the data root.
    if (path.compare (0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/'))
        return files.resolveInside (path.substr (1));

    return files.resolveInside (path);
}

void FileSystemServiceImpl::GetExternalRootPath (const GetRootPathRequest&, rpcz::reply<GetRootPathResponse> reply)
{
    answer ("GetExternalRootPath", reply, [&] (GetRootPathResponse& response)
    {
        const auto root = fileSystem().getRootPath();
        response.set_root_path (root.empty() ? std::string() : toWireForm ((std::filesystem::path (root) / "External").string()));
    });
}

void FileSystemServiceImpl::GetRootPath (const GetRootPathRequest&, rpcz::reply<GetRootPathResponse> reply)
{
    answer ("GetRootPath", reply, [&] (GetRootPathResponse& response) { response.set_root_path (toWireForm (fileSystem().getRootPath())); });
}

void FileSystemServiceImpl::GetFileList (const GetFileListRequest& request, rpcz::reply<GetFileListResponse> reply)
{
    answer ("GetFileList", reply, [&] (GetFileListResponse& response)
    {
        auto& files = fileSystem();
        const auto folder = resolveClientPath (files, request.folder_path());
        std::vector<FileSystemBase::FileNode> nodes;

        if (! folder || ! files.collectFiles (*folder, nodes, request.recurse_directories(), false))
        {
            response.set_result (RESULT_FILE_IO_ERROR);
            return;
        }

        for (const auto& node : nodes)
            fillNode (node, *response.add_file_node());
    });
}

void FileSystemServiceImpl::Synchronize (const SynchronizeRequest&, rpcz::reply<SynchronizeResponse> reply)
{
    answer ("Synchronize", reply, [&] (SynchronizeResponse& response)
    {
        if (! fileSystem().synchronize())
            response.set_result (RESULT_FILE_IO_ERROR);
    });
}

void FileSystemServiceImpl::WriteGlobalSettings (const WriteGlobalSettingsRequest&, rpcz::reply<WriteGlobalSettingsResponse> reply)
{
    WriteGlobalSettingsResponse response;
    response.set_result (RESULT_OK);
    // The settings' bytes are taken under the tree's lock and synced holding none: knobs and
    // notes go on while a slow disk syncs; the answer leaves once the files are.
    guardServiceMethod (serviceName, "WriteGlobalSettings", response, [&]
    {
        if (! server.getContext().writeGlobalSettings())
            response.set_result (RESULT_FILE_IO_ERROR);
    });

    reply.send (response);
}

void FileSystemServiceImpl::WriteFile (const WriteFileRequest& request, rpcz::reply<WriteFileResponse> reply)
{
    // override_path_safety_checks is not read: no client may write outside the data root.
    answer ("WriteFile", reply, [&] (WriteFileResponse& response)
    {
        auto& files = fileSystem();
        const auto path = resolveClientPath (files, request.file_path());
        const auto offset = request.file_offset_bytes();
        bool written = false;

        if (path && mayChange (files, *path, true) && offset <= static_cast<std::uint64_t> (std::numeric_limits<std::int64_t>::max())
            && ! bringsAnotherBank (files, *path, offset, request.buffer()))
        {
            const auto write = [&]
            {
                return offset == 0 ? files.replaceFile (*path, request.buffer())
                                   : files.writeFile (*path, static_cast<std::int64_t> (offset), request.buffer());
            };
            // The room a deletion freed goes back to the library's space reserve first.
            auto* library = SoundLibrary::getInstanceIfCreated();
            written = library != nullptr ? library->writeBesideTheLibrary (write) : write();
        }

        if (! written)
            response.set_result (RESULT_FILE_IO_ERROR);
    });
}

void FileSystemServiceImpl::ReadFile (const ReadFileRequest& request, rpcz::reply<ReadFileResponse> reply)
{
    answer ("ReadFile", reply, [&] (ReadFileResponse& response)
    {
        if (request.read_bytes() > maxReadBytes)
        {
            response.set_result (RESULT_WRONG_PARAMETER);
            return;
        }

        auto& files = fileSystem();
        const auto path = resolveClientPath (files, request.file_path());
        std::string bytes;

        if (! path || ! files.readFile (*path, request.file_offset_bytes(), request.read_bytes(), bytes))
        {
            response.set_result (RESULT_FILE_IO_ERROR);
            return;
        }

        response.set_buffer (std::move (bytes));
    });
}

void FileSystemServiceImpl::DeleteFile (const DeleteFileRequest& request, rpcz::reply<DeleteFileResponse> reply)
{
    answer ("DeleteFile", reply, [&] (DeleteFileResponse& response)
    {
        auto& files = fileSystem();
        const auto root = files.resolveInside (files.getRootPath());
        const auto path = resolveClientPath (files, request.file_path());

        // The data root itself is never deleted, only what it holds. The removal is on the disk
        // before an OK; a folder that cannot be synced is found out before anything goes, since
        // a removal cannot be taken back.
        const auto folder = path ? std::filesystem::path (*path).parent_path().string() : std::string();
        if (! path || *path == root || ! mayChange (files, *path, false) || ! syncFolder (folder)
            || ! files.deleteFile (*path, request.recursive()) || ! syncFolder (folder))
            response.set_result (RESULT_FILE_IO_ERROR);
    });
}

void FileSystemServiceImpl::StartSystemUpdate (const StartSystemUpdateRequest& request, rpcz::reply<StartSystemUpdateResponse> reply)
{
    answer ("StartSystemUpdate", reply, [&] (StartSystemUpdateResponse& response)
    {
        auto& files = fileSystem();
        const auto path = resolveClientPath (files, request.updater_path());

        // The desktop has no updater and no text to give.
        if (! path || ! files.startSystemUpdate (*path))
            response.set_result (RESULT_GENERIC_FAILURE);

        response.set_result_string (std::string());
    });
}

void FileSystemServiceImpl::GetCalibrationData (const GetCalibrationDataRequest&, rpcz::reply<GetCalibrationDataResponse> reply)
{
    answer ("GetCalibrationData", reply, [&] (GetCalibrationDataResponse& response)
    {
        std::string bytes;

        if (! fileSystem().getCalibrationData (&server.getContext(), bytes))
            response.set_result (RESULT_GENERIC_FAILURE);
        else
            response.set_calibration_data (std::move (bytes));
    });
}

void FileSystemServiceImpl::SetCalibrationData (const SetCalibrationDataRequest& request, rpcz::reply<SetCalibrationDataResponse> reply)
{
    answer ("SetCalibrationData", reply, [&] (SetCalibrationDataResponse& response)
    {
        if (! fileSystem().setCalibrationData (&server.getContext(), request.calibration_data()))
            response.set_result (RESULT_GENERIC_FAILURE);
    });
}

void FileSystemServiceImpl::GetAvailableUserStorageSpace (const GetAvailableUserStorageSpaceRequest& request,
                                                          rpcz::reply<GetAvailableUserStorageSpaceResponse> reply)
{
    answer ("GetAvailableUserStorageSpace", reply, [&] (GetAvailableUserStorageSpaceResponse& response)
    {
        std::uint64_t bytes = 0;

        // The desktop has one storage device.
        if (request.device_index() != 0 || ! fileSystem().getAvailableUserStorageSpace (bytes))
            response.set_result (RESULT_GENERIC_FAILURE);
        else
            response.set_available_space_bytes (bytes);
    });
}

void FileSystemServiceImpl::GetFolderSize (const GetFolderSizeRequest& request, rpcz::reply<GetFolderSizeResponse> reply)
{
    answer ("GetFolderSize", reply, [&] (GetFolderSizeResponse& response)
    {
        auto& files = fileSystem();
        const auto path = resolveClientPath (files, request.folder_path());
        std::uint64_t bytes = 0;

        if (! path || ! files.getFolderSize (*path, request.recurse(), bytes))
            response.set_result (RESULT_GENERIC_FAILURE);
        else
            response.set_used_bytes (bytes);
    });
}

void FileSystemServiceImpl::GetFileSize (const GetFileSizeRequest& request, rpcz::reply<GetFileSizeResponse> reply)
{
    answer ("GetFileSize", reply, [&] (GetFileSizeResponse& response)
    {
        auto& files = fileSystem();
        const auto path = resolveClientPath (files, request.file_path());
        std::uint64_t bytes = 0;

        if (! path || ! files.getFileSize (*path, bytes))
            response.set_result (RESULT_GENERIC_FAILURE);
        else
            response.set_used_bytes (bytes);
    });
}
} // namespace Corvane
