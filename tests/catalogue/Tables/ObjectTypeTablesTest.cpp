/*
 * Pins down the contents of the object type tables by comparing them with literal rows and lists.
 * A locally built table shows what the shared builder yields alone, while the instance from
 * getInstance shows the finished set, with completed rows and further keys. The rows are kept once
 * for the shared state, and the finished state is expressed as edits to a copy. Later tests check
 * rules across entries: distinct type identities, category lists per key, and how sub-categories
 * hang below main categories.
 */
#include "Catalogue/Tables/ObjectTypeTables.h"

#include "Database/SoundDatabase.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Corvane::ObjectCategoryInfo;
using Corvane::ObjectTypeInfo;
using Corvane::ObjectTypeTables;
namespace SD = ZubiProtocolMessage::SoundDatabase;

namespace
{
// Copies the C strings so that vector comparison looks at text; comparing const char* elements
// would compare addresses.
std::vector<std::string> toStrings (const std::vector<const char*>& texts)
{
    return { texts.begin(), texts.end() };
}

// A null text becomes a visible marker, because building a std::string from a null pointer is
// undefined. The result can also serve as a set key.
std::string textOrNone (const char* text)
{
    return text == nullptr ? std::string ("<none>") : std::string (text);
}

// Rows are filled by position, so the member order here must match the braces in the tables below.
struct TypeRow
{
    int key;
    const char* name;
    const char* shortName;
    const char* typeName;
    int attribute1, attribute2, attribute3;
    int dataType;
    const char* additionalType;
};

void expectTypeRows (const ObjectTypeTables& tables, const std::vector<TypeRow>& rows)
{
    // Equal sizes plus a successful lookup of each distinct key mean the table holds these keys
    // and no others. A failed ASSERT leaves only this helper; the calling test goes on with its
    // next statement.
    ASSERT_EQ (tables.typeInfos.size(), rows.size());
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.key);
        const ObjectTypeInfo* info = tables.findTypeInfo (row.key);
        ASSERT_NE (info, nullptr);
        EXPECT_STREQ (info->name, row.name);
        EXPECT_STREQ (info->shortName, row.shortName);
        EXPECT_STREQ (info->typeName, row.typeName);
        EXPECT_EQ (info->attribute1, row.attribute1);
        EXPECT_EQ (info->attribute2, row.attribute2);
        EXPECT_EQ (info->attribute3, row.attribute3);
        EXPECT_EQ (info->dataType, row.dataType);
        // The additional type is the one text that may be null, hence the detour through the
        // marker instead of EXPECT_STREQ.
        EXPECT_EQ (textOrNone (info->additionalType), textOrNone (row.additionalType));
    }
}

// Text that the shared builder leaves in keys 9 and 11 until the finished tables replace it with
// the lane's own name.
const char* const placeholder = "derived class must set additional type";

// Each row's position equals its key, which lets a test patch a row by indexing with the key.
// Insert new rows in key order without gaps.
const std::vector<TypeRow> sharedRows {
    { 0, "Set List", "Set List", "Set List", 1, 1, 0, SD::DATA_TYPE_SOUND_LIST, nullptr },
    { 1, "Set List Slot", "Slot", "Set List Slot", 1, 1, 0, SD::DATA_TYPE_UNKNOWN, nullptr },
    { 2, "Performance", "Perform", "Performance", 1, 1, 0, SD::DATA_TYPE_PERFORMANCE, nullptr },
    { 3, "Program", "Program", "Program", 1, 0, 1, SD::DATA_TYPE_PROGRAM, nullptr },
    { 4, "Effect", "Effect", "Effect", 0, 0, 1, SD::DATA_TYPE_EFFECT, nullptr },
    { 5, "Scale", "Scale", "Scale", 0, 2, 0, SD::DATA_TYPE_SCALE, nullptr },
    { 6, "Multisample", "MSample", "MSample", 0, 2, 0, SD::DATA_TYPE_MULTISAMPLE, nullptr },
    { 7, "Master Lane", "Master", "Master Lane", 0, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL, nullptr },
    { 8, "Timing Lane", "Timing", "Timing Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE, nullptr },
    { 9, "Pitch Lane", "Pitch", "Pitch Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, placeholder },
    { 10, "Shape Lane", "Shape", "Shape Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "Shape Lane" },
    { 11, "Step Seq Lane", "StepSeq", "StepSeqLane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, placeholder },
};

// Order matters: the first fifteen entries, up to "User", are main categories, and the remaining
// eight are sub-categories in alphabetical order.
const std::vector<std::string> performanceCategories {
    "Bass", "Lead", "Pad", "Synth", "Bell/Mallet", "Gtr/Plucked", "Percussion", "Piano/Keys", "Brass", "Woodwind", "Strings",
    "Vocal/Airy", "Seq", "SFX", "User", "Arpeggio", "Drums", "Fast Synth", "Just 4 Fun", "Orchestral", "Rhythm Hard",
    "Rhythm Soft", "Soundscape"
};

// Same layout as the list above: fifteen main categories, then 24 sorted sub-categories.
const std::vector<std::string> multisampleCategories {
    "Bass", "Lead", "Pad", "Synth", "Bell/Mallet", "Pluck", "Perc", "Keys", "Brass", "Woodwind", "Strings", "Vocal",
    "Seq/Attack", "SFX/Hits", "User", "Ac Bass", "Ac Guitar", "Ac Piano", "Attack", "Bass FX", "Brass Ens", "Brass Solo",
    "Cymbal", "Drum", "E Bass", "E Guitar", "E Piano", "Effects", "Guitar FX", "Hits", "Keyboard", "Kick", "Organ",
    "Percussion", "Plucked", "Snare", "String Ens", "String Solo", "Waveform"
};
} // namespace

TEST (ObjectTypeTablesTest, SharedLayerAloneLeavesLaneNamesAsPlaceholders)
{
    ObjectTypeTables tables;
    // Fills a local object rather than using getInstance, whose rows already carry the completed
    // names and the extra keys 12 to 14.
    Corvane::buildObjectTypeTables (tables);
    expectTypeRows (tables, sharedRows);

    EXPECT_EQ (tables.categoryInfos.size(), 11u);
    EXPECT_EQ (tables.findCategoryInfo (12), nullptr);
}

TEST (ObjectTypeTablesTest, ProductLayerCompletesTypes)
{
    // Works on a copy, so the shared expectations stay intact for the other test whatever the
    // running order.
    auto rows = sharedRows;
    rows[7].attribute1 = 1;
    rows[9].additionalType = "Pitch Lane";
    rows[11].additionalType = "Step Seq Lane";
    rows.push_back ({ 12, "Wave Sequence", "WaveSeq", "Wave Seq", 1, 0, 1, SD::DATA_TYPE_WAVE_SEQUENCER, nullptr });
    rows.push_back ({ 13, "Sample Lane", "Sample", "Sample Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "Sample Lane" });
    rows.push_back ({ 14, "Gate Lane", "Gate", "Gate Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "Gate Lane" });

    expectTypeRows (ObjectTypeTables::getInstance(), rows);
}

// A type is identified by its data type together with its additional type. Keys 9 and 10 share the
// value lane data type and differ only by "Pitch Lane" and "Shape Lane". With the placeholders
// still in place, keys 9 and 11 would yield the same pair.
TEST (ObjectTypeTablesTest, EveryValueLaneIsNamedByItsAdditionalTypeAndNoTwoTypesCollide)
{
    std::set<std::pair<int, std::string>> seen;
    for (const auto& [key, info] : ObjectTypeTables::getInstance().typeInfos)
    {
        SCOPED_TRACE (key);
        if (info.dataType == SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE)
        {
            ASSERT_NE (info.additionalType, nullptr);
            EXPECT_STREQ (info.additionalType, info.name);
        }
        // emplace reports false in second when the pair is already present, so a repeat fails
        // under the key that came later.
        EXPECT_TRUE (seen.emplace (info.dataType, textOrNone (info.additionalType)).second);
    }
}

TEST (ObjectTypeTablesTest, CategoryListsOfEveryType)
{
    const std::vector<std::pair<int, std::vector<std::string>>> expected {
        { 0, { "Factory", "User" } },
        { 2, performanceCategories },
        { 3, performanceCategories },
        { 4, { "Factory", "User" } },
        { 5, { "Western", "Eastern", "Modern", "User" } },
        { 6, multisampleCategories },
        { 7, { "Tempo", "Time", "User" } },
        { 8, { "Tempo", "Time", "User" } },
        { 9, { "Simple", "Melodic", "Octaves", "Detune", "User" } },
        { 10, { "Simple", "Complex", "User" } },
        { 11, { "Simple", "Complex", "User" } },
        { 12, { "Tempo", "Time", "User" } },
        { 13, { "Acoustic", "Complex", "Drums", "Electric", "Percussion", "SFX", "Synth", "User" } },
        { 14, { "Simple", "Complex", "User" } },
    };

    const auto& tables = ObjectTypeTables::getInstance();
    EXPECT_EQ (tables.categoryInfos.size(), expected.size());
    for (const auto& [key, categories] : expected)
    {
        SCOPED_TRACE (key);
        const ObjectCategoryInfo* info = tables.findCategoryInfo (key);
        ASSERT_NE (info, nullptr);
        EXPECT_EQ (toStrings (info->categories), categories);
        // Keys 2, 3 and 6 are the ones with sub-categories; their contents are checked by the
        // lookup test.
        if (key != 2 && key != 3 && key != 6)
        {
            EXPECT_TRUE (info->subCategories.empty());
        }
    }

    // Key 1 is a valid type without a category list, so the lookup yields null rather than an
    // empty entry. 15 and -1 lie just outside the key range.
    EXPECT_EQ (tables.findCategoryInfo (1), nullptr);
    EXPECT_EQ (tables.findCategoryInfo (15), nullptr);
    EXPECT_EQ (tables.findCategoryInfo (-1), nullptr);
    EXPECT_EQ (tables.findTypeInfo (15), nullptr);
}

TEST (ObjectTypeTablesTest, SubCategoryLookups)
{
    struct Case
    {
        // Must be a key that has a category entry, since the sub-category lookup is chained
        // directly onto it.
        int key;
        const char* mainCategory;
        std::vector<std::string> expected; // empty: no list
    };
    // Names match exactly, including case: "Perc" finds five entries, "perc" none. "Percussion" is
    // a main category for key 2 but itself a sub-category for key 6, so there it owns nothing. A
    // main category without sub-categories, such as "Pad" for key 6, gives null, not an empty
    // list.
    const std::vector<Case> cases {
        { 6, "Lead", { "Waveform" } },
        { 6, "Bass", { "Ac Bass", "E Bass", "Bass FX" } },
        { 6, "Pluck", { "Ac Guitar", "E Guitar", "Guitar FX", "Plucked" } },
        { 6, "Perc", { "Kick", "Snare", "Drum", "Cymbal", "Percussion" } },
        { 6, "Keys", { "Ac Piano", "E Piano", "Keyboard", "Organ" } },
        { 6, "Brass", { "Brass Ens", "Brass Solo" } },
        { 6, "Strings", { "String Ens", "String Solo" } },
        { 6, "Seq/Attack", { "Attack" } },
        { 6, "SFX/Hits", { "Hits", "Effects" } },
        { 6, "Pad", {} },
        { 6, "perc", {} },
        { 6, "Percussion", {} },
        { 6, "", {} },
        { 2, "Seq", { "Arpeggio", "Just 4 Fun", "Rhythm Hard", "Rhythm Soft" } },
        { 2, "Pad", { "Soundscape" } },
        { 2, "Percussion", { "Drums" } },
        { 2, "Synth", { "Fast Synth" } },
        { 2, "Strings", { "Orchestral" } },
        { 2, "Lead", {} },
        { 3, "Seq", { "Arpeggio", "Just 4 Fun", "Rhythm Hard", "Rhythm Soft" } },
        { 3, "Percussion", { "Drums" } },
        { 3, "Bass", {} },
    };

    const auto& tables = ObjectTypeTables::getInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.key) + " " + c.mainCategory);
        const auto* subs = tables.findCategoryInfo (c.key)->findSubCategories (c.mainCategory);
        if (c.expected.empty())
            EXPECT_EQ (subs, nullptr);
        else
        {
            ASSERT_NE (subs, nullptr);
            EXPECT_EQ (toStrings (*subs), c.expected);
        }
    }
}

TEST (ObjectTypeTablesTest, SubCategoriesFollowTheFifteenMainCategoriesEachOwnedOnce)
{
    for (int key : { 2, 6 })
    {
        SCOPED_TRACE (key);
        const auto& info = *ObjectTypeTables::getInstance().findCategoryInfo (key);
        // Guards the accesses below: index 14 and the iterator at offset 15 need the list to be
        // longer than fifteen.
        ASSERT_GT (info.categories.size(), 15u);
        EXPECT_STREQ (info.categories[14], "User");

        const std::vector<std::string> tail (info.categories.begin() + 15, info.categories.end());
        // Sorting is by character code, so "E Piano" comes before "Effects" because a space ranks
        // below a letter.
        EXPECT_TRUE (std::is_sorted (tail.begin(), tail.end()));

        // A multiset keeps repeats, so a sub-category listed under two main categories shows up
        // twice and breaks the final comparison; a plain set would hide it.
        std::multiset<std::string> owned;
        for (const auto& [main, subs] : info.subCategories)
        {
            const auto mains = toStrings ({ info.categories.begin(), info.categories.begin() + 15 });
            EXPECT_NE (std::find (mains.begin(), mains.end(), main), mains.end()) << main;
            for (const char* sub : subs)
                owned.insert (sub);
        }
        // Equality works both ways: an entry of the tail without an owner fails, and so does an
        // owned name that is absent from the tail. The order within each owner's list plays no
        // part.
        EXPECT_EQ (owned, std::multiset<std::string> (tail.begin(), tail.end()));
    }
}
