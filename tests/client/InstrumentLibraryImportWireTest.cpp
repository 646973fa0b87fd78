// The instrument program's imports and exports as the editor reaches them: files dropped into its
// auto-import folder before it starts, paths outside what a client may import from, a folder of
// 1,000 sounds imported by one client while another hears of the rows, a kill in the middle of
// that import, and exports that stop at a missing file or go to a trimmed folder.
#include "API/Client/QztClient.h"
#include "API/Client/RemoteSoundLibrary.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "Database/SqlText.h"
#include "Library/SoundLibrary.h"
#include "Library/SoundTypes.h"
#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include "InstrumentDataFolder.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <random>
#include <thread>

namespace CorvaneClientTest
{
using namespace std::chrono_literals;
using Corvane::Client;
using Corvane::QztClient;
using Corvane::SoundLibraryBase;
using CorvaneTest::InstrumentProcess;
namespace fs = std::filesystem;

namespace
{
/** A stored scale named name, with a new UUID. */
std::string soundBytes (const std::string& name)
{
    // The message itself stays empty; name and UUID travel in the info part. As each call makes a
    // new UUID, two files with the same name are still two different sounds and give two rows.
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name (name);
    info.set_uuid (Corvane::uuidToBinaryString (Corvane::SoundLibrary::makeTimeBasedUuid()));
    ZubiProtocolMessage::SoundList list;
    std::string bytes;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and can't be
    // used in a function that returns a string.
    EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, list, "Scale", 0, &info));
    return bytes;
}

void put (const fs::path& path, const std::string& bytes)
{
    // Creates missing parents and accepts existing ones, so tests can name nested paths freely. An
    // existing file is replaced, not appended to.
    fs::create_directories (path.parent_path());
    std::ofstream (path, std::ios::binary | std::ios::trunc) << bytes;
}

/** Writes count stored scales "Sound 0" … into folder. */
void putSounds (const fs::path& folder, int count)
{
    // The number appears in both file name and sound name: i = 2 writes 2.scale holding "Sound 2".
    // Calling this for two folders therefore repeats names but not UUIDs.
    for (int i = 0; i < count; ++i)
        put (folder / (std::to_string (i) + ".scale"), soundBytes ("Sound " + std::to_string (i)));
}

/** Whether every row's stored file reads back as a scale. */
void expectEveryRowReadsBack (const fs::path& dataFolder)
{
    // SQLite answers integrity_check with the single row "ok" when it finds no damage, and with a
    // list of problems otherwise.
    DatabaseFile database (dataFolder);
    EXPECT_EQ (database.strings ("PRAGMA integrity_check"), std::vector<std::string> { "ok" });

    // Goes from rows to files: a row whose file is missing or unreadable fails, while a stored
    // file without a row goes unnoticed. With no rows the loop checks nothing, so callers that
    // need a certain number count the rows themselves.
    for (const auto& text : database.strings ("SELECT UUID FROM SoundDatabase"))
    {
        // The column holds the UUID as base64 text, which has to be turned back before the file's
        // path can be worked out.
        const auto uuid = Corvane::base64ToUuid (text);
        const auto path = storedFilePath (dataFolder, uuid);
        ZubiProtocolMessage::SoundList stored;
        ZubiProtocolMessage::ObjectInfo info;
        // The type "Scale" is the one soundBytes writes.
        EXPECT_TRUE (Corvane::readMessageFromFile (path.string(), stored, "Scale", 0, &info)) << uuid.toString();
    }
}

/** Counts the rows a library's listeners hear of as added. */
struct AddedRows : SoundLibraryBase::Listener
{
    // Guards rows, since the library may call the listener on another thread while the test polls
    // count().
    std::mutex mutex;
    std::int64_t rows = 0;

    void soundsAdded (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& added) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Adds the size of each announced set without remembering the ids, so a row announced
        // twice counts twice and pushes the total past the expected number.
        rows += (std::int64_t)added.size();
    }

    std::int64_t count()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return rows;
    }
};

/** Where the asynchronous import's completion leaves its answer (the completion is a plain function). */
std::promise<bool>* importFinished = nullptr;

/** What the asynchronous imports of a test have answered, in completion order. */
struct ImportAnswers
{
    // Guards both answers and filesImported. A test that reads them directly must hold it.
    std::mutex mutex;
    std::vector<std::pair<bool, std::string>> answers; // success, imported path
    int filesImported = 0;

    // Static, so that it can be passed as a plain function pointer. Having no object of its own,
    // it finds its state through shared().
    static void completed (bool success, const Poco::Path& path, const SoundLibraryBase::ImportResult& result)
    {
        auto& self = shared();
        const std::lock_guard<std::mutex> lock (self.mutex);
        // The Unix style gives "External/many" with forward slashes on every platform, so tests
        // can compare against a fixed string.
        self.answers.emplace_back (success, path.toString (Poco::Path::PATH_UNIX));
        self.filesImported += result.numFilesImported;
    }

    static ImportAnswers& shared()
    {
        // Lives until the process ends, so a completion that arrives after its test's locals are
        // gone still has somewhere to write.
        static ImportAnswers instance;
        return instance;
    }

    std::size_t count()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return answers.size();
    }

    void clear()
    {
        // The one instance is shared by several tests. Each must clear it before starting imports,
        // or it would count the answers of the test before.
        const std::lock_guard<std::mutex> lock (mutex);
        answers.clear();
        filesImported = 0;
    }
};

/** Whether the instrument has begun placing the stored files of an import. */
bool placingFiles (const fs::path& dataFolder)
{
    // Becomes true with the first entry in the stored-files folder. That marks the start of an
    // import only in a library that held no stored files before. The error_code overload makes a
    // folder that does not exist yet answer false instead of throwing.
    const auto stored = dataFolder / "Internal" / "Database" / "Data";
    std::error_code error;
    return fs::is_directory (stored, error) && ! fs::is_empty (stored, error);
}

// Assigning to instrument lets go of the previous process handle, so a test can call this again
// with the same folder to restart the program on the library it left. The port is written anew on
// each call, and clients must connect to that one.
bool startsOnFreePort (std::unique_ptr<InstrumentProcess>& instrument, const fs::path& folder, int& port)
{
    instrument = InstrumentProcess::startOnFreePort (folder.string(), port);
    return instrument != nullptr;
}
} // namespace

// The folder is filled before the program starts, because the import under test happens at the
// start. The database and the folder are then read directly, without a client.
TEST (InstrumentProgramImport, FilesDroppedIntoTheAutoImportFolderAreTakenAtStartAndOnlyFailuresStay)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    const auto folder = data.path() / "Instrument";
    const auto dropped = folder / "Internal" / "AutoImport";
    putSounds (dropped, 3);
    // These repeat the names "Sound 0" and "Sound 1" under new UUIDs, so the sub folder's files
    // must show up as rows of their own.
    putSounds (dropped / "sub", 2);
    put (dropped / "broken.scale", "not a stored sound");

    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port));

    {
        // There is no waiting here: the import is expected to be complete by the time the start
        // has returned.
        DatabaseFile database (folder);
        auto names = database.strings ("SELECT Name FROM SoundDatabase ORDER BY Name");
        // Three files plus two from the sub folder give five rows, and ORDER BY makes the list
        // comparable whatever order they were imported in.
        EXPECT_EQ (names, (std::vector<std::string> { "Sound 0", "Sound 0", "Sound 1", "Sound 1", "Sound 2" }));
    }

    // Collects only regular files, so an emptied sub folder that is still there does not count as
    // left over. Paths are taken relative to the folder to keep the temporary path out of the
    // comparison.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator (dropped))
        if (entry.is_regular_file())
            left.push_back (fs::relative (entry.path(), dropped).string());
    EXPECT_EQ (left, std::vector<std::string> { "broken.scale" });
    expectEveryRowReadsBack (folder);

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (30s), 0) << instrument->getOutput();
}

// One client asks for the import and checks the answer it gets, while a second, which asked for
// nothing, must learn of the same rows through its listener.
TEST (InstrumentProgramImport, AFolderImportOfAThousandSoundsAnswersItsRecordsAndAnotherClientHearsOfThem)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    const auto folder = data.path() / "Instrument";
    constexpr int soundCount = 1000;
    putSounds (folder / "External" / "many", soundCount);
    // The one file that is not a sound. It must be reported as skipped without failing the import.
    put (folder / "External" / "many" / "sub" / "x.bin", "not a sound");

    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port));

    QztClient importer, listener;
    ASSERT_EQ (importer.connectTo ("Importer", "1.0", "127.0.0.1", port), Client::connected);
    ASSERT_EQ (listener.connectTo ("Listener", "1.0", "127.0.0.1", port), Client::connected);
    auto importing = importer.getRemoteSoundLibrary();
    auto hearing = listener.getRemoteSoundLibrary();
    ASSERT_NE (importing, nullptr);
    ASSERT_NE (hearing, nullptr);
    AddedRows heard;
    // Registered before the import starts, since rows announced earlier would be missed and the
    // count would stay short of 1000.
    hearing->addListener (&heard);

    SoundLibraryBase::ImportOptions options;
    // A relative path is resolved by the instrument against its data folder, where putSounds has
    // just written the files.
    options.path = Poco::Path ("External/many");
    SoundLibraryBase::ImportResult result;
    ASSERT_TRUE (importing->importFolder (options, result));
    // Each file holds one sound, so files, records and the record list all come to 1000. The
    // skipped path is relative to the imported folder, not to the data folder.
    EXPECT_EQ (result.numFilesImported, soundCount);
    EXPECT_EQ (result.numRecordsImported, soundCount);
    EXPECT_EQ (result.importedRecords.size(), (size_t)soundCount);
    EXPECT_EQ (result.skippedFiles, std::vector<std::string> { "sub/x.bin" });

    // The announcements reach the other client separately from the importer's answer, so they may
    // still be on their way here. The third argument allows a minute instead of the default wait.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return heard.count() == soundCount; }, 60000)) << heard.count();
    // heard is declared after the library and the clients and is destroyed before them, so it has
    // to be taken off the listener list first.
    hearing->removeListener (&heard);
    expectEveryRowReadsBack (folder);
}

// Runs in three steps on one data folder: an import cut off by a kill, a restart that must find a
// consistent library, and the same import again, which must fill in the rest.
TEST (InstrumentProgramImport, AKillDuringAFolderImportLeavesAWholeLibraryAndTheImportThenCompletes)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    const auto folder = data.path() / "Instrument";
    constexpr int soundCount = 1000;
    putSounds (folder / "External" / "many", soundCount);

    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port));

    SoundLibraryBase::ImportOptions options;
    options.path = Poco::Path ("External/many");

    {
        QztClient importer;
        ASSERT_EQ (importer.connectTo ("Importer", "1.0", "127.0.0.1", port), Client::connected);
        auto library = importer.getRemoteSoundLibrary();
        ASSERT_NE (library, nullptr);
        // The completion can't capture anything, so it reaches this promise through the global
        // pointer. The wait for the answer below keeps the promise alive until the completion has
        // used it.
        std::promise<bool> finished;
        importFinished = &finished;
        library->importFolderAsync (options, [] (bool done, const Poco::Path&, const SoundLibraryBase::ImportResult&) {
            importFinished->set_value (done);
        });

        // Killed once the import has begun placing files.
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return placingFiles (folder); }, 60000));
        // SIGKILL can't be caught, so the program gets no chance to finish or tidy up. Waiting for
        // the exit makes sure that the old process is gone before a new one opens the folder.
        instrument->signal (SIGKILL);
        instrument->waitForExit (30s);
        // Taking the future only now loses nothing: a value set earlier stays in the promise's
        // shared state.
        auto answer = finished.get_future();
        ASSERT_EQ (answer.wait_for (120s), std::future_status::ready);
        EXPECT_FALSE (answer.get()) << "an import cut off by the kill completes with false";
    }

    // Opens the library exactly as the kill left it.
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port)) << "the program starts again on the killed library";
    expectEveryRowReadsBack (folder);
    const auto rowsAfterKill = DatabaseFile (folder).strings ("SELECT COUNT(*) FROM SoundDatabase");
    ASSERT_EQ (rowsAfterKill.size(), 1u);
    // Shows that the kill really interrupted the work. Any number below 1000 will do, including 0,
    // because the moment of the kill varies from run to run.
    EXPECT_LT (std::stoi (rowsAfterKill[0]), soundCount) << "the kill came before the import's end";

    QztClient importer;
    ASSERT_EQ (importer.connectTo ("Importer", "1.0", "127.0.0.1", port), Client::connected);
    auto library = importer.getRemoteSoundLibrary();
    ASSERT_NE (library, nullptr);
    SoundLibraryBase::ImportResult result;
    ASSERT_TRUE (library->importFolder (options, result));
    // Files imported before the kill count again here, yet the row total must be exactly 1000.
    // With 300 rows left by the kill, for example, the second import must end at 1000 and not at
    // 1300, so a known sound gets no second row.
    EXPECT_EQ (result.numFilesImported, soundCount);
    EXPECT_EQ (DatabaseFile (folder).strings ("SELECT COUNT(*) FROM SoundDatabase"), std::vector<std::string> { "1000" });
    expectEveryRowReadsBack (folder);

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (30s), 0) << instrument->getOutput();
}
// The window that asked for the import is gone, with its options and its reference to the
// library, long before the answer: the completion still gets the whole result, once.
TEST (InstrumentProgramImport, AnImportWhoseWindowIsGoneBeforeTheAnswerCompletesWithItsResult)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    const auto folder = data.path() / "Instrument";
    constexpr int soundCount = 300;
    putSounds (folder / "External" / "many", soundCount);

    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port));
    QztClient client;
    ASSERT_EQ (client.connectTo ("Importer", "1.0", "127.0.0.1", port), Client::connected);

    auto& answers = ImportAnswers::shared();
    // Drops whatever an earlier test left in the shared answers.
    answers.clear();
    {
        // Stands in for the editor's window: it owns the options and a reference to the library,
        // and both go when it is reset.
        struct ImportWindow
        {
            std::shared_ptr<Corvane::RemoteSoundLibrary> library;
            SoundLibraryBase::ImportOptions options;
        };
        auto window = std::make_unique<ImportWindow>();
        window->library = client.getRemoteSoundLibrary();
        ASSERT_NE (window->library, nullptr);
        window->options.path = Poco::Path ("External/many");
        window->library->importFolderAsync (window->options, ImportAnswers::completed);
        // From here on the caller's options no longer exist, so the pending import can't depend on
        // them. The client itself stays connected.
        window.reset();
    }
    // Makes sure the case is the intended one: with 300 sounds to import, the answer should not
    // have come before the window went.
    EXPECT_EQ (answers.count(), 0u) << "answered before the window went";

    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return answers.count() == 1; }, 120000));
    // The wait above ends at the first answer, so this pause gives a mistaken second completion
    // time to show up.
    std::this_thread::sleep_for (100ms);
    // Held to the end of the test because the fields are read directly. count() takes the same
    // mutex, which is not recursive, so it must not be called from here on.
    const std::lock_guard<std::mutex> lock (answers.mutex);
    ASSERT_EQ (answers.answers.size(), 1u) << "completed once";
    EXPECT_TRUE (answers.answers[0].first);
    EXPECT_EQ (answers.answers[0].second, "External/many");
    EXPECT_EQ (answers.filesImported, soundCount);
}

// Two imports wait when the instrument is killed: each completes once, with false.
TEST (InstrumentProgramImport, KillingTheInstrumentCompletesEveryPendingImportWithFalse)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    const auto folder = data.path() / "Instrument";
    // Two large folders, so that both imports are still unanswered when the kill comes.
    putSounds (folder / "External" / "first", 1000);
    putSounds (folder / "External" / "second", 1000);

    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port));
    QztClient client;
    ASSERT_EQ (client.connectTo ("Importer", "1.0", "127.0.0.1", port), Client::connected);
    auto library = client.getRemoteSoundLibrary();
    ASSERT_NE (library, nullptr);

    auto& answers = ImportAnswers::shared();
    answers.clear();
    for (const auto* name : { "External/first", "External/second" })
    {
        // These options go at the end of each turn of the loop, while the import they started is
        // still waiting.
        SoundLibraryBase::ImportOptions options;
        options.path = Poco::Path (name);
        library->importFolderAsync (options, ImportAnswers::completed);
    }
    // Waits for stored files to appear, so the kill hits an instrument at work and not one that
    // has yet to begin.
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return placingFiles (folder); }, 60000));
    instrument->signal (SIGKILL);
    instrument->waitForExit (30s);

    // Both completions must come although the process that would have answered is gone. The test
    // counts them and then pauses to catch any extra one.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return answers.count() == 2; }, 120000)) << answers.count();
    std::this_thread::sleep_for (100ms);
    const std::lock_guard<std::mutex> lock (answers.mutex);
    ASSERT_EQ (answers.answers.size(), 2u) << "each completed once";
    std::vector<std::string> paths;
    for (const auto& [success, path] : answers.answers)
    {
        EXPECT_FALSE (success) << path;
        paths.push_back (path);
    }
    // The order in which the two complete is not part of the promise, so the paths are sorted
    // before comparing.
    std::sort (paths.begin(), paths.end());
    EXPECT_EQ (paths, (std::vector<std::string> { "External/first", "External/second" }));
}

// Refused imports come first, while the library is still empty, so that a row count of 0 proves
// none of them slipped through. The exports then work on two sounds imported the permitted way.
TEST (InstrumentProgramImport, PathsOutsideTheDataFolderOrInsideItsInternalFolderAreRefusedAndExportsAreChecked)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data, elsewhere;
    const auto folder = data.path() / "Instrument";
    put (folder / "External" / "in" / "good.scale", soundBytes ("Good"));
    put (folder / "External" / "in" / "gone.scale", soundBytes ("Gone"));
    put (folder / "Internal" / "x.scale", soundBytes ("Hidden"));
    put (elsewhere.path() / "b.scale", soundBytes ("Elsewhere"));
    // Gives the Internal folder a second name below External, where imports are allowed, so a
    // check of the path's text alone would let it pass.
    fs::create_directory_symlink (folder / "Internal", folder / "External" / "link");

    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port));
    QztClient client;
    ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", port), Client::connected);
    auto library = client.getRemoteSoundLibrary();
    ASSERT_NE (library, nullptr);

    // Four ways out: up through "..", an absolute path elsewhere, an absolute path into Internal,
    // and the link. The last three lead to well-formed scales, so they are refused for where they
    // lie and not for what they hold.
    for (const auto& path : { std::string ("../x"), (elsewhere.path() / "b.scale").string(), (folder / "Internal" / "x.scale").string(),
                              std::string ("External/link/x.scale") })
    {
        SoundLibraryBase::ImportOptions options;
        options.path = Poco::Path (path);
        SoundLibraryBase::ImportResult result;
        EXPECT_FALSE (library->importFile (options, result)) << path;
        EXPECT_TRUE (result.importedRecords.empty()) << path;
    }
    EXPECT_EQ (DatabaseFile (folder).strings ("SELECT COUNT(*) FROM SoundDatabase"), std::vector<std::string> { "0" });

    // Filled in import order: rows[0] is "Good" and rows[1] is "Gone", which the export below
    // relies on.
    std::vector<std::int64_t> rows;
    for (const auto* name : { "good", "gone" })
    {
        SoundLibraryBase::ImportOptions options;
        options.path = Poco::Path (std::string ("External/in/") + name + ".scale");
        SoundLibraryBase::ImportResult result;
        ASSERT_TRUE (library->importFile (options, result)) << name;
        ASSERT_EQ (result.importedRecords.size(), 1u) << name;
        rows.push_back (result.importedRecords[0].rowId);
    }

    // The stored file of "Gone" disappears: a buffer export stops there with what it had.
    for (const auto& uuid : DatabaseFile (folder).strings ("SELECT UUID FROM SoundDatabase WHERE Name = 'Gone'"))
    {
        const auto id = Corvane::base64ToUuid (uuid);
        // Removes only the file. The row stays, so the instrument still knows the sound and finds
        // out when it tries to read it.
        fs::remove (storedFilePath (folder, id));
    }
    ZubiProtocolMessage::ExportToBufferRequest request;
    // The missing sound sits between two uses of the good one, which shows whether the export
    // carries on after the failure.
    for (const auto id : { rows[0], rows[1], rows[0] })
        request.add_row_id (id);
    ZubiProtocolMessage::ExportToBufferResponse answer;
    // Calls the service directly, because the library's own exportToBuffer gives back no buffers
    // on failure and would hide the partial answer.
    client.getSoundLibraryService()->ExportToBuffer (request, &answer, 60000);
    EXPECT_EQ (answer.result(), ZubiProtocolMessage::RESULT_FILE_IO_ERROR);
    // Three ids were asked for and two buffers come back: the first holds "Good", the second
    // stands at the place of "Gone", and the last id adds none.
    ASSERT_EQ (answer.buffer_size(), 2);
    EXPECT_FALSE (answer.buffer (0).empty());
    std::vector<std::string> buffers;
    EXPECT_FALSE (library->exportToBuffer ({ rows[0], rows[1], rows[0] }, buffers, false));
    EXPECT_TRUE (buffers.empty()) << "the editor takes all buffers or none";

    ZubiProtocolMessage::ExportAllRequest all;
    // The trailing blanks and tab must be trimmed from the folder name. The two checks at the end
    // look for the trimmed folder and for the absence of the untrimmed one.
    all.set_folder_path ("External/Out  \t");
    ZubiProtocolMessage::ExportAllResponse exported;
    client.getSoundLibraryService()->ExportAll (all, &exported, 60000);
    EXPECT_EQ (exported.result(), ZubiProtocolMessage::RESULT_OK) << "one file of two is still an export";
    // Of the two rows only "Good" still has its file. Unlike the buffer export, a missing file
    // here does not make the result an error.
    EXPECT_EQ (exported.num_files_exported(), 1);
    EXPECT_TRUE (fs::exists (folder / "External" / "Out" / "Library" / "000_Good.scale"));
    EXPECT_FALSE (fs::exists (folder / "External" / "Out  \t"));

    instrument->signal (SIGTERM);
    EXPECT_EQ (instrument->waitForExit (30s), 0) << instrument->getOutput();
}
// Damaged stored files reach the instrument's own reader one by one: each is taken whole or refused,
// and the instrument goes on serving and stops cleanly (a sanitizer build ends it otherwise).
TEST (InstrumentProgramImport, AThousandMutatedFilesImportedOneByOneLeaveTheInstrumentServingAndItsLibraryWhole)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    const auto folder = data.path() / "Instrument";
    constexpr int fileCount = 1000;
    // The seed fixes the sequence of draws, but the files still differ between runs because each
    // holds a fresh UUID. That is why the test asks for no exact number of files taken.
    std::mt19937 random (57);
    for (int i = 0; i < fileCount; ++i)
    {
        auto bytes = soundBytes ("Sound " + std::to_string (i));
        // Files 9, 19, 29 and so on, 100 in all, are cut to a random shorter length, possibly to
        // nothing. The other 900 get one to four bytes overwritten; a draw of 6, for instance,
        // gives 1 + 6 % 4 = 3 writes.
        if (i % 10 == 9)
            bytes.resize (random() % bytes.size());
        else
            for (auto flips = 1 + random() % 4; flips > 0; --flips)
                bytes[random() % bytes.size()] = static_cast<char> (random());
        put (folder / "External" / "mutated" / (std::to_string (i) + ".scale"), bytes);
    }
    // Kept undamaged and outside the mutated folder, to be imported last as proof that the
    // instrument still works.
    put (folder / "External" / "good.scale", soundBytes ("Good"));

    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port));
    QztClient client;
    ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", port), Client::connected);
    auto library = client.getRemoteSoundLibrary();
    ASSERT_NE (library, nullptr);

    // Counts records rather than successful calls, so that it can be compared with the number of
    // rows at the end.
    std::size_t taken = 0;
    for (int i = 0; i < fileCount; ++i)
    {
        SoundLibraryBase::ImportOptions options;
        options.path = Poco::Path ("External/mutated/" + std::to_string (i) + ".scale");
        SoundLibraryBase::ImportResult result;
        if (library->importFile (options, result))
            taken += result.importedRecords.size();
    }
    // The damage reaches both ways: some files are refused, some still read.
    EXPECT_GT (taken, 0u);
    // If all files had been taken or all refused, the damage would be testing only one of the
    // reader's two ways out.
    EXPECT_LT (taken, std::size_t (fileCount));
    SoundLibraryBase::ImportOptions options;
    options.path = Poco::Path ("External/good.scale");
    SoundLibraryBase::ImportResult result;
    ASSERT_TRUE (library->importFile (options, result)) << "the instrument still serves";
    EXPECT_EQ (result.importedRecords.size(), 1u);

    instrument->signal (SIGTERM);
    // Fatal, because the database below is meant to be read after a clean stop.
    ASSERT_EQ (instrument->waitForExit (30s), 0) << instrument->getOutput();
    DatabaseFile database (folder);
    EXPECT_EQ (database.strings ("PRAGMA integrity_check"), std::vector<std::string> { "ok" });
    const auto uuids = database.strings ("SELECT UUID FROM SoundDatabase");
    // Every record counted in the loop plus the one good sound: 900 taken would mean 901 rows. A
    // row from a refused file, or a record without a row, breaks the sum.
    EXPECT_EQ (uuids.size(), taken + 1);
    // Asks only that each row has its stored file, not that the file reads back.
    for (const auto& text : uuids)
        EXPECT_TRUE (fs::exists (storedFilePath (folder, Corvane::base64ToUuid (text)))) << text;
}

// Deletes the database under a running instrument, has it rebuilt, and then restarts the program
// to see whether the rows were really written to disk.
TEST (InstrumentProgramImport, ARebuildAfterTheDatabaseFileWasDeletedBringsEveryRowBackForGood)
{
    ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
    CorvaneTest::TemporaryFolder data;
    const auto folder = data.path() / "Instrument";
    putSounds (folder / "External" / "few", 3);

    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port));

    {
        QztClient client;
        ASSERT_EQ (client.connectTo ("Librarian", "1.0", "127.0.0.1", port), Client::connected);
        auto library = client.getRemoteSoundLibrary();
        ASSERT_NE (library, nullptr);
        SoundLibraryBase::ImportOptions options;
        options.path = Poco::Path ("External/few");
        SoundLibraryBase::ImportResult imported;
        ASSERT_TRUE (library->importFolder (options, imported));

        const auto file = folder / "Internal" / "Database" / "corvane.db";
        // The empty suffix is the database file itself; the other two are SQLite's write-ahead log
        // and shared-memory files, which may hold recent rows. The stored sounds are left alone,
        // as the rebuild needs them. Removing a file that isn't there is no error.
        for (const auto* suffix : { "", "-wal", "-shm" })
            fs::remove (file.string() + suffix);

        SoundLibraryBase::ImportResult rebuilt;
        ASSERT_TRUE (library->rebuildDatabase ({}, rebuilt));
        // All three rows must come from the stored files, since the database that listed them has
        // been deleted.
        EXPECT_EQ (rebuilt.numRecordsImported, 3);
    }

    instrument->signal (SIGTERM);
    ASSERT_EQ (instrument->waitForExit (30s), 0) << instrument->getOutput();
    // A new process can see only what is on disk. Rows that lived on just in the old process, say
    // in a deleted file it still held open, would be missing now.
    ASSERT_TRUE (startsOnFreePort (instrument, folder, port));
    EXPECT_EQ (DatabaseFile (folder).strings ("SELECT COUNT(*) FROM SoundDatabase"), std::vector<std::string> { "3" });
    expectEveryRowReadsBack (folder);
}
} // namespace CorvaneClientTest
