// The sound-library service's imports, exports and edits over the wire, against a library open
// on a data folder of its own.

#include "ServerTestFixture.h"

#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"
#include "JournalSyncGate.h"
#include "TemporaryFolder.h"

#include "Database/SoundList.pb.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <regex>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
namespace SD = ZubiProtocolMessage::SoundDatabase;
namespace fs = std::filesystem;

// Starts each test on an empty library in a temporary data folder. Sounds get in either as files
// written by put() and imported by path, or as buffers sent by importOne(). The tests then compare
// three views of the outcome: the response, the rows read straight from the database, and the
// files on disk.
class SoundLibraryEditServiceTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        // Opened before the base fixture is set up, so that requests meet an open library. A
        // failure here leaves SetUp at once.
        ASSERT_TRUE (library().open (data.path().string()));
        ServerTestFixture::SetUp();
    }

    void TearDown() override
    {
        // The base fixture goes first, so that the library is closed after the server part of the
        // test has ended.
        ServerTestFixture::TearDown();
        library().close();
    }

    static Corvane::SoundLibrary& library() { return *Corvane::SoundLibrary::getInstance(); }
    SoundLibraryService_Stub sounds() const { return SoundLibraryService_Stub (channel(), false); }

    // A minimal sound: an empty message under the type name "Scale", with its name and rating in
    // the object info. Each call makes a new UUID, so two sounds of the same name are still
    // different sounds.
    static std::string soundBytes (const std::string& name, std::uint32_t rating = 0)
    {
        ObjectInfo info;
        info.set_name (name);
        info.set_rating (rating);
        info.set_uuid (Corvane::uuidToBinaryString (Corvane::SoundLibrary::makeTimeBasedUuid()));
        SoundList list;
        std::string bytes;
        EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, list, "Scale", 0, &info));
        return bytes;
    }

    // Creates the folders on the way and replaces a file already there. The stream is a temporary
    // that closes at the end of its statement, so the file is complete when the path is returned.
    // The path must be relative, since joining an absolute one would drop the data folder.
    fs::path put (const fs::path& relative, const std::string& bytes) const
    {
        const auto path = data.path() / relative;
        fs::create_directories (path.parent_path());
        std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }

    // Asks the database directly, past the service. The -1 remains if the query yields nothing, so
    // a failed count cannot pass for an empty table.
    std::int64_t rowCount() const
    {
        std::int64_t rows = -1;
        library().getDatabase()->getSession()->selectInt64 ("SELECT COUNT(*) FROM SoundDatabase", rows);
        return rows;
    }

    // Imports over the wire and returns the new row's id, or 0 if the response does not hold
    // exactly one record. A failed import is recorded by the EXPECT but does not end the test.
    std::int64_t importOne (const std::string& name, std::uint32_t rating = 0)
    {
        ImportFromBufferRequest request;
        request.add_buffer (soundBytes (name, rating));
        ImportFromBufferResponse response;
        sounds().ImportFromBuffer (request, &response, callDeadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        return response.imported_record_size() == 1 ? response.imported_record (0).row_id() : 0;
    }

    // Outlives TearDown, so the library is closed before its folder goes.
    CorvaneTest::TemporaryFolder data;
};
} // namespace

TEST_F (SoundLibraryEditServiceTest, ImportPathsMustLieInTheDataFolderOutsideItsInternalFolder)
{
    const auto inside = put ("External/in/a.scale", soundBytes ("A"));
    // A real sound, so that a refusal below comes from where the file lies and not from a missing
    // or unreadable file.
    put ("Internal/x.scale", soundBytes ("Hidden"));
    // A path through this link looks as if it lay in External but ends in Internal, so it can only
    // be caught by resolving the link.
    fs::create_directory_symlink (data.path() / "Internal", data.path() / "External" / "link");
    CorvaneTest::TemporaryFolder elsewhere;
    std::ofstream (elsewhere / "b.scale", std::ios::binary) << soundBytes ("B");

    // In turn: a relative path climbing out of the data folder, an absolute one elsewhere, an
    // absolute one into Internal, one through the link, and one that reaches Internal by "..".
    for (const auto& path : { std::string ("../x"), (elsewhere / "b.scale"), (data.path() / "Internal" / "x.scale").string(),
                              std::string ("External/link/x.scale"), std::string ("External/../Internal/x.scale") })
    {
        ImportFileRequest request;
        request.set_path (path);
        ImportFileResponse response;
        sounds().ImportFile (request, &response, callDeadlineMs);
        EXPECT_EQ (response.result(), RESULT_FILE_IO_ERROR) << path;
        EXPECT_EQ (response.imported_record_size(), 0);
    }
    // None of the refused imports left a row behind.
    EXPECT_EQ (rowCount(), 0);

    // The counterpart that is accepted: a relative path counts from the data folder, and the
    // record names the file by its full path.
    ImportFileRequest request;
    request.set_path ("External/in/a.scale");
    ImportFileResponse response;
    sounds().ImportFile (request, &response, callDeadlineMs);
    ASSERT_EQ (response.result(), RESULT_OK);
    EXPECT_EQ (response.num_records_imported(), 1);
    ASSERT_EQ (response.imported_record_size(), 1);
    EXPECT_EQ (response.imported_record (0).name(), "A");
    EXPECT_EQ (response.imported_record (0).file (0), inside.string());
}

TEST_F (SoundLibraryEditServiceTest, AFolderImportAnswersItsCountsAndOtherClientsHearOfTheRows)
{
    constexpr int soundCount = 1000;
    for (int i = 0; i < soundCount; ++i)
        put ("External/many/" + std::to_string (i) + ".scale", soundBytes ("Sound " + std::to_string (i)));
    // Lies in a subfolder, so the skipped list shows both that subfolders are searched and that
    // its paths are relative to the imported folder.
    put ("External/many/sub/x.bin", "not a sound");
    // After the files are written and before the import, so that the notice awaited below is the
    // import's.
    synchroniseNotifications();

    ImportFolderRequest request;
    request.set_path ((data.path() / "External" / "many").string());
    ImportFolderResponse response;
    sounds().ImportFolder (request, &response, callDeadlineMs);
    ASSERT_EQ (response.result(), RESULT_OK);
    EXPECT_EQ (response.num_files_imported(), soundCount);
    EXPECT_EQ (response.num_records_imported(), soundCount);
    EXPECT_EQ (response.imported_record_size(), soundCount);
    EXPECT_EQ (std::vector<std::string> (response.skipped_file().begin(), response.skipped_file().end()),
               (std::vector<std::string> { "sub/x.bin" }));

    // One notice has to cover all the rows, since only the first that matches is looked at.
    const auto added = waitForNotification ([] (const Notification& n) { return n.has_sound_library_sound_added(); });
    ASSERT_TRUE (added.has_value());
    std::int64_t rows = 0;
    const auto& range = added->sound_library_sound_added().id_range();
    // The ids come as pairs of a start and an end that is not included: the pair 5, 8 stands for
    // the three rows 5, 6 and 7. The condition i + 1 keeps a lone last value from being read as a
    // pair.
    for (int i = 0; i + 1 < range.size(); i += 2)
        rows += range.Get (i + 1) - range.Get (i);
    EXPECT_EQ (rows, soundCount);
}

TEST_F (SoundLibraryEditServiceTest, ExportsGoToTrimmedFoldersOfTheDataFolderAndBuffersStopAtTheFirstFailure)
{
    const auto good = importOne ("Good", 3);
    const auto missing = importOne ("Missing");
    // The row stays while its stored file is removed, which makes a sound the library lists but
    // cannot export. The file is found through the UUID in the row.
    Corvane::SoundLibraryBase::Record record;
    ASSERT_TRUE (library().readRecord (missing, record));
    Corvane::Uuid uuid;
    Corvane::uuidFromBinaryString (record.info().uuid(), uuid);
    fs::remove (library().getFilePathForUuid (uuid));

    ExportToBufferRequest buffers;
    // The failing row stands between two good ones, so that stopping at it can be told from
    // skipping it.
    for (const auto id : { good, missing, good })
        buffers.add_row_id (id);
    ExportToBufferResponse buffered;
    sounds().ExportToBuffer (buffers, &buffered, callDeadlineMs);
    EXPECT_EQ (buffered.result(), RESULT_FILE_IO_ERROR);
    // Three rows were asked for and two buffers come back: one for the good row and one for the
    // row that failed. The third was not reached.
    ASSERT_EQ (buffered.buffer_size(), 2);
    EXPECT_FALSE (buffered.buffer (0).empty());

    ExportAllRequest all;
    // The spaces and the tab must be trimmed, or the export would land in a folder whose name ends
    // in them and the path checked below would not exist.
    all.set_folder_path ((data.path() / "External" / "Out").string() + "  \t");
    ExportAllResponse exported;
    sounds().ExportAll (all, &exported, callDeadlineMs);
    ASSERT_EQ (exported.result(), RESULT_OK);
    // Unlike the buffer export, this one passes over the row without a file and still answers OK
    // for the other.
    EXPECT_EQ (exported.num_files_exported(), 1);
    EXPECT_TRUE (fs::exists (data.path() / "External" / "Out" / "Library" / "000_Good.scale"));

    // A relative path that climbs out of the data folder, and an absolute one outside it.
    for (const auto& folder : { std::string ("../Out"), std::string ("/tmp/elsewhere-export") })
    {
        all.set_folder_path (folder);
        sounds().ExportAll (all, &exported, callDeadlineMs);
        EXPECT_EQ (exported.result(), RESULT_FILE_IO_ERROR) << folder;
    }
    // Refused before anything was created, not after making the folder.
    EXPECT_FALSE (fs::exists ("/tmp/elsewhere-export"));

    // The set holds pairs of a start and an end that is not included, so this is the one row whose
    // file is gone. With no file left to export the answer is an error, where ExportAll above
    // succeeded with one.
    ExportLibraryRequest some;
    some.add_row_id_sparse_set (missing);
    some.add_row_id_sparse_set (missing + 1);
    some.set_folder_path ("External/Only");
    ExportLibraryResponse none;
    sounds().ExportLibrary (some, &none, callDeadlineMs);
    EXPECT_EQ (none.result(), RESULT_FILE_IO_ERROR) << "all files missing";
}

TEST_F (SoundLibraryEditServiceTest, APathWithoutAFolderBeforeItsNameExportsIntoTheDatedDefaultFolder)
{
    const auto id = importOne ("Pad");
    // Where exports go when the request names no usable folder. Each export makes its own
    // subfolder here.
    const auto exports = data.path() / "External" / "Export";
    // The files below the one dated folder, relative to it; empty unless there is exactly one.
    const auto exported = [&exports]
    {
        std::vector<std::string> files;
        std::vector<fs::path> folders;
        // Checked first because iterating over a folder that does not exist throws. The empty list
        // then fails the comparison in the loop instead of ending the test.
        if (! fs::is_directory (exports))
            return files;
        for (const auto& entry : fs::directory_iterator (exports))
            folders.push_back (entry.path());
        // The whole folder name must be eight digits, an underscore and six digits.
        if (folders.size() != 1 || ! std::regex_match (folders[0].filename().string(), std::regex ("[0-9]{8}_[0-9]{6}")))
            return files;
        // Goes through subfolders too, so an unwanted "Library" folder would show up in the
        // relative paths.
        for (const auto& entry : fs::recursive_directory_iterator (folders[0]))
            if (entry.is_regular_file())
                files.push_back (fs::relative (entry.path(), folders[0]).string());
        return files;
    };

    struct Case
    {
        const char* folder;
        bool all;
    };
    // In "/Export" and "Export" the last part has no folder before it, so ExportLibrary falls back
    // to the default, also when blanks follow a final slash. ExportAll is tried with "/" and ""
    // alone, because a bare name means a folder of the data folder to it, as the next test shows.
    for (const auto& [folder, all] : { Case { "/", true }, Case { "", true }, Case { "/", false }, Case { "/Export", false },
                                       Case { "/Export/ \t", false }, Case { "Export", false }, Case { "", false } })
    {
        SCOPED_TRACE (std::string (all ? "ExportAll " : "ExportLibrary ") + "\"" + folder + "\"");
        // Clears the previous case's export, since exported() accepts exactly one dated folder.
        fs::remove_all (exports);
        QueryResult result;
        if (all)
        {
            ExportAllRequest request;
            request.set_folder_path (folder);
            ExportAllResponse response;
            sounds().ExportAll (request, &response, callDeadlineMs);
            result = response.result();
        }
        else
        {
            ExportLibraryRequest request;
            // The pair id, id + 1 selects the one imported row.
            request.add_row_id_sparse_set (id);
            request.add_row_id_sparse_set (id + 1);
            request.set_folder_path (folder);
            ExportLibraryResponse response;
            sounds().ExportLibrary (request, &response, callDeadlineMs);
            result = response.result();
        }
        EXPECT_EQ (result, RESULT_OK);
        EXPECT_EQ (exported(), std::vector<std::string> { "000_Pad.scale" }) << "no \"Library\" folder";
    }
}

TEST_F (SoundLibraryEditServiceTest, ExportPathsMustLieInTheDataFolderOutsideItsInternalFolder)
{
    // The library needs a sound to export, so that a refusal is due to the folder and not to an
    // empty library.
    const auto id = importOne ("Pad");
    const auto internal = data.path() / "Internal";
    fs::create_directories (data.path() / "External");
    fs::create_directory_symlink (internal, data.path() / "External" / "link");
    // Maps each file under Internal to its size, so that new, removed and resized files all show.
    // Names starting with "corvane.db" are left out, because the database's own files may change
    // without an export.
    const auto listing = [&internal]
    {
        std::map<std::string, std::uintmax_t> files;
        for (const auto& entry : fs::recursive_directory_iterator (internal))
            if (entry.is_regular_file() && entry.path().filename().string().rfind ("corvane.db", 0) != 0)
                files[entry.path().string()] = entry.file_size();
        return files;
    };
    // Taken after the import, so the stored file of "Pad" is part of what must stay unchanged.
    const auto before = listing();

    // Folders that do not exist yet, one that the library uses itself, and detours by absolute
    // path, ".." and link. Both export calls have to refuse every one of them.
    for (const auto& folder : { std::string ("Internal/exp"), std::string ("Internal/Database"), std::string ("Internal/Database/Data/00/x"),
                                (internal / "exp").string(), std::string ("External/../Internal/exp"), std::string ("External/link/exp") })
    {
        ExportAllRequest all;
        all.set_folder_path (folder);
        ExportAllResponse allResponse;
        sounds().ExportAll (all, &allResponse, callDeadlineMs);
        EXPECT_EQ (allResponse.result(), RESULT_FILE_IO_ERROR) << folder;

        ExportLibraryRequest some;
        some.add_row_id_sparse_set (id);
        some.add_row_id_sparse_set (id + 1);
        some.set_folder_path (folder);
        ExportLibraryResponse someResponse;
        sounds().ExportLibrary (some, &someResponse, callDeadlineMs);
        EXPECT_EQ (someResponse.result(), RESULT_FILE_IO_ERROR) << folder;
    }
    EXPECT_EQ (listing(), before) << "nothing written into the library's own folders";

    // ExportAll puts "Library" after a bare name too, so the name is a folder of the data folder
    // like any relative path, never one of the program's working folder.
    const auto workingFolder = fs::current_path();
    // With "Library" appended, "Internal" would become a folder inside the internal one and ".."
    // one beside the data folder, so both are refused. "Backup" is an ordinary folder and is
    // accepted.
    for (const auto& [folder, result] : { std::pair (std::string ("Internal"), RESULT_FILE_IO_ERROR), std::pair (std::string (".."), RESULT_FILE_IO_ERROR),
                                          std::pair (std::string ("Backup"), RESULT_OK) })
    {
        ExportAllRequest all;
        all.set_folder_path (folder);
        ExportAllResponse allResponse;
        sounds().ExportAll (all, &allResponse, callDeadlineMs);
        EXPECT_EQ (allResponse.result(), result) << folder;
        EXPECT_FALSE (fs::exists (workingFolder / folder / "Library")) << folder;
    }
    EXPECT_EQ (listing(), before);
    EXPECT_TRUE (fs::exists (data.path() / "Backup" / "Library"));

    // The link leads to the library's own stored sounds. Importing them would add to the one row,
    // so the count is checked as well as the result.
    ImportFolderRequest folderImport;
    folderImport.set_path ("External/link/Database");
    ImportFolderResponse imported;
    sounds().ImportFolder (folderImport, &imported, callDeadlineMs);
    EXPECT_EQ (imported.result(), RESULT_FILE_IO_ERROR);
    EXPECT_EQ (rowCount(), 1);
}

TEST_F (SoundLibraryEditServiceTest, EditsDuplicatesAndTheRebuildReachTheLibrary)
{
    const auto id = importOne ("Pad");

    DuplicateSoundRequest duplicate;
    // The results line up with the source ids. Row id 0 keeps its place and comes back as id 0
    // with a UUID of 16 zero bytes, and it is not reported as failed.
    duplicate.add_source_id (0);
    duplicate.add_source_id (id);
    duplicate.set_should_rename (true);
    DuplicateSoundResponse duplicated;
    sounds().DuplicateSound (duplicate, &duplicated, callDeadlineMs);
    ASSERT_EQ (duplicated.result(), RESULT_OK);
    ASSERT_EQ (duplicated.result_id_size(), 2);
    EXPECT_EQ (duplicated.result_id (0), 0);
    // The copy is a new row, added after its source.
    EXPECT_GT (duplicated.result_id (1), id);
    EXPECT_EQ (duplicated.failed_id_size(), 0);
    EXPECT_EQ (duplicated.result_uuid (0), std::string (16, '\0'));

    AddTagRequest tag;
    tag.add_id_range (id);
    tag.add_id_range (id + 1);
    // The repeated "A" is stored once, while "a" is a tag of its own: comparison is by case.
    for (const auto* text : { "A", "A", "a" })
        tag.add_tag (text);
    AddTagResponse tagged;
    sounds().AddTag (tag, &tagged, callDeadlineMs);
    EXPECT_EQ (tagged.result(), RESULT_OK);
    Corvane::SoundLibraryBase::Record record;
    ASSERT_TRUE (library().readRecord (id, record));
    EXPECT_EQ (std::vector<std::string> (record.info().tag().begin(), record.info().tag().end()), (std::vector<std::string> { "A", "a" }));

    UpdateMetadataRequest metadata;
    metadata.add_id_range (id);
    metadata.add_id_range (id + 1);
    // The columns listed here say which fields are taken from the example record. Its other fields
    // are unset and must not be applied.
    metadata.add_column_to_update (SD::COLUMN_AUTHOR);
    metadata.mutable_example_record()->mutable_info()->set_author ("Ann");
    UpdateMetadataResponse updated;
    sounds().UpdateMetadata (metadata, &updated, callDeadlineMs);
    EXPECT_EQ (updated.result(), RESULT_OK);
    ASSERT_TRUE (library().readRecord (id, record));
    EXPECT_EQ (record.info().author(), "Ann");

    // The rows go; the rebuild brings every one back from the stored files.
    const auto rowsBefore = rowCount();
    // Plain SQL past the library, so that the rows go but the stored files stay. DeleteSound would
    // not give the rebuild this starting point.
    library().getDatabase()->getSession()->execute ("DELETE FROM SoundDatabase");
    RebuildDatabaseResponse rebuilt;
    sounds().RebuildDatabase ({}, &rebuilt, callDeadlineMs);
    EXPECT_EQ (rebuilt.result(), RESULT_OK);
    // Two rows: the imported sound and its copy.
    EXPECT_EQ (rebuilt.num_records_imported(), rowsBefore);
    EXPECT_EQ (rowCount(), rowsBefore);

    // The range need not match existing ids: it covers every row, whatever ids the rebuild gave
    // out, and gaps in it are no error.
    DeleteSoundRequest remove;
    remove.add_id_range (0);
    remove.add_id_range (1000000);
    DeleteSoundResponse removed;
    sounds().DeleteSound (remove, &removed, callDeadlineMs);
    EXPECT_EQ (removed.result(), RESULT_OK);
    EXPECT_EQ (rowCount(), 0);
}
} // namespace CorvaneServerTest

namespace CorvaneServerTest
{
namespace
{
// Returns an empty string for a file that cannot be opened. Binary mode keeps the bytes as they
// are, which the comparison before and after the edit needs.
std::string readBytes (const std::string& path)
{
    std::ifstream input (path, std::ios::binary);
    return { std::istreambuf_iterator<char> (input), {} };
}
} // namespace

TEST_F (SoundLibraryEditServiceTest, AWriteIsAnsweredOnceItsCommitIsSyncedAndOneWhoseSyncFailedAnswersFileIoError)
{
    const auto deleted = importOne ("Deleted");
    const auto edited = importOne ("Edited");
    Corvane::SoundLibraryBase::Record record;
    ASSERT_TRUE (library().readRecord (edited, record));
    Corvane::Uuid editedUuid;
    Corvane::uuidFromBinaryString (record.info().uuid(), editedUuid);
    const auto editedPath = library().getFilePathForUuid (editedUuid);
    // The file's content before any edit, to be compared after the failed sync.
    const auto editedBytes = readBytes (editedPath);
    // Made after both imports, so that their commits are not held up.
    CorvaneTest::JournalSyncGate gate;

    // Held: the row is gone from the writer's view, but neither the answer nor a read by another
    // client comes before the sync.
    gate.close();
    // Runs on a thread of its own, because the call blocks until the sync is let through and this
    // thread has to do that.
    auto answer = std::async (std::launch::async, [&] {
        DeleteSoundRequest remove;
        remove.add_id_range (deleted);
        remove.add_id_range (deleted + 1);
        DeleteSoundResponse removed;
        sounds().DeleteSound (remove, &removed, callDeadlineMs);
        return removed.result();
    });
    // Let go before the answer is waited for, also when the test fails here.
    const struct Release
    {
        CorvaneTest::JournalSyncGate& gate;
        // Locals are destroyed in reverse order, so this runs before the destructor of answer,
        // which waits for its thread. The later read is destroyed even earlier, so a fatal ASSERT
        // between its start and gate.release() would wait on it with the gate still closed.
        ~Release() { gate.release(); }
    } releaseAtEnd { gate };
    // Waits until the commit has reached its sync. Without this, the timeouts below could merely
    // mean that the deletion had not begun.
    ASSERT_TRUE (gate.waitForSyncs (1));
    auto read = std::async (std::launch::async, [&] {
        Corvane::SoundLibraryBase::Record found;
        return library().readRecord (deleted, found);
    });
    // A timeout means the read is still waiting. By the time it has passed, the answer has had the
    // same 200 ms, so polling it with no wait is enough.
    EXPECT_EQ (read.wait_for (std::chrono::milliseconds (200)), std::future_status::timeout);
    EXPECT_EQ (answer.wait_for (std::chrono::milliseconds (0)), std::future_status::timeout);
    gate.release();
    // Waits for the thread to end, so the deletion is complete before the read's result is judged.
    EXPECT_EQ (answer.get(), RESULT_OK);
    EXPECT_FALSE (read.get()) << "once synced, the deletion is read";

    // The edit is in the rows, but a power cut could take it back: its file stays as it was
    // (the next start puts the new one in place if the commit held).
    gate.failNextSync();
    UpdateMetadataRequest metadata;
    metadata.add_id_range (edited);
    metadata.add_id_range (edited + 1);
    metadata.add_column_to_update (SD::COLUMN_AUTHOR);
    metadata.mutable_example_record()->mutable_info()->set_author ("Ann");
    UpdateMetadataResponse updated;
    sounds().UpdateMetadata (metadata, &updated, callDeadlineMs);
    // The client is told of the failure although the edit itself was carried out in the rows.
    EXPECT_EQ (updated.result(), RESULT_FILE_IO_ERROR);
    EXPECT_EQ (readBytes (editedPath), editedBytes);

    // The next write is answered as usual.
    EXPECT_NE (importOne ("After"), 0);
}
} // namespace CorvaneServerTest
