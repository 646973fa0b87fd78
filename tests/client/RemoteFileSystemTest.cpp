#include "ClientTestFixture.h"
#include "TemporaryFolder.h"

#include "API/Client/ProgressUpdater.h"
#include "API/Client/RemoteFileSystem.h"
#include "API/Message/FileSystemMessages.rpcz.h"
#include "File/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

namespace CorvaneClientTest
{
namespace
{
namespace fs = std::filesystem;

/** Writes bytes to a file at an absolute path, making its folders. */
void writeBytes (const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories (std::filesystem::path (path).parent_path());
    std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes (std::size_t count, unsigned seed)
{
    std::mt19937 generator (seed);
    std::string bytes (count, '\0');

    for (auto& byte : bytes)
        byte = static_cast<char> (generator() & 0xff);

    return bytes;
}

/** Keeps every fraction reported; cancels after `cancelAfter` reports (0: never). */
class RecordingProgress : public Corvane::ProgressUpdater
{
public:
    void progressChanged (float fraction) override
    {
        fractions.push_back (fraction);

        if (cancelAfter != 0 && fractions.size() == cancelAfter)
            cancelRequested = true;
    }

    std::vector<float> fractions;
    std::size_t cancelAfter = 0;
};

/** The client fixture's instrument on a data root of its own, with a folder beside it. */
class RemoteFileSystemTest : public ClientTestFixture
{
protected:
    void SetUp() override
    {
        root = folder.path() / "Data";
        outside = folder.path() / "Outside";
        fs::create_directories (outside);
        ASSERT_TRUE (Corvane::FileSystem::getInstance()->initialise (root.string(), true));
        ClientTestFixture::SetUp();
    }

    Corvane::RemoteFileSystem& files() const { return *static_cast<Corvane::RemoteFileSystem*> (client->getFileSystem()); }

    std::string inRoot (const std::string& relative) const { return (root / relative).string(); }

    CorvaneTest::TemporaryFolder folder;
    fs::path root, outside;
};

TEST_F (RemoteFileSystemTest, UploadMovesChunksWithProgressAndDownloadGivesTheSameBytes)
{
    const auto bytes = randomBytes (300000, 1);
    const auto remote = inRoot ("Backup/upload.bin");
    // A longer old file leaves nothing behind.
    writeBytes (remote, std::string (400000, 'x'));

    RecordingProgress progress;
    progress.total = static_cast<std::int64_t> (bytes.size());
    std::istringstream source (bytes);
    ASSERT_TRUE (files().uploadFromStream (source, remote, bytes.size(), &progress));

    ASSERT_EQ (progress.fractions.size(), 3u);
    EXPECT_NEAR (progress.fractions[0], 131072.0 / 300000, 1e-6);
    EXPECT_NEAR (progress.fractions[1], 262144.0 / 300000, 1e-6);
    EXPECT_FLOAT_EQ (progress.fractions[2], 1.0f);
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (remote), bytes);

    std::uint64_t size = 0;
    EXPECT_TRUE (files().getFileSize (remote, size));
    EXPECT_EQ (size, 300000u);

    std::ostringstream target;
    ASSERT_TRUE (files().downloadToStream (target, remote, nullptr));
    EXPECT_EQ (target.str(), bytes);
}

TEST_F (RemoteFileSystemTest, FilesOfSeveralMegabytesTravelBothWaysUnchanged)
{
    const auto bytes = randomBytes ((3u << 20) + 17, 2);
    const auto local = folder / "local.bin";
    writeBytes (local, bytes);
    const auto remote = inRoot ("External/big.bin");

    ASSERT_TRUE (files().uploadFile (local, remote, nullptr));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (remote), bytes);

    // The local file is replaced, not overwritten in place.
    const auto copy = folder / "copy.bin";
    writeBytes (copy, std::string ((4u << 20), 'y'));
    RecordingProgress progress;
    progress.total = static_cast<std::int64_t> (bytes.size());
    ASSERT_TRUE (files().downloadFile (copy, remote, &progress));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (copy), bytes);
    EXPECT_EQ (progress.fractions.size(), 25u);
    EXPECT_FLOAT_EQ (progress.fractions.back(), 1.0f);
}

TEST_F (RemoteFileSystemTest, EmptyFilesAndCancelledTransfers)
{
    // An empty upload leaves an empty file (replacing what was there) and downloads as nothing.
    const auto empty = inRoot ("empty.bin");
    writeBytes (empty, "old");
    std::istringstream nothing;
    EXPECT_TRUE (files().uploadFromStream (nothing, empty, 0, nullptr));
    ASSERT_TRUE (fs::exists (empty));
    EXPECT_EQ (fs::file_size (empty), 0u);
    std::ostringstream emptyCopy;
    EXPECT_TRUE (files().downloadToStream (emptyCopy, empty, nullptr));
    EXPECT_TRUE (emptyCopy.str().empty());

    // A cancel ends the transfer after the current chunk; what was moved stays.
    const auto bytes = randomBytes (400000, 3);
    const auto remote = inRoot ("cancelled.bin");
    RecordingProgress uploadProgress;
    uploadProgress.total = static_cast<std::int64_t> (bytes.size());
    uploadProgress.cancelAfter = 1;
    std::istringstream source (bytes);
    EXPECT_TRUE (files().uploadFromStream (source, remote, bytes.size(), &uploadProgress));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (remote), bytes.substr (0, 131072));

    writeBytes (remote, bytes);
    RecordingProgress downloadProgress;
    downloadProgress.total = static_cast<std::int64_t> (bytes.size());
    downloadProgress.cancelAfter = 2;
    std::ostringstream target;
    EXPECT_TRUE (files().downloadToStream (target, remote, &downloadProgress));
    EXPECT_EQ (target.str(), bytes.substr (0, 262144));

    // A source that runs short fails the upload.
    std::istringstream shortSource (std::string (10, 'a'));
    EXPECT_FALSE (files().uploadFromStream (shortSource, remote, 11, nullptr));
}

TEST_F (RemoteFileSystemTest, ListingsSizesAndTheRootComeFromTheInstrument)
{
    writeBytes (inRoot ("Sounds/a.bin"), "12345");
    writeBytes (inRoot ("Sounds/Sub/b.bin"), "123");

    EXPECT_EQ (files().getRootPath(), root.generic_string());
    EXPECT_EQ (files().getInternalPath(), inRoot ("Internal"));

    // The list is appended to, with the sub-folder's entries as its children.
    std::vector<Corvane::FileSystemBase::FileNode> list (1);
    ASSERT_TRUE (files().getFileList (inRoot ("Sounds"), list, true));
    ASSERT_EQ (list.size(), 3u);
    const auto& sub = list[1].isFolder ? list[1] : list[2];
    ASSERT_EQ (sub.children.size(), 1u);
    EXPECT_EQ (sub.children[0].name, inRoot ("Sounds/Sub/b.bin"));
    EXPECT_EQ (sub.children[0].sizeBytes, 3u);

    std::uint64_t bytes = 99;
    EXPECT_TRUE (files().getFolderSize (inRoot ("Sounds"), true, bytes));
    EXPECT_EQ (bytes, 8u);
    // A completed call that fails answers 0.
    bytes = 99;
    EXPECT_FALSE (files().getFolderSize (inRoot ("Sounds/a.bin"), true, bytes));
    EXPECT_EQ (bytes, 0u);

    // Nothing outside the data root is reached, the pass phrase lifts nothing.
    writeBytes ((outside / "keep.txt").string(), "keep");
    files().setPathSafetyPassPhrase ("three little words");
    EXPECT_FALSE (files().writeFile ((outside / "keep.txt").string(), 0, "gone", true));
    EXPECT_FALSE (files().deleteFile ((outside / "keep.txt").string(), false, true));
    std::string read = "unchanged";
    EXPECT_FALSE (files().readFile ((outside / "keep.txt").string(), 0, 4, read));
    EXPECT_EQ (read, "unchanged");
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile ((outside / "keep.txt").string()), "keep");

    EXPECT_TRUE (files().deleteFile (inRoot ("Sounds"), true));
    EXPECT_FALSE (fs::exists (inRoot ("Sounds")));
}

TEST_F (RemoteFileSystemTest, NothingIsAskedBeforeTheFirstConnectionOrAfterTheLast)
{
    Corvane::Sonav8::SonavexClient fresh;
    auto& unconnected = *static_cast<Corvane::RemoteFileSystem*> (fresh.getFileSystem());
    std::uint64_t bytes = 42;
    std::vector<Corvane::FileSystemBase::FileNode> list;
    std::ostringstream target;

    for (auto* files : { &unconnected, &this->files() })
    {
        if (files == &this->files())
            client->disconnect();

        EXPECT_EQ (files->getRootPath(), "");
        EXPECT_FALSE (files->getFolderSize ("/", true, bytes));
        EXPECT_FALSE (files->getFileList ("/", list, false));
        EXPECT_FALSE (files->writeFile ("/x", 0, "x"));
        EXPECT_FALSE (files->downloadToStream (target, "/x", nullptr));
    }

    EXPECT_EQ (bytes, 42u);
    EXPECT_TRUE (list.empty());
    EXPECT_TRUE (target.str().empty());
}

/** A file service whose reads answer one byte fewer than asked for. */
class ShortReadService : public ZubiProtocolMessage::FileSystemService
{
public:
    void GetFileSize (const ZubiProtocolMessage::GetFileSizeRequest&, rpcz::reply<ZubiProtocolMessage::GetFileSizeResponse> reply) override
    {
        ZubiProtocolMessage::GetFileSizeResponse response;
        response.set_used_bytes (10);
        reply.send (response);
    }

    void ReadFile (const ZubiProtocolMessage::ReadFileRequest& request, rpcz::reply<ZubiProtocolMessage::ReadFileResponse> reply) override
    {
        ZubiProtocolMessage::ReadFileResponse response;
        response.set_buffer (std::string (request.read_bytes() - 1, 'r'));
        reply.send (response);
    }
};

TEST_F (RemoteFileSystemTest, AChunkOfAnotherLengthThanAskedForFails)
{
    server().registerService (std::make_unique<ShortReadService>());

    std::string bytes = "unchanged";
    EXPECT_FALSE (files().readFile ("/any", 0, 4, bytes));
    EXPECT_EQ (bytes, "unchanged");

    std::ostringstream target;
    EXPECT_FALSE (files().downloadToStream (target, "/any", nullptr));
    EXPECT_TRUE (target.str().empty());
}

//==============================================================================
const std::string digestA = "2c1743a391305fbf367df8e4f069f9f9"; // "alpha"
const std::string digestB = "959a97caceb0ae1a7de7a7526c629764"; // "bravo!"

/** A package folder with "a.bin" and "b.bin", a folder "Folder" and whatever manifest a test writes. */
class UpdatePackageTest : public RemoteFileSystemTest
{
protected:
    void SetUp() override
    {
        RemoteFileSystemTest::SetUp();
        package = folder.path() / "Package";
        writeBytes ((package / "a.bin").string(), "alpha");
        writeBytes ((package / "b.bin").string(), "bravo!");
        fs::create_directories (package / "Folder");
    }

    void writeManifest (const std::string& text) const { writeBytes ((package / "install.info").string(), text); }

    fs::path package;
};

TEST_F (UpdatePackageTest, TheManifestDecidesWhetherAPackageIsComplete)
{
    const std::string fileLines = "a.bin " + digestA + "\nb.bin  " + digestB + "\n";

    struct Case
    {
        const char* what;
        std::string manifest;
        std::uint64_t total;
    };

    std::string upper = digestA;
    for (auto& c : upper)
        c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));

    const Case cases[] = {
        { "complete", "VERSION 0.9\nVERSION 2.1.1\nTIME_EST 120\n" + fileLines, 11 },
        { "digest lines in any order", "TIME_EST=120\nb.bin " + digestB + "\nVERSION=2.1.1\na.bin " + digestA + "\n", 11 },
        { "time estimate 0", "VERSION 2.1.1\nTIME_EST 0\n" + fileLines, 0 },
        { "no time estimate", "VERSION 2.1.1\n" + fileLines, 0 },
        { "bare TIME_EST", "VERSION 2.1.1\nTIME_EST\n" + fileLines, 0 },
        { "bare VERSION", "VERSION\nTIME_EST 120\n" + fileLines, 0 },
        { "empty version", "VERSION \nTIME_EST 120\n" + fileLines, 0 },
        { "blank line", "VERSION 2.1.1\nTIME_EST 120\n\n" + fileLines, 0 },
        { "upper-case digest", "VERSION 2.1.1\nTIME_EST 120\na.bin " + upper + "\n", 0 },
        { "other digest", "VERSION 2.1.1\nTIME_EST 120\na.bin " + digestB + "\n", 0 },
        { "three pieces", "VERSION 2.1.1\nTIME_EST 120\na.bin " + digestA + " x\n", 0 },
        { "short digest", "VERSION 2.1.1\nTIME_EST 120\na.bin 2c1743a3\n", 0 },
        { "a folder listed", "VERSION 2.1.1\nTIME_EST 120\nFolder " + digestA + "\n", 0 },
        { "a missing file", "VERSION 2.1.1\nTIME_EST 120\n" + fileLines + "c.bin " + digestA + "\n", 0 },
        { "a name outside the folder", "VERSION 2.1.1\nTIME_EST 120\n../Package/a.bin " + digestA + "\n", 0 },
        { "no files", "VERSION 2.1.1\nTIME_EST 120\n", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeManifest (c.manifest);
        std::string version = "unset";
        std::int32_t timeEstimate = -1;
        RecordingProgress progress;

        EXPECT_EQ (files().verifyUpdateFolder (package.string(), version, timeEstimate, progress), c.total);

        if (c.total != 0)
        {
            EXPECT_EQ (version, "2.1.1");
            EXPECT_EQ (timeEstimate, 120);
            EXPECT_EQ (static_cast<std::uint64_t> (progress.total.load()), c.total);
            EXPECT_FLOAT_EQ (progress.fractions.back(), 1.0f);
        }
    }

    EXPECT_EQ (fs::remove (package / "install.info"), true);
    std::string version;
    std::int32_t timeEstimate = 0;
    RecordingProgress progress;
    EXPECT_EQ (files().verifyUpdateFolder (package.string(), version, timeEstimate, progress), 0u);
}

TEST_F (UpdatePackageTest, ACancelledVerificationVerifiesNothing)
{
    writeManifest ("VERSION 2.1.1\nTIME_EST 120\na.bin " + digestA + "\nb.bin " + digestB + "\n");
    std::string version;
    std::int32_t timeEstimate = 0;

    RecordingProgress beforeStart;
    beforeStart.cancelRequested = true;
    EXPECT_EQ (files().verifyUpdateFolder (package.string(), version, timeEstimate, beforeStart), 0u);

    // Cancelled while the first file's digest is taken.
    RecordingProgress duringDigests;
    duringDigests.cancelAfter = 1;
    EXPECT_EQ (files().verifyUpdateFolder (package.string(), version, timeEstimate, duringDigests), 0u);
    EXPECT_EQ (duringDigests.fractions.size(), 1u);
}

TEST_F (UpdatePackageTest, OnlyTheListedFilesAndTheManifestReachTheUpdaterFolder)
{
    const auto updater = root / "Updater" / "CurrentUpdater";
    writeBytes ((updater / "old.bin").string(), "old");
    writeBytes ((package / "extra.bin").string(), "not listed");
    writeBytes ((package / "Folder" / "c.bin").string(), "in a sub-folder");
    const auto manifest = "VERSION 2.1.1\nTIME_EST 120\na.bin " + digestA + "\nb.bin " + digestB + "\n";
    writeManifest (manifest);

    RecordingProgress progress;
    ASSERT_TRUE (files().uploadUpdater (package.string(), progress));

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator (updater))
        names.push_back (entry.path().filename().string());
    std::sort (names.begin(), names.end());
    EXPECT_EQ (names, (std::vector<std::string> { "a.bin", "b.bin", "install.info" }));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile ((updater / "b.bin").string()), "bravo!");
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile ((updater / "install.info").string()), manifest);

    // The folder is emptied first, also when an upload then fails.
    writeManifest ("VERSION 2.1.1\nTIME_EST 120\nmissing.bin " + digestA + "\n");
    EXPECT_FALSE (files().uploadUpdater (package.string(), progress));
    EXPECT_FALSE (fs::exists (updater / "a.bin"));

    // The desktop instrument starts no update and says nothing.
    std::string answer = "stale";
    EXPECT_FALSE (files().startSystemUpdate (answer));
    EXPECT_EQ (answer, "");
}
} // namespace
} // namespace CorvaneClientTest
