/*
 * Checks a cache that reads stored sound files ahead of their use and hands out what it read only
 * while the file on the disk is still the one it saw. The tests write files, wait for their times
 * to settle, call readFolder, change some files and then ask find, which answers null for whatever
 * was changed, skipped or written too recently. The order of writing, settling and reading
 * matters, since a file written just before the read is not handed out. The last test reaches the
 * same behaviour through a library rebuild that is held up by the write lock.
 */
#include "StoredSoundLibrary.h"

#include "File/FileOpening.h"
#include "Library/StoredFileReadAhead.h"
#include "Thread/ParallelLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace Corvane;
namespace fs = std::filesystem;

namespace
{
class StoredFileReadAheadTest : public CorvaneTest::StoredSoundLibrary
{
protected:
    /** Long enough for the file system's times of a file written before to lie clearly behind. */
    static void letTheFilesSettle() { std::this_thread::sleep_for (std::chrono::milliseconds (250)); }

    /** A file under the read folder holding a stored sound of this name. */
    std::string writeSound (const std::string& relative, const std::string& name)
    {
        return writeFile (relative, soundBytes (makeInfo (name)));
    }

    std::string writeFile (const std::string& relative, const std::string& bytes)
    {
        const auto path = readFolder / relative;
        fs::create_directories (path.parent_path());
        // The stream is a temporary object, so it is flushed and closed at the end of this
        // statement and the file is complete when its path is returned.
        std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
        return path.string();
    }

    // Uses the base class's folder, which is already constructed when this member is initialised.
    const fs::path readFolder = folder.path() / "Read";
};
} // namespace

TEST_F (StoredFileReadAheadTest, AFileIsHandedOutOnlyWhileItIsTheSettledFileThatWasRead)
{
    // Each case: how the file is made before the read, and what happens to it after.
    struct Case
    {
        const char* name;
        const char* relative;
        bool handedOut;
        // Empty for the files that are left alone, so it has to be tested before it is called.
        std::function<void (const std::string& path)> after;
    };
    const auto sameSizeOtherName = [this] (const std::string& path) {
        Info info;
        EXPECT_TRUE (readObjectInfoFromFile (path, info));
        info.set_name ("Changed");
        return soundBytes (info);
    };
    // The mode case changes neither the bytes nor the modification time, so comparing size and
    // modification time alone would not notice it.
    const std::vector<Case> cases {
        { "unchanged", "A/Unchanged", true, nullptr },
        { "unchanged in a folder below", "A/B/C/Deep", true, nullptr },
        { "written in place, same size", "A/InPlace", false,
          [&] (const std::string& path) {
              const auto bytes = sameSizeOtherName (path);
              // Opening for both reading and writing does not truncate, so the existing file is
              // overwritten from its start and stays the same file. The rename case puts a
              // different file at the same path.
              std::fstream (path, std::ios::binary | std::ios::in | std::ios::out) << bytes;
          } },
        { "replaced by a rename, same size", "A/Renamed", false,
          [&] (const std::string& path) {
              const auto bytes = sameSizeOtherName (path);
              std::ofstream (path + ".new", std::ios::binary) << bytes;
              fs::rename (path + ".new", path);
          } },
        { "removed", "A/Removed", false, [] (const std::string& path) { fs::remove (path); } },
        { "its mode changed", "A/Mode", false,
          [] (const std::string& path) { fs::permissions (path, fs::perms::owner_read, fs::perm_options::replace); } },
    };
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back (writeSound (c.relative, "Sound"));

    // Files that are never read ahead.
    const auto hidden = writeSound ("A/.Hidden", "Hidden");
    const auto temporary = writeSound ("A/" + temporaryPathBeside ("Target").substr (1), "Temporary");
    // Exactly sizeLimit bytes: a file of that size already counts as too large to be read ahead.
    const auto large = writeFile ("A/Large", std::string (StoredFileReadAhead::sizeLimit, 'x'));
    // The target lies outside the folder that is read, so only following the link could bring its
    // contents in.
    const auto target = writeSound ("Elsewhere/Target", "Target");
    fs::create_symlink (target, readFolder / "A" / "Link");
    letTheFilesSettle();
    // Written after the wait, so its times lie too close to the read for a later write to be told
    // apart by them.
    const auto fresh = writeSound ("A/Fresh", "Fresh");

    StoredFileReadAhead ahead;
    ahead.readFolder ((readFolder / "A").string(), 1000);
    for (std::size_t c = 0; c < cases.size(); ++c)
        if (cases[c].after)
            cases[c].after (paths[c]);

    for (std::size_t c = 0; c < cases.size(); ++c)
    {
        SCOPED_TRACE (cases[c].name);
        const auto* contents = ahead.find (paths[c]);
        ASSERT_EQ (contents != nullptr, cases[c].handedOut);
        // The cases that expect nothing to be handed out end here; the rest compares contents.
        if (contents == nullptr)
            continue;
        StoredFileReadAhead::Contents now;
        // Describes the file's present bytes afresh, so what was read ahead is compared with what
        // a direct read gives now.
        StoredFileReadAhead::describe (CorvaneTest::TemporaryFolder::readFile (paths[c]), now);
        EXPECT_TRUE (contents->isStorageFile && contents->described && contents->readable);
        EXPECT_EQ (contents->typeName, "SoundList");
        EXPECT_EQ (contents->info.name(), "Sound");
        EXPECT_EQ (contents->info.SerializeAsString(), now.info.SerializeAsString());
        EXPECT_EQ (contents->digest, now.digest);
    }
    for (const auto& path : std::vector<std::string> { hidden, temporary, large, fresh, (readFolder / "A" / "Link").string() })
        EXPECT_EQ (ahead.find (path), nullptr) << path;
    // The size counts the files that were read, not those find still hands out: six here, although
    // only two cases get their contents. The skipped files do not count.
    EXPECT_EQ (ahead.size(), cases.size()); // every case's file was read: the changes came after
}

TEST_F (StoredFileReadAheadTest, ItStopsAtItsCountOfFilesAndDescribesWhatIsNoStoredSound)
{
    for (int i = 0; i < 10; ++i)
        writeSound ("Sound " + std::to_string (i), "Sound");
    const auto text = writeFile ("Folder/Text", "not a storage file");
    letTheFilesSettle();

    StoredFileReadAhead few;
    few.readFolder (readFolder.string(), 4);
    EXPECT_EQ (few.size(), 4u);

    StoredFileReadAhead all;
    all.readFolder (readFolder.string(), 1000);
    // Ten sounds and the text file: a file that turns out to be no stored sound is kept and
    // counted as well.
    EXPECT_EQ (all.size(), 11u);
    const auto* contents = all.find (text);
    // An entry that says "no storage file" differs from null: the file was read and the answer is
    // known, while null leaves the reading to the caller.
    ASSERT_NE (contents, nullptr);
    EXPECT_FALSE (contents->isStorageFile);
    EXPECT_FALSE (contents->readable);
}

TEST_F (StoredFileReadAheadTest, PastItsCountItListsOnlyLargeFilesAndLinksAndNoMoreOfThemThanItsCount)
{
    // The folder's files come first in the walk, the inner folder's after them.
    for (int i = 0; i < 4; ++i)
        writeSound ("Sound " + std::to_string (i), "Sound");
    std::vector<std::string> large;
    for (int i = 0; i < 5; ++i)
        large.push_back (writeFile ("Inner/Large " + std::to_string (i), std::string (StoredFileReadAhead::sizeLimit, 'x')));
    // The four sounds use up the count, so this small file must neither be read nor take a place
    // in the list.
    writeSound ("Inner/Small", "Small");
    const auto target = writeSound ("Elsewhere/Target", "Target");
    const auto link = (readFolder / "Linked").string();
    fs::create_symlink (target, link);
    letTheFilesSettle();

    StoredFileReadAhead ahead;
    ahead.readFolder (readFolder.string(), 4);
    EXPECT_EQ (ahead.size(), 4u);
    const auto& listed = ahead.getLargeFiles();
    // The link and the first three large files past the count: the fourth would be one too many.
    ASSERT_EQ (listed.size(), 4u);
    EXPECT_EQ (listed.front(), link);
    EXPECT_TRUE (ahead.isLink (link));
    EXPECT_EQ (ahead.find (link), nullptr);
    // Which three of the five large files are listed depends on the order in which the file system
    // returns them, so the test asks only that each is one of the five.
    for (const auto& path : std::vector<std::string> (listed.begin() + 1, listed.end()))
    {
        EXPECT_NE (std::find (large.begin(), large.end(), path), large.end()) << path;
        EXPECT_FALSE (ahead.isLink (path));
    }

    StoredFileReadAhead all;
    all.readFolder (readFolder.string(), 1000);
    // With room for everything, the list holds the five large files and the link.
    EXPECT_EQ (all.getLargeFiles().size(), 6u);
}

TEST_F (StoredFileReadAheadTest, ReadingAgainTakesTheFilesWrittenSinceAndOnlyOnceTheyHaveSettled)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 40; ++i)
        paths.push_back (writeSound ("Sound " + std::to_string (i), "Sound " + std::to_string (i)));
    letTheFilesSettle();
    // The read-ahead is given this object's address, so the loop is declared first and is
    // destroyed last.
    ParallelLoop checks (3);
    StoredFileReadAhead ahead (&checks);
    ahead.readFolder (readFolder.string(), 1000);
    ASSERT_EQ (ahead.size(), paths.size());

    // Every fourth file replaced, one added; read again once they settled.
    for (std::size_t i = 0; i < paths.size(); i += 4)
    {
        std::ofstream (paths[i] + ".new", std::ios::binary) << soundBytes (makeInfo ("Replaced " + std::to_string (i)));
        fs::rename (paths[i] + ".new", paths[i]);
    }
    paths.push_back (writeSound ("Added", "Added"));
    ahead.readAgain (paths);
    EXPECT_EQ (ahead.find (paths[0]), nullptr) << "a file written just now is left to the import";
    letTheFilesSettle();
    // The first call passed over the files that were still fresh; this one takes them, while the
    // unchanged files must still be handed out.
    ahead.readAgain (paths);
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        const auto* contents = ahead.find (paths[i]);
        ASSERT_NE (contents, nullptr) << paths[i];
        // The added file is tested for first because its index, 40, is a multiple of four too and
        // would otherwise be expected as "Replaced 40".
        const auto expected = i + 1 == paths.size() ? std::string ("Added")
                                                    : (i % 4 == 0 ? "Replaced " : "Sound ") + std::to_string (i);
        EXPECT_EQ (contents->info.name(), expected);
        EXPECT_TRUE (contents->readable);
    }
}

TEST_F (StoredFileReadAheadTest, ARebuildTakesFilesChangedWhileItWaitedForTheWriteLockAsTheyAreNow)
{
    std::vector<Info> infos;
    for (int i = 0; i < 6; ++i)
    {
        infos.push_back (makeInfo ("Sound " + std::to_string (i)));
        addSound (infos.back());
    }
    letTheFilesSettle();

    // The rebuild reads its files ahead, then waits for the write lock held here; meanwhile one
    // file is written in place and one replaced, both keeping their size.
    auto writing = library.getDatabase()->getSession()->lockForWriting();
    std::atomic<bool> rebuilt { false };
    std::thread rebuild ([&] {
        Result result;
        rebuilt = library.rebuildDatabase ({}, result);
    });
    // Gives the rebuild time to read its files and reach the lock. A slower rebuild would read
    // them after the changes, and the test would pass without meeting the case it is for.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    auto inPlace = infos[1];
    // "Sound A" is as long as "Sound 1", so the file's size does not give the change away.
    inPlace.set_name ("Sound A");
    std::fstream (pathOf (inPlace), std::ios::binary | std::ios::in | std::ios::out) << soundBytes (inPlace);
    auto replaced = infos[2];
    replaced.set_name ("Sound B");
    std::ofstream (pathOf (replaced) + ".new", std::ios::binary) << soundBytes (replaced);
    fs::rename (pathOf (replaced) + ".new", pathOf (replaced));
    // The lock has to go before the join, or the rebuild would wait for it forever.
    writing.unlock();
    rebuild.join();

    ASSERT_TRUE (rebuilt);
    EXPECT_EQ (rowCount(), 6);
    std::vector<std::string> names;
    for (const auto& info : infos)
    {
        Uuid uuid;
        uuidFromBinaryString (info.uuid(), uuid);
        Record record;
        ASSERT_TRUE (library.readRecord (uuid, record));
        names.push_back (record.info().name());
    }
    // The names were read by UUID in the order of infos, so positions 1 and 2 must show the names
    // written during the wait.
    EXPECT_EQ (names, (std::vector<std::string> { "Sound 0", "Sound A", "Sound B", "Sound 3", "Sound 4", "Sound 5" }));
}
