/*
 * Opens, seeks, reads and writes real files in a temporary folder and checks results, positions
 * and open descriptors. When an open fails, the reader asks an error handler shared by all readers
 * whether to try again; tests install their own through a guard that puts the built-in one back.
 * The last tests cover the conversion from UTF-8 to UTF-16 and the names of temporary files. The
 * code needs /proc and /dev/full, as found on Linux.
 */
#include "File/BinaryFileRead.h"
#include "File/BinaryFileWrite.h"
#include "File/FileOpening.h"

#include "FileSizeLimit.h"
#include "TemporaryFolder.h"
#include "WireBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace Corvane;
using CorvaneTest::TemporaryFolder;

namespace
{
class CountingHandler : public BinaryFileRead::ErrorHandler
{
public:
    explicit CountingHandler (int retriesToGrant) : retriesLeft (retriesToGrant) {}

    bool retry (BinaryFileRead&, const std::string& path) override
    {
        ++calls;
        lastPath = path;
        // The value is compared before it is lowered: with 2 granted, the answers are true, true,
        // false, and the counter ends at -1.
        return retriesLeft-- > 0;
    }

    int retriesLeft;
    int calls = 0;
    std::string lastPath;
};

// Restores the built-in handler even when a test fails.
struct ScopedHandler
{
    explicit ScopedHandler (BinaryFileRead::ErrorHandler* handler) { BinaryFileRead::setErrorHandler (handler); }
    // The handler is set for the whole class, so one left installed would reach later tests as a
    // pointer to a destroyed object.
    ~ScopedHandler() { BinaryFileRead::setErrorHandler (nullptr); }
};

// Listing the folder opens a descriptor of its own, which is counted too. Only the difference
// between two counts means anything.
std::size_t countOpenDescriptors()
{
    return static_cast<std::size_t> (std::distance (std::filesystem::directory_iterator ("/proc/self/fd"),
                                                    std::filesystem::directory_iterator()));
}
} // namespace

TEST (BinaryFileRead, MissingFileFailsAtOnceWithTheBuiltInHandler)
{
    TemporaryFolder folder;
    BinaryFileRead reader;
    EXPECT_FALSE (reader.open (folder / "missing"));
    EXPECT_FALSE (reader.isOpen());
    EXPECT_EQ (reader.getSize(), 0);
}

TEST (BinaryFileRead, HandlerIsAskedAfterEveryFailedOpen)
{
    TemporaryFolder folder;
    CountingHandler handler (2);
    // Declared after the handler, so it is destroyed first and the reader class never points to a
    // dead handler.
    ScopedHandler scope (&handler);

    BinaryFileRead reader;
    EXPECT_FALSE (reader.open (folder / "missing"));
    EXPECT_EQ (handler.calls, 3); // three attempts: two granted retries, then a refusal
    EXPECT_EQ (handler.lastPath, folder / "missing");
}

TEST (BinaryFileRead, RetrySucceedsOnceTheFileAppears)
{
    TemporaryFolder folder;
    const auto path = folder / "late";

    class CreatingHandler : public BinaryFileRead::ErrorHandler
    {
    public:
        explicit CreatingHandler (TemporaryFolder& f) : folder (f) {}
        bool retry (BinaryFileRead&, const std::string&) override
        {
            // The file appears only after the first attempt has failed, so the open can succeed
            // only by trying again.
            folder.writeFile ("late", "abc");
            return true;
        }
        TemporaryFolder& folder;
    } handler (folder);

    ScopedHandler scope (&handler);
    BinaryFileRead reader;
    ASSERT_TRUE (reader.open (path));
    EXPECT_EQ (reader.getSize(), 3);
}

TEST (BinaryFileRead, OpeningAnotherPathClosesTheFirstFile)
{
    TemporaryFolder folder;
    const auto first = folder.writeFile ("a", "12345");
    const auto second = folder.writeFile ("b", "12");

    BinaryFileRead reader;
    ASSERT_TRUE (reader.open (first));
    // Counted while one file is open. The same count after the second open shows that the first
    // descriptor was closed and not leaked.
    const auto descriptorsWithOne = countOpenDescriptors();
    ASSERT_TRUE (reader.open (second));
    EXPECT_EQ (countOpenDescriptors(), descriptorsWithOne);
    EXPECT_EQ (reader.getSize(), 2);

    reader.close();
    EXPECT_EQ (reader.getSize(), 0);
    EXPECT_EQ (countOpenDescriptors(), descriptorsWithOne - 1);
}

TEST (BinaryFileRead, SeekOriginsAndReadsAtTheEnd)
{
    TemporaryFolder folder;
    BinaryFileRead reader;
    ASSERT_TRUE (reader.open (folder.writeFile ("f", "0123456789")));

    EXPECT_TRUE (reader.seek (4, 0));
    EXPECT_EQ (reader.getPosition(), 4);
    EXPECT_TRUE (reader.seek (2, 1));
    EXPECT_EQ (reader.getPosition(), 6);
    EXPECT_TRUE (reader.seek (-3, 7)); // any origin other than 0 and 1 counts from the end
    EXPECT_EQ (reader.getPosition(), 7);

    char byte = 0;
    EXPECT_TRUE (reader.read (&byte, 1));
    // Each byte's digit equals its offset, and three back from the end of ten bytes is offset 7.
    EXPECT_EQ (byte, '7');

    // Moving to the very end is allowed; only the read from there fails.
    ASSERT_TRUE (reader.seek (0, 2));
    EXPECT_EQ (reader.getPosition(), 10);
    EXPECT_FALSE (reader.read (&byte, 1));

    ASSERT_TRUE (reader.seek (8, 0));
    // Two bytes are left from offset 8 and three are asked for.
    char two[3] = {};
    EXPECT_FALSE (reader.read (two, 3)); // short reads fail
}

TEST (BinaryFileRead, ReadWholeFile)
{
    TemporaryFolder folder;
    BinaryFileRead reader;
    std::string bytes = "left over";

    ASSERT_TRUE (reader.open (folder.writeFile ("empty", "")));
    EXPECT_TRUE (reader.readWholeFile (bytes));
    EXPECT_EQ (bytes, "");

    // The length is passed because the second byte is zero, where a plain C string would stop.
    const std::string binary ("a\0b\xff", 4);
    ASSERT_TRUE (reader.open (folder.writeFile ("binary", binary)));
    // Moves away from the start first, so the result shows that the whole file is read and not
    // just the rest.
    reader.seek (2, 0);
    EXPECT_TRUE (reader.readWholeFile (bytes));
    EXPECT_EQ (bytes, binary);

    BinaryFileRead closed;
    bytes = "kept";
    EXPECT_FALSE (closed.readWholeFile (bytes));
    EXPECT_EQ (bytes, "kept");
}

TEST (BinaryFileRead, FoldersAreNotFiles)
{
    TemporaryFolder folder;
    BinaryFileRead reader;
    // Linux lets a folder be opened for reading with a plain open call, so failing here takes a
    // check of the file's type.
    EXPECT_FALSE (reader.open (folder.path().string()));
    EXPECT_EQ (openFileForReading (folder.path().string()), -1);
}

TEST (BinaryFileWrite, KeepsOrCutsExistingContents)
{
    TemporaryFolder folder;
    const auto path = folder.writeFile ("f", "0123456789");

    BinaryFileWrite writer;
    // With false the old bytes stay and writing starts at offset 0: "ab" replaces "01", and "!"
    // goes behind the last byte after the seek to the end.
    ASSERT_TRUE (writer.open (path, false));
    EXPECT_TRUE (writer.write ("ab", 2));
    EXPECT_EQ (writer.getPosition(), 2);
    EXPECT_TRUE (writer.seek (0, 2));
    EXPECT_TRUE (writer.write ("!", 1));
    EXPECT_TRUE (writer.closeAndCheck());
    EXPECT_EQ (TemporaryFolder::readFile (path), "ab23456789!");

    // With true the old contents are cut, so the single byte written is all that remains.
    ASSERT_TRUE (writer.open (path, true));
    EXPECT_TRUE (writer.write ("x", 1));
    writer.close();
    EXPECT_EQ (TemporaryFolder::readFile (path), "x");
}

TEST (BinaryFileWrite, CreatesMissingFilesButNotFolders)
{
    TemporaryFolder folder;
    BinaryFileWrite writer;
    EXPECT_TRUE (writer.open (folder / "new", false));
    EXPECT_TRUE (std::filesystem::exists (folder / "new"));
    EXPECT_FALSE (writer.open (folder / "missing/new", false));
    // The failed open left no file open, not even "new" from before, so there is nothing to write
    // to.
    EXPECT_FALSE (writer.write ("a", 1));
}

TEST (BinaryFileWrite, AFullDiskIsAFailedWriteAndADeviceIsNoFile)
{
    TemporaryFolder folder;
    BinaryFileWrite writer;
    ASSERT_TRUE (writer.open (folder / "file", false));
    {
        // With a limit of 2 bytes, a write of 3 cannot be completed and has to be reported as
        // failed.
        const CorvaneTest::FileSizeLimit fullDisk (2);
        EXPECT_FALSE (writer.write ("abc", 3));
    }

    BinaryFileWrite device;
    // The device is refused when opened, so no write to it is tried.
    EXPECT_FALSE (device.open ("/dev/full", false));
}

TEST (FileOpening, Utf8ToWide)
{
    struct Case
    {
        std::string utf8;
        std::u16string expected;
    };

    // The result is in UTF-16 units, not characters: U+1F3B9 takes four bytes in UTF-8 and becomes
    // the two units D83C and DFB9.
    const Case cases[] = {
        { "", u"" },
        { "Zubi", u"Zubi" },
        { "\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9" },
        { "\xe2\x82\xac", u"\u20ac" },
        { "\xf0\x9f\x8e\xb9", u"\U0001f3b9" },   // outside the basic plane: a surrogate pair
        { "a\x80", u"" },                        // stray continuation byte
        { "\xc3", u"" },                         // cut sequence
        { "\xc0\xaf", u"" },                     // overlong form of "/"
        { "\xed\xa0\x80", u"" },                 // encoded surrogate
    };

    for (const auto& c : cases)
        EXPECT_EQ (utf8ToWide (c.utf8), c.expected) << CorvaneTest::toHex (c.utf8);
}

namespace
{
// A start removes what `isTemporaryFileName` accepts: it must take every name a writer gives
// its new content, and no name of a file worth keeping.
TEST (FileOpening, TemporaryNamesAreHiddenBesideTheirTargetAndKnownAgain)
{
    const auto beside = std::filesystem::path (Corvane::temporaryPathBeside ("/data/0A/target"));
    EXPECT_EQ (beside.parent_path(), "/data/0A");
    // The name starts with a dot and the target's own name. What follows ".tmp-" differs between
    // two calls for the same target, as the last check here shows, so two writers do not share a
    // file.
    EXPECT_EQ (beside.filename().string().rfind (".target.tmp-", 0), 0u) << beside;
    EXPECT_TRUE (Corvane::isTemporaryFileName (beside.filename().string()));
    EXPECT_NE (Corvane::temporaryPathBeside ("/data/0A/target"), Corvane::temporaryPathBeside ("/data/0A/target"));

    // Two forms are accepted: a name followed by ".tmp-" and digits, or by a dot, digits, a
    // hyphen, digits and ".tmp". The name in front is required, so ".tmp-5" is refused, and
    // nothing may follow, so "take.2-1.tmp.wav" is kept. Each number needs at least one digit and
    // no other character, which rules out "bank.tmp-12a" and "bank.42-.tmp".
    const struct
    {
        const char* name;
        bool temporary;
    } cases[] = {
        { ".bank.tmp-5", true },    { "bank.tmp-77", true },      { "bank.4242-7.tmp", true },
        { "bank", false },          { "notes.txt", false },       { "bank.tmp", false },
        { "bank.tmp-", false },     { "bank.tmp-12a", false },    { ".tmp-5", false },
        { "bank.42.tmp", false },   { "bank.-7.tmp", false },     { "bank.42-.tmp", false },
        { ".4242-7.tmp", false },   { "take.2-1.tmp.wav", false },
    };
    for (const auto& each : cases)
        EXPECT_EQ (Corvane::isTemporaryFileName (each.name), each.temporary) << each.name;
}
} // namespace
