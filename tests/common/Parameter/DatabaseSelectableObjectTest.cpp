/*
 * Checks how a stored sound's info becomes display properties and how edited properties are
 * written back to it. StoredSound plays the instrument's side: a test sets the row and UUID it
 * reports and the row it answers, then reads back what the save handed over. The save test is one
 * sequence on a single sound, so each step builds on the ids, flags and info left by the steps
 * before it.
 */
#include "common/Parameter/DatabaseSelectableObject.h"

#include "Object/ServerObject.h"

#include <gtest/gtest.h>

using Corvane::Common::DatabaseSelectableObject;

namespace
{
/** A stored sound that records how it was written. */
class StoredSound : public Corvane::ServerObject
{
public:
    StoredSound() : ServerObject ("Sound") {}

    ZubiProtocolMessage::ObjectInfo* getObjectInfo() override { return &info; }
    void setObjectInfo (const ZubiProtocolMessage::ObjectInfo& newInfo) override { info.CopyFrom (newInfo); }
    std::int64_t getDatabaseId() const override { return databaseId; }
    std::int64_t getLoadedRowId() const override { return loadedRowId; }
    Corvane::Uuid getLoadedUuid() const override { return loadedUuid; }
    // Records the arguments instead of storing anything. A null UUID pointer is kept as the null
    // UUID, and the result is whatever row the test put in answerRow.
    std::int64_t writeToDatabase (std::int64_t rowId, const Corvane::Uuid* uuid) override
    {
        writtenRow = rowId;
        writtenUuid = uuid != nullptr ? *uuid : Corvane::Uuid::null();
        return answerRow;
    }

    ZubiProtocolMessage::ObjectInfo info;
    std::int64_t databaseId = 0, loadedRowId = 0, writtenRow = -1, answerRow = 55;
    Corvane::Uuid loadedUuid, writtenUuid;
};

struct Selectable : DatabaseSelectableObject
{
    using DatabaseSelectableObject::DatabaseSelectableObject;
};
} // namespace

TEST (DatabaseSelectableObject, MetadataIsFilteredAndCut)
{
    ZubiProtocolMessage::ObjectInfo info;
    // The accented letter, two bytes in UTF-8, and both braces are filtered out, which leaves "Ann
    // Smith".
    info.set_author ("Ann\xc3\xa9 {Smith}");
    info.set_note (std::string (3000, 'n'));
    info.set_rating (4);
    info.add_instrument_main_category ("Pad");
    const auto uuid = Corvane::Uuid::parseOrNull ("00112233-4455-6677-8899-aabbccddeeff");
    info.set_uuid (std::string (uuid.getBytes().begin(), uuid.getBytes().end()));

    juce::PropertySet properties;
    DatabaseSelectableObject::fillMetadataProperties (properties, "A name that is far too long: yes", info);
    // The name is cut after 24 characters, so the colon further on never shows; the notes below
    // are cut from 3000 to 2048.
    EXPECT_EQ (properties.getValue ("Name"), "A name that is far too l");
    EXPECT_EQ (properties.getValue ("Author"), "Ann Smith");
    EXPECT_EQ (properties.getValue ("Notes").length(), 2048);
    EXPECT_EQ (properties.getIntValue ("Rating"), 4);
    EXPECT_EQ (properties.getValue ("Category1"), "Pad");
    // Only one category was added, so the second key is absent rather than empty.
    EXPECT_FALSE (properties.containsKey ("Category2"));
    EXPECT_EQ (properties.getValue ("AdditionalType"), "None");
    EXPECT_EQ (properties.getValue ("UUID"), "00112233-4455-6677-8899-aabbccddeeff");
}

TEST (DatabaseSelectableObject, SavePermissionAndSaving)
{
    StoredSound sound;
    Selectable selectable (sound.getReference());
    EXPECT_FALSE (selectable.canSave()); // never stored

    sound.loadedRowId = 12;
    EXPECT_TRUE (selectable.canSave());
    juce::PropertySet properties;
    properties.setValue ("Name", "New {name}");
    properties.setValue ("Rating", 3);
    EXPECT_TRUE (selectable.saveToDatabase (false, properties));
    EXPECT_EQ (sound.writtenRow, 12);
    EXPECT_EQ (sound.info.name(), "New name");
    EXPECT_EQ (sound.info.rating(), 3);
    // Both category entries are written although the properties name no category.
    ASSERT_EQ (sound.info.instrument_main_category_size(), 2);

    // A write-protected sound is saved as new, with the flag cleared in the stored copy.
    sound.info.set_write_protected (true);
    // The loaded row is still 12, so the flag alone turns the answer to false.
    EXPECT_FALSE (selectable.canSave());
    EXPECT_TRUE (selectable.saveToDatabase (false, properties));
    EXPECT_EQ (sound.writtenRow, 0);
    EXPECT_FALSE (sound.info.write_protected());

    // Loaded under a UUID from no row: a save as new keeps the UUID.
    sound.loadedRowId = 0;
    sound.loadedUuid = Corvane::Uuid::parseOrNull ("00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_TRUE (selectable.saveToDatabase (true, properties));
    EXPECT_EQ (sound.writtenUuid, sound.loadedUuid);

    // The instrument answering row 0 is a failed save.
    sound.answerRow = 0;
    EXPECT_FALSE (selectable.saveToDatabase (true, properties));
}
