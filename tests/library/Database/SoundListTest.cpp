/*
 * Exercises a set list of 64 slots against a real library opened in a temporary folder. In memory
 * a slot holds the row id of a database record, while a message holds that record's UUID, so
 * writing and reading translate through the open database. The tests therefore write the records
 * first, then put their row ids into slots, and compare after a trip through a message or through
 * the database. They also cover text limits, the special treatment of system lists, and snapshots.
 */
#include "Database/SetList.h"
#include "Database/SoundDatabase.h"
#include "Database/SoundListItemParameterDescriptor.h"
#include "Library/SoundLibrary.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
// Gives the 16 raw bytes, not the readable text. The length is passed explicitly because a UUID
// may contain zero bytes, at which a plain C string would end.
std::string bytesOf (const Uuid& uuid)
{
    return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size);
}

// What an empty slot looks like in a message: the full 16 bytes, which is different from an empty
// field.
const std::string zeroBytes (Uuid::size, '\0');

// A list whose system flag is set on construction, since reading a message does not set it.
struct SystemSetList : SetList
{
    SystemSetList() { setSystemList (true); }
};

// Counts starts and completions separately, so a recall that begins without ending, or runs twice,
// shows up in the numbers.
struct RecallCounts : Object::Listener
{
    void objectRecallStarted (Object*) override { ++started; }
    void objectRecallCompleted (Object*) override { ++completed; }
    int started = 0;
    int completed = 0;
};

// The library is a single shared instance, so each test opens it on its own folder and closes it
// afterwards. The folder is a member and is destroyed only after TearDown, which means the library
// is closed while its folder object still exists.
class SoundListTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against a library
    // that did not open.
    void SetUp() override { ASSERT_TRUE (library().open (folder.path().string())); }
    void TearDown() override { library().close(); }

    static SoundLibrary& library() { return *SoundLibrary::getInstance(); }
    static SoundDatabase& database() { return *library().getDatabase(); }

    // Stores a minimal record and returns its row id. The id is that of the latest insert, so it
    // has to be fetched right after the write, before anything else inserts a row.
    static std::int64_t writeRow (std::int32_t dataType, const std::string& name, const Uuid& uuid)
    {
        ZubiProtocolMessage::SoundDatabase::Record record;
        record.set_data_type (static_cast<ZubiProtocolMessage::SoundDatabase::DataType> (dataType));
        record.mutable_info()->set_name (name);
        record.mutable_info()->set_uuid (bytesOf (uuid));
        database().writeRecord (record);
        return database().getLastInsertRowId();
    }

    // The row id held by a slot, with 0 for an empty one. The slot must be from 0 to 63, as
    // getItem returns null beyond that and the result is dereferenced here.
    static std::int64_t valueOf (const SetList& list, int slot) { return list.getItem (slot)->getStoredValue(); }

    CorvaneTest::TemporaryFolder folder;
    const Uuid performanceUuid = Uuid::parseOrNull ("0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0");
    const Uuid programUuid = Uuid::parseOrNull ("11111111-2222-4333-8444-555555555555");
};
} // namespace

TEST_F (SoundListTest, ASetListHas64SlotsUnderItemsWithTheSharedItemDescriptor)
{
    SetList list;
    EXPECT_STREQ (list.getName(), "Set List");
    EXPECT_STREQ (list.getTypeName(), "SoundList");
    EXPECT_EQ (list.getDatabaseDataTypes()[0], ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SOUND_LIST);
    auto* items = list.getChildByName ("Items");
    // Compares addresses: the child found by name has to be the very object that getItems returns,
    // not an equal one.
    ASSERT_EQ (items, &list.getItems());
    ASSERT_EQ (items->getNumChildren(), 64);
    EXPECT_STREQ (items->getChild (0)->getName(), "A1");
    EXPECT_STREQ (items->getChild (63)->getName(), "D16");
    EXPECT_STREQ (list.getItem (0)->getTypeName(), "Item");
    EXPECT_EQ (list.getItem (64), nullptr);

    auto* descriptor = list.getItem (5)->getParameterDescriptor();
    // Also a comparison of addresses, as the items share one descriptor instance.
    EXPECT_EQ (descriptor, SoundListItemParameterDescriptor::getInstance());
    EXPECT_STREQ (descriptor->getName(), "Sound List Item");
    EXPECT_TRUE (descriptor->allowsUndo());
    // Types 4 and 5 are programs and performances, the two kinds of record the tests below put
    // into slots.
    EXPECT_EQ (descriptor->getAssociatedDatabaseTypes(), (std::vector<std::int32_t> { 4, 5 }));
}

TEST_F (SoundListTest, ANewListWritesEmptyFieldsAndReadTextsAreCutToTheirLimits)
{
    SetList list;
    ZubiProtocolMessage::SoundList written;
    list.writeToMessage (written);
    EXPECT_EQ (written.name(), "");
    EXPECT_EQ (written.note(), "");
    EXPECT_FALSE (written.is_system());
    // An absent source row leaves this field empty, unlike an empty slot, which is written as 16
    // zero bytes.
    EXPECT_TRUE (written.copied_from_uuid().empty()) << "no copied-from row";
    ASSERT_EQ (written.item_size(), 64);
    EXPECT_EQ (written.item (0).uuid(), zeroBytes) << "an empty slot is 16 zero bytes";

    ZubiProtocolMessage::SoundList message;
    // Both texts are longer than their limits: of 300 characters the name keeps 256, and of 2000
    // the note keeps 1024.
    message.set_name (std::string (300, 'n'));
    message.set_note (std::string (2000, 'x'));
    message.set_is_system (true);
    list.readFromMessage (message);
    EXPECT_EQ (list.getNameParameter().getStoredValue(), std::string (256, 'n'));
    EXPECT_EQ (list.getNotesParameter().getStoredValue(), std::string (1024, 'x'));
    EXPECT_FALSE (list.isSystemList()) << "never read from a message";

    // A system list takes the notes but keeps its name.
    SystemSetList system;
    // Setting the parameter directly works on a system list too; it is only the name in a message
    // that gets ignored.
    system.getNameParameter().setValue (Value::makeText ("Factory"), ChangeType::direct);
    message.set_name ("Renamed");
    message.set_note ("Notes");
    system.readFromMessage (message);
    EXPECT_EQ (system.getNameParameter().getStoredValue(), "Factory");
    EXPECT_EQ (system.getNotesParameter().getStoredValue(), "Notes");
    ZubiProtocolMessage::SoundList systemWritten;
    system.writeToMessage (systemWritten);
    EXPECT_TRUE (systemWritten.is_system());
}

TEST_F (SoundListTest, ItemsAreWrittenAsTheUuidsOfTheirRowsAndReadBackAsRowIds)
{
    // The rows have to exist before the list is written, because a slot's UUID is looked up from
    // its row id.
    const auto performance =
        writeRow (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE, "Strings", performanceUuid);
    const auto program = writeRow (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PROGRAM, "Lead", programUuid);

    SetList list;
    // The first and last slots are used, with different records, so that a shifted or reversed
    // order would be noticed.
    list.getItem (0)->setValue (Value::makeInt64 (performance), ChangeType::direct);
    list.getItem (63)->setValue (Value::makeInt64 (program), ChangeType::direct);
    ZubiProtocolMessage::SoundList message;
    list.writeToMessage (message);
    ASSERT_EQ (message.item_size(), 64);
    EXPECT_EQ (message.item (0).uuid(), bytesOf (performanceUuid));
    EXPECT_EQ (message.item (63).uuid(), bytesOf (programUuid));
    EXPECT_EQ (message.item (1).uuid(), zeroBytes);

    SetList copy;
    // Slot 1 is filled beforehand, so the 0 expected after reading proves that the read cleared it
    // and not that it was empty all along.
    copy.getItem (1)->setValue (Value::makeInt64 (program), ChangeType::direct);
    copy.readFromMessage (message);
    EXPECT_EQ (valueOf (copy, 0), performance);
    EXPECT_EQ (valueOf (copy, 63), program);
    EXPECT_EQ (valueOf (copy, 1), 0) << "16 zero bytes read back as 0";

    // Per item: a UUID of another length keeps the value; one that no row holds empties the slot.
    struct Case
    {
        const char* what;
        std::string uuid;
        std::int64_t expected;
    };
    // Only a field of exactly 16 bytes is looked up. Lengths 0 and 15 leave the program in place,
    // an unknown UUID gives 0, and a known one gives the performance's row id.
    for (const auto& c : { Case { "empty", "", program }, Case { "15 bytes", std::string (15, 'a'), program },
                           Case { "unknown", bytesOf (Uuid::parseOrNull ("99999999-2222-4333-8444-555555555555")), 0 },
                           Case { "known", bytesOf (performanceUuid), performance } })
    {
        SCOPED_TRACE (c.what);
        auto& item = *copy.getItem (2);
        // Puts the same starting value back for each case, so that no result depends on the case
        // before it.
        item.setValue (Value::makeInt64 (program), ChangeType::direct);
        ZubiProtocolMessage::SoundList_Item itemMessage;
        itemMessage.set_uuid (c.uuid);
        item.readFromMessage (itemMessage);
        EXPECT_EQ (item.getStoredValue(), c.expected);
    }

    // Slots a short message lacks become empty.
    message.mutable_item()->DeleteSubrange (3, 61);
    // 61 items were removed from index 3 on, leaving items 0 to 2. Slot 63 held the program from
    // the earlier read and must now be 0, while slot 0 is still in the message.
    copy.readFromMessage (message);
    EXPECT_EQ (valueOf (copy, 0), performance);
    EXPECT_EQ (valueOf (copy, 63), 0);
}

TEST_F (SoundListTest, ASetListStoredInTheLibraryComesBackWithItsSlots)
{
    const auto performance =
        writeRow (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE, "Strings", performanceUuid);
    SetList list;
    list.getNameParameter().setValue (Value::makeText ("Gig"), ChangeType::direct);
    list.getNotesParameter().setValue (Value::makeText ("Encore after D16"), ChangeType::direct);
    for (const int slot : { 0, 17, 63 })
        list.getItem (slot)->setValue (Value::makeInt64 (performance), ChangeType::direct);
    // Returns the row id of the stored list, which the load below needs; 0 would mean that nothing
    // was stored.
    const auto row = list.writeToDatabase (0, nullptr);
    ASSERT_NE (row, 0);

    // A second object is loaded, so the values can only have come from the database.
    SetList loaded;
    ASSERT_TRUE (loaded.copyFromDatabase (row, true));
    EXPECT_EQ (loaded.getNameParameter().getStoredValue(), "Gig");
    EXPECT_EQ (loaded.getNotesParameter().getStoredValue(), "Encore after D16");
    // All 64 slots are compared, not just the three that were set, so a value landing in a wrong
    // slot fails as well.
    for (int slot = 0; slot < 64; ++slot)
        EXPECT_EQ (valueOf (loaded, slot), (slot == 0 || slot == 17 || slot == 63) ? performance : 0) << slot;
}

TEST_F (SoundListTest, ASnapshotRestoresTheListOnceInOneRecall)
{
    SetList list;
    list.getNameParameter().setValue (Value::makeText ("Before"), ChangeType::direct);
    list.restoreSnapshot(); // nothing stored: nothing happens
    EXPECT_EQ (list.getNameParameter().getStoredValue(), "Before");

    list.storeSnapshot();
    list.getNameParameter().setValue (Value::makeText ("After"), ChangeType::direct);
    RecallCounts counts;
    // Added only after the name was changed, so the counts cover the restore alone.
    list.addListener (&counts);
    list.restoreSnapshot();
    EXPECT_EQ (list.getNameParameter().getStoredValue(), "Before");
    // One start and one completion for the whole list, not a pair for each parameter or slot.
    EXPECT_EQ (counts.started, 1);
    EXPECT_EQ (counts.completed, 1);

    // The name is changed again so that a second restore would be visible; the start count staying
    // at 1 shows that no recall began either.
    list.getNameParameter().setValue (Value::makeText ("After"), ChangeType::direct);
    list.restoreSnapshot();
    EXPECT_EQ (list.getNameParameter().getStoredValue(), "After") << "the snapshot is used once";
    EXPECT_EQ (counts.started, 1);
    // The counter is declared after the list and so destroyed before it; left registered, the list
    // would keep a pointer to a dead object.
    list.removeListener (&counts);
}
