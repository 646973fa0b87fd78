/*
 * Checks the effect type table: four ordered groups of named entries with UUIDs, and a separate
 * map from effect name to three edit labels. Most tests read the shared instance, which must be
 * filled first, while those about an empty table or overwriting build a local one. The lookups by
 * name answer with a default when nothing matches. Names ending in " (All)" stand for a category,
 * have no labels and are trimmed by a helper of their own.
 */
#include "Catalogue/Tables/EffectTypeTable.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

using Corvane::EffectTypeTable;

namespace
{
std::vector<std::string> namesOf (const std::vector<Corvane::EffectTypeEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& entry : entries)
        names.emplace_back (entry.name);
    return names;
}

// Returns the UUID of the first entry with this exact name, searching the groups in order, or an
// empty string if there is none.
std::string uuidOf (const EffectTypeTable& table, const std::string& name)
{
    for (const auto& group : table.groups)
        for (const auto& entry : group)
            if (name == entry.name)
                return entry.uuid;
    return {};
}

// Filling and fetching are separate steps; the fill comes first so that a test does not depend on
// an earlier one having done it.
const EffectTypeTable& filledTable()
{
    Corvane::getEffectTypeTable();
    return EffectTypeTable::getInstance();
}
} // namespace

TEST (EffectTypeTableTest, NewTableIsEmptyAndAnswersOffLabels)
{
    // Construction does not fill a table, so both lookups run on empty containers and have to
    // return their defaults.
    EffectTypeTable table;
    EXPECT_TRUE (table.groups.empty());
    EXPECT_TRUE (table.editLabels.empty());
    EXPECT_EQ (Corvane::findEffectGroupByName (table, "Halcyra"), 0);
    EXPECT_STREQ (Corvane::findEffectTypeByName (table, "Halcyra").edit1, "n/a");
}

TEST (EffectTypeTableTest, GroupsListTheirEntriesInOrder)
{
    const std::vector<std::vector<std::string>> expected {
        { "Compressor (All)", "EQ (All)", "Decimator", "Graphic EQ", "Guitar Amp", "Modern Compressor", "Parametric EQ",
          "Red Compressor", "Ring Modulator", "Tremolo", "Wave Shaper" },
        { "Chorus (All)", "Flanger (All)", "Phaser (All)", "Wah (All)", "Black Chorus/Flanger", "Black Phase",
          "TQ-9 Vibrato/Chorus", "EP Chorus", "Harmonic Chorus", "Modern Chorus", "Modern Phaser", "Orange Phase",
          "Quillon Ensemble", "Small Phase", "Talking Modulator", "Vintage Chorus", "Vintage Flanger", "Vintage/Custom Wah",
          "Pellin Wah" },
        { "Delay (All)", "L/C/R Delay", "Multiband Mod. Delay", "Reverse Delay", "Stereo/Cross Delay", "Tape Echo" },
        { "Reverb (All)", "Early Reflections", "Halcyra" },
    };

    // Filling twice must not duplicate anything.
    Corvane::getEffectTypeTable();
    const auto& table = filledTable();
    // Stops the test on a wrong size, because the loop below indexes the groups by the expected
    // count.
    ASSERT_EQ (table.groups.size(), 4u);
    for (std::size_t group = 0; group < expected.size(); ++group)
        EXPECT_EQ (namesOf (table.groups[group]), expected[group]) << group;
    // The groups hold 31 effects besides the 8 category entries; one more label set belongs to a
    // name outside the groups.
    EXPECT_EQ (table.editLabels.size(), 32u);
}

TEST (EffectTypeTableTest, UuidsAreVersionOneAndSharedOnlyByTheFourCategoryEntries)
{
    const auto& table = filledTable();
    // The third block must start with 1, the version, and the fourth with 8, 9, a or b, the
    // variant. Upper-case digits are refused.
    const std::regex canonicalV1 ("[0-9a-f]{8}-[0-9a-f]{4}-1[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

    std::map<std::string, int> uses;
    for (const auto& group : table.groups)
        for (const auto& entry : group)
        {
            EXPECT_TRUE (std::regex_match (entry.uuid, canonicalV1)) << entry.name;
            ++uses[entry.uuid];
        }
    // 39 entries minus the 4 that share a UUID leave 35. This has to come before the uses[...]
    // lookups below, since operator[] adds a key it does not find.
    EXPECT_EQ (uses.size(), 35u);

    const std::map<std::string, std::string> sharing { { "Compressor (All)", "Modern Compressor" },
                                                       { "Flanger (All)", "Vintage Flanger" },
                                                       { "Phaser (All)", "Modern Phaser" },
                                                       { "Wah (All)", "Pellin Wah" } };
    for (const auto& [category, effect] : sharing)
        EXPECT_EQ (uuidOf (table, category), uuidOf (table, effect)) << category;

    // These categories have a UUID that no effect uses, unlike the four above.
    for (const char* own : { "EQ (All)", "Chorus (All)", "Delay (All)", "Reverb (All)" })
        EXPECT_EQ (uses[uuidOf (table, own)], 1) << own;
}

TEST (EffectTypeTableTest, LabelLookupFallsBackToOff)
{
    struct Case
    {
        const char* name;
        const char* edit1;
        const char* edit2;
        const char* edit3;
    };
    // The match is exact and case-sensitive. Category names, the empty name and a lower-case
    // spelling all end in the "n/a" labels.
    const std::vector<Case> cases {
        { "Parametric EQ", "Gain", "Frequency", "Q" },
        { "Reverse Delay", "Reverse Time", "Delay Time", "Fdbk/Timbre" },
        { "Quillon Ensemble", "Depth", "(None)", "(None)" },
        { "Halcyra", "Size", "Time", "Timbre" },
        { "Off", "n/a", "n/a", "n/a" },
        { "Compressor (All)", "n/a", "n/a", "n/a" },
        { "", "n/a", "n/a", "n/a" },
        { "parametric eq", "n/a", "n/a", "n/a" },
    };

    const auto& table = filledTable();
    for (const auto& c : cases)
    {
        const auto& labels = Corvane::findEffectTypeByName (table, c.name);
        // The labels are C strings, so EXPECT_STREQ compares their text; EXPECT_EQ would compare
        // addresses.
        EXPECT_STREQ (labels.edit1, c.edit1) << c.name;
        EXPECT_STREQ (labels.edit2, c.edit2) << c.name;
        EXPECT_STREQ (labels.edit3, c.edit3) << c.name;
    }

    // Every effect type of a group has its own labels; category entries have none.
    for (const auto& group : table.groups)
        for (const auto& entry : group)
            EXPECT_EQ (table.editLabels.count (entry.name), std::string (entry.name).ends_with (" (All)") ? 0u : 1u) << entry.name;
}

TEST (EffectTypeTableTest, SetEditLabelsInsertsThenOverwrites)
{
    // A local table keeps the test labels out of the shared instance, whose label count is checked
    // elsewhere.
    EffectTypeTable table;
    table.setEditLabels ("X", "a", "b", "c");
    table.setEditLabels ("X", "d", "e", "f");
    ASSERT_EQ (table.editLabels.size(), 1u);
    EXPECT_STREQ (table.editLabels.at ("X").edit1, "d");
    EXPECT_STREQ (table.editLabels.at ("X").edit3, "f");
    // Default-built labels read "Edit 2" and so on, which differs from the "n/a" that a failed
    // lookup returns.
    EXPECT_STREQ (Corvane::EffectEditLabels {}.edit2, "Edit 2");
}

TEST (EffectTypeTableTest, GroupOfName)
{
    // Categories are looked up without their suffix: "Reverb" gives 3, but "Reverb (All)" matches
    // nothing and gives 0. Since 0 is also the compressor group, the result alone cannot tell a
    // miss from a hit there.
    const std::vector<std::pair<const char*, int>> cases {
        { "Compressor", 0 }, { "Modern Compressor", 0 }, { "EQ", 0 }, { "Chorus", 1 }, { "Wah", 1 }, { "Pellin Wah", 1 },
        { "Tape Echo", 2 }, { "Delay", 2 }, { "Halcyra", 3 }, { "Reverb", 3 }, { "Nowhere", 0 }, { "Reverb (All)", 0 },
        { "halcyra", 0 },
    };
    const auto& table = filledTable();
    for (const auto& [name, group] : cases)
        EXPECT_EQ (Corvane::findEffectGroupByName (table, name), group) << name;
}

TEST (EffectTypeTableTest, TrimAllSuffixRemovesCharactersOfTheSet)
{
    // Trailing characters are dropped while they belong to the set of space, brackets, "A" and
    // "l", not as a whole suffix. "Ball" loses both l's and stops at the lower-case a, giving
    // "Ba". A string made up entirely of such characters comes back unchanged, as "(All)" does.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "Reverb (All)", "Reverb" }, { "Compressor (All)", "Compressor" }, { "(All)", "(All)" }, { "", "" },
        { "  ", "  " }, { "Vocal", "Voca" }, { "Ball", "Ba" }, { "Tape Echo", "Tape Echo" }, { "A(ll) x", "A(ll) x" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ (Corvane::trimAllSuffix (input), expected) << input;

    for (const auto& group : filledTable().groups)
        for (const auto& entry : group)
            if (! std::string (entry.name).ends_with (" (All)"))
            {
                // Trimming by character set would shorten an effect name that ends in "l" or a
                // bracket, so a new name in the table has to pass this check.
                EXPECT_EQ (Corvane::trimAllSuffix (entry.name), entry.name);
            }
}
