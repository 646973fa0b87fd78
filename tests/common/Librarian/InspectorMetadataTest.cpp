// What the inspector shows for a selection and what an edit of it writes.
#include "common/Librarian/InspectorMetadata.h"

#include <gtest/gtest.h>

namespace
{
using Corvane::Common::InspectorMetadata;
namespace SD = ZubiProtocolMessage::SoundDatabase;

// The last argument becomes the single additional type, and a null pointer leaves that list empty.
// The last-modified time and the product are never set, so they read back as 0 and as empty text,
// which the edit test relies on.
SD::Record makeRecord (int n, SD::DataType type, const char* name, const char* author, std::vector<std::string> categories = {},
                       bool locked = false, const char* additional = nullptr)
{
    SD::Record record;
    record.set_id (n);
    record.set_data_type (type);
    auto& info = *record.mutable_info();
    // Fifteen 0x11 bytes and n as the last byte make the 16 bytes of a uuid. Records are told
    // apart by that one byte alone, so n has to be different for each record of a test and fit in
    // a char.
    info.set_uuid (std::string (15, '\x11') + static_cast<char> (n));
    info.set_name (name);
    info.set_author (author);
    for (auto& c : categories)
        info.add_instrument_main_category (c);
    info.set_write_protected (locked);
    if (additional != nullptr)
        info.add_additional_type (additional);
    // Record 1 has no creation time, the others have 100, so one edit can show both the filling in
    // and the keeping of that time.
    info.set_created_unix_time (n == 1 ? 0 : 100);
    return record;
}

Corvane::Uuid uuidOf (const SD::Record& record)
{
    // The length is fixed at 16, so the record must carry a full uuid as makeRecord builds it.
    return Corvane::Uuid::fromBytes (record.info().uuid().data(), 16);
}

google::protobuf::RepeatedPtrField<SD::Record> fieldOf (std::initializer_list<SD::Record> records)
{
    google::protobuf::RepeatedPtrField<SD::Record> field;
    for (auto& r : records)
        *field.Add() = r;
    return field;
}
} // namespace

TEST (InspectorMetadata, SummariesShowCommonValuesAndMarkDifferences)
{
    // The single category fills category1 and leaves category2 empty, while a missing additional
    // type is shown as the word None.
    const auto one = InspectorMetadata::summarise (fieldOf ({ makeRecord (1, SD::DATA_TYPE_PERFORMANCE, "Pad", "Ann", { "Pad" }) }));
    EXPECT_EQ (one.name, "Pad");
    EXPECT_EQ (one.category1, "Pad");
    EXPECT_EQ (one.category2, "");
    EXPECT_EQ (one.additionalType, "None");
    EXPECT_FALSE (one.anyWriteProtected || one.typesDiffer || one.additionalTypesDiffer);

    // Same name, different authors, a locked one, a program among performances.
    const auto mixed = InspectorMetadata::summarise (fieldOf ({ makeRecord (1, SD::DATA_TYPE_PERFORMANCE, "Pad", "Ann", { "Pad", "Lead" }),
                                                                makeRecord (2, SD::DATA_TYPE_PERFORMANCE, "Pad", "Bob", { "Pad" }, true),
                                                                makeRecord (3, SD::DATA_TYPE_PROGRAM, "Pad", "Ann", { "Pad" }) }));
    EXPECT_EQ (mixed.name, "Pad");
    EXPECT_EQ (mixed.author, InspectorMetadata::multipleValuesText); // stays so though the third matches the first
    EXPECT_EQ (mixed.category1, "Pad");
    // Only the first record has a second category, "Lead". Having none counts as a different
    // value, so the marker appears instead of "Lead".
    EXPECT_EQ (mixed.category2, InspectorMetadata::multipleValuesText);
    EXPECT_TRUE (mixed.anyWriteProtected);
    EXPECT_TRUE (mixed.typesDiffer);
    EXPECT_EQ (mixed.uuids.size(), 3u);

    // Both are effects, so the data types agree, and only "Reverb" against "Delay" sets a
    // difference flag.
    const auto lanes = InspectorMetadata::summarise (
        fieldOf ({ makeRecord (1, SD::DATA_TYPE_EFFECT, "A", "", {}, false, "Reverb"), makeRecord (2, SD::DATA_TYPE_EFFECT, "B", "", {}, false, "Delay") }));
    EXPECT_FALSE (lanes.typesDiffer);
    EXPECT_TRUE (lanes.additionalTypesDiffer);

    // An empty selection gives blank values and type 0, not the marker for differing values.
    const auto none = InspectorMetadata::summarise ({});
    EXPECT_EQ (none.dataType, 0);
    EXPECT_TRUE (none.name.isEmpty() && none.uuids.empty() && ! none.anyWriteProtected);
}

TEST (InspectorMetadata, EditsWriteOnlyTheirFieldsAndNumberNamesOverSeveralObjects)
{
    const std::vector<SD::Record> records { makeRecord (1, SD::DATA_TYPE_PERFORMANCE, "Warm", "Ann"),
                                            makeRecord (2, SD::DATA_TYPE_PERFORMANCE, "Cold", "Ann", { "Bass" }),
                                            makeRecord (3, SD::DATA_TYPE_SOUND_LIST, "Set", "Bob") };
    // The order of these ids matters: it decides the order of the results and the number each name
    // gets.
    const std::vector<Corvane::Uuid> all { uuidOf (records[0]), uuidOf (records[1]), uuidOf (records[2]) };

    InspectorMetadata::Edit rename;
    rename.name = "Pad";
    const auto renamed = InspectorMetadata::applyEdit (all, records, rename, 5000, "SX");
    ASSERT_EQ (renamed.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        // The suffix counts from 1, so the three objects become Pad_1, Pad_2 and Pad_3 whatever
        // they were called before.
        EXPECT_EQ (renamed[(size_t) i].newInfo.name(), "Pad_" + std::to_string (i + 1));
        EXPECT_EQ (renamed[(size_t) i].newInfo.author(), records[(size_t) i].info().author());
        EXPECT_EQ (renamed[(size_t) i].newInfo.last_modified_unix_time(), 5000u);
        // The old info is compared byte for byte, so the edit must leave it exactly as the record
        // had it, times included.
        EXPECT_EQ (renamed[(size_t) i].oldInfo.SerializeAsString(), records[(size_t) i].info().SerializeAsString());
    }
    // A creation time of 0 is replaced by the time of the edit, 5000, while an existing 100
    // survives.
    EXPECT_EQ (renamed[0].newInfo.created_unix_time(), 5000u); // had none
    EXPECT_EQ (renamed[1].newInfo.created_unix_time(), 100u);
    // The sound list receives the product passed in, the performance stays without one.
    EXPECT_EQ (renamed[2].newInfo.product(), "SX");
    EXPECT_EQ (renamed[0].newInfo.product(), "");

    // Author over two objects renames nothing; an unchanged object keeps its times.
    InspectorMetadata::Edit author;
    author.author = "Bob";
    // The first object changes from Ann to Bob. The second is by Bob already, so it is still
    // returned but its modification time remains 0 instead of becoming 6000.
    const auto authored = InspectorMetadata::applyEdit ({ all[0], all[2] }, records, author, 6000, "SX");
    ASSERT_EQ (authored.size(), 2u);
    EXPECT_EQ (authored[0].newInfo.name(), "Warm");
    EXPECT_EQ (authored[0].newInfo.author(), "Bob");
    EXPECT_EQ (authored[0].newInfo.last_modified_unix_time(), 6000u);
    EXPECT_EQ (authored[1].newInfo.last_modified_unix_time(), 0u);

    // One object: no suffix. Categories fill up to two entries.
    InspectorMetadata::Edit single;
    single.name = "Solo";
    single.category2 = "Lead";
    // This record has only "Bass". Setting the second category alone keeps that entry and appends
    // "Lead" behind it.
    const auto solo = InspectorMetadata::applyEdit ({ all[1] }, records, single, 7000, "SX");
    ASSERT_EQ (solo.size(), 1u);
    EXPECT_EQ (solo[0].newInfo.name(), "Solo");
    ASSERT_EQ (solo[0].newInfo.instrument_main_category_size(), 2);
    EXPECT_EQ (solo[0].newInfo.instrument_main_category (0), "Bass");
    EXPECT_EQ (solo[0].newInfo.instrument_main_category (1), "Lead");

    // A selected object whose record is gone is skipped; the others keep their own records and numbers.
    const auto gone = InspectorMetadata::applyEdit (all, { records[2], records[0] }, rename, 8000, "SX");
    // The records come in as Set, then Warm, with Cold absent. Results follow the ids instead, and
    // the number is the place in the selection, so the third object stays Pad_3 and does not move
    // up to Pad_2.
    ASSERT_EQ (gone.size(), 2u);
    EXPECT_EQ (gone[0].oldInfo.name(), "Warm");
    EXPECT_EQ (gone[0].newInfo.name(), "Pad_1");
    EXPECT_EQ (gone[1].oldInfo.name(), "Set");
    EXPECT_EQ (gone[1].newInfo.name(), "Pad_3");
}

TEST (InspectorMetadata, TextsAreCutThenReducedToTheInstrumentCharacters)
{
    // The accented letter takes two bytes in UTF-8 and is dropped whole, with nothing put in its
    // place.
    EXPECT_EQ (InspectorMetadata::toMetadataText (juce::String::fromUTF8 ("Caf\xc3\xa9 Pad"), 24), "Caf Pad");
    EXPECT_EQ (InspectorMetadata::toMetadataText (juce::String::repeatedString ("a", 30), 24).length(), 24);
    // The marker has to pass through unchanged, so its text must fit into 24 characters and use
    // only permitted ones.
    EXPECT_EQ (InspectorMetadata::toMetadataText (InspectorMetadata::multipleValuesText, 24), InspectorMetadata::multipleValuesText);
}
