/*
 * Checks how a UUID-valued parameter selects stored sounds: choosing a library row writes that
 * row's UUID to the bound object, and the selected row is found by looking the object's UUID up in
 * the library again. The library is reached through the context's second connection, here a
 * directory that answers for the sound library itself and passes everything else on to the client.
 * The fixture fills the library and wires context, section and connection, and each test then
 * binds the connection to the remote scale id. Since values travel between client and server,
 * settle() stands between a write and a look at the other side.
 */
#include "ConnectionTestSupport.h"

#include "common/Parameter/UuidParameterConnection.h"

#include "API/Client/Client.h"
#include "Object/ObjectDirectory.h"
#include "SoundLibraryStub.h"

using namespace CorvaneEditorTest;
using Corvane::Uuid;
using Record = ZubiProtocolMessage::SoundDatabase::Record;

namespace
{
/** A sound library of a few rows held in memory. */
class MemoryLibrary : public CorvaneTest::SoundLibraryStub
{
public:
    void add (std::int64_t rowId, const Uuid& uuid, const std::string& name)
    {
        Record record;
        record.set_id (rowId);
        // The record holds the raw bytes, not the written form. The length is passed along because
        // a UUID may contain zero bytes, at which a string built from the pointer alone would end.
        record.mutable_info()->set_uuid (std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size));
        record.mutable_info()->set_name (name);
        rows[rowId] = record;
    }

    bool readRecord (std::int64_t rowId, Record& record) override
    {
        const auto found = rows.find (rowId);

        // A missing row leaves the caller's record as it was.
        if (found == rows.end())
            return false;

        record = found->second;
        return true;
    }

    bool readRecord (const Uuid& uuid, Record& record) override
    {
        // Goes through the rows by ascending id, so the lowest row wins if two share a UUID. The
        // hit is passed to the lookup by row id, which fills the record.
        for (const auto& [rowId, row] : rows)
            if (Uuid::fromBytes (row.info().uuid().data(), row.info().uuid().size()) == uuid)
                return readRecord (rowId, record);

        return false;
    }

private:
    std::map<std::int64_t, Record> rows;
};

/** The client's objects with the memory library as the sound library. */
class DirectoryWithLibrary : public Corvane::ObjectDirectory
{
public:
    // Keeps plain references, so both the client's directory and the library have to outlive this
    // object.
    DirectoryWithLibrary (Corvane::ObjectDirectory& objects, Corvane::SoundLibraryBase& soundLibrary)
        : directory (objects), library (soundLibrary)
    {
    }

    Corvane::ObjectReference<Corvane::Object> findObjectById (std::int64_t id) override { return directory.findObjectById (id); }
    Corvane::ObjectReference<Corvane::Object> findObjectByPath (const std::string& path) override
    {
        return directory.findObjectByPath (path);
    }
    void findObjectsByPaths (const std::vector<std::string>& paths, std::vector<Corvane::ObjectReference<Corvane::Object>>& objects) override
    {
        directory.findObjectsByPaths (paths, objects);
    }
    void collectObjectsBelowPath (const std::string& path, std::vector<Corvane::ObjectReference<Corvane::Object>>& objects) override
    {
        directory.collectObjectsBelowPath (path, objects);
    }
    Corvane::FileSystemBase* getFileSystem() override { return directory.getFileSystem(); }
    Corvane::SoundLibraryBase* getSoundLibrary() override { return &library; }
    std::string getProductName() override { return directory.getProductName(); }
    std::string getProductNameCode() override { return directory.getProductNameCode(); }
    std::string getProductVersion() override { return directory.getProductVersion(); }
    std::string getSystemArchitecture() override { return directory.getSystemArchitecture(); }

private:
    Corvane::ObjectDirectory& directory;
    Corvane::SoundLibraryBase& library;
};

const Uuid first = Uuid::parseOrNull ("11111111-2222-3333-4444-555555555555");
const Uuid second = Uuid::parseOrNull ("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
// A well-formed UUID that no row has, which is a different case from the null UUID of an unset
// parameter.
const Uuid unknown = Uuid::parseOrNull ("99999999-9999-9999-9999-999999999999");

class UuidParameterConnectionTest : public ConnectionTest
{
protected:
    void SetUp() override
    {
        // Has to come first, because the client and the context used below come from the base
        // fixture.
        ConnectionTest::SetUp();
        library.add (7, first, "Major");
        library.add (8, second, "Minor");
        // With this row in the library, an unset parameter must read as "nothing selected" even
        // though a row is filed under the null UUID.
        library.add (9, Uuid::null(), "Broken");
        directory = std::make_unique<DirectoryWithLibrary> (client(), library);
        context->setSecondConnection (directory.get());
        section = std::make_unique<TestSection> (context.get());
        connection.setSection (section.get());
    }

    void TearDown() override
    {
        // The connection lets go of its object and the context forgets the directory before the
        // base takes its side down. The directory is a member here and would otherwise still be
        // referenced during that step.
        connection.setObject (nullptr);
        context->setSecondConnection (nullptr);
        ConnectionTest::TearDown();
    }

    Uuid serverUuid()
    {
        Uuid uuid;
        instrument.changeTree ([&] { uuid = instrument.scaleId().getValue().getUuid(); });
        return uuid;
    }

    void setOnServer (const Uuid& uuid)
    {
        // Changes the value on the server directly, as another client would, and returns once the
        // change has settled.
        instrument.changeTree ([&] { instrument.scaleId().setValue (Corvane::Value::makeUuid (uuid), 0); });
        settle();
    }

    MemoryLibrary library;
    std::unique_ptr<DirectoryWithLibrary> directory;
    std::unique_ptr<TestSection> section;
    // The 8 is the database data type. It has nothing to do with row 8 of the library.
    Corvane::Common::UuidParameterConnection connection { 8, "Scale" };
};
} // namespace

TEST_F (UuidParameterConnectionTest, SelectsStoredSoundsByTheirUuid)
{
    EXPECT_EQ (connection.getDatabaseDataType(), 8);
    EXPECT_EQ (connection.getDisplayTypeName(), "Scale");
    EXPECT_FALSE (connection.supportsSaving());
    EXPECT_EQ (connection.getSelectedDatabaseId(), 0); // unbound
    // Row 7 exists, but without a bound object there is nothing to write its UUID to.
    EXPECT_FALSE (connection.selectDatabaseId (7));

    connection.setObject (remote ("|Patch|Scale Id"));
    ASSERT_NE (connection.getObject(), nullptr);
    CountingListener listener;
    connection.addListener (&listener);
    EXPECT_EQ (connection.getSelectedDatabaseId(), 0); // the null UUID selects nothing

    EXPECT_TRUE (connection.selectDatabaseId (7));
    // Checked before settle(), so the listener has to be told during the call and not when the
    // server answers.
    EXPECT_EQ (listener.counts["selection"], 1);
    settle();
    EXPECT_EQ (serverUuid(), first);
    EXPECT_EQ (connection.getSelectedDatabaseId(), 7);
    ZubiProtocolMessage::ObjectInfo info;
    ASSERT_TRUE (connection.getSelectedObjectInfo (info));
    EXPECT_EQ (info.name(), "Major");

    // Rows without a record or with a null UUID are not selectable and write nothing.
    EXPECT_FALSE (connection.selectDatabaseId (99));
    EXPECT_FALSE (connection.selectDatabaseId (9));
    // A refused row does not notify the listeners either, so the count stays at 1.
    EXPECT_EQ (listener.counts["selection"], 1);
    settle();
    EXPECT_EQ (serverUuid(), first);

    // Another client stores a UUID the library does not know: nothing is selected.
    setOnServer (unknown);
    EXPECT_EQ (connection.getSelectedDatabaseId(), 0);
    EXPECT_FALSE (connection.getSelectedObjectInfo (info));

    // Without a sound library nothing is selected or selectable.
    setOnServer (second);
    EXPECT_EQ (connection.getSelectedDatabaseId(), 8);
    // The server still holds the second UUID. Only the lookup fails, so the selection reads 0
    // although the value has not changed.
    context->setSecondConnection (nullptr);
    EXPECT_EQ (connection.getSelectedDatabaseId(), 0);
    EXPECT_FALSE (connection.selectDatabaseId (7));
    // The listener is local to this test, while the connection belongs to the fixture and lives
    // longer.
    connection.removeListener (&listener);
}

TEST_F (UuidParameterConnectionTest, ACancelledSelectionRestoresTheUuid)
{
    connection.setObject (remote ("|Patch|Scale Id"));
    ASSERT_TRUE (connection.selectDatabaseId (7));
    settle();

    connection.beginSelection();
    // A choice made between beginSelection() and cancelSelection() reaches the server at once, so
    // cancelling has to write the earlier UUID back: row 7, then 8, then 7 again.
    EXPECT_TRUE (connection.selectDatabaseId (8));
    settle();
    EXPECT_EQ (serverUuid(), second);
    connection.cancelSelection();
    settle();
    EXPECT_EQ (serverUuid(), first);
    EXPECT_EQ (connection.getSelectedDatabaseId(), 7);
}
