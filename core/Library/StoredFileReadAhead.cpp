#include "Library/StoredFileReadAhead.h"

#include "File/FileOpening.h"
#include "File/HeldFolders.h"
#include "File/FileUtilities.h"
#include "Library/SoundLibrary.h"
#include "Library/StoredSoundCheck.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/ObjectDescription.h"
#include "Storage/StorageFileHeader.h"
#include "Thread/ParallelLoop.h"

#include "Storage/FileInfo.pb.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvane
{
static_assert (StoredFileReadAhead::sizeLimit == SoundLibrary::progressThreshold,
               "a file read whole in one go must be one that shows no progress of its own");

namespace
{
constexpr std::int64_t nanosecondsPerSecond = 1000000000;

std::int64_t nanoseconds (const timespec& time) { return static_cast<std::int64_t> (time.tv_sec) * nanosecondsPerSecond + time.tv_nsec; }

std::int64_t realTimeNs()
{
    timespec now {};
    ::clock_gettime (CLOCK_REALTIME, &now);
    return nanoseconds (now);
}

// How long before the read a file's last change must lie for its times to show any later change:
// the file system stamps times from a clock that moves in ticks, and one without fractions of a
// second at all keeps them to one or two seconds.
std::int64_t settledAfterNs (std::int64_t modifiedNs, std::int64_t changedNs)
{
    const bool wholeSeconds = modifiedNs % nanosecondsPerSecond == 0 && changedNs % nanosecondsPerSecond == 0;
    return wholeSeconds ? 2 * nanosecondsPerSecond : nanosecondsPerSecond / 10;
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
        SoundLibrary::computeTextDigest (bytes, contents.digest);
}

void StoredFileReadAhead::readFolder (const std::string& folder, std::size_t maxFiles, HeldFolders* held,
                                      const std::function<bool()>& stopping)
{
    // Times before the walk: a file changed while it was walked is not taken as settled.
    const auto startNs = realTimeNs();
    Walk found;
    found.maxFiles = maxFiles;
    found.stopping = stopping;
    walk (folder, 1, held, found);
    readFiles (found.paths, startNs);
    for (const auto& [path, linked] : found.found)
        if (Identity identity; linked || (entries.count (path) == 0 && identityOf (path, identity) && identity.size >= sizeLimit))
        {
            largeFiles.push_back (path);
            if (linked)
                links.insert (path);
        }
}

void StoredFileReadAhead::readAgain (const std::vector<std::string>& paths)
{
    const auto startNs = realTimeNs();
    std::vector<std::string> missing;
    for (const auto& path : paths)
        if (find (path) == nullptr)
            missing.push_back (path);
    readFiles (missing, startNs);
}

void StoredFileReadAhead::walk (const std::string& folder, int level, HeldFolders* held, Walk& found)
{
    // Past the files whose contents are kept, only the large ones are listed: an import prepares
    // those, and the links, before its turn, and their count is bounded too. A walk of millions of
    // entries looks for a stop now and then.
    constexpr std::size_t entriesBetweenStopChecks = 1024;
    const auto listing = [&found]
    {
        if (++found.numEntries % entriesBetweenStopChecks == 0 && found.stopping && found.stopping())
            found.maxFiles = 0;
        return found.paths.size() < found.maxFiles || found.numUnread < found.maxFiles;
    };
    std::error_code error;
    std::vector<std::string> folders;
    for (fs::directory_iterator entry (folder, error), end; ! error && entry != end && listing(); entry.increment (error))
    {
        const auto name = entry->path().filename().string();
        if (name.empty() || name.front() == '.' || isTemporaryFileName (name))
            continue;
        const bool kept = found.paths.size() < found.maxFiles;
        // A link that leads nowhere, or a file gone since the listing, ends nothing but itself.
        std::error_code ignored;
        if (entry->is_symlink (error))
        {
            // Not read here: the import opens it and reads it only where it may lead.
            if (entry->is_regular_file (ignored) && found.numUnread++ < found.maxFiles)
                found.found.emplace_back (entry->path().string(), true);
        }
        else if (entry->is_directory (error))
            folders.push_back (held != nullptr ? held->enterAhead (folder, name) : entry->path().string());
        else if (entry->is_regular_file (error))
        {
            if (kept)
                found.paths.push_back (entry->path().string());
            else if (entry->file_size (ignored) < static_cast<std::uintmax_t> (sizeLimit) || ignored || found.numUnread++ >= found.maxFiles)
                continue;
            found.found.emplace_back (entry->path().string(), false);
        }
    }
    // No deeper than the import's own walk goes.
    if (level < maxFolderDepth)
        for (const auto& inner : folders)
            if (! inner.empty())
                walk (inner, level + 1, held, found);
}

void StoredFileReadAhead::readFiles (const std::vector<std::string>& paths, std::int64_t startNs)
{
    std::vector<Entry> read (paths.size());
    std::vector<char> kept (paths.size(), 0);
    const auto readOne = [&] (std::size_t i) { kept[i] = readFile (paths[i], startNs, read[i]) ? 1 : 0; };
    if (checks != nullptr)
        checks->run (paths.size(), readOne);
    else
        for (std::size_t i = 0; i < paths.size(); ++i)
            readOne (i);
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (kept[i] != 0)
            entries.insert_or_assign (paths[i], std::move (read[i]));
}

bool StoredFileReadAhead::readFile (const std::string& path, std::int64_t startNs, Entry& entry)
{
    std::string bytes;
    if (! identityOf (path, entry.identity) || entry.identity.size >= sizeLimit
        || entry.identity.changedNs >= startNs - settledAfterNs (entry.identity.modifiedNs, entry.identity.changedNs)
        || ! readSmallFile (path, bytes))
        return false;
    // A file replaced or written while it was read is left to the import.
    Identity after;
    if (! identityOf (path, after) || ! (after == entry.identity))
        return false;
    describe (bytes, entry.contents);
    return true;
}

const StoredFileReadAhead::Contents* StoredFileReadAhead::find (const std::string& path, const std::string& readBy) const
{
    const auto found = entries.find (path);
    if (found == entries.end())
        return nullptr;
    Identity now;
    return identityOf (readBy, now) && now == found->second.identity ? &found->second.contents : nullptr;
}
} // namespace Corvane
