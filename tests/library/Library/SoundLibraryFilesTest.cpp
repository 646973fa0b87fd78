/*
 * Runs the library's copy, write, move, digest, finalize and rename operations on real files in a
 * temporary folder. Progress goes to a recording root, whose items keep name, total, steps and
 * removal, and whose onAdvance callback lets a test interfere between two blocks. The library is a
 * single instance shared by the tests, whereas folder and root are made anew for each one. The
 * last test closes the library, so it has to stay behind the tests that need it open.
 */
#include "File/WriteBehind.h"
#include "Library/ReplacingFile.h"
#include "Library/SoundLibrary.h"
#include "Storage/MessageFile.h"

#include "Bank/Performance.pb.h"
#include "Database/SoundList.pb.h"
#include "Storage/ObjectInfo.pb.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

#include "RecordingLibraryRoot.h"
#include "TemporaryFolder.h"
#include "UnwrittenPages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <unistd.h>

using namespace Corvane;
namespace fs = std::filesystem;

namespace
{
// Gives two lowercase digits for each byte, 32 characters in all, so that a digest can be compared
// with its usual text form.
std::string hexOf (const std::array<std::uint8_t, 16>& digest)
{
    std::string text;
    for (const auto byte : digest)
    {
        // Two digits and the terminating null that snprintf writes.
        char pair[3];
        std::snprintf (pair, sizeof (pair), "%02x", byte);
        text += pair;
    }
    return text;
}

// The i * 7 term alone would repeat every 256 bytes; i / 251 shifts it, so byte 0 is 0 but byte
// 256 is 1. The whole pattern repeats after 64256 bytes, which does not divide the 131072-byte
// block, so a block that lands in the wrong place shows in the comparison.
std::string patterned (std::size_t size)
{
    std::string bytes (size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char> ((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// The files left in a folder (temporaries included).
std::size_t entriesIn (const fs::path& folder)
{
    // Only direct entries count, since directory_iterator does not descend into subfolders.
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator (folder))
        ++count;
    return count;
}

class SoundLibraryFilesTest : public ::testing::Test
{
protected:
    SoundLibrary& library = *SoundLibrary::getInstance();
    CorvaneTest::TemporaryFolder folder;
    CorvaneTest::RecordingLibraryRoot root;
};
} // namespace

TEST_F (SoundLibraryFilesTest, LargeFilesShowTheirProgressInBlocksFromOneByteAboveTheThreshold)
{
    // Exactly 100000 bytes still show no item, one byte more does. Blocks are 131072 bytes, so
    // 300000 gives two full blocks and a rest of 37856.
    const struct
    {
        std::size_t size;
        std::vector<std::int64_t> steps; // empty: no item
    } cases[] = {
        { 100000, {} },
        { 100001, { 100001 } },
        { 300000, { 131072, 131072, 37856 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        // The root outlives the cases, so items of the previous size would spoil the count below.
        root.items.clear();
        const auto source = folder.writeFile ("source", patterned (c.size));
        const auto copy = folder / "lib/copy";
        ASSERT_TRUE (library.copyLibraryFile (&root, copy, source, nullptr));
        EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (copy), patterned (c.size));

        const auto written = folder / "lib/written";
        ASSERT_TRUE (library.writeLibraryFile (&root, written, patterned (c.size)));
        EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (written), patterned (c.size));

        std::array<std::uint8_t, 16> digest {};
        ASSERT_TRUE (library.computeFileDigest (&root, written, digest));

        if (c.steps.empty())
        {
            EXPECT_TRUE (root.items.empty());
            continue;
        }
        // One item each for the copy, the write and the digest, in the order of the calls. This
        // has to be an ASSERT, because the loop indexes three items.
        ASSERT_EQ (root.items.size(), 3u);
        const char* names[] = { "Copying file", "Copying file", "Checking files" };
        for (std::size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (root.items[i].name, names[i]);
            // The item of the operation itself counts bytes, unlike an outer item, which advances
            // in kibibytes.
            EXPECT_EQ (root.items[i].total, std::int64_t (c.size));
            EXPECT_EQ (root.items[i].steps, c.steps);
            EXPECT_TRUE (root.items[i].removed);
        }
    }
}

TEST_F (SoundLibraryFilesTest, ACopyAdvancesTheOuterItemByStartedKibibytes)
{
    const auto source = folder.writeFile ("source", patterned (300000));
    int outer = 0; // stands for the import's item, which only the root touches
    // Only a non-null address is needed here, so an int is passed under the item's type. It must
    // not be dereferenced as a real item.
    ASSERT_TRUE (library.copyLibraryFile (&root, folder / "copy", source, reinterpret_cast<GlobalProgressItem*> (&outer)));
    // Each block is rounded up by itself: 131072 / 1024 is 128 exactly, and 37856 / 1024 is just
    // under 37.
    EXPECT_EQ (root.outerSteps, (std::vector<std::int64_t> { 128, 128, 37 }));
}

TEST_F (SoundLibraryFilesTest, EmptyAndReadOnlyFilesAndTheirDigests)
{
    const auto empty = folder.writeFile ("empty", "");
    // The replace option drops the write bits of owner, group and others, so the source is
    // read-only when it is copied.
    fs::permissions (empty, fs::perms::owner_read | fs::perms::group_read, fs::perm_options::replace);
    const auto copy = folder / "lib/empty";
    // Without a root the operation runs the same way and reports no progress.
    ASSERT_TRUE (library.copyLibraryFile (nullptr, copy, empty, nullptr));
    EXPECT_EQ (fs::file_size (copy), 0u);
    EXPECT_EQ (fs::status (copy).permissions() & fs::perms::owner_write, fs::perms::none) << "a read-only source gives a read-only copy";

    std::array<std::uint8_t, 16> digest {};
    ASSERT_TRUE (library.computeFileDigest (nullptr, copy, digest));
    // An empty file still has a valid digest, the MD5 of zero bytes, and is not treated as a
    // failure.
    EXPECT_EQ (hexOf (digest), "d41d8cd98f00b204e9800998ecf8427e");
    SoundLibrary::computeTextDigest ("abc", digest);
    EXPECT_EQ (hexOf (digest), "900150983cd24fb0d6963f7d28e17f72");

    // A file that cannot be read leaves the digest alone; a missing source makes no copy.
    EXPECT_FALSE (library.computeFileDigest (nullptr, folder / "missing", digest));
    EXPECT_EQ (hexOf (digest), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_FALSE (library.copyLibraryFile (nullptr, folder / "lib/none", folder / "missing", nullptr));
    EXPECT_FALSE (fs::exists (folder / "lib/none"));
}

TEST_F (SoundLibraryFilesTest, ACopyThatFailsOrWouldOverwriteItsSourceLeavesTheLibraryFileAsItWas)
{
    const auto libraryFile = folder.writeFile ("lib/Data/AB/sound", "the stored sound");

    // The source shrinks while it is copied: the second block comes short.
    const auto source = folder.writeFile ("import/sound", patterned (300000));
    // The callback runs once the first 131072 bytes are reported. Cutting the source to 140000
    // leaves 8928 bytes for the second block, where a full one was due. Later calls in this test
    // pass no root, so the callback does not run for them.
    root.onAdvance = [&] (std::size_t, std::int64_t) { fs::resize_file (source, 140000); };
    EXPECT_FALSE (library.copyLibraryFile (&root, libraryFile, source, nullptr));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (libraryFile), "the stored sound");
    // The count covers the stored sound alone; anything more would be a leftover of the failed
    // copy.
    EXPECT_EQ (entriesIn (fs::path (libraryFile).parent_path()), 1u) << "no temporary file is left";
    // The progress item has to go away on the failure path as well, or it would stay on display.
    EXPECT_TRUE (root.items.at (0).removed);

    // The library file itself, directly and through a link.
    EXPECT_FALSE (library.copyLibraryFile (nullptr, libraryFile, libraryFile, nullptr));
    fs::create_symlink (libraryFile, folder / "link");
    // The two paths differ as text, so the refusal has to rest on the file they both reach and not
    // on comparing names.
    EXPECT_FALSE (library.copyLibraryFile (nullptr, libraryFile, folder / "link", nullptr));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (libraryFile), "the stored sound");

    // A move replaces the destination and leaves no source.
    const auto moved = folder.writeFile ("import/moved", "new content");
    // The destination comes first and the source second, in the same order as for a copy.
    EXPECT_TRUE (library.moveLibraryFile (libraryFile, moved));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (libraryFile), "new content");
    EXPECT_FALSE (fs::exists (moved));
}

TEST_F (SoundLibraryFilesTest, ALongFileThatIsCopiedWrittenOrReplacedGoesToTheDiskAsItIsWritten)
{
    // The probe finds out whether unwritten pages can be counted at all; without a count the limit
    // below would have nothing to compare.
    if (! CorvaneTest::unwrittenPagesOf (folder.writeFile ("probe", "x")).has_value())
        GTEST_SKIP() << "the kernel does not count a file's unwritten pages here (cachestat), or the folder is in memory only";
    // Twelve whole windows are far more than the two that may stay unwritten, and the 5 extra
    // bytes make the last piece a partial one.
    const auto content = patterned (12 * WriteBehind::window + 5);
    const auto source = folder.writeFile ("import/long", content);
    const auto target = folder / "lib/Data/CD/long";
    const struct
    {
        const char* name;
        std::function<bool()> write;
    } cases[] = {
        { "a copy", [&] { return library.copyLibraryFile (nullptr, target, source, nullptr); } },
        { "a write of bytes", [&] { return library.writeLibraryFile (nullptr, target, content); } },
        { "a replaced file", [&] { return ReplacingFile (target).writeAndCommit (content); } },
    };
    // The count below is in pages while the window is in bytes, so the page size converts one into
    // the other.
    const auto pageSize = static_cast<std::uint64_t> (::sysconf (_SC_PAGESIZE));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (c.write());
        // Asked straight after the write, since the kernel may write pages back by itself later
        // and hide a missing write-behind.
        const auto unwritten = CorvaneTest::unwrittenPagesOf (target);
        ASSERT_TRUE (unwritten.has_value());
        // At most two windows may still wait in memory. A file left wholly to the page cache could
        // have all twelve unwritten.
        EXPECT_LE (*unwritten * pageSize, 2 * WriteBehind::window) << *unwritten << " pages of " << content.size() / pageSize;
        // Compared inside EXPECT_TRUE, so a mismatch does not print two long binary strings.
        EXPECT_TRUE (CorvaneTest::TemporaryFolder::readFile (target) == content);
        // The next case then creates its own file instead of replacing this one.
        fs::remove (target);
    }
}

TEST_F (SoundLibraryFilesTest, TheFinalizeStepShowsAnItemOnlyWithARoot)
{
    library.finalizeLibrary (nullptr);
    EXPECT_TRUE (root.items.empty());
    library.finalizeLibrary (&root);
    ASSERT_EQ (root.items.size(), 1u);
    EXPECT_EQ (root.items[0].name, "Finalizing");
    EXPECT_EQ (root.items[0].total, 1);
    EXPECT_EQ (root.items[0].steps, std::vector<std::int64_t> { 1 });
    EXPECT_TRUE (root.items[0].removed);
}

// Each part writes a message under a type name and version, renames it by data type, and reads it
// back with the same name and version.
TEST_F (SoundLibraryFilesTest, RenamingPutsTheNameIntoTheStoredMessageOfItsType)
{
    // The info holds the new name from the start, so the later check on it shows that it is still
    // intact after the rename. The change itself shows in the messages, which start as "Old".
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name ("New");

    // A set list keeps its note and items.
    ZubiProtocolMessage::SoundList list;
    list.set_name ("Old");
    list.set_note ("kept note");
    list.add_item()->set_uuid ("0123456789abcdef");
    const auto listPath = folder / "list";
    ASSERT_TRUE (writeMessageToFile (listPath, list, "SoundList", 0, &info, true));
    SoundLibrary::renameStoredObjectByType (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST, listPath, "New");
    ZubiProtocolMessage::SoundList back;
    ZubiProtocolMessage::ObjectInfo backInfo;
    ASSERT_TRUE (readMessageFromFile (listPath, back, "SoundList", 0, &backInfo));
    EXPECT_EQ (back.name(), "New");
    EXPECT_EQ (back.note(), "kept note");
    ASSERT_EQ (back.item_size(), 1);
    EXPECT_EQ (back.item (0).uuid(), "0123456789abcdef");
    EXPECT_EQ (backInfo.name(), "New");

    // The lanes keep their names in fields 7 and 2.
    ZubiProtocolMessage::TimingLane timing;
    timing.set_name ("Old");
    const auto timingPath = folder / "timing";
    ASSERT_TRUE (writeMessageToFile (timingPath, timing, "TimingLane", 0, &info, true));
    SoundLibrary::renameStoredObjectByType (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE, timingPath, "Lane");
    // The object that was written is reused for reading. It still says "Old" until the file is
    // parsed into it, so "Lane" can only come from the file.
    ASSERT_TRUE (readMessageFromFile (timingPath, timing, "TimingLane", 0, nullptr));
    EXPECT_EQ (timing.name(), "Lane");

    ZubiProtocolMessage::RhythmicStepGeneratorLane value;
    value.set_name ("Old");
    const auto valuePath = folder / "value";
    ASSERT_TRUE (writeMessageToFile (valuePath, value, "RhythmicStepGeneratorLane", 0, &info, true));
    SoundLibrary::renameStoredObjectByType (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, valuePath, "Value");
    ASSERT_TRUE (readMessageFromFile (valuePath, value, "RhythmicStepGeneratorLane", 0, nullptr));
    EXPECT_EQ (value.name(), "Value");

    // A performance of the older header version, and a sample, are left as they are.
    ZubiProtocolMessage::Performance performance;
    performance.set_name ("Old");
    const auto performancePath = folder / "performance";
    // The header version is 1 here, whereas the files above use 0.
    ASSERT_TRUE (writeMessageToFile (performancePath, performance, "Performance", 1, &info, true));
    // The raw bytes are kept, so even a rewrite that leaves the name alone but changes the
    // encoding would be noticed. Both calls below have to pass this one comparison.
    const auto before = CorvaneTest::TemporaryFolder::readFile (performancePath);
    SoundLibrary::renameStoredObjectByType (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE, performancePath, "New");
    SoundLibrary::renameStoredObjectByType (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SAMPLE, performancePath, "New");
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (performancePath), before);
}

TEST_F (SoundLibraryFilesTest, ACopyAWriteAndADigestEndAtTheNextBlockOnceTheRunningWorkIsAbandoned)
{
    // A stopping program abandons the running work while a large file is copied, written or
    // checked: no further block is read or written, and the library file stays as it was. The
    // same operation begun afterwards runs as usual.
    const auto libraryFile = folder / "lib/Data/AB/sound";
    const auto source = folder.writeFile ("import/sound", patterned (1 << 20));
    // The first byte is 1, so a digest that was cleared on the way out would differ from it.
    const std::array<std::uint8_t, 16> untouched { 1 };
    std::array<std::uint8_t, 16> digest {};
    const struct
    {
        const char* operation;
        // The && skips the commit when the copy stops early. The ReplacingFile lives inside the
        // lambda, so it is already destroyed when the folder is searched for leftovers.
        std::function<bool (std::optional<std::uint64_t>)> run;
    } cases[] = {
        { "copy", [&] (auto generation) { ReplacingFile target (libraryFile); return library.copyIntoFile (&root, target, source, nullptr, generation) && target.commit(); } },
        { "write", [&] (auto generation) { ReplacingFile target (libraryFile); return library.writeIntoFile (&root, target, patterned (1 << 20), generation) && target.commit(); } },
        { "digest", [&] (auto generation) { return library.computeFileDigest (&root, source, digest, generation); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.operation);
        // Stored anew for each case, because the second run of the copy and of the write replaces
        // it.
        folder.writeFile ("lib/Data/AB/sound", "the stored sound");
        digest = untouched;
        root.items.clear();
        // Read before the run starts, so the stop that the callback triggers comes after the
        // generation the run is given.
        const auto generation = library.getWorkGeneration();
        root.onAdvance = [this] (std::size_t, std::int64_t) { library.abandonRunningWork(); };
        EXPECT_FALSE (c.run (generation));
        ASSERT_EQ (root.items.size(), 1u);
        // 1 MiB is eight blocks of 131072 bytes. The first one triggers the stop during its own
        // progress step, and the other seven are not reported.
        EXPECT_EQ (root.items[0].steps.size(), 1u) << "the block before the stop, and none after it";
        EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (libraryFile), "the stored sound");
        EXPECT_EQ (entriesIn (fs::path (libraryFile).parent_path()), 1u) << "no temporary file is left";
        // Matters most for the digest case: a stopped computation must not hand out the digest of
        // a part of the file.
        EXPECT_EQ (digest, untouched);

        // With the callback still in place the second run would abandon work again.
        root.onAdvance = nullptr;
        EXPECT_TRUE (c.run (std::nullopt));
    }
    // Until the library closes, its deletions would not wait for room in the removal queue.
    library.close();
}
