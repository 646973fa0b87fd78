/*
 * Checks how an object and its row in the sound database stay in step when it is written, loaded,
 * renamed or refused. A small list object turns its name and note into a message; writeToDatabase
 * stores that as a row plus a file, and the tests read both back through the database, the file
 * system or a second object. Two listeners record what the object and the library announce. All
 * tests share the process-wide library, opened on a temporary folder before a test and closed
 * after it. Switches that make commits or file syncs fail are static too, so they must be turned
 * off again before the next write.
 */
#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Database/SQLiteSession.h"
#include "Library/FileSyncQueue.h"
#include "Database/SoundDatabase.h"
#include "Library/DatabaseObject.h"
#include "Library/SoundLibrary.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/CollectionFileCacheManager.h"
#include "Storage/StorableServerObject.h"
#include "Storage/StorageFileHeader.h"
#include "Thread/DeletedAtShutdown.h"

#include "Database/SoundList.pb.h"

#include "RecordingLibraryRoot.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <map>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

using namespace Corvane;

namespace
{
constexpr std::int32_t soundListType = ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST;

// A stored sound with a name and a note; `tracking` chooses whether it is its row or a copy.
class StoredList : public StorableServerObject<ZubiProtocolMessage::SoundList, DatabaseObject<ServerObject>, 0>
{
public:
    explicit StoredList (bool tracksRow) : StorableServerObject ("List"), tracking (tracksRow)
    {
        // Registers the name member as a child parameter, which is how a rename reaches the
        // object's information and how given information renames the child.
        addParameter (name, "Name", &GenericDescriptors::nameString(), Value::makeText ("Unnamed"), 1);
    }

    // The name child is a member of this class and is destroyed before the base class is. It is
    // taken out of the child list here, so that the base destructor finds no pointer to a dead
    // member.
    ~StoredList() override { removeChildrenInternal (0, getNumChildren(), false); }

    const std::int32_t* getDatabaseDataTypes() const override
    {
        // The pointer carries no length, so the 0 closes the list; static storage keeps it valid
        // after the call returns.
        static const std::int32_t types[] = { soundListType, 0 };
        return types;
    }

    // With true the written or loaded row becomes the object's own (getDatabaseId, getObjectUuid);
    // with false it is kept as the source it was copied from (getLoadedRowId, getLoadedUuid).
    bool tracksDatabaseRow() const override { return tracking; }
    // Keeps the pairs in order, so a test sees both how often the id changed and from what to
    // what.
    void databaseIdChanged (std::int64_t oldId, std::int64_t newId) override { idChanges.emplace_back (oldId, newId); }

    // Counterpart of readFromMessage: a field written here has to be read there, or it is lost on
    // the way through the stored file.
    void writeToMessage (ZubiProtocolMessage::SoundList& message) override
    {
        message.set_name (std::string (name.getValue().getTextView()));
        message.set_note (note);
        getUuidBytes (*message.mutable_copied_from_uuid());
    }

    void readFromMessage (const ZubiProtocolMessage::SoundList& message) override
    {
        name.setValue (Value::makeText (message.name()), ChangeType::direct);
        note = message.note();
        // More than an assignment: setUuid looks the UUID up in the library, so a list read back
        // also gets the row id of its source again.
        setUuid (message.copied_from_uuid());
    }

    // Goes through the parameter's value like any other change, so the object learns of it;
    // nothing is written to the row until the next writeToDatabase.
    void rename (const std::string& text) { name.setValue (Value::makeText (text), ChangeType::direct); }
    std::string currentName() const { return std::string (name.getValue().getTextView()); }

    ParameterBaseWithValue<std::string> name;
    std::string note;
    std::vector<std::pair<std::int64_t, std::int64_t>> idChanges;

private:
    bool tracking;
};

// Counts calls without looking at the object. A test must remove it before it goes out of scope,
// since it is declared after the list it listens to and so is destroyed first.
struct ObjectCounts : Object::Listener
{
    void objectInfoChanged (Object*) override { ++info; }
    void objectDatabaseIdChanged (Object*) override { ++databaseId; }
    int info = 0;
    int databaseId = 0;
};

// One entry per callback, each holding the boundaries of the row set. They are half-open: row 5
// alone gives { 5, 6 }.
struct LibraryEvents : SoundLibraryBase::Listener
{
    void soundsAdded (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rows) override { added.push_back (rows.getBoundaries()); }
    void soundsChanged (SoundLibraryBase&, const SoundLibraryBase::RowIdSet& rows) override { changed.push_back (rows.getBoundaries()); }
    std::vector<std::vector<std::int64_t>> added, changed;
};

// The raw bytes as the message's UUID field holds them, not the readable text with dashes that
// parseOrNull takes.
std::string bytesOf (const Uuid& uuid) { return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size); }

class DatabaseObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal check: without an open library the test body is not run at all.
        ASSERT_TRUE (library().open (folder.path().string()));
        library().addListener (&events);
    }

    void TearDown() override
    {
        // The library outlives the fixture, so the listener goes before the close and before the
        // events member is destroyed.
        library().removeListener (&events);
        library().close();
    }

    // Asks for the instance at each call instead of keeping a reference, because one test deletes
    // the library and goes on with the next one.
    static SoundLibrary& library() { return *SoundLibrary::getInstance(); }
    static SoundDatabase& database() { return *library().getDatabase(); }

    ZubiProtocolMessage::SoundDatabase::Record row (std::int64_t id)
    {
        ZubiProtocolMessage::SoundDatabase::Record record;
        // Not a fatal check: a missing row is reported with its id and an empty record is
        // returned, so comparisons after it fail as well.
        EXPECT_TRUE (database().readRecordWhereInt (0, id, record)) << "row " << id;
        return record;
    }

    CorvaneTest::TemporaryFolder folder;
    LibraryEvents events;
};
} // namespace

TEST_F (DatabaseObjectTest, ANewWriteMakesARowThatACopyKeepsOnlyAsItsSourceAndATrackingObjectAsItsOwn)
{
    for (const bool tracking : { false, true })
    {
        SCOPED_TRACE (tracking ? "tracking" : "copy");
        // The second round runs in the same library, so the first round's events are dropped to
        // let the checks below see one write.
        events = {};
        StoredList list (tracking);
        ObjectCounts counts;
        list.addListener (&counts);
        list.rename ("First");
        list.note = "n";

        // Row 0 without a UUID asks for a new row; the answer is its id, and 0 would mean failure.
        const auto id = list.writeToDatabase (0, nullptr);
        ASSERT_GT (id, 0);
        const auto stored = row (id);
        const auto uuid = Uuid::fromBytes (stored.info().uuid().data(), stored.info().uuid().size());
        // The upper four bits of byte 6 hold the UUID's version: a byte of 0x1C shifted by 4 gives
        // 1.
        EXPECT_EQ (uuid.getBytes()[6] >> 4, 1) << "a time-based UUID";
        EXPECT_EQ (stored.info().name(), "First");
        EXPECT_EQ (stored.data_type(), soundListType);
        // This list stands alone, without a root that asks for time stamps, so both times stay 0.
        EXPECT_EQ (stored.info().created_unix_time(), 0u);
        EXPECT_EQ (stored.info().last_modified_unix_time(), 0u);
        EXPECT_EQ (events.added, (std::vector<std::vector<std::int64_t>> { { id, id + 1 } }));
        EXPECT_TRUE (events.changed.empty());
        // Both kinds are told of the change from 0 to the new id, even the copy, whose
        // getDatabaseId stays 0 below.
        EXPECT_EQ (list.idChanges, (std::vector<std::pair<std::int64_t, std::int64_t>> { { 0, id } }));
        EXPECT_EQ (counts.databaseId, 1);

        if (tracking)
        {
            EXPECT_EQ (list.getDatabaseId(), id);
            EXPECT_EQ (list.getObjectUuid(), uuid);
        }
        else
        {
            EXPECT_EQ (list.getDatabaseId(), 0);
            EXPECT_TRUE (list.getObjectUuid().isNull());
            EXPECT_EQ (list.getLoadedRowId(), id);
            EXPECT_EQ (list.getLoadedUuid(), uuid);
        }

        // The stored file is where the library places the UUID, and reads back into a fresh object.
        StoredList fresh (false);
        ASSERT_TRUE (fresh.copyFromDatabase (id, true));
        EXPECT_EQ (fresh.currentName(), "First");
        EXPECT_EQ (fresh.note, "n");
        EXPECT_EQ (fresh.getLoadedRowId(), id);
        EXPECT_TRUE (std::filesystem::exists (library().getFilePathForUuid (uuid)));
        list.removeListener (&counts);
    }
}

TEST_F (DatabaseObjectTest, WritesByUuidReplaceTheRowThatHoldsItOrInsertOne)
{
    StoredList first (false);
    first.rename ("A");
    const auto id = first.writeToDatabase (0, nullptr);
    const auto rowUuid = first.getLoadedUuid();
    // Drops the event of the first write, so the counts below belong to the second object's
    // writes.
    events = {};

    // Row 0 with a UUID a row holds: that row is replaced.
    StoredList second (false);
    second.rename ("B");
    EXPECT_EQ (second.writeToDatabase (0, &rowUuid), id);
    EXPECT_EQ (row (id).info().name(), "B");
    EXPECT_EQ (events.changed.size(), 1u);
    EXPECT_TRUE (events.added.empty());

    // A UUID no row holds: a new row carries it.
    const auto unknown = Uuid::parseOrNull ("01234567-89ab-4def-8123-456789abcdef");
    // The object is already tied to the row it has just replaced, yet the given UUID decides: no
    // row holds it, so a new one is inserted.
    const auto newId = second.writeToDatabase (0, &unknown);
    EXPECT_NE (newId, id);
    EXPECT_EQ (row (newId).info().uuid(), bytesOf (unknown));
    EXPECT_EQ (events.added.size(), 1u);

    // Writing again to the copied-from row without a UUID keeps the row's UUID.
    StoredList third (false);
    // Makes the third object a copy of the first row without loading anything; its content is
    // still the default name.
    third.setUuid (bytesOf (rowUuid));
    EXPECT_EQ (third.getLoadedRowId(), id);
    EXPECT_EQ (third.writeToDatabase (id, nullptr), id);
    EXPECT_EQ (row (id).info().uuid(), bytesOf (rowUuid));
    // Four writes made two rows. A higher id here would mean that a replacing write had inserted
    // instead.
    EXPECT_EQ (database().getHighestRowId(), newId);
}

TEST_F (DatabaseObjectTest, LoadsAndCopiesOfRows)
{
    StoredList source (false);
    source.rename ("Stored");
    const auto id = source.writeToDatabase (0, nullptr);

    StoredList copy (false);
    ObjectCounts counts;
    copy.addListener (&counts);

    // A row that does not exist changes and sends nothing.
    EXPECT_FALSE (copy.copyFromDatabase (id + 100, true));
    // The sum is 0 only if both counters are, as neither ever goes down.
    EXPECT_EQ (counts.info + counts.databaseId, 0);
    EXPECT_EQ (copy.getLoadedRowId(), 0);

    ASSERT_TRUE (copy.copyFromDatabase (id, true));
    EXPECT_EQ (copy.currentName(), "Stored");
    EXPECT_EQ (copy.getLoadedRowId(), id);
    EXPECT_EQ (copy.getDatabaseId(), 0);
    EXPECT_EQ (counts.databaseId, 1);

    // A row whose stored file is gone updates the identity but answers false, without telling it.
    std::filesystem::remove (library().getFilePathForUuid (copy.getLoadedUuid()));
    // A new object with its own counter, because the first copy already holds this row's identity
    // and would not show that the failed load sets it.
    StoredList other (false);
    ObjectCounts otherCounts;
    other.addListener (&otherCounts);
    EXPECT_FALSE (other.copyFromDatabase (id, true));
    EXPECT_EQ (other.getLoadedRowId(), id);
    EXPECT_EQ (otherCounts.databaseId, 0);
    other.removeListener (&otherCounts);
    copy.removeListener (&counts);
}

TEST_F (DatabaseObjectTest, TheNameChildAndTheInformationFollowEachOther)
{
    StoredList list (true);
    list.rename ("Old");
    const auto id = list.writeToDatabase (0, nullptr);
    // Noted before information with a foreign UUID is given, to compare with afterwards.
    const auto ownUuid = list.getObjectUuid();

    // A new name shows at once and reaches the row with the next write.
    list.rename ("New");
    EXPECT_EQ (list.getObjectInfo()->name(), "New");
    // The object is ahead of its row here: the rename changed the information in memory and the
    // row waits for a write.
    EXPECT_EQ (row (id).info().name(), "Old");

    // Information from elsewhere keeps the own UUID and renames the child.
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name ("Given");
    info.set_uuid (bytesOf (Uuid::parseOrNull ("11111111-2222-4333-8444-555555555555")));
    list.setObjectInfo (info);
    EXPECT_EQ (list.getObjectUuid(), ownUuid);
    EXPECT_EQ (list.currentName(), "Given");

    // Another writer renames the tracked row: the tracking object takes the new name.
    StoredList other (false);
    other.rename ("Renamed");
    // The other list writes into row id without being tied to it. The tracking list is not called
    // here at all; it hears of the change through the library.
    ASSERT_EQ (other.writeToDatabase (id, nullptr), id);
    EXPECT_EQ (list.currentName(), "Renamed");
    EXPECT_EQ (list.getObjectInfo()->name(), "Renamed");
    EXPECT_EQ (list.getDatabaseId(), id);
}

TEST_F (DatabaseObjectTest, ACopyRefreshesFromItsSourceRowOnlyTheFirstTimeItsInformationIsAsked)
{
    StoredList source (true);
    source.rename ("One");
    const auto id = source.writeToDatabase (0, nullptr);

    StoredList copy (false);
    // Sets the source by its UUID alone. The name is not fetched until getObjectInfo is first
    // called, which also makes the copy listen to the library.
    copy.setUuid (bytesOf (source.getObjectUuid()));
    ASSERT_EQ (copy.getLoadedRowId(), id);
    EXPECT_EQ (copy.getObjectInfo()->name(), "One");
    EXPECT_TRUE (copy.isListeningToLibrary());

    source.rename ("Two");
    source.writeToDatabase (id, nullptr);
    // The row says "Two" by now and the copy is listening, but its information was already fetched
    // once and is kept.
    EXPECT_EQ (copy.getObjectInfo()->name(), "One");

    // Bytes that are not a UUID clear the copied-from identity.
    copy.setUuid ("short");
    EXPECT_EQ (copy.getLoadedRowId(), 0);
    EXPECT_TRUE (copy.getLoadedUuid().isNull());
}

TEST_F (DatabaseObjectTest, WithoutAnOpenLibraryNothingIsWrittenOrFound)
{
    // SetUp has opened the library, so it is closed here to get the state under test.
    library().close();
    StoredList list (false);
    EXPECT_EQ (list.writeToDatabase (0, nullptr), 0);
    EXPECT_FALSE (list.copyFromDatabase (1, true));
    EXPECT_TRUE (library().getFilePathForUuid (Uuid::parseOrNull ("01234567-89ab-4def-8123-456789abcdef")).empty());
    // Opened again so that TearDown finds the library as it does after the other tests.
    ASSERT_TRUE (library().open (folder.path().string()));
}

TEST_F (DatabaseObjectTest, AReservedRowWithoutAFileOfItsOwnReadsItsItemOfTheCollectionFile)
{
    // Item 1 of the maker's collection 00-0003.
    const Uuid item (Uuid::Bytes { 'Z', 'u', 'b', 'i', 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00 });
    // The same first twelve bytes as the item above. The last four tell them apart: the item has
    // its number there, the collection a fixed value.
    const Uuid collection (Uuid::Bytes { 'Z', 'u', 'b', 'i', 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x03, 0x00, 0xFF, 0xFF, 0xFF, 0xFF });

    ZubiProtocolMessage::FileInfo fileInfo;
    fileInfo.set_zubi_file_version (1);
    // A single payload of two lists and no information records: the row is written by hand below,
    // so the file has to supply the content only.
    addPayloadInfo (fileInfo, "SoundList", 0, 2);
    std::ostringstream bytes;
    {
        // The inner block ends the output's life before the bytes are taken for the file.
        CodedStreamOutput output;
        output.openStdStream (bytes);
        writeFileHeader (fileInfo, output);
        for (const auto* name : { "Item Zero", "Item One" })
        {
            ZubiProtocolMessage::SoundList message;
            message.set_name (name);
            message.set_note (std::string ("note of ") + name);
            output.writeString (message.SerializeAsString());
        }
    }
    const auto path = library().getFilePathForUuid (collection);
    // Nothing has been stored under this UUID yet, so its folder may not exist and the file could
    // not be created without this.
    std::filesystem::create_directories (std::filesystem::path (path).parent_path());
    std::ofstream (path, std::ios::binary) << bytes.str();

    ZubiProtocolMessage::SoundDatabase::Record record;
    record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST);
    record.mutable_info()->set_name ("Row Name");
    record.mutable_info()->set_uuid (bytesOf (item));
    // Written straight to the database, which makes a row but no stored file. That leaves the
    // collection file as the place to read the item from.
    database().writeRecord (record);
    // Must follow the insert directly, as another insert would change the answer.
    const auto id = database().getLastInsertRowId();

    StoredList list (false);
    ASSERT_TRUE (list.copyFromDatabase (id, true));
    // Items count from 0, so item 1 is the second string of the payload.
    EXPECT_EQ (list.note, "note of Item One");
    EXPECT_EQ (list.currentName(), "Item One"); // the row's name is not applied on this path
    EXPECT_EQ (list.getLoadedUuid(), item);
    // Drops the cached collection file before the temporary folder goes, so later tests do not
    // meet it.
    delete CollectionFileCacheManager::getInstance();
}

TEST_F (DatabaseObjectTest, AWriteWhoseFileCannotBeWrittenLeavesNoRowAndTellsNobody)
{
    StoredList list (false);
    list.rename ("Lost");
    ObjectCounts counts;
    list.addListener (&counts);

    // Every data folder is a plain file now, so no stored file can be written below it.
    const auto data = folder.path() / "Internal" / "Database" / "Data";
    std::filesystem::remove_all (data);
    std::ofstream (data.string()) << "not a folder";

    EXPECT_EQ (list.writeToDatabase (0, nullptr), 0);
    // Starts at -1 so that a query that fails and leaves the variable alone cannot pass for an
    // empty table.
    std::int64_t rows = -1;
    database().getSession()->selectInt64 ("SELECT COUNT(*) FROM SoundDatabase", rows);
    EXPECT_EQ (rows, 0);
    EXPECT_TRUE (events.added.empty());
    EXPECT_TRUE (events.changed.empty());
    EXPECT_EQ (counts.databaseId, 0);
    EXPECT_EQ (list.getDatabaseId(), 0);
    EXPECT_EQ (list.getLoadedRowId(), 0);
    EXPECT_TRUE (list.getObjectUuid().isNull()) << "the failed write leaves no identity behind";
    list.removeListener (&counts);
}

TEST_F (DatabaseObjectTest, ARewriteWhoseFileCannotBeWrittenKeepsTheRowAndTheFileAsTheyWere)
{
    StoredList performanceLike (true);
    performanceLike.rename ("Kept");
    const auto id = performanceLike.writeToDatabase (0, nullptr);
    ASSERT_GT (id, 0);
    const auto uuid = performanceLike.getObjectUuid();
    const auto path = library().getFilePathForUuid (uuid);
    // The stored file's bytes while it is intact, to compare once its folder is back in place.
    const auto before = CorvaneTest::TemporaryFolder::readFile (path);
    events.changed.clear();

    // The folder of the stored file becomes a plain file; the old file is kept aside to compare.
    const auto folderOfFile = std::filesystem::path (path).parent_path();
    // Moving the whole folder away keeps the old file untouched, and the plain file put in its
    // place makes any write below that path fail.
    std::filesystem::rename (folderOfFile, folder.path() / "kept");
    std::ofstream (folderOfFile.string()) << "not a folder";

    performanceLike.rename ("Lost");
    // The answer is 0 and not the row's id, so a caller can tell a failed rewrite although the
    // object stays tied to its row.
    EXPECT_EQ (performanceLike.writeToDatabase (id, nullptr), 0);
    EXPECT_EQ (row (id).info().name(), "Kept");
    EXPECT_TRUE (events.changed.empty());
    EXPECT_EQ (performanceLike.getDatabaseId(), id);
    EXPECT_EQ (performanceLike.getObjectUuid(), uuid);

    // The plain file has to go first, since the folder is renamed back to the very same path.
    std::filesystem::remove (folderOfFile);
    std::filesystem::rename (folder.path() / "kept", folderOfFile);
    EXPECT_EQ (CorvaneTest::TemporaryFolder::readFile (path), before);
    EXPECT_EQ (performanceLike.writeToDatabase (id, nullptr), id) << "the next write goes through";
    // The failed write did not undo the rename in memory, so the object still holds "Lost" and the
    // next write stores it.
    EXPECT_EQ (row (id).info().name(), "Lost");
}

TEST_F (DatabaseObjectTest, AWriteThatIsNotCommittedLeavesRowsFilesAndIdentitiesAsTheyWere)
{
    StoredList tracking (true);
    tracking.rename ("Kept");
    const auto id = tracking.writeToDatabase (0, nullptr);
    ASSERT_GT (id, 0);
    const auto uuid = tracking.getObjectUuid();
    // Leaves a change waiting in the object, so each rewrite below has something that would show
    // in the row if it slipped through.
    tracking.rename ("Lost");
    StoredList fresh (false);
    fresh.rename ("New");

    // The whole table as one text in row order, so a changed column shows as well as an added or
    // missing row.
    const auto rows = [] {
        std::string text;
        database().getSession()->queryToText ("SELECT * FROM SoundDatabase ORDER BY rowid", text);
        return text;
    };
    // Maps each regular file's path to its content. The map sorts by path, so the comparison does
    // not depend on the order in which the folders are walked.
    const auto files = [this] {
        std::map<std::string, std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator (folder.path() / "Internal" / "Database" / "Data"))
            if (entry.is_regular_file())
                found[entry.path().string()] = CorvaneTest::TemporaryFolder::readFile (entry.path().string());
        return found;
    };
    const auto rowsBefore = rows();
    const auto filesBefore = files();
    events.added.clear();
    events.changed.clear();

    // Each entry can be run repeatedly, since a failed write must leave its object as it was: the
    // new list again asks for a new row, the tracking list again rewrites its own.
    const struct
    {
        const char* write;
        std::function<std::int64_t()> run;
    } writes[] = {
        { "a rewrite of its row", [&] { return tracking.writeToDatabase (id, nullptr); } },
        { "a new row", [&] { return fresh.writeToDatabase (0, nullptr); } },
    };
    // arrange (true) sets the failure up and arrange (false) takes it away; both work on static
    // state that would otherwise reach into later writes.
    const struct
    {
        const char* failure;
        std::function<void (bool)> arrange;
    } failures[] = {
        { "a refused commit", [] (bool on) { SQLiteSession::refuseNextCommits (on ? 1 : 0); } },
        { "a file that cannot be synced",
          [] (bool on) {
              // An observer that answers false makes the sync count as failed, and an empty
              // function removes it. The explicit std::function gives both branches of the
              // conditional a common type.
              FileSyncQueue::setSyncObserver (on ? std::function<bool (const std::string&)> ([] (const std::string&) { return false; }) : nullptr);
          } },
    };
    for (const auto& w : writes)
        for (const auto& f : failures)
        {
            SCOPED_TRACE (std::string (w.write) + ", " + f.failure);
            f.arrange (true);
            // Must not be a fatal check: leaving the test here would skip the line that takes the
            // failure away again.
            EXPECT_EQ (w.run(), 0);
            f.arrange (false);
            // Compared with the state before the first of the four combinations, so a trace left
            // by one of them also shows in those after it.
            EXPECT_EQ (rows(), rowsBefore);
            EXPECT_EQ (files(), filesBefore) << "no file replaced, added or left beside";
            EXPECT_TRUE (events.added.empty());
            EXPECT_TRUE (events.changed.empty());
            EXPECT_EQ (tracking.getDatabaseId(), id);
            EXPECT_EQ (tracking.getObjectUuid(), uuid);
            EXPECT_TRUE (fresh.getObjectUuid().isNull());
            EXPECT_EQ (fresh.getLoadedRowId(), 0);
        }

    EXPECT_EQ (tracking.writeToDatabase (id, nullptr), id) << "the next write goes through";
    EXPECT_EQ (row (id).info().name(), "Lost");
}

TEST_F (DatabaseObjectTest, WritesGetTimeStampsWhenTheProductWantsThem)
{
    // A list in a tree whose root is a library root that asks for time stamps.
    struct RootedList : StoredList
    {
        explicit RootedList (ProductContext& context) : StoredList (true), root (context) {}
        // Answers with the given root directly, so the list need not be placed in a real tree.
        ProductContext* getProduct() const override { return &root; }
        ProductContext& root;
    };
    // Declared before the list, which keeps a reference to it, and so destroyed after it.
    CorvaneTest::RecordingLibraryRoot root;
    root.stamps = true;
    RootedList list (root);

    const auto before = static_cast<std::uint64_t> (std::time (nullptr));
    const auto id = list.writeToDatabase (0, nullptr);
    const auto stored = row (id);
    EXPECT_GE (stored.info().created_unix_time(), before);
    // The 60 seconds leave room for a slow run; the lower bound is exact because the clock was
    // read before the write.
    EXPECT_LE (stored.info().created_unix_time(), before + 60);
    EXPECT_EQ (stored.info().last_modified_unix_time(), stored.info().created_unix_time());

    // Without stamps an existing row keeps its times.
    root.stamps = false;
    // Writing into the existing row carries its two times over instead of resetting them to the 0
    // that a new row without stamps gets.
    ASSERT_EQ (list.writeToDatabase (id, nullptr), id);
    EXPECT_EQ (row (id).info().created_unix_time(), stored.info().created_unix_time());
    EXPECT_EQ (row (id).info().last_modified_unix_time(), stored.info().last_modified_unix_time());
}

TEST_F (DatabaseObjectTest, AnObjectFollowsItsRowInTheLibraryThatFollowsAShutdown)
{
    StoredList list (true);
    list.rename ("Before");
    const auto id = list.writeToDatabase (0, nullptr);
    ASSERT_GT (id, 0);
    ASSERT_TRUE (list.isListeningToLibrary());

    // The listener leaves the old library while that still exists; TearDown will work on the new
    // one.
    library().removeListener (&events);
    // Deletes the library while the list still listens to it, so the list must notice and not keep
    // a pointer to it.
    DeletedAtShutdown::deleteAll();
    EXPECT_FALSE (list.isListeningToLibrary()) << "the library it listened to is gone";

    // The next library of the process, on the same folder: a write joins it, and another's change
    // of the row reaches the object.
    ASSERT_TRUE (library().open (folder.path().string()));
    library().addListener (&events);
    // This write is what makes the list listen again; opening the new library alone does not tell
    // the list about it.
    ASSERT_EQ (list.writeToDatabase (id, nullptr), id);
    EXPECT_TRUE (list.isListeningToLibrary());
    auto changed = row (id);
    changed.mutable_info()->set_name ("After");
    database().writeRecord (changed);
    // The record went straight to the database, so the library is told by hand, as it would be
    // after another writer's change.
    library().notifySoundChanged (id);
    EXPECT_EQ (list.currentName(), "After");
}

TEST_F (DatabaseObjectTest, ReadersAskingForTheInformationAtOnceAllGetTheOneInformation)
{
    // Requests that read the tree share its lock, so several may ask a new object at once.
    constexpr int readers = 8;
    // The information is made when first asked for, so each round needs a new list; many rounds
    // give the threads a chance to meet in that moment.
    for (int round = 0; round < 200; ++round)
    {
        StoredList list (true);
        // Holds the threads until all eight have arrived, then lets them go together.
        std::latch start (readers);
        // Each thread writes its own element and the vector never grows meanwhile, so no lock is
        // needed.
        std::vector<const ZubiProtocolMessage::ObjectInfo*> seen (readers, nullptr);
        {
            // The block's end joins the threads, so all eight pointers are in place before they
            // are compared.
            std::vector<std::jthread> threads;
            for (int r = 0; r < readers; ++r)
                threads.emplace_back ([&, r] {
                    start.arrive_and_wait();
                    seen[std::size_t (r)] = list.getObjectInfo();
                });
        }
        // Compares addresses, not content: a second information made by a late reader would be
        // equal in text but a different object.
        for (const auto* info : seen)
            ASSERT_EQ (info, seen.front()) << "round " << round;
    }
}

TEST_F (DatabaseObjectTest, ACopyOfTheInformationMadeWhileTheLibraryChangesItIsOneWholeInformation)
{
    // The library's listeners replace the information without the tree lock that readers share.
    StoredList list (true);
    ZubiProtocolMessage::ObjectInfo first, second;
    first.set_name (std::string (40, 'a'));
    second.set_name (std::string (90, 'b'));
    for (int t = 0; t < 8; ++t)
    {
        // The two sides differ in name, in tag length and in letters ('c' to 'j' against 'k' to
        // 'r'), so a copy mixed from both equals neither.
        first.add_tag (std::string (30, char ('c' + t)));
        second.add_tag (std::string (70, char ('k' + t)));
    }
    // Set before the writer starts, so the very first copy already has one of the two contents.
    list.setObjectInfo (first);

    std::atomic<bool> done { false };
    // Declared after everything it uses, so it is joined before those are destroyed, even when a
    // fatal check leaves the test early.
    std::jthread writer ([&] {
        for (int i = 0; i < 20000; ++i)
            list.setObjectInfo (i % 2 == 0 ? second : first);
        done = true;
    });
    int torn = 0, copies = 0;
    while (! done)
    {
        ZubiProtocolMessage::ObjectInfo copy;
        ASSERT_TRUE (list.copyObjectInfo (copy));
        // The object keeps a UUID of its own in the information, which neither original has;
        // without it only name and tags are compared.
        copy.clear_uuid();
        ++copies;
        if (copy.SerializeAsString() != first.SerializeAsString() && copy.SerializeAsString() != second.SerializeAsString())
            ++torn;
    }
    EXPECT_EQ (torn, 0) << "of " << copies << " copies";
}
