/*
 * Reads, writes and manages files on the instrument through its file-system service, and checks
 * and uploads system update packages. Small operations are single calls through callService, which
 * answers false without a connection. Transfers are loops over writeFile and readFile in pieces of
 * at most transferChunkBytes, and between pieces they report to a ProgressUpdater and look for a
 * cancel. For an update, verifyUpdateFolder checks a local folder against its manifest,
 * uploadUpdater sends the listed files, and startSystemUpdate launches the result. The pass phrase
 * is shared between threads under its own mutex.
 */
#include "API/Client/RemoteFileSystem.h"

#include "API/Client/BlockingCall.h"
#include "API/Client/Client.h"
#include "API/Client/ProgressUpdater.h"
#include "API/Message/FileSystemMessages.rpcz.h"
#include "File/BinaryFileRead.h"

#include <Poco/MD5Engine.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <map>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

namespace Corvane
{
namespace
{
using namespace ZubiProtocolMessage;

/** A path as the instrument reads it: "/" between its parts. */
std::string toWire (const std::string& path)
{
    // On Windows "Banks\A.wav" becomes "Banks/A.wav"; where "/" is already the separator, the text
    // stays as it is.
    return std::filesystem::path (path).generic_string();
}

void convertNode (const GetFileListResponse::FileNode& message, FileSystemBase::FileNode& node)
{
    node.name = message.name();
    node.isFolder = message.is_folder();
    // A negative size is raised to 0 first, because converting -1 to unsigned would give
    // 18446744073709551615.
    node.sizeBytes = static_cast<std::uint64_t> (std::max<std::int64_t> (message.size_bytes(), 0));

    for (const auto& child : message.child_node())
    {
        // The child is created in place and then filled through back(). That reference stays valid
        // during the recursion, which adds only to the child's own children.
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
    // Without a progress object there is nobody to ask for a cancel, so the work runs to its end.
    return progress != nullptr && progress->cancelRequested.load();
}
} // namespace

RemoteFileSystem::RemoteFileSystem (Client& owner) : client (owner)
{
}

void RemoteFileSystem::setPathSafetyPassPhrase (const std::string& newPassPhrase)
{
    // The phrase may be replaced while another thread is writing or deleting, and an unguarded
    // string read during an assignment would be a data race.
    const std::lock_guard<std::mutex> lock (passPhraseMutex);
    passPhrase = newPassPhrase;
}

bool RemoteFileSystem::hasPathSafetyPassPhrase() const
{
    const std::lock_guard<std::mutex> lock (passPhraseMutex);
    return ! passPhrase.empty();
}

std::string RemoteFileSystem::getRootPath()
{
    GetRootPathRequest request;
    GetRootPathResponse response;

    if (callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.GetRootPath (request, &response, deadline); })
        && response.result() == RESULT_OK)
        return response.root_path();

    // An empty path is the failure answer.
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

    // Entries are appended, so whatever the caller already had in the list stays in front. On
    // failure the list is not touched.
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
    // The wire field is unsigned, so a negative offset would turn into a huge one.
    if (offset < 0)
        return false;

    WriteFileRequest request;
    request.set_file_path (toWire (filePath));
    request.set_file_offset_bytes (static_cast<std::uint64_t> (offset));
    request.set_buffer (bytes);

    if (overridePathSafetyChecks)
    {
        // The lock covers only the copy into the request and ends with this block, so a slow write
        // does not keep other threads from the pass phrase.
        const std::lock_guard<std::mutex> lock (passPhraseMutex);
        request.set_override_path_safety_checks (passPhrase);
    }

    WriteFileResponse response;
    // Carries file data, hence the long deadline where the short queries use the default one.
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

    // The response is local and about to go away, so its buffer is moved out and the chunk is not
    // copied. On failure the caller's bytes keep their old content.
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
        // Held just for the copy, as in writeFile.
        const std::lock_guard<std::mutex> lock (passPhraseMutex);
        request.set_override_path_safety_checks (passPhrase);
    }

    DeleteFileResponse response;
    return callService (client, client.getDefaultDeadline(), [&] (auto& stub, std::int32_t deadline) { stub.DeleteFile (request, &response, deadline); })
        && response.result() == RESULT_OK;
}

bool RemoteFileSystem::getAvailableUserStorageSpace (std::uint64_t& bytes)
{
    // Device 0 is the one asked about when the caller names none.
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

    // A refused request sets bytes to 0, while a call that never came back leaves bytes unchanged.
    // Only the return value tells a real 0 from a refusal.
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

    // Follows the same rule as the storage query: 0 on refusal, unchanged when there was no reply.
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

    // Copied before the result is checked, so data may be overwritten even when the method returns
    // false.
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

    // A cancel takes effect between chunks and leaves the remote file cut off at the last accepted
    // one. The method then still returns true, so a caller has to read cancelRequested to tell a
    // cancel from a complete upload.
    while (offset < size && ! isCancelled (progress))
    {
        // The last piece is whatever remains: if a chunk were 1000 bytes, a size of 2500 would go
        // out as 1000, 1000 and 500.
        const auto n = std::min (size - offset, transferChunkBytes);
        chunk.resize (static_cast<std::size_t> (n));

        // A source that ends before the announced size fails the upload, so no chunk is sent with
        // bytes that were not read.
        if (! source.read (chunk.data(), static_cast<std::streamsize> (n)) || static_cast<std::uint64_t> (source.gcount()) != n)
            return false;

        if (! writeFile (remotePath, static_cast<std::int64_t> (offset), chunk))
            return false;

        offset += n;

        // Counted only after the instrument accepted the chunk, so the progress never runs ahead
        // of the transfer.
        if (progress != nullptr)
            progress->addProgress (static_cast<std::int64_t> (n));
    }

    return true;
}

bool RemoteFileSystem::uploadFile (const std::string& localPath, const std::string& remotePath, ProgressUpdater* progress)
{
    std::error_code error;
    // The error_code form reports a missing file without throwing. The size found here is final: a
    // file that shrinks afterwards fails in the read, and one that grows is sent up to this size.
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

    // The size is asked once and decides how many reads follow.
    if (! getFileSize (remotePath, size))
        return false;

    std::string chunk;
    std::uint64_t offset = 0;

    while (offset < size)
    {
        // The stream is tested before the next request, so no data is fetched that could not be
        // stored.
        if (! target.good() || isCancelled (progress))
            break;

        const auto n = std::min (size - offset, transferChunkBytes);

        if (! readFile (remotePath, offset, n, chunk))
            return false;

        // Exactly n bytes are there, because readFile rejects a reply of any other length.
        target.write (chunk.data(), static_cast<std::streamsize> (n));
        offset += n;

        if (progress != nullptr)
            progress->addProgress (static_cast<std::int64_t> (n));
    }

    // Catches a failed last write, which the loop no longer sees. A cancel leaves the stream good
    // and so returns true, as in an upload.
    return target.good();
}

bool RemoteFileSystem::downloadFile (const std::string& localPath, const std::string& remotePath, ProgressUpdater* progress)
{
    // Replaced, so that a shorter download keeps nothing of a longer old file.
    std::ofstream file (localPath, std::ios::binary | std::ios::trunc);

    if (! file.is_open())
        return false;

    const bool downloaded = downloadToStream (file, remotePath, progress);
    // Closing writes out what is still buffered, so an error such as a full disk may show only
    // now. The fail test therefore has to come after it.
    file.close();
    return downloaded && ! file.fail();
}
//==============================================================================
namespace
{
/** What a manifest says; false when it is malformed. */
struct Manifest
{
    std::string version;
    bool hasTimeEstimate = false;
    std::int32_t timeEstimate = 0;
    std::map<std::string, std::string> digests; // file name -> 32 hex digits
};

std::string trimmed (const std::string& text)
{
    const auto first = text.find_first_not_of (" \t\r\n\f\v");

    if (first == std::string::npos)
        return {};

    // For " ab\r" the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return text.substr (first, text.find_last_not_of (" \t\r\n\f\v") - first + 1);
}

/** Only a plain name inside the package folder: no folders, no way out of it. */
bool isPlainFileName (const std::string& name)
{
    // The manifest may not list itself, since uploadUpdater adds it to the upload on its own.
    // Backslashes are refused on every platform, although only Windows treats them as separators.
    return ! name.empty() && name != "." && name != ".." && name.find ('/') == std::string::npos
        && name.find ('\\') == std::string::npos && name != RemoteFileSystem::manifestName;
}

bool readManifest (const std::string& folder, Manifest& manifest)
{
    // Opened as binary, so the carriage returns of a file with Windows line ends arrive here and
    // are trimmed from the pieces below.
    std::ifstream file ((std::filesystem::path (folder) / RemoteFileSystem::manifestName).string(), std::ios::binary);

    if (! file.is_open())
        return false;

    std::string line;

    while (std::getline (file, line))
    {
        if (line.find ("VERSION") != std::string::npos)
        {
            // "VERSION", a separator, then the text: a shorter line has no text.
            if (line.size() <= 8)
                return false;

            // "VERSION" has 7 characters and the separator 1, so "VERSION 2.1" yields "2.1".
            manifest.version = line.substr (8);
        }
        else if (line.find ("TIME_EST") != std::string::npos)
        {
            if (line.size() <= 9)
                return false;

            manifest.hasTimeEstimate = true;
            // Skips the 8 characters of "TIME_EST" and one separator. Text that is no number gives
            // 0, which the final check refuses.
            manifest.timeEstimate = static_cast<std::int32_t> (std::atoi (line.c_str() + 9));
        }
        else
        {
            std::vector<std::string> pieces;
            std::istringstream words (line);

            // Runs of spaces produce empty words, which are skipped. Trimming removes a trailing
            // carriage return that would otherwise make the digest 33 characters long.
            for (std::string word; std::getline (words, word, ' ');)
                if (! word.empty())
                    pieces.push_back (trimmed (word));

            // Any other line must be a name and a digest. A blank line has no pieces and a name
            // with a space gives three, so either makes the whole manifest invalid.
            if (pieces.size() != 2 || pieces[1].size() != 32 || ! isPlainFileName (pieces[0]))
                return false;

            // When a name appears twice, the later digest replaces the earlier one.
            manifest.digests[pieces[0]] = pieces[1];
        }
    }

    // Version, a time estimate other than 0 and at least one file are required. On false the
    // manifest may be partly filled and must not be used.
    return ! manifest.version.empty() && manifest.hasTimeEstimate && manifest.timeEstimate != 0 && ! manifest.digests.empty();
}

std::string toHex (const std::array<std::uint8_t, 16>& digest)
{
    // Lowercase only. The result is compared as text, so a manifest with uppercase digits does not
    // match.
    static const char* const digits = "0123456789abcdef";
    std::string text;

    for (const auto byte : digest)
    {
        // The high half comes first: 0xa7 becomes "a7".
        text += digits[byte >> 4];
        text += digits[byte & 0x0f];
    }

    return text;
}
} // namespace

// Works in two passes: a quick one that finds the files and adds up their sizes, then a slow one
// that compares the digests. Returns the total size in bytes, and 0 for anything that was not
// fully verified.
std::uint64_t RemoteFileSystem::verifyUpdateFolder (const std::string& folder, std::string& version, std::int32_t& timeEstimate,
                                                    ProgressUpdater& progress)
{
    Manifest manifest;

    if (! readManifest (folder, manifest))
        return 0;

    std::uint64_t total = 0;

    for (const auto& [name, digest] : manifest.digests)
    {
        // A cancelled check has verified nothing.
        if (progress.cancelRequested.load())
            return 0;

        std::error_code error;
        const auto path = std::filesystem::path (folder) / name;

        // Folders and missing files end the check here, before any time goes into digests.
        if (! std::filesystem::is_regular_file (path, error))
            return 0;

        total += std::filesystem::file_size (path, error);

        // On an error file_size returns the largest value, which spoils the total; it is never
        // used, because the method leaves at once.
        if (error)
            return 0;
    }

    // 0 already means failure, so a package whose files are all empty cannot pass.
    if (total == 0)
        return 0;

    // Set before the digests are compared, so the caller may rely on both values only when the
    // method returns something other than 0.
    version = manifest.version;
    timeEstimate = manifest.timeEstimate;
    progress.cancelRequested = false;
    progress.total = static_cast<std::int64_t> (total);
    // The digest loop adds each chunk it reads, so the fraction climbs from 0 to 1 over the whole
    // package and not per file.
    progress.count = 0;

    // About two seconds of pauses in all, none below one whole chunk or under 10 ms a chunk.
    const auto chunks = total / transferChunkBytes;
    // Whole milliseconds: 50 chunks give 40 each, 200 give 10, and 201 give 9, which the next step
    // turns into no pause. The zero test avoids a division by zero for small packages.
    const auto pause = chunks == 0 ? 0 : 2000 / chunks;
    const auto pauseMs = static_cast<std::int32_t> (pause < 10 ? 0 : pause);

    for (const auto& [name, expected] : manifest.digests)
    {
        std::array<std::uint8_t, 16> digest {};

        if (progress.cancelRequested.load() || ! computeFileDigest ((std::filesystem::path (folder) / name).string(), digest, &progress, pauseMs)
            || toHex (digest) != expected)
            return 0;
    }

    // Asked once more because computeFileDigest also returns true after a cancel, and one raised
    // during the last chunk can still leave a matching digest.
    return progress.cancelRequested.load() ? 0 : total;
}

bool RemoteFileSystem::computeFileDigest (const std::string& file, std::array<std::uint8_t, 16>& digest, ProgressUpdater* progress,
                                          std::int32_t pauseMs)
{
    BinaryFileRead reader;

    if (! reader.open (file))
        return false;

    const auto size = reader.getSize();

    if (size < 0)
        return false;

    Poco::MD5Engine engine;
    std::vector<char> buffer (transferChunkBytes);
    auto remaining = static_cast<std::uint64_t> (size);

    // A cancel ends the loop without an error, leaving a digest of only the bytes read so far.
    // Callers that pass a progress object must check for a cancel before they trust it. An empty
    // file skips the loop and gets the digest of no data.
    while (remaining > 0 && ! isCancelled (progress))
    {
        const auto n = std::min (remaining, transferChunkBytes);

        if (! reader.read (buffer.data(), n))
            return false;

        engine.update (buffer.data(), static_cast<unsigned> (n));
        remaining -= n;

        if (progress != nullptr)
            progress->addProgress (static_cast<std::int64_t> (n));

        // The pause follows each chunk, the last one included, and gives other work on the machine
        // a turn.
        if (pauseMs > 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
    }

    const auto& result = engine.digest();
    // The engine owns the result, so it is copied out before the engine goes away. The smaller of
    // the two sizes bounds the copy.
    std::copy_n (result.begin(), std::min (result.size(), digest.size()), digest.begin());
    return true;
}

bool RemoteFileSystem::uploadUpdater (const std::string& folder, ProgressUpdater& progress)
{
    // Clears away files of an earlier upload that the new manifest may not list. The answer is
    // ignored, so a folder that does not exist yet is no obstacle.
    deleteFile (updaterFolder, true);

    // Only what the manifest lists goes to the instrument, and the manifest itself last.
    Manifest manifest;

    if (! readManifest (folder, manifest))
        return false;

    std::vector<std::string> names;

    for (const auto& entry : manifest.digests)
        names.push_back (entry.first);

    // Coming last, the manifest reaches the instrument only after each listed file was accepted.
    names.push_back (manifestName);
    bool uploaded = true;

    for (const auto& name : names)
    {
        // A failed file stops the rest. A cancel stops them too but leaves uploaded true, so the
        // caller has to look at cancelRequested.
        if (! uploaded || progress.cancelRequested.load())
            break;

        // The remote path is joined with "/" by hand, while the local one uses the platform's own
        // separator.
        uploaded = uploadFile ((std::filesystem::path (folder) / name).string(), std::string (updaterFolder) + "/" + name, &progress);
    }

    return uploaded;
}

bool RemoteFileSystem::startSystemUpdate (std::string& answer)
{
    StartSystemUpdateRequest request;
    request.set_updater_path (updaterFolder);
    StartSystemUpdateResponse response;

    if (! callService (client, systemUpdateDeadlineMs, [&] (auto& stub, std::int32_t deadline) { stub.StartSystemUpdate (request, &response, deadline); }))
        return false;

    // Filled for a refusal too, so the caller can show what the instrument said. Without a reply,
    // answer keeps its old text.
    answer = response.result_string();
    return response.result() == RESULT_OK;
}
} // namespace Corvane
