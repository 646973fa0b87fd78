#pragma once

#include "Storage/ObjectInfo.pb.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Corvane
{
class HeldFolders;
class ParallelLoop;

/** What an import needs of the small stored files of a folder, read before its transaction: a
    rebuild then holds the library's write lock only to list the files, look at their status and
    write their rows, instead of also reading, checking and digesting every file meanwhile.

    A file's contents are handed out only while its status shows that it is still the file that was
    read (device, inode, size, modification and change times), and only for a file whose last
    change lies clearly before the read began: a change within the same tick of the file system's
    clock would leave its times as they were. Reading ahead holds no lock; what it misses (a file
    written meanwhile, a large one) is read by the import as before. */
class StoredFileReadAhead
{
public:
    using Digest = std::array<std::uint8_t, 16>;

    /** What a stored file's bytes say of themselves. */
    struct Contents
    {
        bool isStorageFile = false; ///< a storage container with a first payload
        std::string typeName;       ///< of the first payload
        std::int32_t version = 0;
        bool described = false;     ///< an "ObjectInfo" record was read into `info`
        ZubiProtocolMessage::ObjectInfo info;
        bool readable = false;      ///< a load could read it (see isReadableStoredSound)
        Digest digest {};           ///< of the whole file, when readable
    };

    /** Files of at least this size are left out: they show a progress of their own. */
    static constexpr std::int64_t sizeLimit = 100001;

    /** Files are read and checked on `checks` and the caller's thread side by side (on the
        caller's alone without one). */
    explicit StoredFileReadAhead (ParallelLoop* checks = nullptr) noexcept : checks (checks) {}

    /** Reads the files of `folder` and of the folders below it that an import's walk enters (no
        hidden or temporary names; links listed, not read), up to `maxFiles` files in all; with
        `held`, each folder below is the one `held` enters, as the import's walk takes it. The
        walk goes on past those only to list the large files, up to `maxFiles` of them and the
        links together, and ends early once `stopping` answers true. */
    void readFolder (const std::string& folder, std::size_t maxFiles, HeldFolders* held = nullptr,
                     const std::function<bool()>& stopping = {});

    /** Reads those of `paths` that `find` does not answer (new, or written since they were read),
        all at once before an import takes them one by one: files other requests wrote while the
        import waited for the write lock are then read and checked side by side. */
    void readAgain (const std::vector<std::string>& paths);

    /** The contents read of `path`, or null unless it was read and is still the same file. */
    const Contents* find (const std::string& path) const { return find (path, path); }
    /** `find` of the contents read of `path` that are still those of the file `readBy` leads to
        (the file an import opened under that name). */
    const Contents* find (const std::string& path, const std::string& readBy) const;

    /** The files of `readFolder`'s walk left out for their size, and its links to files (which
        it neither reads nor follows), in the walk's order. */
    const std::vector<std::string>& getLargeFiles() const noexcept { return largeFiles; }
    /** Whether `path` is one of the links among `getLargeFiles`. */
    bool isLink (const std::string& path) const { return links.count (path) != 0; }

    /** The number of files whose contents are kept. */
    std::size_t size() const noexcept { return entries.size(); }

    /** The whole of a regular file smaller than `sizeLimit`, in one read; false for a larger or
        unreadable file or one that grew while it was read. */
    static bool readSmallFile (const std::string& path, std::string& bytes);

    /** What the bytes of a stored file say of themselves. */
    static void describe (const std::string& bytes, Contents& contents);

    /** What tells a file's present content apart: device, inode, size, modification and change
        times (a replaced file is another inode, a rewritten one has other times). */
    struct Identity
    {
        std::uint64_t device = 0, inode = 0;
        std::int64_t size = 0, modifiedNs = 0, changedNs = 0;
        bool operator== (const Identity&) const = default;
    };
    /** The identity of the regular file at path; false (identity untouched) for anything else. */
    static bool identityOf (const std::string& path, Identity& identity);

private:
    struct Entry
    {
        Identity identity;
        Contents contents;
    };

    /** Reads and describes one file into `entry`; false for a file left to the import. */
    static bool readFile (const std::string& path, std::int64_t startNs, Entry& entry);
    /** Reads `paths`, side by side where there is a loop, keeping those that read. */
    void readFiles (const std::vector<std::string>& paths, std::int64_t startNs);
    /** What a walk found: the files to read, and in order with them those it does not read. */
    struct Walk
    {
        std::size_t maxFiles = 0;
        std::vector<std::string> paths;
        std::vector<std::pair<std::string, bool>> found; ///< every file listed, and whether it is a link
        std::size_t numUnread = 0;                        ///< of them links, and large files past `maxFiles`
        std::size_t numEntries = 0;                       ///< entries looked at
        std::function<bool()> stopping;
    };
    static void walk (const std::string& folder, int level, HeldFolders* held, Walk& found);

    ParallelLoop* checks = nullptr;
    std::unordered_map<std::string, Entry> entries;
    std::vector<std::string> largeFiles;
    std::unordered_set<std::string> links;
};
} // namespace Corvane
