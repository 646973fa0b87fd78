/*
 * Calls the file service over RPC on a data root in a temporary folder and checks both its answers
 * and what is then on disk. The fixture makes the root with a second folder beside it, initialises
 * the file system on the root and then runs the server's own set-up. Small helpers turn writes,
 * reads and deletions into single calls, each with a stub of its own. The last test goes without
 * the connection: it calls the service implementation directly, with a channel that counts answers
 * and a root whose saving throws.
 */
#include "FileSizeLimit.h"
#include "ServerTestFixture.h"
#include "TemporaryFolder.h"

#include "API/Message/FileSystemMessages.rpcz.h"
#include "Engine/Engine.h"
#include "File/FileSystem.h"
#include "File/FileUtilities.h"
#include "Server/EventManager.h"
#include "Server/FileSystemServiceImpl.h"
#include "Server/ServerRoot.h"

#include "rpcz/server_channel.h"

#include <google/protobuf/message.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
using namespace ZubiProtocolMessage;

/** Writes bytes to a file at an absolute path, making its folders. */
void writeBytes (const std::string& path, const std::string& bytes)
{
    // An output stream creates a file but not its folders.
    std::filesystem::create_directories (std::filesystem::path (path).parent_path());
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before the caller's next step.
    std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
}

/** The server's file service on a data root of its own, with a folder beside the root that no
    request may reach. */
class FileSystemServiceTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        root = folder.path() / "Data";
        outside = folder.path() / "Outside";
        fs::create_directories (root);
        fs::create_directories (outside);
        // The file system is one shared instance, so each test points it at its own root. This
        // comes before the base set-up, so that the root is in place for whatever that starts.
        ASSERT_TRUE (Corvane::FileSystem::getInstance()->initialise (root.string(), true));
        ServerTestFixture::SetUp();
    }

    FileSystemService_Stub service() const { return FileSystemService_Stub (channel(), false); }

    // Joins the path without normalising it, so ".." and link names reach the service as written.
    // The refusal tests depend on that.
    std::string inRoot (const std::string& relative) const { return (root / relative).string(); }

    // The override text is empty unless a test passes one, and the file's content after a write is
    // left for the test to check.
    QueryResult write (const std::string& path, std::uint64_t offset, const std::string& bytes, const std::string& override = {})
    {
        WriteFileRequest request;
        request.set_file_path (path);
        request.set_file_offset_bytes (offset);
        request.set_buffer (bytes);
        request.set_override_path_safety_checks (override);
        WriteFileResponse response;
        service().WriteFile (request, &response, callDeadlineMs);
        return response.result();
    }

    // Returns the whole response, because the tests check the buffer as well as the result: a
    // refused read must bring no bytes.
    ReadFileResponse read (const std::string& path, std::uint64_t offset, std::uint64_t count)
    {
        ReadFileRequest request;
        request.set_file_path (path);
        request.set_file_offset_bytes (offset);
        request.set_read_bytes (count);
        ReadFileResponse response;
        service().ReadFile (request, &response, callDeadlineMs);
        return response;
    }

    QueryResult remove (const std::string& path, bool recursive, const std::string& override = {})
    {
        DeleteFileRequest request;
        request.set_file_path (path);
        request.set_recursive (recursive);
        request.set_override_path_safety_checks (override);
        DeleteFileResponse response;
        service().DeleteFile (request, &response, callDeadlineMs);
        return response.result();
    }

    CorvaneTest::TemporaryFolder folder;
    // Siblings in one temporary folder, so "../Outside" seen from the root leads to the second
    // one.
    fs::path root, outside;
};

TEST_F (FileSystemServiceTest, PathsOutsideTheDataRootAreRefusedUntouchedByEveryMethod)
{
    const auto secret = (outside / "secret.txt").string();
    writeBytes (secret, "keep");
    // A path through this link stays below the root as text while its target lies outside, so
    // comparing path prefixes would not be enough to refuse it.
    fs::create_directory_symlink (outside, root / "Link");

    // The last path starts in the updater folder, which the service places inside the root. Its
    // three ".." steps lead from CurrentUpdater to Updater, to the root and to the root's parent,
    // from where Outside is in reach.
    const std::string paths[] = {
        secret,                                   // absolute
        inRoot ("../Outside/secret.txt"),         // ".." out of the root
        "../Outside/secret.txt",                  // relative, taken from the root
        inRoot ("Link/secret.txt"),               // through a link
        "/Updater/CurrentUpdater/../../../Outside/secret.txt",
    };

    for (const auto& path : paths)
    {
        SCOPED_TRACE (path);
        // The override field lifts nothing, whatever it holds.
        EXPECT_EQ (write (path, 0, "changed", "any pass phrase at all"), RESULT_FILE_IO_ERROR);
        // Offset zero replaces a file and any other offset changes it in place, so both kinds of
        // write are tried.
        EXPECT_EQ (write (path, 2, "changed"), RESULT_FILE_IO_ERROR);
        EXPECT_EQ (remove (path, true, "any pass phrase at all"), RESULT_FILE_IO_ERROR);

        const auto readResponse = read (path, 0, 4);
        EXPECT_EQ (readResponse.result(), RESULT_FILE_IO_ERROR);
        EXPECT_TRUE (readResponse.buffer().empty());

        GetFileSizeRequest sizeRequest;
        sizeRequest.set_file_path (path);
        GetFileSizeResponse sizeResponse;
        service().GetFileSize (sizeRequest, &sizeResponse, callDeadlineMs);
        // The two size methods answer an unreachable path with the generic failure, where reading,
        // writing, deleting and listing give the file error.
        EXPECT_EQ (sizeResponse.result(), RESULT_GENERIC_FAILURE);
    }

    // The same refusals for folders: the outer folder itself, the root's parent, and the link with
    // a closing slash, which names the folder it leads to.
    for (const auto& path : { outside.string(), inRoot (".."), inRoot ("Link") + "/" })
    {
        SCOPED_TRACE (path);
        GetFileListRequest listRequest;
        listRequest.set_folder_path (path);
        GetFileListResponse listResponse;
        service().GetFileList (listRequest, &listResponse, callDeadlineMs);
        EXPECT_EQ (listResponse.result(), RESULT_FILE_IO_ERROR);
        EXPECT_EQ (listResponse.file_node_size(), 0);

        GetFolderSizeRequest folderRequest;
        folderRequest.set_folder_path (path);
        GetFolderSizeResponse folderResponse;
        service().GetFolderSize (folderRequest, &folderResponse, callDeadlineMs);
        EXPECT_EQ (folderResponse.result(), RESULT_GENERIC_FAILURE);
    }

    // Checked after all the requests: the content is unchanged, and the folder still has a single
    // entry, so no write has put a new file beside it.
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (secret), "keep");
    EXPECT_EQ (std::distance (fs::directory_iterator (outside), fs::directory_iterator()), 1);
    // Nor can the root itself go.
    EXPECT_EQ (remove (root.string(), true), RESULT_FILE_IO_ERROR);
    EXPECT_TRUE (fs::exists (root / "Internal"));
}

TEST_F (FileSystemServiceTest, AWriteAtOffsetZeroReplacesTheFileAndLaterChunksExtendIt)
{
    const auto path = inRoot ("Backup/sounds.bin");
    // Longer than what is written next: a write that did not cut the file first would leave "abc"
    // followed by 997 old bytes.
    writeBytes (path, std::string (1000, 'o'));

    EXPECT_EQ (write (path, 0, "abc"), RESULT_OK);
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (path), "abc");
    // From "abc", three bytes at offset 3 give "abcdef", and one byte at offset 1 then gives
    // "aXcdef". A write at a later offset neither cuts the file nor moves the bytes behind it.
    EXPECT_EQ (write (path, 3, "def"), RESULT_OK);
    EXPECT_EQ (write (path, 1, "X"), RESULT_OK);
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (path), "aXcdef");

    // An empty upload leaves an empty file, also where none was; folders are made as needed.
    EXPECT_EQ (write (path, 0, ""), RESULT_OK);
    EXPECT_TRUE (fs::exists (path));
    EXPECT_EQ (fs::file_size (path), 0u);
    EXPECT_EQ (write (inRoot ("New/Deep/empty.bin"), 0, ""), RESULT_OK);
    EXPECT_EQ (fs::file_size (inRoot ("New/Deep/empty.bin")), 0u);

    // A folder is not a file to replace.
    EXPECT_EQ (write (inRoot ("New"), 0, "x"), RESULT_FILE_IO_ERROR);
    // The folder's content is still there, so the refusal came without clearing the folder away
    // first.
    EXPECT_TRUE (fs::is_directory (inRoot ("New/Deep")));
}

TEST_F (FileSystemServiceTest, ReadsGiveExactlyTheBytesAskedForOrNothing)
{
    const auto path = inRoot ("Internal/data.bin");
    writeBytes (path, "0123456789");

    struct Case
    {
        std::uint64_t offset, count;
        QueryResult result;
        const char* bytes;
    };

    // The file has ten bytes. A range may end exactly at its end, so offset 10 with count 0
    // succeeds, while 8 + 3 = 11 fails as a whole and does not return the two bytes that exist.
    // One request may ask for at most 16 MiB, or 16777216 bytes. A larger count is a wrong
    // parameter, an answer distinct from the file error for a range past the end.
    const Case cases[] = {
        { 0, 10, RESULT_OK, "0123456789" },
        { 4, 3, RESULT_OK, "456" },
        { 10, 0, RESULT_OK, "" },
        { 8, 3, RESULT_FILE_IO_ERROR, "" },   // past the end
        { 11, 0, RESULT_FILE_IO_ERROR, "" },
        { 0, (std::uint64_t (16) << 20) + 1, RESULT_WRONG_PARAMETER, "" },
        { 0, ~std::uint64_t (0), RESULT_WRONG_PARAMETER, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.offset << " + " << c.count);
        const auto response = read (path, c.offset, c.count);
        EXPECT_EQ (response.result(), c.result);
        EXPECT_EQ (response.buffer(), c.bytes);
    }

    // A missing file gives the same answer as a range past the end.
    EXPECT_EQ (read (inRoot ("missing.bin"), 0, 1).result(), RESULT_FILE_IO_ERROR);
}

TEST_F (FileSystemServiceTest, TheUpdaterFolderLiesInsideTheDataRoot)
{
    // The path looks absolute but is taken below the data root, as the next check shows by reading
    // the file there directly.
    EXPECT_EQ (write ("/Updater/CurrentUpdater/install.info", 0, "VERSION 1"), RESULT_OK);
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (inRoot ("Updater/CurrentUpdater/install.info")), "VERSION 1");
    EXPECT_EQ (read ("/Updater/CurrentUpdater/install.info", 0, 9).buffer(), "VERSION 1");
    // Only that folder is taken inside: a name that merely begins like it is not.
    EXPECT_EQ (write ("/Updater/CurrentUpdaterX/file", 0, "x"), RESULT_FILE_IO_ERROR);

    EXPECT_EQ (remove ("/Updater/CurrentUpdater", true), RESULT_OK);
    EXPECT_FALSE (fs::exists (inRoot ("Updater/CurrentUpdater")));

    // The desktop starts no update and has no text to say so.
    StartSystemUpdateRequest request;
    request.set_updater_path (Corvane::FileSystemServiceImpl::updaterFolder);
    StartSystemUpdateResponse response;
    // Filled beforehand, so that the empty text below shows that the answer has replaced it.
    response.set_result_string ("stale");
    service().StartSystemUpdate (request, &response, callDeadlineMs);
    EXPECT_EQ (response.result(), RESULT_GENERIC_FAILURE);
    EXPECT_EQ (response.result_string(), "");
}

TEST_F (FileSystemServiceTest, ListingsSizesAndDeletions)
{
    // Five bytes at the top and three one level down, so the sizes below tell the two modes apart:
    // 5 + 3 = 8 with subfolders, 5 without.
    writeBytes (inRoot ("Sounds/a.bin"), "12345");
    writeBytes (inRoot ("Sounds/Sub/b.bin"), "123");

    GetRootPathResponse rootResponse;
    service().GetRootPath (GetRootPathRequest(), &rootResponse, callDeadlineMs);
    EXPECT_EQ (rootResponse.result(), RESULT_OK);
    // The service gives its paths with forward slashes, hence the generic form.
    EXPECT_EQ (rootResponse.root_path(), root.generic_string());
    service().GetExternalRootPath (GetRootPathRequest(), &rootResponse, callDeadlineMs);
    EXPECT_EQ (rootResponse.root_path(), (root / "External").generic_string());

    GetFileListRequest listRequest;
    listRequest.set_folder_path (inRoot ("Sounds"));
    listRequest.set_recurse_directories (true);
    GetFileListResponse list;
    service().GetFileList (listRequest, &list, callDeadlineMs);
    ASSERT_EQ (list.result(), RESULT_OK);
    // Two nodes, not three: the file in the subfolder hangs below its folder's node.
    ASSERT_EQ (list.file_node_size(), 2);
    // The order of a listing is not relied on, so the folder and the file are told apart by their
    // flag.
    const auto& sub = list.file_node (0).is_folder() ? list.file_node (0) : list.file_node (1);
    const auto& file = list.file_node (0).is_folder() ? list.file_node (1) : list.file_node (0);
    EXPECT_EQ (file.name(), inRoot ("Sounds/a.bin"));
    EXPECT_EQ (file.size_bytes(), 5);
    ASSERT_EQ (sub.child_node_size(), 1);
    EXPECT_EQ (sub.child_node (0).name(), inRoot ("Sounds/Sub/b.bin"));

    // A file is not a folder to list, though it exists and lies inside the root.
    listRequest.set_folder_path (inRoot ("Sounds/a.bin"));
    service().GetFileList (listRequest, &list, callDeadlineMs);
    EXPECT_EQ (list.result(), RESULT_FILE_IO_ERROR);

    GetFolderSizeRequest folderRequest;
    folderRequest.set_folder_path (inRoot ("Sounds"));
    folderRequest.set_recurse (true);
    GetFolderSizeResponse folderSize;
    service().GetFolderSize (folderRequest, &folderSize, callDeadlineMs);
    EXPECT_EQ (folderSize.used_bytes(), 8u);
    folderRequest.set_recurse (false);
    service().GetFolderSize (folderRequest, &folderSize, callDeadlineMs);
    EXPECT_EQ (folderSize.used_bytes(), 5u);

    GetFileSizeRequest sizeRequest;
    // The reverse case: a folder has no file size.
    sizeRequest.set_file_path (inRoot ("Sounds"));
    GetFileSizeResponse fileSize;
    service().GetFileSize (sizeRequest, &fileSize, callDeadlineMs);
    EXPECT_EQ (fileSize.result(), RESULT_GENERIC_FAILURE);

    // Without the recursive flag a folder that holds anything is refused and keeps its files.
    EXPECT_EQ (remove (inRoot ("Sounds"), false), RESULT_FILE_IO_ERROR);
    EXPECT_TRUE (fs::exists (inRoot ("Sounds/a.bin")));
    EXPECT_EQ (remove (inRoot ("Sounds"), true), RESULT_OK);
    EXPECT_FALSE (fs::exists (inRoot ("Sounds")));
    // A second deletion finds nothing and is answered as an error, not as done.
    EXPECT_EQ (remove (inRoot ("Sounds"), true), RESULT_FILE_IO_ERROR);
}

TEST_F (FileSystemServiceTest, ARecursiveDeletionRemovesLinksAsThemselvesOrNothing)
{
    writeBytes ((outside / "target.bin").string(), "outside");
    for (const auto* name : { "a.bin", "b.bin", "Sub/c.bin" })
        writeBytes (inRoot (std::string ("Linked/") + name), name);
    fs::create_symlink (outside / "target.bin", root / "Linked/file-link");
    // This link lies one level down, so the deletion meets it while it works through a subfolder.
    // Following it would remove the outer folder's file.
    fs::create_directory_symlink (outside, root / "Linked/Sub/folder-link");

    // The links go, not what they lead to, and with them the whole folder.
    EXPECT_EQ (remove (inRoot ("Linked"), true), RESULT_OK);
    // Asks about the entry itself: symlink_status does not follow a link.
    EXPECT_FALSE (fs::exists (fs::symlink_status (root / "Linked")));
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile ((outside / "target.bin").string()), "outside");

    // A folder that cannot go whole keeps every file.
    writeBytes (inRoot ("Deep/a.bin"), "a");
    fs::path deep = root / "Deep";
    // The loop runs once more than the depth limit, so the innermost folder lies one level beyond
    // what a recursive deletion accepts.
    for (int level = 0; level <= Corvane::maxFolderDepth; ++level)
        deep /= "d";
    fs::create_directories (deep);
    EXPECT_EQ (remove (inRoot ("Deep"), true), RESULT_FILE_IO_ERROR);
    // This file lies at the top, within easy reach of the deletion. That it remains shows that the
    // refusal came before any removal.
    EXPECT_TRUE (fs::exists (inRoot ("Deep/a.bin")));
}

TEST_F (FileSystemServiceTest, WriteGlobalSettingsWritesThePreferencesFile)
{
    Corvane::Engine::StartOptions options;
    ASSERT_TRUE (context->startEngine (options, false));
    const auto preferences = fs::path (Corvane::FileSystem::getInstance()->getInternalPath()) / "Corvane.preferences";
    // Any earlier file is removed, so its presence after the call shows that this call wrote it.
    fs::remove (preferences);

    WriteGlobalSettingsResponse response;
    service().WriteGlobalSettings (WriteGlobalSettingsRequest(), &response, callDeadlineMs);
    EXPECT_EQ (response.result(), RESULT_OK);
    EXPECT_TRUE (fs::exists (preferences));

    // A full data folder: the answer says so, and no temporary file is left behind.
    {
        // The limit lasts for this block alone, so it no longer applies to the checks below or to
        // stopping the engine.
        const CorvaneTest::FileSizeLimit fullDisk (16);
        service().WriteGlobalSettings (WriteGlobalSettingsRequest(), &response, callDeadlineMs);
    }
    EXPECT_EQ (response.result(), RESULT_FILE_IO_ERROR);
    // Looks in the folder of the preferences file, where a write that failed half way could leave
    // its temporary file.
    for (const auto& entry : fs::directory_iterator (preferences.parent_path()))
        EXPECT_EQ (entry.path().string().find (".tmp"), std::string::npos) << entry.path();
    context->stopEngine();
}

//==============================================================================
/** Keeps what a service method answered, as the server's channel would send it. */
class RecordingChannel : public rpcz::server_channel
{
public:
    // The count and the bytes belong to the test, which can read them after the call without
    // touching the channel it has handed over.
    explicit RecordingChannel (int& sends, std::string& bytes) : sendCount (sends), sent (bytes) {}
    void send (const google::protobuf::Message& response) override { ++sendCount; sent = response.SerializeAsString(); }
    // Errors count as answers too, so an error sent besides a normal response would bring the
    // count to two.
    void send_error (int, const std::string&) override { ++sendCount; }
    void send0 (const std::string& response) override { ++sendCount; sent = response; }

private:
    int& sendCount;
    std::string& sent;
};

/** A root whose settings cannot be written. */
class FailingRoot : public Corvane::ServerRoot
{
public:
    Corvane::EventManager& getEventManager() override { return events; }
    void setDescriptorNotificationObserver (Corvane::ParameterDescriptor::Listener*) override {}
    // Throws instead of returning false, so the test reaches the service's handling of exceptions
    // and not its handling of a failed write.
    bool writeGlobalSettings() override { throw std::runtime_error ("disk gone"); }

    Corvane::EventManager events;
};

TEST (FileSystemServiceFailureTest, AMethodWhoseWorkThrowsAnswersOnceWithGenericFailure)
{
    FailingRoot failingRoot;
    Corvane::Server failingServer (failingRoot, "");
    // The service is built on the server and the server on the root. Locals are destroyed in
    // reverse order, so each outlives what was built on it.
    Corvane::FileSystemServiceImpl service (failingServer);
    int sends = 0;
    std::string bytes;

    // Called directly, with no connection between, so an exception that left the method would end
    // up in this test.
    service.WriteGlobalSettings (WriteGlobalSettingsRequest(),
                                 rpcz::reply<WriteGlobalSettingsResponse> (new RecordingChannel (sends, bytes)));

    // Exactly one: without an answer a client would wait until its deadline, and a second would
    // answer a request already settled.
    EXPECT_EQ (sends, 1);
    WriteGlobalSettingsResponse response;
    ASSERT_TRUE (response.ParseFromString (bytes));
    EXPECT_EQ (response.result(), RESULT_GENERIC_FAILURE);
}
} // namespace
} // namespace CorvaneServerTest
