/*
 * Runs FileSystem against real folders, links and FIFOs, and checks what is on disk afterwards as
 * well as what the calls answer. The layout tests set up a FileSystem themselves because they
 * choose the root, and sometimes HOME too. The others share a fixture that initialises a root
 * before the test body and keeps a second folder outside that root. Test data is planted through
 * TemporaryFolder or std::filesystem, so the calls under test meet files and links they did not
 * make. Process-wide state such as HOME and the choice of path walk is changed for a while and has
 * to be put back for later tests.
 */
#include "File/FileSystem.h"

#include "File/FileUtilities.h"
#include "File/FolderDescriptor.h"

#include "FileSizeLimit.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Corvane;
using CorvaneTest::TemporaryFolder;
namespace fs = std::filesystem;

namespace
{
// Gives a test an initialised root and a folder beyond it. The root is not empty when the test
// body starts: initialise has already made Internal/Defaults, which the listing tests have to
// count.
class FileSystemTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a root
    // being set.
    void SetUp() override { ASSERT_TRUE (fileSystem.initialise (folder.path().string(), false)); }

    std::string root() { return folder.path().string(); }

    TemporaryFolder folder;
    // Lies outside the root, so it can hold files that the calls must neither read, change nor
    // count.
    TemporaryFolder outside;
    // Declared after the folders and therefore destroyed before them: members are destroyed in
    // reverse order.
    FileSystem fileSystem;
};

// Points HOME at a folder of the test for the time of a test.
class ScopedHome
{
public:
    explicit ScopedHome (const std::string& home)
    {
        // The value is copied at once, because the pointer from getenv may no longer be valid
        // after setenv. When HOME is not set, previous stays empty and the destructor removes the
        // variable again.
        if (const char* old = std::getenv ("HOME"))
            previous = old;

        ::setenv ("HOME", home.c_str(), 1);
    }

    ~ScopedHome()
    {
        if (previous.empty())
            ::unsetenv ("HOME");
        else
            ::setenv ("HOME", previous.c_str(), 1);
    }

private:
    std::string previous;
};
} // namespace

TEST (FileSystemLayout, InitialiseLaysOutTheDataFolder)
{
    TemporaryFolder folder;
    // Neither "a" nor "a/b" exists yet, so initialise has to make the parent folders as well as
    // the root.
    const auto root = folder / "a/b/data";

    FileSystem fileSystem;
    ASSERT_TRUE (fileSystem.initialise (root, true));

    EXPECT_EQ (fileSystem.getRootPath(), root);
    EXPECT_TRUE (fs::is_directory (root + "/External"));
    EXPECT_TRUE (fs::is_directory (root + "/Internal/Defaults/Factory"));
    EXPECT_TRUE (fs::is_directory (root + "/Internal/Defaults/User"));
    EXPECT_EQ (fileSystem.getInternalPath(), root + "/Internal");
    // Only the text of this path is checked here; the listing below looks at the names directly in
    // the root and would not show whether Collections exists.
    EXPECT_EQ (fileSystem.getCollectionsPath(), root + "/Internal/Collections");
    EXPECT_EQ (fileSystem.getDefaultsFile ("User", "Performance"), root + "/Internal/Defaults/User/Performance.defaults");
    EXPECT_EQ (fileSystem.getDefaultsFolder ("Factory"), root + "/Internal/Defaults/Factory");

    // Nothing but the layout is left in the root (the writability probe is removed again).
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator (root))
        entries.push_back (entry.path().filename().string());
    // The order of a directory_iterator is unspecified, so the names are sorted before they are
    // compared.
    std::sort (entries.begin(), entries.end());
    EXPECT_EQ (entries, (std::vector<std::string> { "External", "Internal" }));
}

TEST (FileSystemLayout, ExternalFolderOnlyWhenAsked)
{
    TemporaryFolder folder;
    FileSystem fileSystem;
    ASSERT_TRUE (fileSystem.initialise (folder.path().string(), false));
    EXPECT_FALSE (fs::exists (folder / "External"));
}

// Before initialise succeeds there is no root, and the getters answer "" instead of joining their
// suffix to an empty root, which would give "/Internal", a path at the top of the file system. For
// the same reason resolveInside has nothing to resolve against and refuses.
TEST (FileSystemLayout, EmptyRootGivesEmptyPaths)
{
    FileSystem fileSystem;
    EXPECT_EQ (fileSystem.getRootPath(), "");
    EXPECT_EQ (fileSystem.getInternalPath(), "");
    EXPECT_EQ (fileSystem.getCollectionsPath(), "");
    EXPECT_EQ (fileSystem.getDefaultsFolder ("User"), "");
    EXPECT_EQ (fileSystem.getDefaultsFile ("User", "Performance"), "");
    EXPECT_FALSE (fileSystem.resolveInside ("anything"));
}

TEST (FileSystemLayout, UnwritableRootFallsBackToTheHomeFolder)
{
    TemporaryFolder home;
    // HOME has to be redirected before initialise is called, or the fallback would lay out its
    // folders in the real home folder. Being declared after home, this object puts HOME back
    // before that folder object is destroyed.
    ScopedHome scopedHome (home.path().string());

    // An existing folder that no one may create files in, not even a privileged user.
    FileSystem fileSystem;
    ASSERT_TRUE (fileSystem.initialise ("/proc/self", false));
    // The home folder itself becomes the root; no subfolder is put in between.
    EXPECT_EQ (fileSystem.getRootPath(), home.path().string());
    EXPECT_TRUE (fs::is_directory (home / "Internal/Defaults/User"));
}

// With RootChoice::givenOnly an unwritable root is an error. HOME points at a folder of the test,
// so that a fallback taken by mistake would show up there as "Internal".
TEST (FileSystemLayout, AGivenRootOnlyIsNeverTradedForTheHomeFolder)
{
    TemporaryFolder home;
    ScopedHome scopedHome (home.path().string());
    TemporaryFolder folder;

    FileSystem fileSystem;
    ASSERT_TRUE (fileSystem.initialise (folder.path().string(), false, FileSystem::RootChoice::givenOnly));
    EXPECT_FALSE (fileSystem.initialise ("/proc/self", false, FileSystem::RootChoice::givenOnly));
    // The failed second call keeps the root of the first, so a FileSystem that already works goes
    // on working.
    EXPECT_EQ (fileSystem.getRootPath(), folder.path().string());
    EXPECT_FALSE (fs::exists (home / "Internal"));
}

// A root that cannot even be created makes initialise fail although the fallback is not ruled out
// by givenOnly. That differs from the root that exists but is unwritable, which is traded for the
// home folder. The earlier root survives the failure.
TEST (FileSystemLayout, RootThatCannotBeCreatedFails)
{
    TemporaryFolder folder;
    FileSystem fileSystem;
    ASSERT_TRUE (fileSystem.initialise (folder.path().string(), false));
    EXPECT_FALSE (fileSystem.initialise ("/proc/self/no/such/folder", false));
    EXPECT_EQ (fileSystem.getRootPath(), folder.path().string());
}

// getInstance makes the object on demand and hands out the same one until it is deleted. Deletion
// must also make the class forget the pointer, or the next call would return a dangling one.
TEST (FileSystemLayout, InstanceIsOnePerProcess)
{
    auto* instance = FileSystem::getInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (FileSystem::getInstance(), instance);
    EXPECT_EQ (instance->getRootPath(), "");
    delete instance; // also what the shutdown pass does

    // The addresses of the two instances are not compared, since the allocator may place the new
    // one where the old one was.
    auto* next = FileSystem::getInstance();
    ASSERT_NE (next, nullptr);
    EXPECT_EQ (next->getRootPath(), "");
    delete next;
}

TEST_F (FileSystemTest, PathsAreConfinedToTheRoot)
{
    // The sibling really exists, so its refusal below cannot be put down to a missing folder.
    fs::create_directory (root() + "-sibling");

    struct Case
    {
        std::string path;
        // No value means that the path must be refused.
        std::optional<std::string> expected;
    };

    // Dots are resolved before the path is compared with the root: "Internal/./sub/../file"
    // becomes "Internal/file" although "sub" was never made, while "Internal/../../x" climbs one
    // level too far. The path with a zero byte is built with its length of 12, because from the
    // bare literal std::string would stop at "Internal/a", which is a legal path.
    const Case cases[] = {
        { root(), root() },
        { root() + "/", root() },
        { "Internal/file", root() + "/Internal/file" },
        { root() + "/Internal/./sub/../file", root() + "/Internal/file" },
        { "../x", std::nullopt },
        { root() + "/Internal/../../x", std::nullopt },
        { root() + "-sibling/x", std::nullopt },          // a text prefix is not a parent folder
        { outside / "x", std::nullopt },
        { "/etc/passwd", std::nullopt },
        { std::string ("Internal/a\0b", 12), std::nullopt },
        { "", std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fileSystem.resolveInside (c.path), c.expected) << c.path;

    // The root relative to itself is the empty string, which is an answer and not a refusal. The
    // next case shows that the single dot and the trailing slash are dropped as well.
    EXPECT_EQ (fileSystem.relativeInside (root()), "");
    EXPECT_EQ (fileSystem.relativeInside (root() + "/Internal/./sub/"), "Internal/sub");

    // It lies beside the temporary folder and not in it, so the test removes it itself.
    fs::remove (root() + "-sibling");
}

// Tries the calls with absolute paths into the other folder and with a relative path that climbs
// out. The return values alone would not prove that nothing happened, so the disk and the output
// arguments are examined afterwards.
TEST_F (FileSystemTest, OperationsRefusePathsOutsideTheRoot)
{
    const auto victim = outside.writeFile ("victim", "keep");
    std::uint64_t size = 0;
    std::string bytes;
    std::vector<FileSystem::FileNode> nodes;

    EXPECT_FALSE (fileSystem.writeFile (outside / "new", 0, "x"));
    EXPECT_FALSE (fileSystem.writeFile (victim, 0, "overwritten"));
    EXPECT_FALSE (fileSystem.writeFile ("../escaped", 0, "x"));
    EXPECT_FALSE (fileSystem.readFile (victim, 0, 4, bytes));
    EXPECT_FALSE (fileSystem.deleteFile (victim, false));
    EXPECT_FALSE (fileSystem.deleteFile (outside.path().string(), true));
    EXPECT_FALSE (fileSystem.getFileList (outside.path().string(), nodes, true));
    EXPECT_FALSE (fileSystem.getFileSize (victim, size));
    EXPECT_FALSE (fileSystem.getFolderSize (outside.path().string(), true, size));

    EXPECT_EQ (TemporaryFolder::readFile (victim), "keep");
    EXPECT_FALSE (fs::exists (outside / "new"));
    // This is where "../escaped" would have ended up: beside the root, in its parent folder.
    EXPECT_FALSE (fs::exists (folder.path().parent_path() / "escaped"));
    EXPECT_TRUE (nodes.empty());
    EXPECT_EQ (bytes, "");
}

TEST_F (FileSystemTest, NoPathIsFollowedThroughALink)
{
    // Links to files and folders inside the root and outside it, and links that lead nowhere yet
    // (whatever creates their target creates it where they point, outside too).
    folder.writeFile ("Internal/sub/inner.bin", "inner");
    const auto secret = outside.writeFile ("secret", "keep");
    fs::create_directory_symlink (folder / "Internal/sub", folder / "inner-folder");
    fs::create_symlink (folder / "Internal/sub/inner.bin", folder / "inner-file");
    fs::create_directory_symlink (outside.path(), folder / "out-folder");
    fs::create_symlink (secret, folder / "out-file");
    fs::create_symlink (outside / "created", folder / "dangling");
    fs::create_directory_symlink (outside / "missing-folder", folder / "dangling-folder");

    const std::string paths[] = { "inner-folder/inner.bin", "inner-file", "out-folder/secret", "out-file",
                                  "dangling", "dangling-folder/file", "inner-folder/new", "out-folder/new" };

    // The kernel's walk beneath the root, and the walk name by name that stands in for it where
    // the kernel has none.
    for (const bool nameByName : { false, true })
    {
        // The switch is static and so applies to the whole process. The loop uses only EXPECT
        // checks, which do not leave the function, so the reset after it is reached even when a
        // check fails.
        FolderDescriptor::useNameByNameWalk (nameByName);

        for (const auto& path : paths)
        {
            SCOPED_TRACE (path + (nameByName ? ", name by name" : ""));
            std::string bytes = "unchanged";
            std::uint64_t size = 0;
            EXPECT_FALSE (fileSystem.readFile (path, 0, 4, bytes));
            // Writing is tried at an offset and from the start, so a refusal that covers only one
            // of the two cases would be noticed.
            EXPECT_FALSE (fileSystem.writeFile (path, 2, "bytes"));
            EXPECT_FALSE (fileSystem.writeFile (path, 0, "bytes"));
            EXPECT_FALSE (fileSystem.replaceFile (path, "bytes"));
            EXPECT_FALSE (fileSystem.getFileSize (path, size));
            EXPECT_EQ (bytes, "unchanged");
        }

        // Here the link is the folder asked for, not a step on the way to a file. A walk that
        // checks only the names before the last one would list or measure the target.
        for (const auto* path : { "inner-folder", "out-folder", "dangling-folder" })
        {
            SCOPED_TRACE (std::string (path) + (nameByName ? ", name by name" : ""));
            std::vector<FileSystem::FileNode> nodes;
            std::uint64_t size = 0;
            EXPECT_FALSE (fileSystem.getFileList (path, nodes, true));
            EXPECT_FALSE (fileSystem.getFolderSize (path, true, size));
        }
    }
    FolderDescriptor::useNameByNameWalk (false);

    EXPECT_EQ (TemporaryFolder::readFile (secret), "keep");
    EXPECT_EQ (TemporaryFolder::readFile (folder / "Internal/sub/inner.bin"), "inner");
    // One entry, "secret", is all that may be there: neither "created" nor "missing-folder" was
    // made through the dangling links.
    EXPECT_EQ (std::distance (fs::directory_iterator (outside.path()), fs::directory_iterator()), 1);
    EXPECT_FALSE (fs::exists (folder / "Internal/sub/new"));

    // Listings and sizes leave links out; deleting one removes the link itself.
    std::vector<FileSystem::FileNode> nodes;
    ASSERT_TRUE (fileSystem.getFileList (root(), nodes, false));
    for (const auto& node : nodes)
        EXPECT_FALSE (fs::is_symlink (fs::symlink_status (node.name))) << node.name;
    EXPECT_TRUE (fileSystem.deleteFile ("dangling", false));
    // Even a recursive deletion must stop at the link; following it would empty the folder outside
    // the root.
    EXPECT_TRUE (fileSystem.deleteFile ("out-folder", true));
    // symlink_status looks at the link itself. A plain exists on the path would follow the link
    // and answer for its target.
    EXPECT_FALSE (fs::exists (fs::symlink_status (folder / "out-folder")));
    EXPECT_EQ (TemporaryFolder::readFile (secret), "keep");
}

TEST_F (FileSystemTest, AFileWithAnotherNameIsReplacedButNeverWrittenInPlace)
{
    // A hard link planted in the root shares its data with a file that may lie anywhere.
    const auto elsewhere = folder.writeFile ("Internal/elsewhere", "0123456789");
    fs::create_hard_link (elsewhere, folder / "planted");

    // Writing in place would change the shared data under both names, so a file with a second name
    // is refused.
    EXPECT_FALSE (fileSystem.writeFile (folder / "planted", 4, "xx"));
    EXPECT_EQ (TemporaryFolder::readFile (elsewhere), "0123456789");

    // A replacement puts a new file under the name instead of touching the old data. The other
    // name keeps the ten digits, and "planted" no longer shares anything.
    EXPECT_TRUE (fileSystem.replaceFile (folder / "planted", "new"));
    EXPECT_EQ (TemporaryFolder::readFile (folder / "planted"), "new");
    EXPECT_EQ (TemporaryFolder::readFile (elsewhere), "0123456789");
    EXPECT_TRUE (fileSystem.writeFile (folder / "planted", 3, "!")) << "alone under its name again";
}

TEST_F (FileSystemTest, NothingIsMadeOrWalkedDeeperThanTheBound)
{
    std::string deepest;
    // Counting from 1 gives maxFolderDepth - 1 folders, so the "f" added below is exactly the last
    // name allowed. With a bound of 4, for example, the path would be "d/d/d/f".
    for (int i = 1; i < maxFolderDepth; ++i)
        deepest += "d/";

    EXPECT_TRUE (fileSystem.writeFile (deepest + "f", 0, "x"));
    EXPECT_FALSE (fileSystem.writeFile (deepest + "d/f", 0, "x"));
    EXPECT_FALSE (fileSystem.replaceFile (deepest + "d/f", "x"));
    // The refused writes must not leave behind the folder one level too deep that they would have
    // needed.
    EXPECT_FALSE (fs::exists (folder / (deepest + "d")));

    std::vector<FileSystem::FileNode> nodes;
    std::uint64_t size = 0;
    ASSERT_TRUE (fileSystem.getFileList (root(), nodes, true));
    // The root also holds "Internal", so the chain is looked up by its full name and not taken as
    // the first node.
    const auto chain = std::find_if (nodes.begin(), nodes.end(), [this] (const auto& node) { return node.name == root() + "/d"; });
    ASSERT_NE (chain, nodes.end());
    // Starts at 1 for the topmost "d". Each folder of the chain has a single child, so following
    // the first child reaches "f", and the maxFolderDepth - 1 folders plus the file make
    // maxFolderDepth names.
    int names = 1;
    for (const auto* node = &*chain; ! node->children.empty(); node = &node->children.front())
        ++names;
    EXPECT_EQ (names, maxFolderDepth);
    EXPECT_TRUE (fileSystem.getFolderSize (root(), true, size));
    // The one byte in "f" is the whole sum: the folders of the layout add nothing.
    EXPECT_EQ (size, 1u);

    // Made by someone else: the walks refuse it, and a deletion leaves it whole.
    fs::create_directories (folder / (deepest + "d/e/f"));
    nodes.clear();
    EXPECT_FALSE (fileSystem.getFileList (root(), nodes, true));
    EXPECT_TRUE (fileSystem.getFileList (root(), nodes, false)) << "one level is no deeper than it was";
    EXPECT_FALSE (fileSystem.getFolderSize (root(), true, size));
    // The depth must be known before anything is removed; a deletion that gave up halfway would
    // leave a damaged tree.
    EXPECT_FALSE (fileSystem.deleteFile ("d", true));
    EXPECT_TRUE (fs::exists (folder / (deepest + "d/e/f")));
    EXPECT_TRUE (fileSystem.deleteFile ("d/d", true)) << "a level less fits";
    EXPECT_FALSE (fs::exists (folder / "d/d"));
}

TEST_F (FileSystemTest, OnlyRegularFilesAreReadOrWritten)
{
    const auto fifo = folder / "fifo";
    ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);

    // A blocking open of a FIFO waits for a writer that never comes: the read runs aside, and a
    // writer is let in when it is still waiting at the deadline.
    auto read = std::async (std::launch::async, [&]
    {
        std::string bytes;
        return fileSystem.readFile (fifo, 0, 1, bytes);
    });

    // The wait is bounded because the future of std::async blocks in its destructor until the task
    // ends: a stuck read would otherwise hang the whole test program instead of failing one test.
    if (read.wait_for (std::chrono::seconds (30)) != std::future_status::ready)
    {
        // A non-blocking open for writing fails when no reader is there and does not wait, so this
        // line cannot get stuck itself.
        const int writer = ::open (fifo.c_str(), O_WRONLY | O_NONBLOCK);
        ADD_FAILURE() << "reading a FIFO waited for a writer";
        read.wait();
        ::close (writer);
    }
    else
    {
        // get is called only once the result is ready, and the answer must be false because a FIFO
        // is not a regular file.
        EXPECT_FALSE (read.get());
    }

    // A reader waits at the FIFO, so that a write into it would not block.
    const int reader = ::open (fifo.c_str(), O_RDONLY | O_NONBLOCK);
    std::uint64_t size = 0;
    EXPECT_FALSE (fileSystem.writeFile (fifo, 3, "x"));
    EXPECT_FALSE (fileSystem.replaceFile (fifo, "x"));
    EXPECT_FALSE (fileSystem.getFileSize (fifo, size));
    // replaceFile must also leave the FIFO in place and not swap a regular file in under its name.
    EXPECT_TRUE (fs::is_fifo (fifo));
    ::close (reader);
}

TEST_F (FileSystemTest, WriteFileAtAnOffsetKeepsTheRest)
{
    const auto path = folder / "Internal/new/file";
    // The folder "new" is made on the way. Offset 10 lies past the end of the empty file, so bytes
    // 0 to 9 read as zeros and "abc" makes the file 13 bytes long.
    ASSERT_TRUE (fileSystem.writeFile (path, 10, "abc"));
    EXPECT_EQ (TemporaryFolder::readFile (path), std::string (10, '\0') + "abc");

    // Writing from the start does not truncate: "XY" replaces two zeros, and the other 11 bytes
    // stay.
    ASSERT_TRUE (fileSystem.writeFile (path, 0, "XY"));
    EXPECT_EQ (TemporaryFolder::readFile (path), std::string ("XY") + std::string (8, '\0') + "abc");

    // The offset is signed, and a negative one is refused.
    EXPECT_FALSE (fileSystem.writeFile (path, -1, "z"));
}

TEST_F (FileSystemTest, AWriteAtAnOffsetThatDoesNotFitLeavesThePreviousFileByteForByte)
{
    std::string previous (1000, '\0');
    // A repeating alphabet instead of a single letter makes bytes that were moved or overwritten
    // show in the comparison.
    for (std::size_t i = 0; i < previous.size(); ++i)
        previous[i] = static_cast<char> ('a' + i % 26);
    const auto path = folder.writeFile ("Internal/bank/user", previous);
    const auto created = folder / "Internal/bank/created";

    {
        // A full disk, as far as this process can tell.
        const CorvaneTest::FileSizeLimit fullDisk (4096);
        // Offset 4 plus 200000 bytes goes far beyond the limit of 4096. Although the first part
        // would fit, none of it may remain in the file.
        EXPECT_FALSE (fileSystem.writeFile (path, 4, std::string (200000, 'x')));
        EXPECT_FALSE (fileSystem.writeFile (created, 0, std::string (200000, 'x')));
        // 990 + 14 bytes end at 1004, under the limit: the digits overwrite the last ten bytes and
        // "tail" extends the file by four.
        EXPECT_TRUE (fileSystem.writeFile (path, 990, "0123456789tail")) << "a write that fits still goes in";
    }
    EXPECT_EQ (TemporaryFolder::readFile (path), previous.substr (0, 990) + "0123456789tail");
    EXPECT_FALSE (fs::exists (created)) << "a file the failed write created is not left behind";
}

// A read delivers the full range or fails and leaves the output string as it was. There are no
// short reads, so callers need not compare lengths.
TEST_F (FileSystemTest, ReadFileReadsExactlyOrNothing)
{
    const auto path = folder.writeFile ("f", "0123456789");
    std::string bytes = "unchanged";

    EXPECT_TRUE (fileSystem.readFile (path, 3, 4, bytes));
    EXPECT_EQ (bytes, "3456");
    // Reading nothing at the very end is in range and succeeds, clearing the string. One byte
    // further, at offset 11 of this 10-byte file, the same empty read is refused below.
    EXPECT_TRUE (fileSystem.readFile (path, 10, 0, bytes));
    EXPECT_EQ (bytes, "");

    bytes = "unchanged";
    EXPECT_FALSE (fileSystem.readFile (path, 8, 3, bytes));
    EXPECT_FALSE (fileSystem.readFile (path, 11, 0, bytes));
    EXPECT_FALSE (fileSystem.readFile (path, 0, std::uint64_t (1) << 60, bytes)); // refused before allocating
    // The largest offset plus 2 wraps round to 1, so a check that simply adds offset and length
    // would take this range for one inside the file.
    EXPECT_FALSE (fileSystem.readFile (path, ~std::uint64_t (0), 2, bytes));
    EXPECT_FALSE (fileSystem.readFile (folder / "missing", 0, 1, bytes));
    EXPECT_EQ (bytes, "unchanged");
}

TEST_F (FileSystemTest, DeleteFile)
{
    const auto readOnly = folder.writeFile ("locked", "x");
    // Unlinking needs write permission on the folder, not on the file, so the system would allow
    // this. The refusal comes from deleteFile itself, which respects the file's read-only mode.
    fs::permissions (readOnly, fs::perms::owner_read);
    EXPECT_FALSE (fileSystem.deleteFile (readOnly, false));
    EXPECT_TRUE (fs::exists (readOnly));

    folder.writeFile ("full/a", "a");
    // Without the recursive flag a folder goes only when it is empty.
    EXPECT_FALSE (fileSystem.deleteFile (folder / "full", false));
    EXPECT_TRUE (fs::exists (folder / "full/a"));
    EXPECT_TRUE (fileSystem.deleteFile (folder / "full", true));
    EXPECT_FALSE (fs::exists (folder / "full"));

    fs::create_directory (folder / "empty");
    EXPECT_TRUE (fileSystem.deleteFile (folder / "empty", false));
    // Deleting something that does not exist is an error, not a success with nothing to do.
    EXPECT_FALSE (fileSystem.deleteFile (folder / "missing", true));

    // A link is removed itself; what it points to stays.
    const auto target = folder.writeFile ("target", "t");
    fs::create_symlink (target, folder / "link");
    EXPECT_TRUE (fileSystem.deleteFile (folder / "link", false));
    EXPECT_FALSE (fs::exists (fs::symlink_status (folder / "link")));
    EXPECT_TRUE (fs::exists (target));
}

TEST_F (FileSystemTest, FileListMirrorsTheFolderTree)
{
    folder.writeFile ("Internal/a.bin", "12345");
    folder.writeFile ("Internal/sub/b.bin", "12");
    outside.writeFile ("secret", "s");
    fs::create_directory_symlink (outside.path(), folder / "Internal/escape");
    // This link leads back to an ancestor; a walk that followed it would go round in circles.
    fs::create_directory_symlink (folder / "Internal", folder / "Internal/sub/loop");

    std::vector<FileSystem::FileNode> nodes;
    ASSERT_TRUE (fileSystem.getFileList (folder / "Internal", nodes, true));

    // The map holds pointers into nodes, so nodes must not change while the map is in use.
    std::map<std::string, const FileSystem::FileNode*> byName;
    for (const auto& node : nodes)
        byName[fs::path (node.name).filename().string()] = &node;

    // Asserted before the lookups, because operator[] on a missing name would insert a null
    // pointer that the next lines dereference.
    ASSERT_EQ (byName.count ("a.bin"), 1u);
    EXPECT_EQ (byName["a.bin"]->name, folder / "Internal/a.bin");
    EXPECT_FALSE (byName["a.bin"]->isFolder);
    EXPECT_EQ (byName["a.bin"]->sizeBytes, 5u);
    EXPECT_EQ (byName.count ("escape"), 0u);

    ASSERT_EQ (byName.count ("sub"), 1u);
    const auto& sub = *byName["sub"];
    EXPECT_TRUE (sub.isFolder);
    // A folder reports 0 even though "b.bin" in it has 2 bytes; getFolderSize is the call that
    // adds up contents.
    EXPECT_EQ (sub.sizeBytes, 0u);
    ASSERT_EQ (sub.children.size(), 1u); // b.bin: links are left out

    for (const auto& child : sub.children)
        EXPECT_TRUE (child.children.empty());

    std::vector<FileSystem::FileNode> flat;
    ASSERT_TRUE (fileSystem.getFileList (folder / "Internal", flat, false));
    for (const auto& node : flat)
        EXPECT_TRUE (node.children.empty());

    std::vector<FileSystem::FileNode> foldersOnly;
    // The last flag keeps files out of the result. "Defaults" was made by initialise in SetUp, and
    // the link "escape" is not counted as a folder.
    ASSERT_TRUE (fileSystem.collectFiles (folder / "Internal", foldersOnly, false, true));
    ASSERT_EQ (foldersOnly.size(), 2u); // "Defaults" and "sub"
    for (const auto& node : foldersOnly)
        EXPECT_TRUE (node.isFolder);

    std::vector<FileSystem::FileNode> none;
    EXPECT_FALSE (fileSystem.getFileList (folder / "Internal/a.bin", none, false));
    EXPECT_FALSE (fileSystem.getFileList (folder / "missing", none, false));
}

TEST_F (FileSystemTest, FolderAndFileSizes)
{
    folder.writeFile ("sizes/a", "12345");
    folder.writeFile ("sizes/sub/b", "123");
    folder.writeFile ("sizes/sub/deeper/c", "1");

    // What a listing leaves out is not counted: links that lead out, and linked folders' contents.
    outside.writeFile ("big", std::string (1000, 'b'));
    outside.writeFile ("folder/big", std::string (1000, 'b'));
    fs::create_symlink (outside / "big", folder / "sizes/out-file");
    fs::create_directory_symlink (outside / "folder", folder / "sizes/sub/out-folder");
    fs::create_directory_symlink (folder / "sizes", folder / "sizes/sub/loop");

    // A value that is none of the right answers shows that the call really writes its result.
    std::uint64_t size = 77;
    EXPECT_TRUE (fileSystem.getFolderSize (folder / "sizes", false, size));
    EXPECT_EQ (size, 5u);
    EXPECT_TRUE (fileSystem.getFolderSize (folder / "sizes", true, size));
    // "a" with 5 bytes, "b" with 3 and "c" with 1. Following "loop" would count them again, and
    // following the links that lead out would add 1000 bytes for each.
    EXPECT_EQ (size, 9u);
    EXPECT_TRUE (fileSystem.getFileSize (folder / "sizes/sub/b", size));
    EXPECT_EQ (size, 3u);

    size = 77;
    // Each size call accepts only its own kind: a file has no folder size, and a folder has no
    // file size. A failed call leaves the output at 77.
    EXPECT_FALSE (fileSystem.getFolderSize (folder / "sizes/a", true, size));
    EXPECT_FALSE (fileSystem.getFileSize (folder / "sizes", size));
    EXPECT_FALSE (fileSystem.getFileSize (folder / "missing", size));
    EXPECT_EQ (size, 77u);
}

// synchronize succeeds, while the other calls report that they have nothing to offer. They are
// called on an initialised FileSystem, so false here does not come from a missing root.
TEST_F (FileSystemTest, DesktopAnswersWithoutAProduct)
{
    std::uint64_t space = 0;
    std::string calibration;
    EXPECT_TRUE (fileSystem.synchronize());
    EXPECT_FALSE (fileSystem.startSystemUpdate (folder / "updater"));
    EXPECT_FALSE (fileSystem.getAvailableUserStorageSpace (space));
    EXPECT_FALSE (fileSystem.getCalibrationData (nullptr, calibration));
    EXPECT_FALSE (fileSystem.setCalibrationData (nullptr, calibration));
}
