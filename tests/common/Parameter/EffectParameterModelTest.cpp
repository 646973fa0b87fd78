// The effect slot models apart from any instrument: their identity for the librarian, the types
// and categories they offer, the modulation sources they accept and the internal list unbound.

#include "common/Parameter/EffectAlgorithmParameterModelBase.h"
#include "common/Parameter/EffectParameterModel.h"

#include <gtest/gtest.h>

using Corvane::Common::EffectAlgorithmParameterModelBase;
using Corvane::Common::EffectParameterModel;
using Corvane::Common::EffectParameterModelBase;
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterModelSection;

namespace
{
// Prefix for the three Edit paths. The slot appends the macro number and "Value" to it, so with a
// first macro of 16, Edit 1 becomes "..|..|..|Macro Modifiers|Assignable|16|Value". It therefore
// carries no bar at its end.
const char* const programMacros = "..|..|..|Macro Modifiers|Assignable";

/** The sources in [low, high] that a set holds, as a list. */
std::vector<int> heldBetween (const juce::SparseSet<int>& set, int low, int high)
{
    // Both ends are included and the result is ascending, so it can be compared directly with a
    // list written in order.
    std::vector<int> held;
    for (int i = low; i <= high; ++i)
        if (set.contains (i))
            held.push_back (i);
    return held;
}
} // namespace

// Entries are compared by position, so adding, removing or reordering a connection in the slot
// fails here even when its path is right.
TEST (EffectParameterModel, FilesItsElevenConnectionsAndTheInternalListInOrder)
{
    ParameterModelSection root (nullptr, "Program");
    EffectParameterModel slot (&root, "Pre FX", programMacros, 0, 16, 277);

    const std::vector<std::pair<const char*, const char*>> expected {
        { "Enable", "Object|Enable" },
        { "Type", "Type" },
        { "Name", "Name" },
        { "Input Trim", "Object|Input Trim" },
        { "Output Level", "Object|Output Level" },
        { "Gain Adjust", "Object|Gain Adjust" },
        { "Volume", "Object|Volume" },
        { "Edit 1", "..|..|..|Macro Modifiers|Assignable|16|Value" },
        { "Edit 2", "..|..|..|Macro Modifiers|Assignable|17|Value" },
        { "Edit 3", "..|..|..|Macro Modifiers|Assignable|18|Value" },
        { "Wet/Dry", "Object|Wet/Dry" },
    };
    const auto& entries = slot.getConnectionEntries();
    // Fatal on purpose: the loop uses the index of an entry to read the expected list, so the two
    // sizes must agree first.
    ASSERT_EQ (entries.size(), (int) expected.size());
    for (int i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (entries[i].connection->getName(), expected[(size_t) i].first);
        // Comparing with a one-element array also checks that a connection has exactly one path,
        // with no alternatives behind it.
        EXPECT_EQ (entries[i].paths, juce::StringArray (expected[(size_t) i].second)) << expected[(size_t) i].first;
        EXPECT_EQ (entries[i].connection->getSection(), &slot);
    }
    for (const auto* name : { "Input Trim", "Output Level", "Gain Adjust", "Volume" })
        EXPECT_TRUE (slot.getConnection (name)->hasDefaultValue()) << name;
    for (const auto* name : { "Edit 1", "Wet/Dry", "Enable" })
        EXPECT_FALSE (slot.getConnection (name)->hasDefaultValue()) << name;

    // Fatal as well, since the lines below read element 0.
    ASSERT_EQ (slot.getSubsectionEntries().size(), 1);
    EXPECT_EQ (slot.getSubsectionEntries()[0].section, &slot.getInternalParameters());
    // The list hangs on the same "Object" child that the Enable, level and Wet/Dry paths start
    // from.
    EXPECT_EQ (slot.getSubsectionEntries()[0].relativePath, "Object");
    EXPECT_FALSE (slot.isTypedMode());
    EXPECT_EQ (slot.getHelpSectionName(), "Effect");
}

TEST (EffectParameterModel, AnswersTheLibrarianAsAnEffectWithACopyOfItsTypes)
{
    ParameterModelSection root (nullptr, "Program");
    EffectParameterModel slot (&root, "Delay", programMacros, 2, 22, 277);

    // This type number is also what tells a slot from a plain section, which answers 0 further
    // down.
    EXPECT_EQ (slot.getDatabaseDataType(), 12);
    EXPECT_EQ (slot.getDisplayTypeName(), "Effect");
    EXPECT_TRUE (slot.supportsSaving());
    // Compares addresses: selecting an effect goes through the Name connection itself, not through
    // a second one bound to the same path.
    EXPECT_EQ (slot.getSelectionConnection(), slot.getConnection ("Name"));

    // Taken by value, so overwriting entry 0 must leave the slot's own first type, "Delay", as it
    // was.
    auto filters = slot.getSelectionFilters();
    EXPECT_EQ (filters, slot.getTypeNames());
    filters.set (0, "Changed");
    EXPECT_EQ (slot.getTypeNames()[0], "Delay");

    // A section that is no effect slot is not selectable.
    EXPECT_EQ (root.getDatabaseDataType(), 0);
    EXPECT_FALSE (root.supportsSaving());
    EXPECT_TRUE (root.getSelectionFilters().isEmpty());
    EXPECT_EQ (root.getSelectionConnection(), nullptr);
}

// The kind is the index into the expected lists, and the order within each list counts too. Kinds
// run from 0 to 3; one step beyond either end gives an empty list instead of an out-of-range read.
TEST (EffectParameterModel, OffersTheTypesOfItsKind)
{
    const std::vector<juce::StringArray> expected {
        { "Compressor", "EQ", "Decimator", "Graphic EQ", "Guitar Amp", "Modern Compressor", "Parametric EQ", "Red Compressor",
          "Ring Modulator", "Tremolo", "Wave Shaper" },
        { "Chorus", "Flanger", "Phaser", "Wah", "Black Chorus/Flanger", "Black Phase", "TQ-9 Vibrato/Chorus", "EP Chorus",
          "Harmonic Chorus", "Modern Chorus", "Modern Phaser", "Orange Phase", "Quillon Ensemble", "Small Phase", "Talking Modulator",
          "Vintage Chorus", "Vintage Flanger", "Vintage/Custom Wah", "Pellin Wah" },
        { "Delay", "L/C/R Delay", "Multiband Mod. Delay", "Reverse Delay", "Stereo/Cross Delay", "Tape Echo" },
        { "Reverb", "Early Reflections", "Halcyra" },
    };
    ParameterModelSection root (nullptr, "Program");
    for (int kind = 0; kind < 4; ++kind)
    {
        EffectParameterModel slot (&root, "Slot", programMacros, kind, 16, 277);
        EXPECT_EQ (slot.getTypeNames(), expected[(size_t) kind]) << "kind " << kind;
    }
    EXPECT_TRUE (EffectParameterModelBase::typeNamesOfKind (4).isEmpty());
    EXPECT_TRUE (EffectParameterModelBase::typeNamesOfKind (-1).isEmpty());
}

// The kind decides which groups are considered before the name is looked at. "Vintage Chorus" is a
// Chorus under kind 1 but gets no category under kind 0. Kinds 2 and 3 have one group each, so
// "Halcyra" is a Reverb without containing that word, and "Off" is the exception there.
TEST (EffectParameterModel, NamesTheCategoryOfATypeBySlotKind)
{
    const struct
    {
        int kind;
        const char* typeName;
        const char* category;
    } cases[] {
        { 1, "Black Chorus/Flanger", "Chorus" }, // chorus is tested before flanger
        { 1, "Quillon Ensemble", "Chorus" },
        { 1, "Small Phase", "Phaser" },
        { 1, "Modern Phaser", "Phaser" },
        { 1, "Vintage Flanger", "Flanger" },
        { 1, "Vintage/Custom Wah", "Wah" },
        { 1, "Talking Modulator", "" },
        { 1, "chorus", "" }, // case-sensitive
        { 0, "Parametric EQ", "EQ" },
        { 0, "Red Compressor", "Compressor" },
        { 0, "Decimator", "" },
        { 0, "Vintage Chorus", "" },
        { 2, "Tape Echo", "Delay" },
        { 3, "Halcyra", "Reverb" },
        { 3, "", "Reverb" },
        { 2, "Off", "" }, // an empty slot is in no group
        { 3, "Off", "" },
        { 4, "Parametric EQ", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (EffectParameterModel::categoryOf (c.kind, c.typeName), c.category) << c.kind << " " << c.typeName;
}

// A slot's edit sources are three consecutive numbers starting at the source base plus the first
// macro. For "Pre FX" that is 277 + 16 = 293, hence 293 to 295; for "Reverb" it is 256 + 0, hence
// 256 to 258.
TEST (EffectParameterModel, LevelsAcceptNoSourceAndTheSlotsOwnEditSources)
{
    ParameterModelSection root (nullptr, "Program");
    const struct
    {
        const char* name;
        int kind;
        int firstMacro;
        int sourceBase;
        std::vector<int> sources;
    } slots[] {
        { "Pre FX", 0, 16, 277, { 293, 294, 295 } },
        { "Mod FX", 1, 19, 277, { 296, 297, 298 } },
        { "Delay", 2, 22, 277, { 299, 300, 301 } },
        { "Reverb", 3, 0, 256, { 256, 257, 258 } },
    };
    for (const auto& s : slots)
    {
        EffectParameterModel slot (&root, s.name, programMacros, s.kind, s.firstMacro, s.sourceBase);
        // Source 0 stands for no source and is checked apart, because the search below starts at
        // 1.
        EXPECT_TRUE (slot.getAllowedSources().contains (0)) << s.name;
        EXPECT_EQ (heldBetween (slot.getAllowedSources(), 1, 1000), s.sources) << s.name;
        // The four levels point at the slot's own set and hold no copy, so the addresses must be
        // equal.
        for (const auto* level : { "Input Trim", "Output Level", "Gain Adjust", "Volume" })
            EXPECT_EQ (slot.getConnection (level)->getAllowedModulationSources(), &slot.getAllowedSources()) << s.name << " " << level;
        // These connections carry no set of their own and answer with a null pointer.
        for (const auto* asksSection : { "Edit 1", "Edit 3", "Wet/Dry" })
            EXPECT_EQ (slot.getConnection (asksSection)->getAllowedModulationSources(), nullptr) << s.name << " " << asksSection;
    }

    // A first source too near the end of the int range gives no second range, and no overflow.
    for (const int base : { 2147483645 - 16, 2147483647 - 16, 2147483647 })
    {
        // With 2147483645 as the first source, the three sources would still fit, but the
        // exclusive end of their range would be 2147483648, one past the largest int. The last
        // base already overflows when 16 is added to it.
        EffectParameterModel slot (&root, "Far", programMacros, 0, 16, base);
        // The size counts the values held, so only source 0 is left.
        EXPECT_EQ (slot.getAllowedSources().size(), 1) << base;
        EXPECT_TRUE (slot.getAllowedSources().contains (0)) << base;
    }
}

TEST (EffectParameterModel, AlgorithmConnectionsAcceptTheSlotsSourcesButWetDryAndTriggerSources)
{
    ParameterModelSection root (nullptr, "Program");
    EffectParameterModel slot (&root, "Mod FX", programMacros, 1, 19, 277);
    // The section name is fixed to "Algorithm"; the type passed in comes back as the help section
    // and the algorithm name.
    EffectAlgorithmParameterModelBase algorithm (&slot, "Black Phase");
    EXPECT_EQ (algorithm.getName(), "Algorithm");
    EXPECT_EQ (algorithm.getHelpSectionName(), "Black Phase");
    EXPECT_EQ (algorithm.getAlgorithmName(), "Black Phase");

    // "Wet/Dry" is excluded only as the whole name, since "Wet/Dry Mix" gets the slot's sources.
    // "Trigger Source" is excluded wherever it occurs in a name, as in "LFO Trigger Source 2", but
    // only with this capitalisation.
    const struct
    {
        const char* name;
        bool slotSources;
    } cases[] { { "Speed", true }, { "Wet/Dry", false }, { "Trigger Source", false }, { "LFO Trigger Source 2", false },
                { "Wet/Dry Mix", true }, { "trigger source", true } };
    for (const auto& c : cases)
    {
        // The connection belongs to no section and is bound to nothing, so its name alone decides
        // the answer.
        ParameterConnection connection (true, true);
        connection.setName (c.name);
        EXPECT_EQ (algorithm.getAllowedModulationSources (connection), c.slotSources ? &slot.getAllowedSources() : nullptr) << c.name;
    }
}

TEST (EffectParameterModel, UnknownTypesHaveNoAlgorithmModel)
{
    ParameterModelSection root (nullptr, "Program");
    // The short constructor, without macro path and source numbers, leaves the slot in typed mode;
    // the long one used elsewhere here does not.
    EffectParameterModelBase slot (&root, "Typed", 1);
    EXPECT_TRUE (slot.isTypedMode());
    EXPECT_EQ (slot.getCurrentAlgorithm(), nullptr);
    // The lookup needs the exact type name. "Orange Phase V3" merely begins with a known type, and
    // "black phase" differs from one only in case.
    for (const auto* name : { "", "Off", "Orange Phase V3", "black phase" })
        EXPECT_EQ (slot.algorithmModelFor (name), nullptr) << name;
}

TEST (EffectInternalParameters, StartsAsOneHundredReservedConnectionsWithoutPaths)
{
    ParameterModelSection root (nullptr, "Program");
    EffectParameterModel slot (&root, "Pre FX", programMacros, 0, 16, 277);
    auto& list = slot.getInternalParameters();

    EXPECT_EQ (list.getName(), "Internal");
    EXPECT_EQ (list.getHelpSectionName(), "Internal");
    // The loop reads a hundred entries by index, so a shorter list has to stop the test here.
    ASSERT_EQ (list.getConnectionEntries().size(), 100);
    for (int i = 0; i < 100; ++i)
    {
        const auto& entry = list.getConnectionEntries()[i];
        // Entry i and getConnectionAt (i) must be the same object, which keeps the two ways into
        // the list interchangeable.
        EXPECT_EQ (entry.connection, &list.getConnectionAt (i));
        EXPECT_EQ (entry.connection->getName(), "Reserved " + juce::String (i));
        // The expected array holds one default-constructed string. Its size is one, so it is not
        // equal to an array without elements.
        EXPECT_EQ (entry.paths, juce::StringArray (juce::String())) << i;
        EXPECT_FALSE (entry.connection->isModulatable());
        EXPECT_TRUE (entry.connection->isNumeric());
    }
    // Names count from 0, so "Reserved 99" is the last of the hundred and the next one is not
    // found.
    EXPECT_EQ (list.getConnection ("Reserved 99"), &list.getConnectionAt (99));
    EXPECT_EQ (list.getConnection ("Reserved 100"), nullptr);

    // Its paths add nothing to the slot's lookup.
    std::vector<std::string> paths;
    // The call adds to the vector it is given, so starting with an empty one shows that nothing
    // was contributed.
    list.collectObjectPaths ("|Effect", paths);
    EXPECT_TRUE (paths.empty());
}
