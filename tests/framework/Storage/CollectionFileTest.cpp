/*
 * Reads single items out of container files that hold many, and checks the cache of item positions
 * behind that. A cached index lists the offsets of a file's records by payload, so a repeated
 * request needs no new parsing. The tests cover reuse of an index, a new one after the file
 * changes, rejected files, eviction by total item count, and use from several threads. The cache
 * is one shared instance, which the fixture deletes after each test so that no counts or indexes
 * carry over.
 */
#include "Storage/CollectionFileCacheManager.h"
#include "Storage/ObjectFile.h"

#include "StorageTestObjects.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

using namespace Corvane;
using namespace CorvaneTest;

namespace
{
// A bank-like file: a leading payload of its own, three texts, then one description per text.
std::string makeCollection (const std::string& prefix)
{
    // The number at the end of each entry is its item count. An entry with count 0 still owns one
    // record, here "extended", so the counts 0, 3 and 3 go with seven records.
    return buildContainer ({ { "ExtendedFileInfo", 0, 0 }, { "StringParameter", 0, 3 }, { "ObjectInfo", 0, 3 } },
                           { "extended", textRecord (prefix + "0"), textRecord (prefix + "1"), textRecord (prefix + "2"),
                             infoRecord (prefix + "info0"), infoRecord (prefix + "info1"), infoRecord (prefix + "info2") });
}

class CollectionFileTest : public ::testing::Test
{
protected:
    void TearDown() override { delete CollectionFileCacheManager::getInstance(); }

    TemporaryFolder folder;
};
} // namespace

TEST_F (CollectionFileTest, ReadsOneItemWithItsDescription)
{
    const auto path = folder.writeFile ("bank", makeCollection ("a"));

    StoredText text;
    ZubiProtocolMessage::ObjectInfo info;
    // Payload 1, item 2, both counted from 0. The description comes from the same item of the
    // payload after it, so "a2" goes with "ainfo2".
    ASSERT_TRUE (ObjectFile::readFromCollectionFile (text, path, 1, 2, &info));
    EXPECT_EQ (text.text, "a2");
    EXPECT_EQ (info.name(), "ainfo2");

    ASSERT_TRUE (ObjectFile::readFromCollectionFile (text, path, 1, 0, nullptr));
    EXPECT_EQ (text.text, "a0");

    EXPECT_FALSE (ObjectFile::readFromCollectionFile (text, path, 1, 3, nullptr));  // no such item
    EXPECT_FALSE (ObjectFile::readFromCollectionFile (text, path, 0, 0, nullptr));  // another type
    EXPECT_FALSE (ObjectFile::readFromCollectionFile (text, path, 3, 0, nullptr));  // no such payload
    EXPECT_FALSE (ObjectFile::readFromCollectionFile (text, path, 2, 0, &info));    // no description follows

    StoredText otherVersion ("", 1);
    EXPECT_FALSE (ObjectFile::readFromCollectionFile (otherVersion, path, 1, 0, nullptr));
}

TEST_F (CollectionFileTest, IndexIsMadeOnceAndAgainWhenTheFileChanges)
{
    const auto path = folder.writeFile ("bank", makeCollection ("a"));
    auto& cache = *CollectionFileCacheManager::getInstance();

    const auto index = cache.getIndex (path);
    ASSERT_NE (index, nullptr);
    // 1 + 3 + 3: the leading payload's single record counts too.
    EXPECT_EQ (index->itemCount, 7);
    ASSERT_EQ (index->itemOffsets.size(), 3u);
    EXPECT_EQ (index->itemOffsets[1].size(), 3u);
    EXPECT_EQ (cache.getIndex (path), index);

    // Rewritten with longer items: the old positions would point into the middle of records.
    folder.writeFile ("bank", makeCollection ("longer prefix "));
    // Moves the time ahead, because a rewrite this soon after the first could otherwise carry the
    // same timestamp.
    std::filesystem::last_write_time (path, std::filesystem::last_write_time (path) + std::chrono::seconds (2));

    StoredText text;
    ZubiProtocolMessage::ObjectInfo info;
    ASSERT_TRUE (ObjectFile::readFromCollectionFile (text, path, 1, 1, &info));
    EXPECT_EQ (text.text, "longer prefix 1");
    EXPECT_EQ (info.name(), "longer prefix info1");
}

TEST_F (CollectionFileTest, FilesThatCannotBeIndexed)
{
    auto& cache = *CollectionFileCacheManager::getInstance();

    // All but the first byte is a good file, so the start of the header alone has to rule it out.
    auto notAContainer = makeCollection ("a");
    notAContainer[0] = 'z';
    EXPECT_EQ (cache.getIndex (folder.writeFile ("magic", notAContainer)), nullptr);

    // The entry promises four items and two follow. No index may be made from just the part that
    // is there.
    const auto promisesMore = buildContainer ({ { "StringParameter", 0, 4 } }, { textRecord ("1"), textRecord ("2") });
    EXPECT_EQ (cache.getIndex (folder.writeFile ("short", promisesMore)), nullptr);

    const auto negative = buildContainer ({ { "StringParameter", 0, -1 } }, {});
    EXPECT_EQ (cache.getIndex (folder.writeFile ("negative", negative)), nullptr);

    EXPECT_EQ (cache.getIndex (folder / "missing"), nullptr);
}

namespace
{
// A file of `items` small texts.
std::string makeCollectionOf (std::int32_t items)
{
    std::vector<std::string> records (static_cast<std::size_t> (items), textRecord ("x"));
    return buildContainer ({ { "StringParameter", 0, items } }, records);
}
} // namespace

TEST_F (CollectionFileTest, TheOldestIndexesGoWhenTheItemLimitIsPassedAndAnOversizedFileIsNotKept)
{
    auto& cache = *CollectionFileCacheManager::getInstance();
    // 60000 + 50000 = 110000 items pass the limit, while either file fits alone.
    const auto a = folder.writeFile ("a", makeCollectionOf (60000));
    const auto b = folder.writeFile ("b", makeCollectionOf (50000));

    const auto first = cache.getIndex (a);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (cache.getIndex (a), first) << "a second request parses nothing";
    ASSERT_NE (cache.getIndex (b), nullptr);
    EXPECT_EQ (cache.getTotalItems(), 50000) << "b's insertion evicted a";
    EXPECT_EQ (first->itemCount, 60000) << "an evicted index stays valid for who holds it";

    // The first index is still held here, so its memory cannot be reused and a different pointer
    // does prove a new index.
    const auto again = cache.getIndex (a);
    EXPECT_NE (again, first) << "a was parsed again";
    EXPECT_EQ (cache.getTotalItems(), 60000) << "and evicted b";

    // A file beyond the limit is indexed for its caller, and the cache keeps what it had.
    const auto huge = folder.writeFile ("huge", makeCollectionOf (100001));
    const auto hugeIndex = cache.getIndex (huge);
    ASSERT_NE (hugeIndex, nullptr);
    EXPECT_EQ (hugeIndex->itemCount, 100001);
    EXPECT_EQ (cache.getTotalItems(), 60000);
    // Same pointer as before the oversized request, so a was not evicted and parsed again.
    EXPECT_EQ (cache.getIndex (a), again);
}

TEST_F (CollectionFileTest, ThreadsReadingSeveralFilesMeetAConsistentCache)
{
    auto& cache = *CollectionFileCacheManager::getInstance();
    // Three files of which only two fit: every round evicts.
    std::vector<std::string> paths;
    for (const auto* name : { "p", "q", "r" })
        paths.push_back (folder.writeFile (name, makeCollectionOf (40000)));

    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&, t] {
            for (int round = 0; round < 30; ++round)
            {
                // In any given round threads 0 and 3 ask for the same file while 1 and 2 ask for
                // the other two, which mixes shared and competing requests.
                const auto index = cache.getIndex (paths[static_cast<std::size_t> ((t + round) % 3)]);
                if (index == nullptr || index->itemCount != 40000 || index->itemOffsets.at (0).size() != 40000u)
                    ++failures;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (failures.load(), 0);
    EXPECT_LE (cache.getTotalItems(), CollectionFileCacheManager::maximumItems);
}
