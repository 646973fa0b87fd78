#include "Library/StoredFileReadAhead.h"

#include "File/FileOpening.h"
#include "Library/StoredSoundCheck.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/ObjectDescription.h"
#include "Storage/StorageFileHeader.h"

#include "Storage/FileInfo.pb.h"

#include <Poco/MD5Engine.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
std::int64_t nanoseconds (const timespec& time) { return static_cast<std::int64_t> (time.tv_sec) * 1000000000 + time.tv_nsec; }

// How long before the read a file's last change must lie for its times to show any later change:
// the file system stamps times from a clock that moves in ticks, and one without fractions of a
// second at all keeps them to one or two seconds.
std::int64_t settledAfterNs (const struct stat& status)
{
    const bool wholeSeconds = status.st_mtim.tv_nsec == 0 && status.st_ctim.tv_nsec == 0;
    return wholeSeconds ? 2000000000 : 100000000;
}
} // namespace

bool StoredFileReadAhead::identityOf (const std::string& path, Identity& identity)
{
    struct stat status {};
    if (::stat (path.c_str(), &status) != 0 || ! S_ISREG (status.st_mode))
        return false;
    identity = { static_cast<std::uint64_t> (status.st_dev), static_cast<std::uint64_t> (status.st_ino),
                 static_cast<std::int64_t> (status.st_size), nanoseconds (status.st_mtim), nanoseconds (status.st_ctim) };
    return true;
}

bool StoredFileReadAhead::readSmallFile (const std::string& path, std::string& bytes)
{
    const int descriptor = openFileForReading (path);
    if (descriptor < 0)
        return false;
    struct stat status {};
    bool whole = ::fstat (descriptor, &status) == 0 && status.st_size < sizeLimit;
    if (whole)
    {
        // One byte more than the size: a file that grew since is left to the reads by path.
        bytes.resize (static_cast<std::size_t> (status.st_size) + 1);
        std::size_t done = 0;
        while (whole && done < bytes.size())
        {
            const auto got = ::read (descriptor, bytes.data() + done, bytes.size() - done);
            if (got > 0)
                done += static_cast<std::size_t> (got);
            else if (got == 0)
                break;
            else if (errno != EINTR)
                whole = false;
        }
        whole = whole && done < bytes.size();
        bytes.resize (whole ? done : 0);
    }
    ::close (descriptor);
    return whole;
}

void StoredFileReadAhead::describe (const std::string& bytes, Contents& contents)
{
    contents = {};
    if (bytes.size() > static_cast<std::size_t> (std::numeric_limits<std::int32_t>::max()))
        return;
    CodedStreamInput input;
    ZubiProtocolMessage::FileInfo fileInfo;
    if (! input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size())) || ! readFileHeader (fileInfo, input)
        || fileInfo.payload_info_size() == 0)
        return;
    contents.isStorageFile = true;
    contents.typeName = fileInfo.payload_info (0).type();
    contents.version = fileInfo.payload_info (0).version();
    contents.described = readObjectInfoFromBuffer (bytes, contents.info);
    contents.readable = contents.described && isReadableStoredSound (bytes);
    if (contents.readable)
    {
        Poco::MD5Engine engine;
        engine.update (bytes);
        const auto& digest = engine.digest();
        std::copy_n (digest.begin(), std::min (digest.size(), contents.digest.size()), contents.digest.begin());
    }
}

void StoredFileReadAhead::readFolder (const std::string& folder, std::size_t maxFiles)
{
    timespec now {};
    ::clock_gettime (CLOCK_REALTIME, &now);
    walk (folder, nanoseconds (now), maxFiles);
}

void StoredFileReadAhead::walk (const std::string& folder, std::int64_t startNs, std::size_t maxFiles)
{
    std::error_code error;
    std::vector<std::string> folders;
    for (fs::directory_iterator entry (folder, error), end; ! error && entry != end && entries.size() < maxFiles;
         entry.increment (error))
    {
        const auto name = entry->path().filename().string();
        if (name.empty() || name.front() == '.' || isTemporaryFileName (name) || entry->is_symlink (error))
            continue;
        if (entry->is_directory (error))
            folders.push_back (entry->path().string());
        else if (entry->is_regular_file (error))
            readFile (entry->path().string(), startNs);
    }
    for (const auto& inner : folders)
        walk (inner, startNs, maxFiles);
}

void StoredFileReadAhead::readFile (const std::string& path, std::int64_t startNs)
{
    struct stat before {};
    if (::stat (path.c_str(), &before) != 0 || before.st_size >= sizeLimit
        || nanoseconds (before.st_ctim) >= startNs - settledAfterNs (before))
        return;
    Entry entry;
    std::string bytes;
    if (! identityOf (path, entry.identity) || ! readSmallFile (path, bytes))
        return;
    // A file replaced or written while it was read is left to the import.
    Identity after;
    if (! identityOf (path, after) || ! (after == entry.identity)
        || entry.identity.changedNs != nanoseconds (before.st_ctim) || entry.identity.inode != before.st_ino)
        return;
    describe (bytes, entry.contents);
    entries.insert_or_assign (path, std::move (entry));
}

const StoredFileReadAhead::Contents* StoredFileReadAhead::find (const std::string& path) const
{
    const auto found = entries.find (path);
    if (found == entries.end())
        return nullptr;
    Identity now;
    return identityOf (path, now) && now == found->second.identity ? &found->second.contents : nullptr;
}
} // namespace Corvane
