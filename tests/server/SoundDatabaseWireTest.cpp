// A client's database write, through an object server in this process, ends in a row of the sound
// library's database file.

#include "ServerTestFixture.h"

#include "API/Message/ObjectMessages.rpcz.h"
#include "Library/SoundLibrary.h"
#include "Performance/PerformanceSelect.h"
#include "TemporaryFolder.h"

#include <sqlite3.h>

#include <filesystem>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

/** The server's fixture with the sound library open on a data folder of its own. */
class SoundDatabaseWireTest : public ServerTestFixture
{
protected:
    void SetUp() override
    {
        // The library is opened before the server starts; if that fails, the assertion leaves
        // SetUp without starting one.
        ASSERT_TRUE (Corvane::SoundLibrary::getInstance()->open (data.path().string()));
        ServerTestFixture::SetUp();
        // "Object" appears with the first selection, as the engine's start makes it.
        context->getPerformanceSelect().selectPerformance (0);
    }

    void TearDown() override
    {
        // The reverse of SetUp: the server's fixture is taken down before the library it writes to
        // is closed.
        ServerTestFixture::TearDown();
        Corvane::SoundLibrary::getInstance()->close();
    }

    ObjectService_Stub objects() const { return ObjectService_Stub (channel(), false); }

    // Destroyed with the fixture object, which is after TearDown has closed the database inside
    // it.
    CorvaneTest::TemporaryFolder data;
};

/** Data type and name of a row, read by a connection of its own. */
std::pair<int, std::string> readRow (const std::string& databasePath, std::int64_t rowId)
{
    sqlite3* db = nullptr;
    // A data type of -1 stands for no result, whether the file could not be opened, the query
    // failed or no row has the id.
    std::pair<int, std::string> row { -1, {} };
    // Read-only and separate from the library's own connection, so it sees what has been committed
    // to the file, not what the server merely holds in memory.
    if (sqlite3_open_v2 (databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2 (db, "SELECT DataType, Name FROM SoundDatabase WHERE ID=?", -1, &statement, nullptr);
        sqlite3_bind_int64 (statement, 1, rowId);
        if (sqlite3_step (statement) == SQLITE_ROW)
            row = { sqlite3_column_int (statement, 0), reinterpret_cast<const char*> (sqlite3_column_text (statement, 1)) };
        // The name was copied into the string above, because SQLite's text pointer does not
        // survive finalizing. A statement that failed to prepare is null, which is accepted here.
        sqlite3_finalize (statement);
    }
    // Needed after a failed open as well, since SQLite usually hands out a handle even then.
    sqlite3_close (db);
    return row;
}
} // namespace

// Renames the performance first, so that the name found in the file proves that this very state
// was stored.
TEST_F (SoundDatabaseWireTest, WriteToDatabaseOfTheCurrentPerformanceWritesOneRow)
{
    SetValueRequest rename;
    rename.mutable_object_path()->set_path ("|Current Performance|Object|Name");
    rename.mutable_value()->set_string_value ("Wire Pad");
    SetValueResponse renamed;
    objects().SetValue (rename, &renamed, callDeadlineMs);
    ASSERT_EQ (renamed.result(), RESULT_OK);

    // No row id is set, so it stays 0, which asks for a new row.
    WriteToDatabaseRequest write;
    write.mutable_object_path()->set_path ("|Current Performance|Object");
    WriteToDatabaseResponse written;
    objects().WriteToDatabase (write, &written, callDeadlineMs);
    ASSERT_EQ (written.result(), RESULT_OK);
    ASSERT_NE (written.database_row_id(), 0);

    const auto file = (data.path() / "Internal" / "Database" / "corvane.db").string();
    EXPECT_EQ (readRow (file, written.database_row_id()), (std::pair<int, std::string> { SoundDatabase::DATA_TYPE_PERFORMANCE, "Wire Pad" }));
    // If the write got row 5, row 6 must not exist. The check above has already shown that the
    // file can be read, so -1 here means a missing row.
    EXPECT_EQ (readRow (file, written.database_row_id() + 1).first, -1) << "one row";
}

TEST_F (SoundDatabaseWireTest, ARenamedStoredPerformanceTellsClientsThatTheSelectorsTextChanged)
{
    const auto setValue = [this] (const char* path, const ZubiProtocolMessage::Value& value)
    {
        SetValueRequest request;
        request.mutable_object_path()->set_path (path);
        *request.mutable_value() = value;
        SetValueResponse response;
        objects().SetValue (request, &response, callDeadlineMs);
        return response.result();
    };
    // Answers the row id alone and leaves the result unchecked, so the callers judge the write by
    // that id.
    const auto write = [this] (std::int64_t rowId)
    {
        WriteToDatabaseRequest request;
        request.mutable_object_path()->set_path ("|Current Performance|Object");
        request.set_database_row_id (rowId);
        WriteToDatabaseResponse response;
        objects().WriteToDatabase (request, &response, callDeadlineMs);
        return response.database_row_id();
    };
    ZubiProtocolMessage::Value name;
    name.set_string_value ("Night Pad");
    ASSERT_EQ (setValue ("|Current Performance|Object|Name", name), RESULT_OK);
    // 0 stores a new row; its id is then both the value that selects the performance and the
    // target of the second write.
    const auto row = write (0);
    ASSERT_NE (row, 0);
    ZubiProtocolMessage::Value rowValue;
    rowValue.set_int_64_value (row);
    ASSERT_EQ (setValue ("|Current Performance|Select", rowValue), RESULT_OK);

    // A client that knows the selector's descriptor hears when its texts change.
    GetParameterDescriptorRequest request;
    request.mutable_object_path()->set_path ("|Current Performance|Select");
    GetParameterDescriptorResponse descriptor;
    objects().GetParameterDescriptor (request, &descriptor, callDeadlineMs);
    ASSERT_EQ (descriptor.result(), RESULT_OK);
    auto& select = context->getPerformanceSelect().getSelect();
    // The notification awaited below carries the descriptor's id as its object id, not the
    // selector's, so the id the client was given is first matched with the server's own.
    EXPECT_EQ (descriptor.value_descriptor_id(), select.getParameterDescriptor()->getId());
    EXPECT_EQ (select.getTextForValue (select.getValue()), "Night Pad");
    // Drops what the first save and the selection published, so that the wait below can only be
    // met by a later change.
    synchroniseNotifications();

    // The rename changes the current performance; writing to the same row then stores the new name
    // there, and getting the same id back shows that no second row was made.
    name.set_string_value ("Day Pad");
    ASSERT_EQ (setValue ("|Current Performance|Object|Name", name), RESULT_OK);
    ASSERT_EQ (write (row), row);
    EXPECT_TRUE (waitForNotification ([&] (const Notification& n)
                                      { return n.has_parameter_descriptor_changed() && n.object_id() == descriptor.value_descriptor_id(); }));
    // Read after the notification has arrived, when the selector's text for the unchanged row id
    // must already be the new name.
    EXPECT_EQ (select.getTextForValue (select.getValue()), "Day Pad");
}
} // namespace CorvaneServerTest
