/*
 * Builds the librarian's two lookup maps, type records and category records, both keyed by object
 * type. The shared builder fills keys 0 to 11, then the product's builder adjusts three of them
 * and adds 12 to 14. The process-wide instance is built once through the product's builder and
 * handed out as const. The find functions answer pointers into the maps they search, or null for
 * an unknown key, so callers own nothing and must check the result.
 */
#include "Catalogue/Tables/ObjectTypeTables.h"

#include "Database/SoundDatabase.pb.h"

namespace Corvane
{
namespace
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

// Leaves subCategories empty, so findSubCategories answers null for every category of a record
// made by this alone.
ObjectCategoryInfo makeCategories (std::vector<const char*> categories)
{
    ObjectCategoryInfo info;
    info.categories = std::move (categories);
    return info;
}

// Lists 15 main categories and then 8 sub-categories. Each sub-category name appears twice, once
// in the flat list and once under its main category, so adding or renaming one means editing both
// places.
ObjectCategoryInfo makePerformanceCategories()
{
    auto info = makeCategories ({ "Bass", "Lead", "Pad", "Synth", "Bell/Mallet", "Gtr/Plucked", "Percussion", "Piano/Keys",
                                  "Brass", "Woodwind", "Strings", "Vocal/Airy", "Seq", "SFX", "User",
                                  "Arpeggio", "Drums", "Fast Synth", "Just 4 Fun", "Orchestral", "Rhythm Hard", "Rhythm Soft",
                                  "Soundscape" });
    // The keys must repeat the main category names exactly, because the lookup is case-sensitive.
    // Main categories without sub-categories, such as "Bass", are left out and give null.
    info.subCategories = { { "Pad", { "Soundscape" } },
                           { "Percussion", { "Drums" } },
                           { "Synth", { "Fast Synth" } },
                           { "Strings", { "Orchestral" } },
                           { "Seq", { "Arpeggio", "Just 4 Fun", "Rhythm Hard", "Rhythm Soft" } } };
    return info;
}

// Same layout as the performance categories, with 15 main names followed by 24 sub-categories, but
// the names differ: here "Percussion" is a sub-category of "Perc", so looking it up as a main
// category gives null.
ObjectCategoryInfo makeMultisampleCategories()
{
    auto info = makeCategories ({ "Bass", "Lead", "Pad", "Synth", "Bell/Mallet", "Pluck", "Perc", "Keys", "Brass", "Woodwind",
                                  "Strings", "Vocal", "Seq/Attack", "SFX/Hits", "User",
                                  "Ac Bass", "Ac Guitar", "Ac Piano", "Attack", "Bass FX", "Brass Ens", "Brass Solo", "Cymbal",
                                  "Drum", "E Bass", "E Guitar", "E Piano", "Effects", "Guitar FX", "Hits", "Keyboard", "Kick",
                                  "Organ", "Percussion", "Plucked", "Snare", "String Ens", "String Solo", "Waveform" });
    info.subCategories = { { "Bass", { "Ac Bass", "E Bass", "Bass FX" } },
                           { "Pluck", { "Ac Guitar", "E Guitar", "Guitar FX", "Plucked" } },
                           { "Perc", { "Kick", "Snare", "Drum", "Cymbal", "Percussion" } },
                           { "Keys", { "Ac Piano", "E Piano", "Keyboard", "Organ" } },
                           { "Brass", { "Brass Ens", "Brass Solo" } },
                           { "Strings", { "String Ens", "String Solo" } },
                           { "Seq/Attack", { "Attack" } },
                           { "SFX/Hits", { "Hits", "Effects" } },
                           { "Lead", { "Waveform" } } };
    return info;
}
} // namespace

const ObjectTypeInfo* ObjectTypeTables::findTypeInfo (ObjectTypeKey key) const
{
    const auto found = typeInfos.find (key);
    return found == typeInfos.end() ? nullptr : &found->second;
}

// A known type need not have categories: key 1, the set list slot, has a type record but gives
// null here.
const ObjectCategoryInfo* ObjectTypeTables::findCategoryInfo (ObjectTypeKey key) const
{
    const auto found = categoryInfos.find (key);
    return found == categoryInfos.end() ? nullptr : &found->second;
}

const ObjectTypeTables& ObjectTypeTables::getInstance()
{
    // The lambda lets the tables be filled while still mutable and become const afterwards.
    // Initialisation of a local static runs once, even if several threads arrive together.
    static const ObjectTypeTables tables = []
    {
        ObjectTypeTables built;
        Sonavex::buildSonavexObjectTypeTables (built);
        return built;
    }();
    return tables;
}

namespace
{
// Builds the tables during static initialisation, before any other thread can ask for them.
[[maybe_unused]] const ObjectTypeTables& builtAtStartUp = ObjectTypeTables::getInstance();
} // namespace

void buildObjectTypeTables (ObjectTypeTables& tables)
{
    // The category records below are assigned key by key, so without clearing, entries from an
    // earlier build, such as 12 to 14, would remain.
    tables.typeInfos.clear();
    tables.categoryInfos.clear();

    // Marks the value lanes whose additional type the product's builder sets later: keys 9 and 11.
    // Key 10 already has its final text.
    const char* const placeholder = additionalTypePlaceholder;
    // Keys 9, 10 and 11 share one data type, so the data type alone does not tell these lanes
    // apart; the key or the additional type does.
    tables.typeInfos = {
        { 0, { "Set List", "Set List", "Set List", 1, 1, 0, SD::DATA_TYPE_SOUND_LIST, nullptr } },
        { 1, { "Set List Slot", "Slot", "Set List Slot", 1, 1, 0, SD::DATA_TYPE_UNKNOWN, nullptr } },
        { 2, { "Performance", "Perform", "Performance", 1, 1, 0, SD::DATA_TYPE_PERFORMANCE, nullptr } },
        { 3, { "Program", "Program", "Program", 1, 0, 1, SD::DATA_TYPE_PROGRAM, nullptr } },
        { 4, { "Effect", "Effect", "Effect", 0, 0, 1, SD::DATA_TYPE_EFFECT, nullptr } },
        { 5, { "Scale", "Scale", "Scale", 0, 2, 0, SD::DATA_TYPE_SCALE, nullptr } },
        { 6, { "Multisample", "MSample", "MSample", 0, 2, 0, SD::DATA_TYPE_MULTISAMPLE, nullptr } },
        { 7, { "Master Lane", "Master", "Master Lane", 0, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL, nullptr } },
        { 8, { "Timing Lane", "Timing", "Timing Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE, nullptr } },
        { 9, { "Pitch Lane", "Pitch", "Pitch Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, placeholder } },
        { 10, { "Shape Lane", "Shape", "Shape Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "Shape Lane" } },
        { 11, { "Step Seq Lane", "StepSeq", "StepSeqLane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, placeholder } },
    };

    tables.categoryInfos[0] = makeCategories ({ "Factory", "User" });
    tables.categoryInfos[2] = makePerformanceCategories();
    // Programs get their own copy of the performance categories. Key 2 must be filled first,
    // otherwise an empty record would be copied.
    tables.categoryInfos[3] = tables.categoryInfos[2];
    tables.categoryInfos[4] = makeCategories ({ "Factory", "User" });
    tables.categoryInfos[5] = makeCategories ({ "Western", "Eastern", "Modern", "User" });
    tables.categoryInfos[6] = makeMultisampleCategories();
    tables.categoryInfos[7] = makeCategories ({ "Tempo", "Time", "User" });
    tables.categoryInfos[8] = makeCategories ({ "Tempo", "Time", "User" });
    tables.categoryInfos[9] = makeCategories ({ "Simple", "Melodic", "Octaves", "Detune", "User" });
    tables.categoryInfos[10] = makeCategories ({ "Simple", "Complex", "User" });
    tables.categoryInfos[11] = makeCategories ({ "Simple", "Complex", "User" });
}

namespace Sonavex
{
void buildSonavexObjectTypeTables (ObjectTypeTables& tables)
{
    // Has to come first: it clears both maps, which would discard the additions below, and it
    // creates the records that the next lines adjust.
    buildObjectTypeTables (tables);

    // The shared record for the master lane has 0 here; the other fields of that record stay as
    // they were.
    tables.typeInfos[7].attribute1 = 1;
    // Replaces the placeholder, as the next line does for key 11, so that afterwards each value
    // lane carries its own additional type.
    tables.typeInfos[9].additionalType = "Pitch Lane";
    tables.typeInfos[11].additionalType = "Step Seq Lane";

    // The values follow the member order of ObjectTypeInfo: three names, three attributes, data
    // type, additional type. Swapping two names or two attributes would still compile.
    tables.typeInfos[12] = { "Wave Sequence", "WaveSeq", "Wave Seq", 1, 0, 1, SD::DATA_TYPE_WAVE_SEQUENCER, nullptr };
    tables.typeInfos[13] = { "Sample Lane", "Sample", "Sample Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "Sample Lane" };
    tables.typeInfos[14] = { "Gate Lane", "Gate", "Gate Lane", 1, 0, 1, SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "Gate Lane" };

    tables.categoryInfos[12] = makeCategories ({ "Tempo", "Time", "User" });
    tables.categoryInfos[14] = makeCategories ({ "Simple", "Complex", "User" });
    tables.categoryInfos[13] = makeCategories ({ "Acoustic", "Complex", "Drums", "Electric", "Percussion", "SFX", "Synth", "User" });
}
} // namespace Sonavex
} // namespace Corvane
