/*
 * Checks how a source id becomes a text and which ids each group offers, in which order. A small
 * subclass supplies the two groups that are left to a product, and a helper strips the names so
 * that groups compare as plain id lists. The group checks share one list, so the clear flag of
 * each call decides whether the entries before it survive.
 */
#include "common/Modulation/ModulationSources.h"

#include <gtest/gtest.h>

using Corvane::CommonPanel::ModulationSources;

namespace
{
/** The common table with the two groups a product must give. */
class TwoGroupSources : public ModulationSources
{
public:
    void addControllerSources (SourceList& list, bool clear) override { addSources (list, { 0, 5, 243 }, clear); }
    void addKnobSources (SourceList& list, bool clear) override { addSources (list, { 259 }, clear); }
};

std::vector<int> idsOf (const ModulationSources::SourceList& list)
{
    std::vector<int> ids;

    for (const auto& entry : list)
        ids.push_back (entry.first);

    return ids;
}
} // namespace

TEST (ModulationSources, NamesAndControllerTexts)
{
    TwoGroupSources sources;
    // Unipolar controllers are numbered CC + 4, so 16 is CC 12; bipolar ones are CC + 123, so 124
    // is CC 1. Ids without a name, below zero or far above the table give the placeholder text.
    const std::pair<int, const char*> names[] = {
        { 0, "Off" }, { 4, "CC 0 (+)" }, { 5, "Mod Wheel CC 1" }, { 6, "CC 2 (+)" }, { 123, "CC 119 (+)" },
        { 124, "CC 1 (+/-)" }, { 242, "CC 119 (+/-)" }, { 243, "Pitch Bend" }, { 439, "Vector Env C" },
        { 16, "CC 12 (+)" }, { 267, ModulationSources::unnamedSourceText }, { 3000, ModulationSources::unnamedSourceText },
        { -1, ModulationSources::unnamedSourceText },
    };

    for (const auto& [id, name] : names)
        EXPECT_EQ (sources.getSourceName (id), name) << id;

    sources.addPhysicsSourceNames();
    EXPECT_EQ (sources.getSourceName (16), "Orrery Btn CC 12");
    EXPECT_EQ (sources.makeSourceEntry (443), (ModulationSources::Entry { 443, "Orrery X" }));
}

TEST (ModulationSources, Groups)
{
    TwoGroupSources sources;
    ModulationSources::SourceList list;

    sources.addUnipolarCcSources (list, true);
    // Ids 5 to 123 make 119 entries.
    ASSERT_EQ (list.size(), 119u);
    EXPECT_EQ (list.front(), (ModulationSources::Entry { 5, "Mod Wheel CC 1" })); // CC 0 is never offered
    EXPECT_EQ (list.back().first, 123);

    sources.addBipolarCcSources (list, false); // appended
    EXPECT_EQ (list.size(), 238u);
    sources.addBipolarCcSources (list, true); // cleared first
    EXPECT_EQ (list.size(), 119u);
    EXPECT_EQ (list.front().first, 124);

    sources.addGeneratorSources (list, false, false, true);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 1, 2, 3 }));
    sources.addGeneratorSources (list, true, true, true);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 1, 2, 3, 250, 251, 309 }));

    sources.addEffectEditSources (list, true);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 256, 257, 258, 293, 294, 295, 296, 297, 298, 299, 300, 301 }));
    // The order is part of the contract here: 439 comes third, not first.
    sources.addVectorEnvelopeSources (list, true);
    EXPECT_EQ (idsOf (list), (std::vector<int> { 440, 441, 439, 442 }));
    // The common table has no LFO sources, but the flag still empties the list.
    sources.addLfoSources (list, true);
    EXPECT_TRUE (list.empty());
}
