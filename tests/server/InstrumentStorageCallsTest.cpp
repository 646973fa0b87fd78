// Runs the instrument program as its own process and moves stored state through its object service
// over 127.0.0.1.

#include "API/Message/ClientMessages.rpcz.h"
#include "API/Message/ObjectMessages.rpcz.h"
#include "API/Message/SoundLibraryMessages.rpcz.h"
#include "API/Message/UndoMessages.rpcz.h"
#include "InstrumentProcess.h"
#include "WaitFor.h"
#include "TemporaryFolder.h"

#include "rpcz/application.h"
#include "rpcz/rpc_channel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
using namespace std::chrono_literals;
using namespace ZubiProtocolMessage;
using CorvaneTest::InstrumentProcess;

// Passed to every remote call in this file, the one in SetUp included, so one constant sets how
// long the tests wait for an answer.
constexpr std::int32_t deadlineMs = CorvaneTest::eventDeadlineMs;

ObjectPath pathTo (const std::string& text)
{
    ObjectPath path;
    path.set_path (text);
    return path;
}

// Each test gets a fresh fixture object, and with it its own program process, port and temporary
// folder. No tempo, name or database row carries over from one test to the next, so the tests can
// run in any order and can rely on start values.
class InstrumentStorageCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT that fails here ends SetUp and the test body is skipped, but TearDown still
        // runs. That is why TearDown has to cope with an instrument that is still null.
        ASSERT_FALSE (InstrumentProcess::programPath().empty()) << "zubi-instrument was not built beside the tests";
        // Takes the port member and fills it in, so the channel address below can only be built
        // after this call; before it, port is 0.
        instrument = InstrumentProcess::startOnFreePort (dataFolder().string(), port);
        ASSERT_NE (instrument, nullptr);
        channel.reset (application.create_rpc_channel ("tcp://127.0.0.1:" + std::to_string (port)));
        ClientAddRequest add;
        add.set_client_name ("Storage Calls Test");
        ClientAddResponse added;
        // The false tells the stub that it does not own the channel. With true, this temporary
        // stub would delete the channel at the end of the statement, while the unique_ptr still
        // points to it.
        ClientService_Stub (channel.get(), false).Add (add, &added, deadlineMs);
        // A client id other than zero shows that the program answers calls before any test body
        // starts.
        ASSERT_NE (added.client_id(), 0);
    }

    void TearDown() override
    {
        // The connection is closed before the program is told to stop, and while the application
        // that made the channel still exists.
        channel.reset();
        if (instrument != nullptr)
        {
            // Stopping is part of every test: the program has to end by itself after SIGTERM with
            // exit code 0 inside the deadline, or the test fails and prints what the program
            // wrote.
            instrument->signal (SIGTERM);
            EXPECT_EQ (instrument->waitForExit (CorvaneTest::eventDeadline), 0) << instrument->getOutput();
        }
    }

    // Lies one level below the temporary folder on purpose. A path that climbs out with a single
    // ".." then lands in data.path(), where a test can look for it and where the clean-up of the
    // folder belongs to the fixture.
    std::filesystem::path dataFolder() const { return data.path() / "Instrument"; }
    ObjectService_Stub objects() { return ObjectService_Stub (channel.get(), false); }

    // Hands back the response whether or not the call found an object. For a path without one the
    // fields keep their protobuf defaults, so callers that care check result() first.
    GetDigestResponse digestOf (const std::string& path)
    {
        GetDigestRequest request;
        *request.mutable_object_path() = pathTo (path);
        GetDigestResponse response;
        objects().GetDigest (request, &response, deadlineMs);
        return response;
    }

    // Reads 0 when the digest carries no integer value, so a failed lookup shows up as a wrong
    // tempo and not as an error of its own.
    std::int32_t tempo() { return digestOf (tempoPath).value().int_value(); }

    QueryResult setTempo (std::int32_t value)
    {
        SetValueRequest request;
        *request.mutable_object_path() = pathTo (tempoPath);
        request.mutable_value()->set_int_value (value);
        SetValueResponse response;
        objects().SetValue (request, &response, deadlineMs);
        return response.result();
    }

    // The path goes to the program as it is given, relative or absolute; deciding whether it is
    // allowed is left to the program, which is what the file test checks.
    QueryResult writeToFile (const std::string& filePath)
    {
        WriteToFileRequest request;
        *request.mutable_object_path() = pathTo (performancePath);
        request.set_file_path (filePath);
        WriteToFileResponse response;
        objects().WriteToFile (request, &response, deadlineMs);
        return response.result();
    }

    QueryResult readFromFile (const std::string& filePath)
    {
        ReadFromFileRequest request;
        *request.mutable_object_path() = pathTo (performancePath);
        request.set_file_path (filePath);
        ReadFromFileResponse response;
        objects().ReadFromFile (request, &response, deadlineMs);
        return response.result();
    }

    const std::string performancePath = "|Current Performance|Object";
    const std::string tempoPath = "|Current Performance|Object|Tempo";
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<InstrumentProcess> instrument;
    rpcz::application application;
    // Declared after application, so it is destroyed before it even when TearDown has not reset
    // it.
    std::unique_ptr<rpcz::rpc_channel> channel;
};
} // namespace

// Ties three views of one object together: the Select value 0, the digest at the performance path
// and the pool entry with id 0 all have to mean the same performance.
TEST_F (InstrumentStorageCallsTest, RowZeroIsTheCurrentPerformanceAndThePoolHandsOutOneObjectForIt)
{
    const auto select = digestOf ("|Current Performance|Select");
    ASSERT_EQ (select.result(), RESULT_OK);
    EXPECT_EQ (select.value().int_64_value(), 0);

    const auto current = digestOf (performancePath);
    ASSERT_EQ (current.result(), RESULT_OK);
    EXPECT_EQ (current.storage_type_name(), "Performance");
    EXPECT_EQ (current.full_path(), performancePath);
    // The start value of a fresh program. The other tests set different tempos first, so that a
    // value they read back cannot be this one left untouched.
    EXPECT_EQ (tempo(), 12000);

    // Asked twice because a pool that built a new object for each request could still match once;
    // both answers must carry the object id from the digest.
    for (int i = 0; i < 2; ++i)
    {
        GetPerformanceFromPoolRequest request;
        request.set_pool_id (0);
        GetPerformanceFromPoolResponse response;
        objects().GetPerformanceFromPool (request, &response, deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        EXPECT_EQ (response.object_id(), current.object_id()) << "call " << i;
    }
}

// The tempo serves as a fingerprint of the file: 9000 is written, 10000 is set afterwards, and
// only a read that really happened brings 9000 back.
TEST_F (InstrumentStorageCallsTest, FilesAreWrittenAndReadInsideTheDataFolderOnly)
{
    ASSERT_EQ (setTempo (9000), RESULT_OK);
    // Neither folder exists in the new data folder, so this also checks that missing folders are
    // created and that a space in a name is kept.
    EXPECT_EQ (writeToFile ("Exports/New Folder/current.perf"), RESULT_OK);
    EXPECT_TRUE (std::filesystem::is_regular_file (dataFolder() / "Exports" / "New Folder" / "current.perf"));

    const auto outside = data.path() / "outside.perf";
    // Four ways out of the data folder. The first two resolve to x beside it: one ".." from
    // Instrument, or one to leave Exports and one more to leave Instrument. The third is an
    // absolute path, and the last is absolute and resolves to /x.
    for (const auto& path : { std::string ("../x"), std::string ("Exports/../../x"), outside.string(), std::string ("/tmp/../x") })
        EXPECT_EQ (writeToFile (path), RESULT_FILE_IO_ERROR) << path;
    // An error result alone would not show that nothing was written, so the places the four paths
    // lead to are looked at as well.
    EXPECT_FALSE (std::filesystem::exists (data.path() / "x"));
    EXPECT_FALSE (std::filesystem::exists (outside));
    EXPECT_FALSE (std::filesystem::exists ("/x"));

    // A missing file, or one outside, leaves the performance as it is.
    ASSERT_EQ (setTempo (10000), RESULT_OK);
    EXPECT_EQ (readFromFile ("Exports/missing.perf"), RESULT_FILE_IO_ERROR);
    // The copy outside is a file the program wrote itself, so its refusal can only be due to where
    // it lies and not to its content. Had it been read, the tempo would be 9000 and not 10000.
    std::filesystem::copy_file (dataFolder() / "Exports" / "New Folder" / "current.perf", outside);
    EXPECT_EQ (readFromFile (outside.string()), RESULT_FILE_IO_ERROR);
    EXPECT_EQ (tempo(), 10000);

    EXPECT_EQ (readFromFile ("Exports/New Folder/current.perf"), RESULT_OK);
    EXPECT_EQ (tempo(), 9000);
}

// Tempo through the steps: 8000 goes into the buffer, 11000 is set, the read brings back 8000, and
// the undo returns to 11000.
TEST_F (InstrumentStorageCallsTest, AnUndoableReadFromABufferIsUndoneThroughTheUndoService)
{
    ASSERT_EQ (setTempo (8000), RESULT_OK);
    WriteToBufferRequest write;
    *write.mutable_object_path() = pathTo (performancePath);
    WriteToBufferResponse written;
    objects().WriteToBuffer (write, &written, deadlineMs);
    ASSERT_EQ (written.result(), RESULT_OK);
    ASSERT_FALSE (written.buffer().empty());

    ASSERT_EQ (setTempo (11000), RESULT_OK);
    // The read is a transaction of its own, as an editor begins one for each user action.
    const auto undoManagerId = digestOf (performancePath).undo_manager_id();
    BeginNewTransactionRequest begin;
    begin.set_undo_manager_id (undoManagerId);
    begin.set_action_name ("Read");
    BeginNewTransactionResponse begun;
    UndoService_Stub (channel.get(), false).BeginNewTransaction (begin, &begun, deadlineMs);
    ASSERT_EQ (begun.result(), RESULT_OK);

    ReadFromBufferRequest read;
    *read.mutable_object_path() = pathTo (performancePath);
    read.set_buffer (written.buffer());
    read.set_should_be_undoable (true);
    ReadFromBufferResponse readResponse;
    objects().ReadFromBuffer (read, &readResponse, deadlineMs);
    ASSERT_EQ (readResponse.result(), RESULT_OK);
    EXPECT_EQ (tempo(), 8000);

    UndoRequest undo;
    undo.set_undo_manager_id (undoManagerId);
    UndoResponse undone;
    UndoService_Stub (channel.get(), false).Undo (undo, &undone, deadlineMs);
    ASSERT_EQ (undone.result(), RESULT_OK);
    // 11000 shows that the undo took back the read and nothing more; had it also reached the tempo
    // change before it, the value would be 8000.
    EXPECT_EQ (tempo(), 11000);

    // Something that has no stored form cannot take a buffer.
    *read.mutable_object_path() = pathTo (tempoPath);
    // The same buffer that was accepted above is sent again with only the path changed, so the
    // error comes from the target and not from the data.
    objects().ReadFromBuffer (read, &readResponse, deadlineMs);
    EXPECT_EQ (readResponse.result(), RESULT_MEMORY_ERROR);
}

// A stored program copied into a layer is a program change of its track, undone in one step.
TEST_F (InstrumentStorageCallsTest, ACopyFromTheDatabaseIntoALayerLoadsTheStoredProgramAndIsUndoneAsOne)
{
    const std::string program = "|Current Performance|Object|Tracks|0|Object|Program";
    const auto setName = [&] (const char* name)
    {
        SetValueRequest request;
        *request.mutable_object_path() = pathTo (program + "|Name");
        request.mutable_value()->set_string_value (name);
        SetValueResponse response;
        objects().SetValue (request, &response, deadlineMs);
        return response.result();
    };
    // Polls, because a changed name may become readable only after the call that changed it has
    // been answered. Gives false if the name does not appear in time.
    const auto nameIs = [&] (const char* name)
    { return CorvaneTest::waitFor ([&] { return digestOf (program + "|Name").value().string_value() == name; }); };

    ASSERT_EQ (setName ("Stored Strings"), RESULT_OK);
    WriteToDatabaseRequest save;
    *save.mutable_object_path() = pathTo (program);
    WriteToDatabaseResponse saved;
    objects().WriteToDatabase (save, &saved, deadlineMs);
    ASSERT_EQ (saved.result(), RESULT_OK);
    ASSERT_GT (saved.database_row_id(), 0);
    ASSERT_EQ (setName ("Edited"), RESULT_OK);
    // Waits until the edit is in place before the transaction begins, so that the undo further
    // down has a settled name to return to.
    ASSERT_TRUE (nameIs ("Edited"));

    const auto undoManagerId = digestOf (program).undo_manager_id();
    BeginNewTransactionRequest begin;
    begin.set_undo_manager_id (undoManagerId);
    begin.set_action_name ("Load Program");
    BeginNewTransactionResponse begun;
    UndoService_Stub (channel.get(), false).BeginNewTransaction (begin, &begun, deadlineMs);
    ASSERT_EQ (begun.result(), RESULT_OK);

    CopyFromDatabaseRequest copy;
    *copy.mutable_object_path() = pathTo (program);
    copy.set_database_row_id (saved.database_row_id());
    CopyFromDatabaseResponse copied;
    objects().CopyFromDatabase (copy, &copied, deadlineMs);
    ASSERT_EQ (copied.result(), RESULT_OK);
    // The name was "Edited" just before, so seeing "Stored Strings" again proves that the row's
    // content arrived.
    EXPECT_TRUE (nameIs ("Stored Strings"));

    UndoRequest undo;
    undo.set_undo_manager_id (undoManagerId);
    UndoResponse undone;
    UndoService_Stub (channel.get(), false).Undo (undo, &undone, deadlineMs);
    ASSERT_EQ (undone.result(), RESULT_OK);
    EXPECT_TRUE (nameIs ("Edited"));

    // A row that does not exist changes nothing.
    copy.set_database_row_id (saved.database_row_id() + 1000);
    objects().CopyFromDatabase (copy, &copied, deadlineMs);
    // There is no event to wait for when nothing is meant to happen. The pause gives a late change
    // time to show before the name is read once.
    std::this_thread::sleep_for (200ms);
    EXPECT_EQ (digestOf (program + "|Name").value().string_value(), "Edited");
}

TEST_F (InstrumentStorageCallsTest, DefaultsDatabaseWritesAndModulatedValues)
{
    RecallDefaultSettingsRequest recall;
    *recall.mutable_object_path() = pathTo (tempoPath);
    RecallDefaultSettingsResponse recalled;
    objects().RecallDefaultSettings (recall, &recalled, deadlineMs);
    // The call succeeds even though the tempo has no defaults to recall; only the separate flag
    // tells the two outcomes apart.
    EXPECT_EQ (recalled.result(), RESULT_OK);
    EXPECT_FALSE (recalled.had_default_settings());

    WriteToDatabaseRequest save;
    *save.mutable_object_path() = pathTo (tempoPath);
    WriteToDatabaseResponse saved;
    objects().WriteToDatabase (save, &saved, deadlineMs);
    // The same result is expected for two causes: here the object exists but has no data type to
    // be stored as, while below the path names no object at all.
    EXPECT_EQ (saved.result(), RESULT_NO_OBJECT) << "a parameter has no data types";

    *save.mutable_object_path() = pathTo ("|Current Performance|Nothing");
    objects().WriteToDatabase (save, &saved, deadlineMs);
    EXPECT_EQ (saved.result(), RESULT_NO_OBJECT);

    // The instrument's engine runs: the collection is answered.
    GetModulatedValuesAndSourcesRequest modulation;
    *modulation.add_object_path() = pathTo (tempoPath);
    GetModulatedValuesAndSourcesResponse values;
    objects().GetModulatedValuesAndSources (modulation, &values, deadlineMs);
    // Only the result is checked, not the number of values or what they are.
    EXPECT_EQ (values.result(), RESULT_OK);
}

TEST_F (InstrumentStorageCallsTest, TheVectorEgAndThePhysicsPadAreStoredAsTheirOwnTypesAndCopiedBack)
{
    // One object to store, with one of its parameters as the marker. The values stored and edited
    // must differ, or the last check would pass without any copy having been made.
    struct Case
    {
        std::string object;
        SoundDatabase::DataType type;
        std::string parameter;
        std::int32_t stored, edited;
    };
    const Case cases[] {
        { performancePath + "|Vector EG", SoundDatabase::DATA_TYPE_CLASSIC_VECTOR_EG, "Loop Repeat Count", 5, 9 },
        { performancePath + "|Orrery Physics", SoundDatabase::DATA_TYPE_ORRERY_PHYSICS, "Friction", 35, 70 },
    };
    for (const auto& c : cases)
    {
        const auto parameter = c.object + "|" + c.parameter;
        // True only when the call is accepted and the digest then shows the value, so each step
        // below starts from a state that has really been reached.
        const auto setTo = [&] (std::int32_t value)
        {
            SetValueRequest request;
            *request.mutable_object_path() = pathTo (parameter);
            request.mutable_value()->set_int_value (value);
            SetValueResponse response;
            objects().SetValue (request, &response, deadlineMs);
            return response.result() == RESULT_OK
                && CorvaneTest::waitFor ([&] { return digestOf (parameter).value().int_value() == value; });
        };

        const auto digest = digestOf (c.object);
        ASSERT_EQ (digest.result(), RESULT_OK) << c.object;
        // Compares the whole list, so an object that offers its own type together with others
        // fails too.
        EXPECT_EQ (std::vector<std::int32_t> (digest.database_type().begin(), digest.database_type().end()),
                   std::vector<std::int32_t> { c.type }) << c.object;

        ASSERT_TRUE (setTo (c.stored)) << parameter;
        WriteToDatabaseRequest save;
        *save.mutable_object_path() = pathTo (c.object);
        WriteToDatabaseResponse saved;
        objects().WriteToDatabase (save, &saved, deadlineMs);
        ASSERT_EQ (saved.result(), RESULT_OK) << c.object;
        ASSERT_GT (saved.database_row_id(), 0) << c.object;

        // Asks another service for the row, so the type is checked on the stored record itself and
        // not only on what the object claims about itself.
        ReadRecordRequest read;
        read.set_row_id (saved.database_row_id());
        ReadRecordResponse record;
        SoundLibraryService_Stub (channel.get(), false).ReadRecord (read, &record, deadlineMs);
        ASSERT_EQ (record.result(), RESULT_OK) << c.object;
        EXPECT_EQ (record.record().data_type(), c.type) << c.object;

        // Moves the parameter away from what was stored. For the first case it goes from 5 to 9,
        // and only the copy can bring the 5 back.
        ASSERT_TRUE (setTo (c.edited)) << parameter;
        CopyFromDatabaseRequest copy;
        *copy.mutable_object_path() = pathTo (c.object);
        copy.set_database_row_id (saved.database_row_id());
        CopyFromDatabaseResponse copied;
        objects().CopyFromDatabase (copy, &copied, deadlineMs);
        ASSERT_EQ (copied.result(), RESULT_OK) << c.object;
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return digestOf (parameter).value().int_value() == c.stored; }))
            << parameter << " reads " << digestOf (parameter).value().int_value();
    }
}
} // namespace CorvaneServerTest

namespace CorvaneServerTest
{
// Two rows are written from the same performance object, then the first is written over while the
// object belongs to the second. If the object's identity went along, both rows would share one
// uuid.
TEST_F (InstrumentStorageCallsTest, AWriteOverAnotherStoredRowTakesThatRowsIdentitySoNoTwoRowsShareAFile)
{
    // Row 0 asks for a new row, and the answer carries the id it was given; any other number names
    // the row to write over. A failed write is reported but does not end the test.
    const auto writeInto = [&] (std::int64_t row) {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = pathTo (performancePath);
        request.set_database_row_id (row);
        WriteToDatabaseResponse response;
        objects().WriteToDatabase (request, &response, deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        return response.database_row_id();
    };
    const auto copyFrom = [&] (std::int64_t row) {
        CopyFromDatabaseRequest copy;
        *copy.mutable_object_path() = pathTo (performancePath);
        copy.set_database_row_id (row);
        CopyFromDatabaseResponse copied;
        objects().CopyFromDatabase (copy, &copied, deadlineMs);
        return copied;
    };

    ASSERT_EQ (setTempo (9000), RESULT_OK);
    const auto first = writeInto (0);
    ASSERT_EQ (setTempo (10000), RESULT_OK);
    const auto second = writeInto (0);
    ASSERT_NE (first, 0);
    ASSERT_NE (second, 0);
    ASSERT_NE (first, second);

    // The current performance is the second row now; it is written over the first by row id only.
    ASSERT_EQ (setTempo (11000), RESULT_OK);
    // The returned id must be the one asked for, which shows that the row was replaced and no
    // third one added. Row first now holds tempo 11000 in place of 9000.
    ASSERT_EQ (writeInto (first), first);

    const auto uuidOfRow = [&] (std::int64_t row) {
        ReadRecordRequest read;
        read.set_row_id (row);
        ReadRecordResponse record;
        SoundLibraryService_Stub (channel.get(), false).ReadRecord (read, &record, deadlineMs);
        EXPECT_EQ (record.result(), RESULT_OK) << row;
        return record.record().info().uuid();
    };
    EXPECT_NE (uuidOfRow (first), uuidOfRow (second));

    // Deleting the second row leaves the first one's stored file, with what was written into it.
    DeleteSoundRequest deletion;
    // The range is a pair of numbers, from second up to second + 1. The first row must stay
    // outside it, as it is copied from afterwards.
    deletion.add_id_range (second);
    deletion.add_id_range (second + 1);
    DeleteSoundResponse deleted;
    SoundLibraryService_Stub (channel.get(), false).DeleteSound (deletion, &deleted, deadlineMs);
    ASSERT_EQ (deleted.result(), RESULT_OK);
    // Set to a value that neither row ever held, so the 11000 expected below can only come out of
    // the first row's stored content. A 9000 would mean the overwrite was lost.
    ASSERT_EQ (setTempo (12000), RESULT_OK);
    EXPECT_EQ (copyFrom (first).result(), RESULT_OK);
    EXPECT_TRUE (CorvaneTest::waitFor ([&] { return tempo() == 11000; }, 2000)) << tempo();
}
} // namespace CorvaneServerTest
