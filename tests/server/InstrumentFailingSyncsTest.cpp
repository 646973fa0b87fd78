// The test instrument on a disk whose flushes fail: while a flag file exists, every sync it makes
// fails (stored files, folders, the file system, the database's log), or only the database log's
// while the files' syncs work, so that the requests that commit rows make their commits and only
// the commits' sync fails. Each request that writes then answers an error, never OK, and leaves
// everything as it was: the rows, every file of the data folder, the preload flags and the
// calibration block, also after a restart.

#include "FreePort.h"
#include "InstrumentConnection.h"
#include "InstrumentProcess.h"
#include "LegacyTransferClient.h"
#include "SampleBankBuilder.h"
#include "StoredSoundFolder.h"
#include "TemporaryFolder.h"
#include "TestInstrument/DiskSyncHooks.h"
#include "WaitFor.h"

#include "Library/SoundTypes.h"
#include "Utility/ReservedUuid.h"
#include "Utility/Uuid.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <tuple>

namespace CorvaneServerTest
{
namespace
{
namespace fs = std::filesystem;
namespace SD = ZubiProtocolMessage::SoundDatabase;
using namespace ZubiProtocolMessage;
using namespace std::chrono_literals;

/** What a client could find changed: the rows, the files and what the program keeps elsewhere. */
struct Everything
{
    std::vector<std::string> rows;
    /** Files by their path below the data folder, the database's own and the product's call log left out. */
    std::map<std::string, std::string> files;
    /** Each collection's UUID with its preload flag. */
    std::map<std::string, bool> preload;
    std::string calibration;

    bool operator== (const Everything&) const = default;
};

/** The ways in which two states differ, by name. */
std::string differences (const Everything& found, const Everything& expected)
{
    std::string text;
    if (found.rows != expected.rows)
        text += " rows (" + std::to_string (expected.rows.size()) + " -> " + std::to_string (found.rows.size()) + ")";
    for (const auto& [path, bytes] : found.files)
        if (const auto other = expected.files.find (path); other == expected.files.end())
            text += " added " + path;
        else if (other->second != bytes)
            text += " changed " + path;
    for (const auto& [path, bytes] : expected.files)
        if (found.files.count (path) == 0)
            text += " removed " + path;
    if (found.preload != expected.preload)
        text += " preload flags";
    if (found.calibration != expected.calibration)
        text += " calibration block";
    return text;
}

/** A request that writes, sent while the syncs fail; its answer is OK or not. */
struct WritingRequest
{
    const char* name;
    std::function<bool (class InstrumentFailingSyncs&)> send;
    /** What the library needs for it beyond the common one, made while the syncs work. */
    std::function<void (class InstrumentFailingSyncs&)> prepare = {};
};

void PrintTo (const WritingRequest& request, std::ostream* out) { *out << request.name; }

/** Which syncs fail: all of them, the database log's alone (its commits are made, and only
    their sync fails), or all but the log's (the commits are durable, and what follows them
    fails). */
enum class FailingSyncs
{
    all,
    logOnly,
    filesOnly
};

const std::string programPath = "|Current Performance|Object|Tracks|0|Object|Program";
const std::string zonePath = programPath + "|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers|0|Object|MultiSample";

std::string raw (const Corvane::Uuid& uuid) { return Corvane::uuidToBinaryString (uuid); }

class InstrumentFailingSyncs : public ::testing::TestWithParam<std::tuple<WritingRequest, FailingSyncs>>
{
public:
    void SetUp() override
    {
        ASSERT_FALSE (CorvaneTest::InstrumentProcess::testInstrumentPath().empty());
        ASSERT_NO_FATAL_FAILURE (start());
        ASSERT_NO_FATAL_FAILURE (storeLibrary());
        // The first stops write the settings files and their backups; the cases start from a
        // program that has them.
        for (int restart = 0; restart < 2; ++restart)
        {
            stop();
            ASSERT_NO_FATAL_FAILURE (start());
        }
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove (flag(), ignored);
        stop();
    }

    /** Starts the test instrument with its syncs failing while the flag file exists. */
    void start()
    {
        const auto environment = std::string (Corvane::TestInstrument::failingSyncsVariable) + "=" + flag().string();
        for (int attempt = 0; attempt < 8 && instrument == nullptr; ++attempt)
        {
            port = CorvaneTest::freeLoopbackPortPair();
            auto started = std::make_unique<CorvaneTest::InstrumentProcess> (
                CorvaneTest::InstrumentProcess::testInstrumentPath(),
                std::vector<std::string> { "--port", std::to_string (port), "--data-dir", dataFolder().string(), "--legacy-port", "0",
                                           CorvaneTest::InstrumentProcess::noFactoryContent },
                std::vector<std::string> { environment });
            if (started->waitForText ("zubi-test-instrument ready", 60s))
                instrument = std::move (started);
        }
        ASSERT_NE (instrument, nullptr) << "the test instrument did not start";
        ASSERT_TRUE (instrument->waitForText (Corvane::TestInstrument::failingSyncsNotice, 1s)) << instrument->getOutput();
        legacyPort = CorvaneTest::LegacyTransferClient::portFromOutput (instrument->getOutput());
        client = std::make_unique<InstrumentConnection> (application, port, "Failing syncs");
        ASSERT_TRUE (client->isRegistered());
    }

    void stop()
    {
        client.reset();
        if (instrument == nullptr)
            return;
        instrument->signal (SIGTERM);
        EXPECT_EQ (instrument->waitForExit (60s), 0) << instrument->getOutput();
        instrument.reset();
    }

    fs::path dataFolder() const { return folder.path() / "Instrument"; }
    fs::path flag() const { return folder.path() / "syncs-fail"; }

    void failSyncs (bool fail)
    {
        if (fail)
        {
            const auto failing = std::get<FailingSyncs> (GetParam());
            std::ofstream (flag()) << (failing == FailingSyncs::logOnly     ? Corvane::TestInstrument::logSyncsFailOnly
                                       : failing == FailingSyncs::filesOnly ? Corvane::TestInstrument::fileSyncsFailOnly
                                                                            : "on");
        }
        else
            fs::remove (flag());
    }

    Corvane::Uuid newUuid()
    {
        Corvane::Uuid::Bytes bytes {};
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t> (random());
        return Corvane::Uuid (bytes);
    }

    std::string newSound (const std::string& name) { return StoredSoundFolder::makeSetList (name, newUuid(), 2000); }

    static Corvane::Uuid bankUuid() { return Corvane::ReservedUuid::forSampleBank (0, 0x8001).toUuid(); }
    /** Multisample n of the saved bank: 0 "Bass", 1 "Piano", 2 "Kick". */
    static Corvane::Uuid bankMultiSample (std::uint32_t n)
    {
        return Corvane::ReservedUuid (0, Corvane::ReservedUuid::multiSample, 0x8001, n).toUuid();
    }
    static Corvane::Uuid userBankUuid() { return Corvane::ReservedUuid::forSampleBank (Corvane::ReservedUuid::user, 0).toUuid(); }

    /** The user's sample bank "User Bank" with its multisample "Bass", as a restore leaves its
        files before it installs them. */
    void writeUserBankFiles()
    {
        SampleBankTest::BankBuilder builder;
        builder.owner = "User";
        builder.index = 0;
        builder.name = "User Bank";
        builder.multiSamples = { SampleBankTest::MultiSample { "Bass" } };
        builder.write ((dataFolder() / "Internal/Collections").string());
    }

    /** What every case starts from: sounds, a saved sample bank and an installed user bank, a
        stored program playing the saved bank's "Piano" and a stored performance holding that
        program as it was when it played "Bass" (which the user bank has too), files of a client,
        a calibration block and files for the imports to take. */
    void storeLibrary()
    {
        ImportFromBufferRequest request;
        for (int n = 0; n < 6; ++n)
        {
            storedUuids.push_back (newUuid());
            *request.add_buffer() = StoredSoundFolder::makeSetList ("Stored " + std::to_string (n), storedUuids.back(), 2000);
        }
        ImportFromBufferResponse response;
        client->sounds().ImportFromBuffer (request, &response, InstrumentConnection::deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        ASSERT_EQ (addTag (1, "Warm"), RESULT_OK);

        CorvaneTest::LegacyTransferClient saver (legacyPort);
        CorvaneTest::saveLegacyTestBank (saver, "Stored Bank");
        writeUserBankFiles();
        ASSERT_EQ (installUserBank(), RESULT_OK);

        ASSERT_TRUE (playInZone (bankMultiSample (0), "Bass"));
        const auto program = client->writeToDatabase (programPath);
        ASSERT_EQ (program.result(), RESULT_OK);
        programRow = program.database_row_id();
        const auto performance = client->writeToDatabase ("|Current Performance|Object");
        ASSERT_EQ (performance.result(), RESULT_OK);
        performanceRow = performance.database_row_id();
        ASSERT_TRUE (playInZone (bankMultiSample (1), "Piano"));
        ASSERT_EQ (client->writeToDatabase (programPath, programRow).result(), RESULT_OK);

        ASSERT_EQ (writeFile ("External/Files/a.bin", std::string (5000, 'a')), RESULT_OK);
        ASSERT_EQ (writeFile ("External/Folder/b.bin", std::string (3000, 'b')), RESULT_OK);
        ASSERT_EQ (writeFile ("External/Folder/c.bin", std::string (3000, 'c')), RESULT_OK);
        ASSERT_EQ (setCalibration ("calibration 1"), RESULT_OK);

        fs::create_directories (dataFolder() / "External/In");
        std::ofstream (dataFolder() / "External/In/one.slst", std::ios::binary) << newSound ("From a file");
        std::ofstream (dataFolder() / "External/In/two.slst", std::ios::binary) << newSound ("From a folder");
    }

    /** Gives the zone of the current program's first patch a multisample and waits until it shows
        that multisample's name. */
    bool playInZone (const Corvane::Uuid& multiSample, const std::string& name)
    {
        Value value;
        value.set_uuid_value (raw (multiSample));
        return client->setValue (zonePath, value) == RESULT_OK
            && CorvaneTest::waitFor ([&] { return client->digest (zonePath).value_as_text() == name; });
    }

    QueryResult installUserBank()
    {
        CommonProduct::InstallUserSampleBankRequest request;
        request.set_bank_uuid (raw (userBankUuid()));
        CommonProduct::InstallUserSampleBankResponse response;
        client->product().InstallUserSampleBank (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    QueryResult resetUserBank()
    {
        CommonProduct::ResetUserSampleBankRequest request;
        request.set_bank_uuid (raw (userBankUuid()));
        CommonProduct::ResetUserSampleBankResponse response;
        client->product().ResetUserSampleBank (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    QueryResult addTag (std::int64_t row, const std::string& tag)
    {
        AddTagRequest request;
        request.add_id_range (row);
        request.add_id_range (row + 1);
        request.add_tag (tag);
        AddTagResponse response;
        client->sounds().AddTag (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    QueryResult writeFile (const std::string& relative, const std::string& bytes)
    {
        WriteFileRequest request;
        request.set_file_path ((dataFolder() / relative).string());
        request.set_buffer (bytes);
        WriteFileResponse response;
        client->files().WriteFile (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    QueryResult deleteFile (const std::string& relative, bool recursive)
    {
        DeleteFileRequest request;
        request.set_file_path ((dataFolder() / relative).string());
        request.set_recursive (recursive);
        DeleteFileResponse response;
        client->files().DeleteFile (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    QueryResult setCalibration (const std::string& bytes)
    {
        SetCalibrationDataRequest request;
        request.set_calibration_data (bytes);
        SetCalibrationDataResponse response;
        client->files().SetCalibrationData (request, &response, InstrumentConnection::deadlineMs);
        return response.result();
    }

    /** A legacy command's reply, in a session of its own that the reply may end. */
    std::string legacy (const std::vector<std::string>& commands)
    {
        CorvaneTest::LegacyTransferClient session (legacyPort);
        std::string last;
        for (const auto& command : commands)
            if ((last = session.command (command)).rfind ("2", 0) != 0)
                break;
        return last;
    }

    Everything inspect()
    {
        Everything found;
        found.rows = StoredSoundFolder::readRows (dataFolder());

        for (const auto& entry : fs::recursive_directory_iterator (dataFolder()))
        {
            const auto name = entry.path().filename().string();
            if (! entry.is_regular_file() || name.rfind ("corvane.db", 0) == 0 || name == "ProductServiceCalls.log")
                continue;
            found.files[fs::relative (entry.path(), dataFolder()).string()] = StoredSoundFolder::readFile (entry.path());
        }

        GetAllSampleCollectionInfoResponse collections;
        client->sounds().GetAllSampleCollectionInfo ({}, &collections, InstrumentConnection::deadlineMs);
        for (const auto& info : collections.collection_info())
            found.preload[info.uuid()] = info.preload();
        GetCalibrationDataResponse calibration;
        client->files().GetCalibrationData ({}, &calibration, InstrumentConnection::deadlineMs);
        found.calibration = calibration.calibration_data();
        return found;
    }

    std::unique_ptr<InstrumentConnection> client;
    int legacyPort = 0;
    /** The UUIDs of the six sounds stored first, rows 1 to 6. */
    std::vector<Corvane::Uuid> storedUuids;
    std::int64_t programRow = 0, performanceRow = 0;

private:
    CorvaneTest::TemporaryFolder folder;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    rpcz::application application;
    std::mt19937_64 random { 20270102 };
};

/** Sends a sound-library request and answers whether it was answered OK. */
template <typename Request, typename Response>
bool answeredOk (InstrumentFailingSyncs& test, void (SoundLibraryService_Stub::*method) (const Request&, Response*, std::int32_t),
                 const Request& request)
{
    Response response;
    auto stub = test.client->sounds();
    (stub.*method) (request, &response, InstrumentConnection::deadlineMs);
    return response.result() == RESULT_OK;
}

template <typename Request>
Request withRows (std::int64_t first, std::int64_t end)
{
    Request request;
    request.add_id_range (first);
    request.add_id_range (end);
    return request;
}

/** The requests that commit rows of the library: their commits are made while only the log's
    syncs fail. */
const WritingRequest requestsThatCommit[] = {
    { "ImportFromBuffer", [] (InstrumentFailingSyncs& t) {
          ImportFromBufferRequest request;
          *request.add_buffer() = t.newSound ("New");
          return answeredOk (t, &SoundLibraryService_Stub::ImportFromBuffer, request);
      } },
    { "ImportFromBufferOverAStoredSound", [] (InstrumentFailingSyncs& t) {
          ImportFromBufferRequest request;
          *request.add_buffer() = StoredSoundFolder::makeSetList ("Stored 2 again", t.storedUuids[2], 3000);
          return answeredOk (t, &SoundLibraryService_Stub::ImportFromBuffer, request);
      } },
    { "ImportFile", [] (InstrumentFailingSyncs& t) {
          ImportFileRequest request;
          request.set_path ((t.dataFolder() / "External/In/one.slst").string());
          return answeredOk (t, &SoundLibraryService_Stub::ImportFile, request);
      } },
    { "ImportFolder", [] (InstrumentFailingSyncs& t) {
          ImportFolderRequest request;
          request.set_path ((t.dataFolder() / "External/In").string());
          return answeredOk (t, &SoundLibraryService_Stub::ImportFolder, request);
      } },
    { "UpdateObjectInfo", [] (InstrumentFailingSyncs& t) {
          ReadRecordRequest read;
          read.set_row_id (2);
          ReadRecordResponse record;
          t.client->sounds().ReadRecord (read, &record, InstrumentConnection::deadlineMs);
          UpdateObjectInfoRequest request;
          *request.add_object_info() = record.record().info();
          request.mutable_object_info (0)->set_author ("Edited");
          return answeredOk (t, &SoundLibraryService_Stub::UpdateObjectInfo, request);
      } },
    { "UpdateMetadata", [] (InstrumentFailingSyncs& t) {
          auto request = withRows<UpdateMetadataRequest> (1, 4);
          request.add_column_to_update (SD::COLUMN_NAME);
          request.mutable_example_record()->mutable_info()->set_name ("Renamed");
          return answeredOk (t, &SoundLibraryService_Stub::UpdateMetadata, request);
      } },
    { "AddTag", [] (InstrumentFailingSyncs& t) {
          auto request = withRows<AddTagRequest> (1, 7);
          request.add_tag ("Bright");
          return answeredOk (t, &SoundLibraryService_Stub::AddTag, request);
      } },
    { "RemoveTag", [] (InstrumentFailingSyncs& t) {
          auto request = withRows<RemoveTagRequest> (1, 2);
          request.add_tag ("Warm");
          return answeredOk (t, &SoundLibraryService_Stub::RemoveTag, request);
      } },
    { "DuplicateSound", [] (InstrumentFailingSyncs& t) {
          DuplicateSoundRequest request;
          request.add_source_id (3);
          request.set_should_rename (true);
          DuplicateSoundResponse response;
          t.client->sounds().DuplicateSound (request, &response, InstrumentConnection::deadlineMs);
          return response.result() == RESULT_OK && response.failed_id_size() == 0;
      } },
    { "DeleteSound", [] (InstrumentFailingSyncs& t) {
          return answeredOk (t, &SoundLibraryService_Stub::DeleteSound, withRows<DeleteSoundRequest> (2, 5));
      } },
    { "DeleteAllSoundsForType", [] (InstrumentFailingSyncs& t) {
          DeleteAllSoundsForTypeRequest request;
          request.add_data_type (SD::DATA_TYPE_SOUND_LIST);
          return answeredOk (t, &SoundLibraryService_Stub::DeleteAllSoundsForType, request);
      } },
    { "RebuildDatabase", [] (InstrumentFailingSyncs& t) {
          return answeredOk (t, &SoundLibraryService_Stub::RebuildDatabase, RebuildDatabaseRequest());
      } },
    { "WriteToDatabase", [] (InstrumentFailingSyncs& t) {
          return t.client->writeToDatabase ("|Current Performance|Object").result() == RESULT_OK;
      } },
    { "WriteToDatabaseOverAStoredSound", [] (InstrumentFailingSyncs& t) {
          return t.client->writeToDatabase ("|Current Performance|Object", t.performanceRow).result() == RESULT_OK;
      } },
    { "UpdateProgramInPerformance", [] (InstrumentFailingSyncs& t) {
          auto request = withRows<UpdateProgramInPerformanceRequest> (t.performanceRow, t.performanceRow + 1);
          request.set_make_backup (true);
          return answeredOk (t, &SoundLibraryService_Stub::UpdateProgramInPerformance, request);
      } },
    { "RemapMultiSampleReferences", [] (InstrumentFailingSyncs& t) {
          RemapMultiSampleReferencesRequest request;
          auto& source = *request.add_source_uuid_name();
          source.set_uuid (raw (InstrumentFailingSyncs::bankMultiSample (0)));
          source.set_name ("Bass");
          request.add_target_bank_name ("User Bank");
          return answeredOk (t, &SoundLibraryService_Stub::RemapMultiSampleReferences, request);
      } },
    { "PerformSoundConversionTasks", [] (InstrumentFailingSyncs& t) {
          // The test instrument's product has no conversion to make: an OK for no changed row
          // is true, and every type still has to leave everything as it was.
          bool changedOk = false;
          for (const auto type : { 0, 1, 2 })
          {
              PerformSoundConversionTasksRequest request;
              request.set_type (static_cast<PerformSoundConversionTasksRequest::Type> (type));
              PerformSoundConversionTasksResponse response;
              t.client->sounds().PerformSoundConversionTasks (request, &response, InstrumentConnection::deadlineMs);
              changedOk = changedOk || (response.result() == RESULT_OK && response.id_range_size() > 0);
          }
          return changedOk;
      } },
    { "ResetUserSampleBank", [] (InstrumentFailingSyncs& t) { return t.resetUserBank() == RESULT_OK; } },
    { "InstallUserSampleBank", [] (InstrumentFailingSyncs& t) { return t.installUserBank() == RESULT_OK; },
      [] (InstrumentFailingSyncs& t) {
          // The bank's files are back in its folder and wait for the install.
          ASSERT_EQ (t.resetUserBank(), RESULT_OK);
          t.writeUserBankFiles();
      } },
    { "LegacyRemovalOfASavedBank", [] (InstrumentFailingSyncs& t) {
          return t.legacy ({ "VERS 102", "BANK 32769 1" }) == "200 OK";
      } },
    { "LegacyTransferOfANewBank", [] (InstrumentFailingSyncs& t) {
          // Every reply that says a part is stored counts as an OK.
          CorvaneTest::LegacyTransferClient saver (t.legacyPort);
          bool stored = false;
          const auto send = [&] (const std::string& command, const std::string& payload = {}) {
              auto reply = saver.command (command);
              if (! payload.empty() && reply == "200 OK")
              {
                  saver.send (payload);
                  reply = saver.reply();
              }
              stored = stored || reply == "201 PCM image update complete" || reply == "221 All images saved";
              return reply.rfind ("2", 0) == 0;
          };
          using namespace CorvaneTest;
          try
          {
              const bool sent = send ("VERS 102") && send ("BANK 32770 1") && send ("NAME Another Bank") && send ("ALOC 0 86 22 28 0")
                             && send ("WMLT 28 0", legacyMultiSample (0, "Lead")) && send ("WREL 22 0", legacyKeyZone (0))
                             && send ("WSMP 86 0", legacySample (0)) && send ("WPCM 1000 0 0 2 1000", std::string (1000, '\x21'))
                             && send ("SAVE") && send ("QUIT");
              if (sent)
                  send ("DONE");
              // The session is over, and has undone what it did not save, once the program closes the connection.
              while (! saver.reply().empty())
              {
              }
          }
          catch (const std::exception&)
          {
              // A session the program ended after an error.
          }
          return stored;
      } },
};

/** The requests that write files alone, which no failing sync of the log concerns. */
const WritingRequest requestsOfFilesAlone[] = {
    { "SetSampleCollectionPreload", [] (InstrumentFailingSyncs& t) {
          const auto bank = InstrumentFailingSyncs::bankUuid();
          const auto before = t.inspect().preload;
          const auto found = before.find (std::string (bank.getBytes().begin(), bank.getBytes().end()));
          SetSampleCollectionPreloadRequest request;
          request.set_collection_uuid (std::string (bank.getBytes().begin(), bank.getBytes().end()));
          request.set_preload (found == before.end() || ! found->second);
          return answeredOk (t, &SoundLibraryService_Stub::SetSampleCollectionPreload, request);
      } },
    { "ExportLibraryIntoTheDatedFolder", [] (InstrumentFailingSyncs& t) {
          auto request = ExportLibraryRequest();
          request.add_row_id_sparse_set (1);
          request.add_row_id_sparse_set (100);
          return answeredOk (t, &SoundLibraryService_Stub::ExportLibrary, request);
      } },
    { "ExportAllIntoANewFolder", [] (InstrumentFailingSyncs& t) {
          ExportAllRequest request;
          request.set_folder_path ((t.dataFolder() / "External/Backup").string());
          return answeredOk (t, &SoundLibraryService_Stub::ExportAll, request);
      } },
    { "WriteToFile", [] (InstrumentFailingSyncs& t) {
          return t.client->writeToFile ("|System Preferences", (t.dataFolder() / "External/preferences").string()) == RESULT_OK;
      } },
    { "WriteAsDefaults", [] (InstrumentFailingSyncs& t) {
          WriteAsDefaultsRequest request;
          *request.mutable_object_path() = InstrumentConnection::pathTo ("|Current Performance|Object");
          WriteAsDefaultsResponse response;
          t.client->objects().WriteAsDefaults (request, &response, InstrumentConnection::deadlineMs);
          return response.result() == RESULT_OK;
      } },
    { "WriteGlobalSettings", [] (InstrumentFailingSyncs& t) {
          // The tune goes back once the settings were written, so that a stop writes them as they were.
          const auto before = t.client->digest ("|System Preferences|Master Tune").value();
          Value tune;
          tune.set_int_value (before.int_value() + 7);
          EXPECT_EQ (t.client->setValue ("|System Preferences|Master Tune", tune), RESULT_OK);
          WriteGlobalSettingsResponse response;
          t.client->files().WriteGlobalSettings ({}, &response, InstrumentConnection::deadlineMs);
          EXPECT_EQ (t.client->setValue ("|System Preferences|Master Tune", before), RESULT_OK);
          return response.result() == RESULT_OK;
      } },
    { "WriteFileOfANewFile", [] (InstrumentFailingSyncs& t) { return t.writeFile ("External/Files/new.bin", "new") == RESULT_OK; } },
    { "WriteFileOverAFile", [] (InstrumentFailingSyncs& t) { return t.writeFile ("External/Files/a.bin", "replaced") == RESULT_OK; } },
    { "DeleteFileOfAFile", [] (InstrumentFailingSyncs& t) { return t.deleteFile ("External/Files/a.bin", false) == RESULT_OK; } },
    { "DeleteFileOfAFolder", [] (InstrumentFailingSyncs& t) { return t.deleteFile ("External/Folder", true) == RESULT_OK; } },
    { "SetCalibrationData", [] (InstrumentFailingSyncs& t) { return t.setCalibration ("calibration 2") == RESULT_OK; } },
    { "Synchronize", [] (InstrumentFailingSyncs& t) {
          SynchronizeResponse response;
          t.client->files().Synchronize ({}, &response, InstrumentConnection::deadlineMs);
          return response.result() == RESULT_OK;
      } },
};
} // namespace

TEST_P (InstrumentFailingSyncs, AWritingRequestAnswersAnErrorAndChangesNothing)
{
    const auto& request = std::get<WritingRequest> (GetParam());
    if (request.prepare)
    {
        ASSERT_NO_FATAL_FAILURE (request.prepare (*this));
    }
    const auto before = inspect();
    ASSERT_GE (before.rows.size(), 6u + 3u) << "six sounds and the saved bank's three multisamples at least";

    failSyncs (true);
    EXPECT_FALSE (request.send (*this)) << "answered OK while its syncs failed";
    EXPECT_EQ (differences (inspect(), before), "") << "an error answered, yet the library changed";
    failSyncs (false);

    // The start finds what the program's state was, and neither finishes nor takes back a change.
    stop();
    ASSERT_NO_FATAL_FAILURE (start());
    EXPECT_EQ (differences (inspect(), before), "") << "after a restart";
}

std::string caseName (const testing::TestParamInfo<InstrumentFailingSyncs::ParamType>& info)
{
    return std::get<WritingRequest> (info.param).name;
}

std::vector<WritingRequest> everyWritingRequest()
{
    std::vector<WritingRequest> all (std::begin (requestsThatCommit), std::end (requestsThatCommit));
    all.insert (all.end(), std::begin (requestsOfFilesAlone), std::end (requestsOfFilesAlone));
    return all;
}

INSTANTIATE_TEST_SUITE_P (Requests, InstrumentFailingSyncs,
                          testing::Combine (testing::ValuesIn (everyWritingRequest()), testing::Values (FailingSyncs::all)), caseName);
/** The removals, whose files go once their commit is durable: with only the files' syncs failing,
    they fail after it. */
std::vector<WritingRequest> removalsAfterTheirCommit()
{
    std::vector<WritingRequest> removals;
    for (const auto& request : requestsThatCommit)
        for (const std::string name : { "DeleteSound", "DeleteAllSoundsForType", "ResetUserSampleBank", "LegacyRemovalOfASavedBank" })
            if (name == request.name)
                removals.push_back (request);
    return removals;
}

INSTANTIATE_TEST_SUITE_P (RequestsWithOnlyTheLogFailing, InstrumentFailingSyncs,
                          testing::Combine (testing::ValuesIn (requestsThatCommit), testing::Values (FailingSyncs::logOnly)), caseName);
INSTANTIATE_TEST_SUITE_P (RemovalsWithOnlyTheFilesFailing, InstrumentFailingSyncs,
                          testing::Combine (testing::ValuesIn (removalsAfterTheirCommit()), testing::Values (FailingSyncs::filesOnly)), caseName);
} // namespace CorvaneServerTest
