/*
 * Checks the sound database, the sound library above it and a parameter descriptor that listens to
 * the library. The database test works on its own object in a temporary folder. The other tests
 * share the one instance that SoundLibrary::getInstance returns, so a listener added in one test
 * has to be removed before the test ends, or a later notification could reach a destroyed stack
 * object. Changes are announced directly through notifySoundAdded and notifySoundChanged, and
 * small listeners count what arrives.
 */
#include "Database/DatabaseSelectorParameterDescriptorBase.h"
#include "Database/SoundDatabase.h"
#include "Database/SqlText.h"
#include "Library/SoundLibrary.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

using namespace Corvane;

namespace
{
// Callers pass id 0 for a new row and read the id it got from getLastInsertRowId; the id of a
// stored row replaces that row.
ZubiProtocolMessage::SoundDatabase::Record makeRecord (std::int64_t id, const std::string& name, const std::string& uuidBytes)
{
    ZubiProtocolMessage::SoundDatabase::Record record;
    record.set_id (id);
    record.set_data_type (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SCALE);
    record.mutable_info()->set_name (name);
    record.mutable_info()->set_uuid (uuidBytes);
    record.mutable_info()->add_tag ("a");
    return record;
}

// The length is given explicitly, so a zero byte inside the UUID does not cut the string short.
std::string bytesOf (const Uuid& uuid) { return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size); }

struct Calls : SoundLibraryBase::Listener
{
    void soundsChanged (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet&) override
    {
        // Counted before the callback runs, so a callback that removes this very listener still
        // leaves its call counted.
        ++count;
        if (onChange)
            onChange (library);
    }
    // May stay empty; calling an empty std::function throws, hence the test in soundsChanged.
    std::function<void (SoundLibraryBase&)> onChange;
    int count = 0;
};

// The conversions return fixed values whatever they are given, which is enough here because the
// test below never converts anything.
struct TestSelector : DatabaseSelectorParameterDescriptorBase
{
    using DatabaseSelectorParameterDescriptorBase::DatabaseSelectorParameterDescriptorBase;
    ParameterType getType() const override { return DATABASE_UUID_SELECTOR; }
    Value convertTextToValue (const std::string&) const override { return Value::makeUuid (Uuid()); }
    std::string convertValueToText (const Value&) const override { return {}; }
};

struct DescriptorCalls : ParameterDescriptor::Listener
{
    void parameterDescriptorChanged (ParameterDescriptor&) override { ++count; }
    int count = 0;
};
} // namespace

TEST (SoundDatabase, RecordsGoInAndComeBackWhole)
{
    CorvaneTest::TemporaryFolder folder;
    SoundDatabase database;
    database.open (folder / "sounds.db", false, true);
    const auto uuid = Uuid::parseOrNull ("01234567-89ab-4def-8123-456789abcdef");

    database.writeRecord (makeRecord (0, "It's", bytesOf (uuid)));
    const auto id = database.getLastInsertRowId();
    EXPECT_EQ (database.getHighestRowId(), id);

    ZubiProtocolMessage::SoundDatabase::Record back;
    // Columns are given by index: in these look-ups 0 matches the row id, 1 the UUID as base64
    // text and 3 the name.
    ASSERT_TRUE (database.readRecordWhereInt (0, id, back));
    EXPECT_EQ (back.id(), id);
    EXPECT_EQ (back.info().name(), "It's");
    EXPECT_EQ (back.info().tag_size(), 1);
    EXPECT_EQ (back.info().uuid(), bytesOf (uuid));
    // This id does not fit in 32 bits, and a row that is not there is answered with false.
    EXPECT_FALSE (database.readRecordWhereInt (0, 5000000000LL, back));

    // Look-ups by text: a quote in the value is matched literally; no row leaves the output alone.
    std::int64_t found = -1;
    database.selectInt64Where (3, "It's", 0, found);
    EXPECT_EQ (found, id);
    // Set back to -1, because a look-up without a match would leave the id found above in place.
    found = -1;
    // Pasted unescaped between quotes, this value would make the condition true for every row and
    // find the id.
    database.selectInt64Where (3, "It' OR '1'='1", 0, found);
    EXPECT_EQ (found, -1);
    database.selectInt64Where (1, uuidToBase64 (uuid), 0, found, 3, 1);
    EXPECT_EQ (found, id);

    std::string name = "kept";
    EXPECT_FALSE (database.selectFirstStringWhere (3, "nobody", 3, name));
    EXPECT_EQ (name, "kept");
    database.selectColumnWhere (0, id, 3, name);
    EXPECT_EQ (name, "It's");

    // Replacing by id keeps the row count and the highest id.
    database.writeRecord (makeRecord (id, "Replaced", bytesOf (uuid)));
    ASSERT_TRUE (database.readRecordWhereInt (0, id, back));
    EXPECT_EQ (back.info().name(), "Replaced");
    EXPECT_EQ (database.getHighestRowId(), id);
    EXPECT_EQ (database.getUuidForRowId (id), uuid);
    EXPECT_TRUE (database.getUuidForRowId (id + 1).isNull());
}

TEST (SoundLibrary, PlacesStoredFilesByUuid)
{
    CorvaneTest::TemporaryFolder folder;
    auto& library = *SoundLibrary::getInstance();
    ASSERT_TRUE (library.open (folder.path().string()));
    const auto internal = folder.path() / "Internal";

    // Only the bytes at index 9, 12 and 15 vary. The cases show that the one at index 9 decides
    // the branch: 1 and 4 lead to Collections, 2 to the data folder.
    auto reserved = [] (std::uint8_t kind, std::uint8_t b12, std::uint8_t b15)
    {
        return Uuid (Uuid::Bytes { 'Z', 'u', 'b', 'i', 0x00, 0x07, 0x00, 0x00, 0x09, kind, 0x03, 0x00, b12, 0xFF, 0xFF, b15 });
    };
    // The folder is the low byte of the sum of the UUID's bytes in hexadecimal. 0xFF + 0x01 =
    // 0x100 gives "00", and 0xFF + 0xAC = 0x1AB gives "AB".
    Uuid::Bytes sum256 {};
    sum256[0] = 0xFF;
    sum256[1] = 0x01;
    Uuid::Bytes sum1AB {};
    sum1AB[0] = 0xFF;
    sum1AB[1] = 0xAC;

    const struct
    {
        Uuid uuid;
        std::filesystem::path folder;
    } cases[] = {
        { reserved (1, 0xFF, 0xFF), internal / "Collections" / "Sample" / "00-0003" },
        { reserved (4, 0x00, 0x05), internal / "Collections" / "Sample" / "00-0003" },
        { reserved (2, 0x00, 0x05), internal / "Database" / "Data" / SoundLibrary::getDataFolderName (reserved (2, 0x00, 0x05)) },
        { Uuid (sum256), internal / "Database" / "Data" / "00" },
        { Uuid (sum1AB), internal / "Database" / "Data" / "AB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (std::filesystem::path (library.getFilePathForUuid (c.uuid)), c.folder / c.uuid.toString()) << c.uuid.toString();

    EXPECT_TRUE (std::filesystem::exists (internal / "Database" / "corvane.db"));
    // The library outlives this test, so it is closed while the temporary folder holding its
    // database still exists.
    library.close();
    EXPECT_FALSE (library.open (""));
}

TEST (SoundLibrary, ListenersMayLeaveAndJoinWhileTheyAreCalled)
{
    auto& library = *SoundLibrary::getInstance();
    Calls first, second, late;

    library.addListener (&first);
    // Adding a listener twice must register it once. A second entry would survive the single
    // removal below and push first.count past 1.
    library.addListener (&first);
    library.addListener (&second);
    // The first removes itself and the second, and adds a listener that hears only the next change.
    first.onChange = [&] (SoundLibraryBase& l)
    {
        l.removeListener (&first);
        l.removeListener (&second);
        l.addListener (&late);
    };
    library.notifySoundChanged (1);
    EXPECT_EQ (first.count, 1);
    EXPECT_EQ (second.count, 0);
    EXPECT_EQ (late.count, 0);

    // The largest signed 64-bit id, where computing an end one past it would overflow; the change
    // still has to arrive.
    library.notifySoundChanged (std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ (first.count, 1);
    EXPECT_EQ (late.count, 1);
    library.removeListener (&late);
}

TEST (DatabaseSelectorParameterDescriptorBase, TellsItsListenersWhenSoundsChange)
{
    auto& library = *SoundLibrary::getInstance();
    DescriptorCalls calls;
    {
        TestSelector descriptor ("Scale Selector", ZubiProtocolMessage::SoundDatabase::DATA_TYPE_SCALE, true);
        descriptor.addListener (&calls);
        EXPECT_TRUE (descriptor.allowsUndo());
        EXPECT_EQ (descriptor.getAssociatedDatabaseTypes(), std::vector<std::int32_t> { 8 });

        // Nothing here adds the descriptor to the library: it has joined by itself, and passes
        // each of the two notifications on as one call.
        library.notifySoundAdded (4);
        library.notifySoundChanged (4);
        EXPECT_EQ (calls.count, 2);
        descriptor.removeListener (&calls);
    }
    // A destroyed descriptor has left the library.
    library.notifySoundAdded (5);
    EXPECT_EQ (calls.count, 2);
}
