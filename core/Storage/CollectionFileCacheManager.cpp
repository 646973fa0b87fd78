#include "Storage/CollectionFileCacheManager.h"

#include "Storage/CodedStreamInput.h"
#include "Storage/StorageFileHeader.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace Corvane
{
namespace
{
CollectionFileCacheManager* instance = nullptr;

bool readFileStamp (const std::string& path, std::int64_t& size, fs::file_time_type& modified)
{
    std::error_code error;
    const auto fileSize = fs::file_size (path, error);

    if (error)
        return false;

    modified = fs::last_write_time (path, error);
    size = static_cast<std::int64_t> (fileSize);
    return ! error;
}
} // namespace

CollectionFileCacheManager::CollectionFileCacheManager() = default;

CollectionFileCacheManager::~CollectionFileCacheManager()
{
    if (instance == this)
        instance = nullptr;
}

CollectionFileCacheManager* CollectionFileCacheManager::getInstance()
{
    static std::mutex creation;
    const std::lock_guard lock (creation);

    if (instance == nullptr)
        instance = new CollectionFileCacheManager();

    return instance;
}

std::shared_ptr<const CollectionFileIndex> CollectionFileCacheManager::getIndex (const std::string& path)
{
    std::int64_t size = -1;
    fs::file_time_type modified {};

    if (! readFileStamp (path, size, modified))
        return nullptr;

    {
        const std::lock_guard lock (mutex);

        if (const auto found = indexesByPath.find (path); found != indexesByPath.end())
        {
            if (found->second->fileSize == size && found->second->modified == modified)
                return found->second;

            remove (path);
        }
    }

    // Parsed without the lock: a large file must not hold up reads of other files. Two threads
    // asking for the same new file may both parse it; the second insertion replaces the first.
    auto index = std::make_shared<CollectionFileIndex>();

    if (! readIndex (*index, path))
        return nullptr;

    index->fileSize = size;
    index->modified = modified;
    insert (path, index);
    return index;
}

bool CollectionFileCacheManager::readIndex (CollectionFileIndex& index, const std::string& path)
{
    try
    {
        CodedStreamInput input;

        if (! input.openFile (path, 0) || ! readFileHeader (index.fileInfo, input))
            return false;

        index.itemCount = 0;
        index.itemOffsets.assign (static_cast<std::size_t> (index.fileInfo.payload_info_size()), {});

        for (int payload = 0; payload < index.fileInfo.payload_info_size(); ++payload)
        {
            const auto records = getPayloadRecordCount (index.fileInfo.payload_info (payload));

            if (records < 0)
                return false;

            // Each position is pushed only after its record was skipped, so a crafted count
            // cannot make the index grow beyond what the file holds.
            for (std::int64_t item = 0; item < records; ++item)
            {
                const auto position = input.getPosition();

                if (! input.skipRecord())
                    return false;

                index.itemOffsets[static_cast<std::size_t> (payload)].push_back (position);
                ++index.itemCount;
            }
        }

        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}

void CollectionFileCacheManager::insert (const std::string& path, std::shared_ptr<const CollectionFileIndex> index)
{
    const std::lock_guard lock (mutex);
    remove (path);

    // One file beyond the limit would empty the cache and still not fit: it is used, not kept.
    if (index->itemCount > maximumItems)
        return;

    while (! insertionOrder.empty() && totalItems + index->itemCount > maximumItems)
        remove (insertionOrder.front());

    totalItems += index->itemCount;
    indexesByPath[path] = std::move (index);
    insertionOrder.push_back (path);
}

std::int64_t CollectionFileCacheManager::getTotalItems()
{
    const std::lock_guard lock (mutex);
    return totalItems;
}

void CollectionFileCacheManager::remove (const std::string& path)
{
    const auto found = indexesByPath.find (path);

    if (found == indexesByPath.end())
        return;

    totalItems -= found->second->itemCount;
    indexesByPath.erase (found);
    insertionOrder.erase (std::find (insertionOrder.begin(), insertionOrder.end(), path));
}
} // namespace Corvane
