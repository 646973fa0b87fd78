#include "ClientTestFixture.h"
#include "TemporaryFolder.h"

#include "API/Client/ProgressUpdater.h"
#include "API/Client/RemoteFileSystem.h"
#include "API/Message/FileSystemMessages.rpcz.h"
#include "File/FileSystem.h"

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
            cancelled = true;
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
    progress.expectedTotal = bytes.size();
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
    const auto remote = inRoot ("Internal/big.bin");

    ASSERT_TRUE (files().uploadFile (local, remote, nullptr));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (remote), bytes);

    // The local file is replaced, not overwritten in place.
    const auto copy = folder / "copy.bin";
    writeBytes (copy, std::string ((4u << 20), 'y'));
    RecordingProgress progress;
    progress.expectedTotal = bytes.size();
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
    uploadProgress.expectedTotal = bytes.size();
    uploadProgress.cancelAfter = 1;
    std::istringstream source (bytes);
    EXPECT_TRUE (files().uploadFromStream (source, remote, bytes.size(), &uploadProgress));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (remote), bytes.substr (0, 131072));

    writeBytes (remote, bytes);
    RecordingProgress downloadProgress;
    downloadProgress.expectedTotal = bytes.size();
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
} // namespace
} // namespace CorvaneClientTest
