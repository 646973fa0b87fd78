/*
 * Checks the numbers stored for modulation sources: controllers, indexed blocks and the output
 * index kept with a routing. A result of 0 stands for a source that does not exist, and the
 * reverse lookup answers with an empty optional instead. The last test covers the output index,
 * which a routing message holds in two places that have to be written together and read in a fixed
 * order of preference.
 */
#include "Modulation/ModulationSourceNumbers.h"

#include <gtest/gtest.h>

namespace zpm = ZubiProtocolMessage;
using Source = zpm::ModulationSource;

TEST (ModulationSourceNumbers, Controllers)
{
    struct Case
    {
        int controller;
        int unipolar;
        int bipolar;
    };
    // Bipolar numbers lie 127 above the controller, so 16 gives 143. Controllers 0, 120 and -1 are
    // outside 1 to 119 and give 0 in both forms.
    for (const auto& c : std::vector<Case> { { 1, 1, 128 }, { 16, 16, 143 }, { 119, 119, 246 }, { 0, 0, 0 }, { 120, 0, 0 }, { -1, 0, 0 } })
    {
        EXPECT_EQ (Corvane::unipolarControllerSource (c.controller), c.unipolar) << c.controller;
        EXPECT_EQ (Corvane::bipolarControllerSource (c.controller), c.bipolar) << c.controller;
    }
}

TEST (ModulationSourceNumbers, IndexedBlocks)
{
    struct Case
    {
        Source::Type first;
        int index;
        int number;
    };
    // A number is the block's first number plus the index, and the block's end is checked: 1000 +
    // 8999 is 9999, but index 9000 would reach 10000 and gives 0.
    const std::vector<Case> cases {
        { Source::PERFORMANCE_MODULATOR_FIRST, 5, 1005 },
        { Source::PERFORMANCE_MODULATOR_FIRST, 8999, 9999 },
        { Source::PERFORMANCE_MODULATOR_FIRST, 9000, 0 },
        { Source::PERFORMANCE_MACRO_ASSIGNABLE_FIRST, 11, 411 },
        { Source::PROGRAM_MACRO_ASSIGNABLE_FIRST, 31, 631 },
        { Source::PROGRAM_STEP_SEQ_LANE_FIRST, 0, 15000 },
        { Source::PATCH_COMMON_MODULATOR_FIRST, 31, 30031 },
        { Source::VOICE_MODEL_FIRST, 9999, 49999 },
        { Source::VOICE_MODEL_FIRST, -1, 0 },
        // Members that start no block.
        { Source::PERFORMANCE_MODULATOR_LAST, 0, 0 },
        { Source::TEMPO, 0, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (Corvane::indexedSource (c.first, c.index), c.number) << c.first << " + " << c.index;
        // Refused indices have no number to convert back, so the reverse direction is checked for
        // the others only.
        if (c.number != 0)
        {
            EXPECT_EQ (Corvane::indexInSourceBlock (c.first, c.number), c.index) << c.number;
        }
    }
    // 1005 belongs to the performance modulators, and 15000 already starts the step sequencer
    // lanes, so neither is a program modulator.
    EXPECT_EQ (Corvane::indexInSourceBlock (Source::PROGRAM_MODULATOR_FIRST, 1005), std::nullopt);
    EXPECT_EQ (Corvane::indexInSourceBlock (Source::PROGRAM_MODULATOR_FIRST, 15000), std::nullopt);
    EXPECT_EQ (Corvane::indexInSourceBlock (Source::TEMPO, 265), std::nullopt);
}

TEST (ModulationSourceNumbers, RoutingOutputsAreWrittenTwiceAndReadWithFallback)
{
    zpm::Modulation routing;
    // One call has to fill both the output inside the source message and the routing's own copy,
    // which is why three getters are checked after each setter.
    Corvane::setRoutingSource (routing, 1005, 2);
    Corvane::setRoutingIntensityModSource (routing, 314, 3);
    EXPECT_EQ (routing.source().type(), 1005);
    EXPECT_EQ (routing.source().output_index(), 2);
    EXPECT_EQ (routing.source_output_index(), 2);
    EXPECT_EQ (routing.intensity_mod_source().type(), 314);
    EXPECT_EQ (routing.intensity_mod_source().output_index(), 3);
    EXPECT_EQ (routing.intensity_mod_source_output_index(), 3);

    struct Case
    {
        int embedded;
        int copy;
        int read;
    };
    // The embedded output wins unless it is 0; then the routing's own copy counts.
    for (const auto& c : std::vector<Case> { { 0, 2, 2 }, { 3, 1, 3 }, { 0, 0, 0 }, { 1, 0, 1 } })
    {
        zpm::Modulation stored;
        stored.mutable_source()->set_output_index (c.embedded);
        stored.set_source_output_index (c.copy);
        stored.mutable_intensity_mod_source()->set_output_index (c.embedded);
        stored.set_intensity_mod_source_output_index (c.copy);
        EXPECT_EQ (Corvane::routingSourceOutput (stored), c.read) << c.embedded << "/" << c.copy;
        EXPECT_EQ (Corvane::routingIntensityModSourceOutput (stored), c.read) << c.embedded << "/" << c.copy;
    }
    // A routing without any source message still reads as output 0, because protobuf returns
    // default values for unset submessages.
    EXPECT_EQ (Corvane::routingSourceOutput (zpm::Modulation()), 0);
}
