/*
 * Checks the shared descriptors that let a parameter select a row of the sound database, one kind
 * by row id and the other by UUID. The descriptors are fetched by data type and belong to the
 * whole process, while the fixture opens the process-wide library on a temporary folder for one
 * test at a time. Rows written through the fixture are then looked up through a descriptor, as
 * display text, as a stored value or as a limit of the range. Two tests run without the fixture:
 * one compares the descriptors with a table of names, the other follows them through a shutdown of
 * the process-wide objects.
 */
#include "Database/DatabaseSelectorParameterDescriptor.h"
#include "Database/DatabaseUuidSelectorParameterDescriptor.h"
#include "Database/SoundDatabase.h"
#include "Library/SoundLibrary.h"
#include "Thread/DeletedAtShutdown.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
constexpr std::int32_t performanceType = ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE;

// The record holds a UUID as its raw bytes, not as text. The length is passed because any of those
// bytes may be zero.
std::string bytesOf (const Uuid& uuid)
{
    return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size);
}

struct DescriptorCalls : ParameterDescriptor::Listener
{
    void parameterDescriptorChanged (ParameterDescriptor&) override { ++count; }
    int count = 0;
};

// The library and the descriptors are shared by the tests of this process, so what a test sees
// must depend only on the library that SetUp opened. Since the folder is new each time, row ids
// start afresh.
class DatabaseSelectorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (library().open (folder.path().string())); }
    // TearDown runs before the fixture's members are destroyed, so the library lets go of its
    // files before the folder goes.
    void TearDown() override { library().close(); }

    static SoundLibrary& library() { return *SoundLibrary::getInstance(); }
    static SoundDatabase& database() { return *library().getDatabase(); }

    // Writes a performance row (id 0: a new one) and answers its id.
    static std::int64_t writeRow (std::int64_t id, const std::string& name, const Uuid& uuid)
    {
        ZubiProtocolMessage::SoundDatabase::Record record;
        record.set_id (id);
        record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE);
        record.mutable_info()->set_name (name);
        record.mutable_info()->set_uuid (bytesOf (uuid));
        database().writeRecord (record);
        // A new row's id is known only after the insert, and it has to be asked for before
        // anything else is inserted on that connection.
        return id != 0 ? id : database().getLastInsertRowId();
    }

    CorvaneTest::TemporaryFolder folder;
    const Uuid first = Uuid::parseOrNull ("0f1e2d3c-4b5a-4978-8796-a5b4c3d2e1f0");
    const Uuid second = Uuid::parseOrNull ("11111111-2222-4333-8444-555555555555");
    // No row is ever written with this UUID, so a lookup of it has to miss.
    const Uuid unknown = Uuid::parseOrNull ("99999999-2222-4333-8444-555555555555");
};
} // namespace

TEST (DatabaseSelectors, OneSharedDescriptorOfEachKindPerDataTypeNamedByTheTable)
{
    struct Case
    {
        std::int32_t dataType;
        const char* name;
        bool allowsUndo;
    };
    // The samples include both ends of the accepted range, 0 and 19. Among them only the
    // performance selector refuses undo.
    for (const auto& c : { Case { 0, "Unknown Selector (Invalid)", true }, Case { 4, "Program Selector", true },
                           Case { 5, "Performance Selector", false }, Case { 8, "Scale Selector", true },
                           Case { 13, "RSG Master Control Selector", true }, Case { 18, "Orrery Physics", true },
                           Case { 19, "Wave Table", true } })
    {
        SCOPED_TRACE (c.name);
        auto* rowIdSelector = DatabaseSelectorParameterDescriptor::getDatabaseSelector (c.dataType);
        auto* uuidSelector = DatabaseUuidSelectorParameterDescriptor::getDatabaseUuidSelector (c.dataType);
        ASSERT_NE (rowIdSelector, nullptr);
        ASSERT_NE (uuidSelector, nullptr);
        // A second request must give the same object, since listeners and comparisons by pointer
        // depend on there being one per data type.
        EXPECT_EQ (rowIdSelector, DatabaseSelectorParameterDescriptor::getDatabaseSelector (c.dataType));
        EXPECT_STREQ (rowIdSelector->getName(), c.name);
        EXPECT_STREQ (uuidSelector->getName(), c.name);
        EXPECT_EQ (rowIdSelector->allowsUndo(), c.allowsUndo);
        EXPECT_EQ (uuidSelector->allowsUndo(), c.allowsUndo);
        EXPECT_EQ (rowIdSelector->getAssociatedDatabaseTypes(), std::vector<std::int32_t> { c.dataType });
        EXPECT_EQ (rowIdSelector->getType(), ParameterDescriptor::DATABASE_SELECTOR);
        EXPECT_EQ (uuidSelector->getType(), ParameterDescriptor::DATABASE_UUID_SELECTOR);
    }
    // The nearest values outside 0 to 19. They get no descriptor, not even the "Unknown" one that
    // belongs to type 0.
    for (const std::int32_t outside : { -1, 20 })
    {
        EXPECT_EQ (DatabaseSelectorParameterDescriptor::getDatabaseSelector (outside), nullptr) << outside;
        EXPECT_EQ (DatabaseUuidSelectorParameterDescriptor::getDatabaseUuidSelector (outside), nullptr) << outside;
    }

    // Making all of them at start keeps the ones already handed out.
    auto* performance = DatabaseSelectorParameterDescriptor::getDatabaseSelector (performanceType);
    DatabaseSelectorParameterDescriptor::createDatabaseSelectors();
    DatabaseUuidSelectorParameterDescriptor::createDatabaseUuidSelectors();
    EXPECT_EQ (DatabaseSelectorParameterDescriptor::getDatabaseSelector (performanceType), performance);
}

TEST (DatabaseSelectors, TheSharedSelectorsHearTheLibraryThatFollowsAShutdownOfTheProcessWideObjects)
{
    // The selector is fetched before the shutdown and used after it, so it has to outlive
    // deleteAll() together with its list of listeners.
    auto* selector = DatabaseSelectorParameterDescriptor::getDatabaseSelector (performanceType);
    DescriptorCalls calls;
    selector->addListener (&calls);
    DeletedAtShutdown::deleteAll();
    // The selectors already exist here, so the call has to attach them to the library that
    // follows. The single notification must then arrive exactly once: a count of 0 would mean no
    // connection to the new library, a count of 2 a doubled one.
    DatabaseSelectorParameterDescriptor::createDatabaseSelectors();
    SoundLibrary::getInstance()->notifySoundAdded (3);
    EXPECT_EQ (calls.count, 1);
    // The listener is a local object and the selector lives on, so it has to be taken off before
    // this scope ends.
    selector->removeListener (&calls);
}

TEST_F (DatabaseSelectorTest, ARowIdShowsItsRowsNameAndIsStoredByTheRowsUuid)
{
    auto& selector = *DatabaseSelectorParameterDescriptor::getDatabaseSelector (performanceType);
    const auto row = writeRow (0, "Strings", first);
    const auto other = writeRow (0, "Brass", second);

    EXPECT_EQ (selector.convertValueToText (Value::makeInt64 (row)), "Strings");
    EXPECT_EQ (selector.convertValueToText (Value::makeInt64 (0)), "None");
    // The same number as a 32-bit value is treated like no selection, although the row exists.
    EXPECT_EQ (selector.convertValueToText (Value::makeInt (static_cast<std::int32_t> (row))), "None")
        << "only int64 names a row";
    // A name is not searched for: even the name of an existing row gives zero, and as a 32-bit
    // value rather than an int64.
    EXPECT_EQ (selector.convertTextToValue ("Strings"), Value::makeInt (0));

    // What is stored is the row's UUID, because the row id can differ when the same sound is
    // written again, as happens further down.
    EXPECT_EQ (selector.convertValueToStorage (Value::makeInt64 (row)), Value::makeUuid (first));
    EXPECT_EQ (selector.convertValueToStorage (Value::makeInt64 (0)), Value::makeUuid (Uuid::null()));
    EXPECT_EQ (selector.convertValueFromStorage (Value::makeUuid (first)), Value::makeInt64 (row));
    EXPECT_EQ (selector.convertValueFromStorage (Value::makeText (first.toString())), Value::makeInt64 (row))
        << "a UUID as text";
    // A UUID that no row holds and a value of an unsuitable type both come back as int64 0, which
    // is shown as "None".
    EXPECT_EQ (selector.convertValueFromStorage (Value::makeUuid (unknown)), Value::makeInt64 (0));
    EXPECT_EQ (selector.convertValueFromStorage (Value::makeInt (7)), Value::makeInt64 (0));

    // The row goes: its text is empty and it stores the null UUID. The same sound under a new
    // row id is found again by its stored UUID.
    database().deleteRow (row);
    EXPECT_EQ (selector.convertValueToText (Value::makeInt64 (row)), "");
    EXPECT_EQ (selector.convertValueToStorage (Value::makeInt64 (row)), Value::makeUuid (Uuid::null()));
    const auto moved = writeRow (0, "Strings", first);
    // The other row still holds the highest id, so the new row gets one above it: with ids 1 and 2
    // given out and 1 deleted, the sound returns as 3. The lookup by UUID therefore cannot succeed
    // through the old id.
    ASSERT_NE (moved, row);
    EXPECT_EQ (selector.convertValueFromStorage (Value::makeUuid (first)), Value::makeInt64 (moved));
    EXPECT_EQ (selector.convertValueToText (Value::makeInt64 (other)), "Brass");
}

TEST_F (DatabaseSelectorTest, RowIdsStayBetweenZeroAndTheHighestRowId)
{
    auto& selector = *DatabaseSelectorParameterDescriptor::getDatabaseSelector (performanceType);
    writeRow (0, "One", first);
    const auto last = writeRow (0, "Two", second);
    EXPECT_EQ (selector.getMinValue(), Value::makeInt64 (0));
    // The upper limit follows the table's content: it is the id of the row written last, not a
    // fixed number.
    EXPECT_EQ (selector.getMaxValue(), Value::makeInt64 (last));

    struct Case
    {
        Value value;
        Value clipped;
        bool valid;
    };
    // With two rows the highest id is 2: -3 is clipped to 0 and 3 to 2, and both count as invalid
    // beforehand. The text and the 32-bit value are clipped to int64 0 as well, yet they count as
    // valid, so isValidValue() does not promise that clipping leaves a value unchanged.
    for (const auto& c : { Case { Value::makeInt64 (-3), Value::makeInt64 (0), false },
                           Case { Value::makeInt64 (last), Value::makeInt64 (last), true },
                           Case { Value::makeInt64 (last + 1), Value::makeInt64 (last), false },
                           Case { Value::makeText ("2"), Value::makeInt64 (0), true },
                           Case { Value::makeInt (1), Value::makeInt64 (0), true } })
    {
        SCOPED_TRACE (c.value.toString());
        // Clipping changes its argument, so it works on a copy and the validity check below still
        // sees the original.
        auto value = c.value;
        selector.clipValue (value);
        EXPECT_EQ (value, c.clipped);
        EXPECT_EQ (selector.isValidValue (c.value), c.valid);
    }
}

TEST_F (DatabaseSelectorTest, AUuidShowsTheNameOfTheRowHoldingItAndIsStoredAsItIs)
{
    auto& selector = *DatabaseUuidSelectorParameterDescriptor::getDatabaseUuidSelector (performanceType);
    writeRow (0, "Strings", first);
    EXPECT_EQ (selector.convertValueToText (Value::makeUuid (first)), "Strings");
    EXPECT_EQ (selector.convertValueToText (Value::makeUuid (Uuid::null())), "None");
    // A UUID without a row reads "None", whereas a row id without a row gives an empty text.
    EXPECT_EQ (selector.convertValueToText (Value::makeUuid (unknown)), "None");
    EXPECT_EQ (selector.convertTextToValue ("Strings"), Value::makeUuid (Uuid::null()));
    // Storing does not consult the table: a UUID that no row holds passes through unchanged and is
    // not replaced by the null UUID.
    EXPECT_EQ (selector.convertValueToStorage (Value::makeUuid (unknown)), Value::makeUuid (unknown));
    EXPECT_EQ (selector.convertValueFromStorage (Value::makeUuid (first)), Value::makeUuid (first));
}

TEST_F (DatabaseSelectorTest, WithoutAnOpenLibraryNothingIsFound)
{
    // TearDown closes the library once more, so close() also has to accept one that is already
    // closed.
    library().close();
    auto& selector = *DatabaseSelectorParameterDescriptor::getDatabaseSelector (performanceType);
    EXPECT_EQ (selector.convertValueToText (Value::makeInt64 (3)), "");
    EXPECT_EQ (selector.convertValueFromStorage (Value::makeUuid (first)), Value::makeInt64 (0));
    // Without a database the range shrinks to the single value 0.
    EXPECT_EQ (selector.getMaxValue(), Value::makeInt64 (0));
    EXPECT_EQ (DatabaseUuidSelectorParameterDescriptor::getDatabaseUuidSelector (performanceType)
                   ->convertValueToText (Value::makeUuid (first)),
               "None");
}
