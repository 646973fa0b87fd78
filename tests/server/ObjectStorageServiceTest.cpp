// The object service's storage, pool and modulation calls on a server in this process.
#include "PerformanceServerFixture.h"

#include "API/Message/UndoMessages.rpcz.h"
#include "Undo/UndoManager.h"

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

ObjectPath pathTo (const std::string& text)
{
    ObjectPath path;
    path.set_path (text);
    return path;
}

class ObjectStorageServiceTest : public PerformanceServerFixture
{
protected:
    GetModulatedValuesAndSourcesResponse modulatedValues()
    {
        GetModulatedValuesAndSourcesRequest request;
        *request.add_object_path() = pathTo ("|Performance|Tempo");
        request.add_mod_source_specifier()->set_mod_source (256);
        GetModulatedValuesAndSourcesResponse response;
        objectService().GetModulatedValuesAndSources (request, &response, callDeadlineMs);
        return response;
    }

    WriteToDatabaseResponse writeToDatabase (const std::string& path, const std::string& uuid = {})
    {
        WriteToDatabaseRequest request;
        *request.mutable_object_path() = pathTo (path);
        request.set_new_uuid (uuid);
        WriteToDatabaseResponse response;
        objectService().WriteToDatabase (request, &response, callDeadlineMs);
        return response;
    }
};
} // namespace

TEST_F (ObjectStorageServiceTest, ModulatedValuesAreReadOnlyWhileTheEngineIsStarted)
{
    auto before = modulatedValues();
    EXPECT_EQ (before.result(), RESULT_NO_OBJECT);
    EXPECT_EQ (before.object_value_size(), 0);
    EXPECT_EQ (before.mod_source_value_size(), 0);

    Corvane::Engine::StartOptions options;
    options.usesPreferencesFile = false;
    ASSERT_TRUE (context->startEngine (options, false));
    EXPECT_EQ (modulatedValues().result(), RESULT_OK);
    context->stopEngine();
    EXPECT_EQ (modulatedValues().result(), RESULT_NO_OBJECT);
}

TEST_F (ObjectStorageServiceTest, DatabaseWritesNeedDataTypesAndALibrary)
{
    EXPECT_EQ (writeToDatabase ("|Section").result(), RESULT_NO_OBJECT) << "no data types";
    EXPECT_EQ (writeToDatabase ("|Nowhere").result(), RESULT_NO_OBJECT);
    // Without an open sound library nothing is written, whatever the UUID's length.
    for (const auto* uuid : { "", "0123456789abcde", "0123456789abcdef" })
    {
        const auto response = writeToDatabase ("|Performance", uuid);
        EXPECT_EQ (response.result(), RESULT_FILE_IO_ERROR) << uuid;
        EXPECT_EQ (response.database_row_id(), 0);
    }
}

TEST_F (ObjectStorageServiceTest, BuffersReadUndoablyOrWithEngineSafetyAndTheNonStorableRefuse)
{
    performance->getTempo().setValue (Corvane::Value::makeInt (7000), Corvane::ChangeType::direct);
    WriteToBufferRequest write;
    *write.mutable_object_path() = pathTo ("|Performance");
    WriteToBufferResponse written;
    objectService().WriteToBuffer (write, &written, callDeadlineMs);
    ASSERT_EQ (written.result(), RESULT_OK);

    for (const bool undoable : { false, true })
    {
        performance->getTempo().setValue (Corvane::Value::makeInt (13000), Corvane::ChangeType::direct);
        performance->getUndoManager()->clearUndoHistory();
        ReadFromBufferRequest read;
        *read.mutable_object_path() = pathTo ("|Performance");
        read.set_buffer (written.buffer());
        read.set_should_be_undoable (undoable);
        ReadFromBufferResponse response;
        objectService().ReadFromBuffer (read, &response, callDeadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
        EXPECT_EQ (performance->getTempo().getStoredInt(), 7000);
        EXPECT_EQ (performance->getUndoManager()->canUndo(), undoable);

        *read.mutable_object_path() = pathTo ("|Section|Level");
        objectService().ReadFromBuffer (read, &response, callDeadlineMs);
        EXPECT_EQ (response.result(), RESULT_MEMORY_ERROR) << (undoable ? "undoable" : "direct");
    }
    ASSERT_TRUE (performance->getUndoManager()->undo());
    EXPECT_EQ (performance->getTempo().getStoredInt(), 13000);
}

TEST_F (ObjectStorageServiceTest, ThePoolHandsOutOnePerformancePerRowAndRowsWithoutARecordStillGetOne)
{
    const auto fromPool = [&] (std::int64_t row) {
        GetPerformanceFromPoolRequest request;
        request.set_pool_id (row);
        GetPerformanceFromPoolResponse response;
        objectService().GetPerformanceFromPool (request, &response, callDeadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK) << row;
        return response.object_id();
    };
    const auto first = fromPool (0);
    EXPECT_NE (first, 0);
    EXPECT_EQ (fromPool (0), first);
    const auto other = fromPool (42);
    EXPECT_NE (other, first);
    EXPECT_EQ (fromPool (42), other);
    EXPECT_EQ (server().getObjectById (first), &context->getDefaultPerformance());
}
} // namespace CorvaneServerTest
