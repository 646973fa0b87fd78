/*
 * Checks the product's table of modulation sources: the text looked up for an id, the order in
 * which each group of ids is appended to a list, and that the application context hands out this
 * very table. The caller owns the list of id and text pairs, and the last flag of each filling
 * call decides whether the list is emptied first. The grouping test reuses one list throughout, so
 * each expectation there depends on the calls before it.
 */
#include "product/Application/SonavexApplicationContext.h"
#include "product/Modulation/Sonav8ModulationSources.h"

#include <gtest/gtest.h>

#include <vector>

using Corvane::Sonav8Panel::Sonav8ModulationSources;

namespace
{
// Keeps list order and duplicates, so a comparison of the result checks order and count as well as
// membership.
std::vector<int> idsOf (const Sonav8ModulationSources::SourceList& list)
{
    std::vector<int> ids;
    for (const auto& entry : list)
        ids.push_back (entry.first);
    return ids;
}
} // namespace

TEST (Sonav8ModulationSources, NamesTheProductsSourcesOverTheCommonTexts)
{
    const Sonav8ModulationSources sources;
    const auto unnamed = Sonav8ModulationSources::unnamedSourceText;
    // Controller ids are offsets: 4 + n for the (+) form and 123 + n for the (+/-) form, so 123 is
    // CC 119 and 124 is CC 1. By the same rule 139 and 140 are controllers 16 and 17, which carry
    // the product's own names.
    const std::pair<int, const char*> names[] {
        { 4, "CC 0 (+)" },        { 123, "CC 119 (+)" },      { 124, "CC 1 (+/-)" },    { 242, "CC 119 (+/-)" },   { 243, "Pitch Bend" },
        { 267, unnamed },         { 3000, unnamed },          { 139, "VectrJSX CC 16" }, { 140, "VectrJSY CC 17" }, { 259, "Master PrfKnob" },
        { 284, "Speed Knob" },    { 703, "Filter Keytrack" }, { 711, "Filter Env" },    { 831, "Amp Env" },        { 731, "Pan LFO" },
        { 739, "Mod Process 2" }, { 835, "Step Seq Lane" },   { 839, "Step Pulse" },
        // The product has no physics pad: its CC button and outputs keep the common texts.
        { 16, "CC 12 (+)" },      { 443, unnamed },
    };
    for (const auto& [id, name] : names)
        EXPECT_EQ (sources.getSourceName (id), name) << id;
}

TEST (Sonav8ModulationSources, GroupsInTheProductsOrder)
{
    Sonav8ModulationSources sources;
    Sonav8ModulationSources::SourceList list;

    sources.addGeneratorSources (list, false, false, true);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 711, 831, 715, 440, 441, 439, 442, 719, 723, 727, 731, 703, 707, 835, 839, 1, 2, 3 }));
    // The list already holds 18 ids; clearing it first gives 23 here, where appending would give
    // 41. The extra ids do not form one block: 735 and 739 go in before 835, while 250, 251 and
    // 309 go to the end.
    sources.addGeneratorSources (list, true, true, true);
    EXPECT_EQ (idsOf (list),
               (std::vector<int> { 711, 831, 715, 440, 441, 439, 442, 719, 723, 727, 731, 703, 707, 735, 739, 835, 839, 1, 2, 3, 250, 251, 309 }));
    EXPECT_EQ (list.front().second, "Filter Env");

    // A cleared list holds only the group asked for; an uncleared one keeps what it had.
    sources.addControllerSources (list, true);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 0, 5, 139, 140, 68, 243, 253, 254, 255, 246, 247, 248, 249, 252, 244, 245 }));
    sources.addKnobSources (list, true);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 259, 260, 261, 262, 263, 264, 265, 266, 277, 278, 279, 280, 281, 282, 283, 284 }));
    // With its first flag false the group adds nothing, yet the sixteen knobs are still cleared
    // away.
    sources.addModProcessorSources (list, false, true, true);
    EXPECT_TRUE (list.empty());
    // Both calls append, so the ids follow the call order: 835 and 839 now precede the LFOs,
    // unlike in the generator group.
    sources.addStepSequencerSources (list, false);
    sources.addLfoSources (list, false);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 835, 839, 719, 723, 727, 731 }));
}

TEST (Sonav8ModulationSources, TheProductContextAnswersItsTable)
{
    Corvane::Sonavex::SonavexApplicationContext context;
    auto* sources = context.getModulationSources();
    ASSERT_NE (sources, nullptr);
    EXPECT_NE (dynamic_cast<Sonav8ModulationSources*> (sources), nullptr);
    EXPECT_EQ (sources->getSourceName (835), "Step Seq Lane");
    EXPECT_EQ (context.getModulationSources(), sources) << "one table for the context's life";
}
