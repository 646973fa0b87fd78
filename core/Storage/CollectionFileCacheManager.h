#pragma once

#include "Thread/DeletedAtShutdown.h"

#include "Storage/FileInfo.pb.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
/** Where the records of one collection file lie: its header and, per payload, the byte position
    (from the file's first byte) of each item's record. */
struct CollectionFileIndex
{
    /** The file's header. */
    ZubiProtocolMessage::FileInfo fileInfo;
    /** Per payload, in header order, the position of each item's record. */
    std::vector<std::vector<std::int64_t>> itemOffsets;
    /** The number of items indexed over all payloads. */
    std::int32_t itemCount = 0;
    /** The file's size when it was indexed. */
    std::int64_t fileSize = -1;
    /** The file's modification time when it was indexed. */
    std::filesystem::file_time_type modified {};
};

/** Indexes each collection file once and keeps the indexes of recently read files, up to
    `maximumItems` items in all, dropping the oldest first. An index whose file has changed size
    or modification time since it was made is made again. A file of more items than the limit is
    indexed for its caller but not kept. Safe to use from several threads (loads and imports). */
class CollectionFileCacheManager : public DeletedAtShutdown
{
public:
    /** The most items that the cached indexes hold together. */
    static constexpr std::int32_t maximumItems = 100000;

    /** Makes an empty cache; use `getInstance` for the process's one. */
    CollectionFileCacheManager();

    /** Frees every index and clears the process's instance when it is this one. */
    ~CollectionFileCacheManager() override;

    /** The process's cache, created on first use. */
    static CollectionFileCacheManager* getInstance();

    /** The index of the file, made and cached when missing or out of date; null when the file
        cannot be indexed. The caller shares it, so it stays valid after it is dropped from the cache. */
    std::shared_ptr<const CollectionFileIndex> getIndex (const std::string& path);

    /** Reads the file's header and the position of every item's record into index. */
    static bool readIndex (CollectionFileIndex& index, const std::string& path);

    /** Caches an index, dropping the oldest ones while the total would pass `maximumItems`; an
        index of more items than that is not cached. */
    void insert (const std::string& path, std::shared_ptr<const CollectionFileIndex> index);

    /** The number of items the cached indexes hold together. */
    std::int64_t getTotalItems();

private:
    void remove (const std::string& path);

    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const CollectionFileIndex>> indexesByPath;
    std::list<std::string> insertionOrder;
    std::int64_t totalItems = 0;
};
} // namespace Corvane
